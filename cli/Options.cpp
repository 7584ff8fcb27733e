#include "cli/Options.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "platform/Folders.h"
#include "platform/Path.h"

namespace {

constexpr const char* Description =
    "Renames MP3 files by their ID3v1 tags, as the Orvanta window's batch run does.\n"
    "Files without a tag, and files whose new name is taken, are skipped.\n"
    "Defaults come from the settings the window stores.";

constexpr const char* Footer =
    "Exit status: 0 when every file was processed or there was nothing to do,\n"
    "1 when a file was skipped or failed, 2 for a usage error or a folder that\n"
    "cannot be read.\n"
    "\n"
    "  orvanta-cli undo [-n] [--json] LOG\n"
    "      takes back the renames and moves that the run log LOG records, last\n"
    "      first, and removes copies that are unchanged since; -n shows what\n"
    "      it would do.";

std::string CheckSpaces(const std::string& value) {
  if (value == "keep" || value == "remove") return {};
  if (value.rfind("replace:", 0) == 0 && value.size() > 8) return {};
  return "must be keep, remove or replace:C";
}

void DefineOptions(CLI::App& app, CliOptions& options) {
  app.description(Description);
  app.footer(std::string(Footer) + "\n\nThe settings are stored in " + SettingsLocation() +
             ".\nThe run log is written to " + StoredSettings::DefaultLogPath() +
             " unless another is stored or given.");
  app.set_version_flag("--version", std::string("orvanta-cli " ORVANTA_VERSION));
  auto* folders = app.add_option("FOLDER", options.folders,
                                 "batch run of each FOLDER (default: the stored source folder)");
  auto* files =
      app.add_option("--files", options.files, "rename just these files, each in its own folder");
  files->type_name("FILE");
  folders->type_name("");
  folders->excludes(files);
  app.add_option("-t,--to", options.to, "target folder (default: the stored one)")
      ->type_name("DIR");
  app.add_option("-p,--pattern", options.pattern, "name pattern (default: the stored one)")
      ->type_name("PATTERN");
  app.add_option("-a,--action", options.action, "copy, move or rename")
      ->type_name("ACTION")
      ->check(CLI::IsMember({"copy", "move", "rename"}));
  app.add_option("-s,--spaces", options.spaces, "keep, remove or replace blanks by C")
      ->type_name("keep|remove|replace:C")
      ->check(CLI::Validator(CheckSpaces, "", "spaces"));
  auto* log =
      app.add_option("-l,--log", options.log, "run log (default: as stored)")->type_name("FILE");
  app.add_flag("--no-log", options.noLog, "no run log")->excludes(log);
  app.add_flag("-r,--recursive", options.recursive,
               "also every folder below each FOLDER; copy and move put the files of a "
               "subfolder into the same relative folder under the target, made as needed");
  auto* dryRun = app.add_flag("-n,--dry-run", options.dryRun,
                              "print what the run would do; change nothing at all");
  app.add_flag("--json", options.json, "one JSON object per file on standard output");
  app.add_flag("--save", options.save, "store the options given as the settings the window uses")
      ->excludes(dryRun);
  app.add_flag("-q,--quiet", options.quiet, "no per-file lines, only problems and the summary");

  CLI::App* undo = app.add_subcommand("undo",
                                      "take back the renames and moves that a run log "
                                      "records");
  undo->add_flag("-n,--dry-run", options.dryRun, "show what undo would do");
  undo->add_flag("--json", options.json, "one JSON object per line on standard output");
  undo->add_option("LOG", options.undoLog, "the run log")->required();
  undo->callback([&options] { options.undo = true; });
}

}  // namespace

std::string AbsoluteFolder(const std::string& path, const std::string& startFolder) {
  return platform::absolutePath(path, startFolder);
}

std::optional<int> ParseCommandLine(int argc, const char* const* argv, CliOptions& options) {
  CLI::App app("", "orvanta-cli");
  DefineOptions(app, options);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return ExitDone;
  } catch (const CLI::CallForVersion&) {
    std::cout << app.version() << '\n';
    return ExitDone;
  } catch (const CLI::ParseError& error) {
    std::cerr << "error: " << error.what() << "\nRun with --help for more information.\n";
    return ExitUsage;
  }
  return std::nullopt;
}

std::string HelpText() {
  CliOptions options;
  CLI::App app("", "orvanta-cli");
  DefineOptions(app, options);
  return app.help();
}

BatchPlan MakePlan(const CliOptions& options, const std::optional<StoredSettings>& stored,
                   const std::string& startFolder) {
  BatchPlan plan;
  // Where nothing is stored the window starts with its defaults and both
  // folder lists at the start folder.
  plan.stored = stored.value_or(StoredSettings{});
  StoredSettings& s = plan.stored;
  const SpacesChoice loaded =
      stored ? LoadedSpaces(SpacesChoice::NoChange, s) : SpacesChoice::NoChange;
  // A stored folder that cannot be entered leaves the list where it was.
  const auto storedFolder = [&](const std::string& folder) {
    return !folder.empty() && platform::canEnter(folder) ? folder : startFolder;
  };
  s.FromDir = storedFolder(s.FromDir);
  s.ToDir = storedFolder(s.ToDir);

  if (!options.folders.empty()) s.FromDir = AbsoluteFolder(options.folders.front(), startFolder);
  if (options.to) s.ToDir = AbsoluteFolder(*options.to, startFolder);
  if (options.pattern) s.NewName = *options.pattern;
  if (options.action)
    s.CopyMoveRename = IndexOf(*options.action == "copy"   ? FileAction::Copy
                               : *options.action == "move" ? FileAction::Move
                                                           : FileAction::Rename);
  SpacesChoice spaces = loaded;
  if (options.spaces) {
    spaces = *options.spaces == "keep"     ? SpacesChoice::NoChange
             : *options.spaces == "remove" ? SpacesChoice::Remove
                                           : SpacesChoice::Replace;
    if (spaces == SpacesChoice::Replace) s.SpacesEdit = options.spaces->substr(8);
  }
  // The three buttons as the window shows them, one checked: without a store
  // all three flags fall back to set, which would load as Replace.
  s.SpacesNoChange = spaces == SpacesChoice::NoChange;
  s.SpacesRemove = spaces == SpacesChoice::Remove;
  s.SpacesReplace = spaces == SpacesChoice::Replace;
  if (options.log) {
    s.LogCheckBox = true;
    s.LogLabel = platform::absolutePath(*options.log, startFolder);
  }
  if (options.noLog) s.LogCheckBox = false;

  plan.settings.fromDir = s.FromDir;
  plan.settings.toDir = s.ToDir;
  plan.settings.pattern = s.NewName;
  plan.settings.spaces = spaces;
  plan.settings.spacesEdit = s.SpacesEdit;
  plan.settings.action = ActionOfIndex(s.CopyMoveRename);
  plan.settings.tagSources = s.TagSources;
  if (options.folders.empty()) {
    plan.folders.push_back(s.FromDir);
  } else {
    for (const std::string& folder : options.folders)
      plan.folders.push_back(AbsoluteFolder(folder, startFolder));
  }
  for (const std::string& file : options.files) plan.files.push_back(file);
  plan.settings.log = s.LogCheckBox;
  plan.settings.logPath = s.LogLabel;
  plan.settings.preview = options.dryRun;
  return plan;
}
