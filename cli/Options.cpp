/*
 * Turns the command line into the plan of a batch run. ParseCommandLine fills a CliOptions through
 * CLI11, or returns an exit status when the program ends there. ReadFileList adds the names from a
 * list and has to run before MakePlan, which copies the file names into the plan. MakePlan lays
 * the options over the stored settings, and PlanProblem then looks at both the plan and the stored
 * settings, because MakePlan quietly replaces a stored folder that cannot be entered. Parsing and
 * help share one set of option definitions.
 */
#include "cli/Options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "cli/Terminal.h"
#include "core/ID3v2Tag.h"
#include "core/Latin1.h"
#include "core/NameBuilder.h"
#include "platform/ErrorText.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Path.h"

namespace {

/// Help lines stay within a terminal of 80 columns; option texts start in
/// the column after the names.
constexpr std::size_t HelpWidth = 80;
constexpr std::size_t NameColumn = 30;

/// `text` broken at blanks into lines of at most `width` characters; a word
/// longer than that keeps a line of its own.
std::string Wrapped(const std::string& text, std::size_t width) {
  std::string wrapped;
  std::size_t lineLength = 0;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    // The 1 counts the blank before the word: at width 10, "abcd" and "efghi" share a line, as 4 +
    // 1 + 5 is 10, and one more letter would break it. An empty line takes its first word whatever
    // the length.
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      wrapped += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      wrapped += ' ';
      ++lineLength;
    }
    wrapped += word;
    lineLength += word.size();
  }
  return wrapped;
}

/// Paragraphs, each wrapped on its own, an empty line between them.
std::string Paragraphs(const std::vector<std::string>& paragraphs) {
  std::string text;
  for (const std::string& paragraph : paragraphs)
    text += (text.empty() ? "" : "\n\n") + Wrapped(paragraph, HelpWidth);
  return text;
}

std::string Description() {
  // The help promises ID3v2 only where ID3v2Available() reports it.
  const std::string tags = ID3v2Available() ? "ID3v1 and ID3v2 tags" : "ID3v1 tags";
  return Paragraphs({"Renames MP3 files by their " + tags +
                         ", as the batch run of the Orvanta window does.",
                     "Files without a tag, and files whose new name is taken, are skipped; no "
                     "file is ever overwritten. Defaults come from the settings the window "
                     "stores."});
}

std::string Footer() {
  return Paragraphs({
      "Exit status: 0 when every file was processed or there was nothing to do, 1 when a "
      "file was skipped or failed or the run log could not be written, 2 for a usage error "
      "or a folder that cannot be read, 130 when Ctrl+C stopped the run.",
      "orvanta-cli undo [-n] [--json] [--list] [RUN|LOG] takes back the last run, the kept "
      "run RUN (undo --list shows them) or the run that the run log LOG records, last file "
      "first, and removes copies that are unchanged since; -n shows what it would do.",
      "The settings are stored in " + SettingsLocation() + ". The run log is written to " +
          StoredSettings::DefaultLogPath() + " unless another is stored or given.",
      "See orvanta-cli(1) for more, with examples.",
  });
}

// Works as a CLI11 validator: an empty result accepts the value, and other text becomes the error
// message. MakePlan relies on this check when it cuts the character out of the value.
std::string CheckSpaces(const std::string& value) {
  if (value == "keep" || value == "remove") return {};
  constexpr std::string_view prefix = "replace:";
  if (value.rfind(prefix, 0) != 0) return "must be keep, remove or replace:C";
  const std::string character = value.substr(prefix.size());
  // One UTF-8 sequence has to fill the whole rest, so "replace:_" passes while "replace:ab" and a
  // bare "replace:" are refused.
  if (character.empty() || utf8SequenceLength(character) != character.size())
    return "replace:C takes one character, not \"" + character + "\"";
  // The character the name builder would use in its place.
  if (SpaceCharacter(false, true, character) != character)
    return "\"" + character + "\" cannot stand for blanks in a file name";
  return {};
}

/// An empty pattern gives every file the name ".mp3".
std::string CheckPattern(const std::string& value) {
  return value.empty() ? "must not be empty: every file would be named .mp3" : std::string();
}

// Binds each option to a field of `options`, so that object has to outlive the parse. Options that
// were not given leave their fields alone, which is how MakePlan tells a given value from a stored
// one.
void DefineOptions(CLI::App& app, CliOptions& options) {
  app.get_formatter()->column_width(NameColumn);
  // A flag takes no value: "--dry-run=yes" is a mistake, not a yes.
  app.option_defaults()->disable_flag_override();
  app.set_version_flag("--version", std::string("orvanta-cli " ORVANTA_VERSION));
  auto* folders = app.add_option("FOLDER", options.folders,
                                 "batch run of each FOLDER (default: the stored source folder)");
  folders->type_name("");
  auto* files =
      app.add_option("--files", options.files, "rename just these files, each in its own folder");
  files->type_name("FILE");
  // "--files -- -a.mp3": the names come after the "--".
  files->expected(0, CLI::detail::expected_max_vector_size);
  auto* filesFrom = app.add_option("--files-from", options.filesFrom,
                                   "rename the files that LIST names, one a line (- for "
                                   "standard input)");
  filesFrom->type_name("LIST");
  // Without --files-from there is no list to split, so -0 alone is a usage error.
  app.add_flag("-0,--null", options.nulSeparated, "the names in LIST end with NUL bytes")
      ->needs(filesFrom);
  // A FOLDER rules out both ways of naming files, but --files and --files-from may be given
  // together; their names then end up in one list.
  folders->excludes(files)->excludes(filesFrom);
  app.add_option("-t,--to", options.to, "target folder (default: the stored one)")
      ->type_name("DIR");
  app.add_option("-p,--pattern", options.pattern, "name pattern (default: the stored one)")
      ->type_name("PATTERN")
      ->check(CLI::Validator(CheckPattern, "", "pattern"));
  // The texts allowed here are the ones MakePlan hands to TagSourcesFromText.
  app.add_option("--tags", options.tags,
                 "which tag names a file, field by field: 2,1 the ID3v2 tag where it holds "
                 "the field, else the ID3v1 block; 1,2 the block first; 1 the block alone "
                 "(default: the stored choice, else 2,1)")
      ->type_name("1|1,2|2,1")
      ->check(CLI::IsMember({"1", "1,2", "2,1"}));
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
  // Storing settings is a change, and a dry run promises to make none, so the two exclude each
  // other.
  app.add_flag("--save", options.save, "store the options given as the settings the window uses")
      ->excludes(dryRun);
  auto* quiet = app.add_flag("-q,--quiet", options.quiet,
                             "no per-file lines, only problems and the summary");
  app.add_flag("-v,--verbose", options.verbose,
               "also the settings the run uses, on standard error")
      ->excludes(quiet);

  CLI::App* undo = app.add_subcommand("undo",
                                      "take back a run: the last one, a kept one (RUN), or "
                                      "the one a run log records (LOG)");
  // This flag and --json write the same fields as the batch options of those names, so later code
  // reads one field whichever command was given.
  undo->add_flag("-n,--dry-run", options.dryRun, "show what undo would do");
  undo->add_flag("--json", options.json, "one JSON object per line on standard output");
  auto* list = undo->add_flag("--list", options.undoList, "list the kept runs, oldest first");
  undo->add_option("RUN|LOG", options.undoLog, "a kept run as --list names it, or a run log")
      ->excludes(list);
  // CLI11 calls this only when the undo command was on the command line; nothing else here sets
  // the field.
  undo->callback([&options] { options.undo = true; });
}

/// The texts that only help shows, made when help is asked for: a run has no
/// use for them. CLI11 leaves texts as they are given: the option texts are
/// wrapped to the width left.
std::string Help(CLI::App& app) {
  // DefineOptions has to come first, since the undo command is looked up by name. Texts are
  // wrapped to 80 - 30 = 50 characters, the room to the right of the option names.
  app.description(Description());
  app.footer(Footer());
  CLI::App* undo = app.get_subcommand("undo");
  undo->description(Wrapped(undo->get_description(), HelpWidth - NameColumn));
  for (CLI::App* command : {&app, undo}) {
    for (CLI::Option* option : command->get_options())
      option->description(Wrapped(option->get_description(), HelpWidth - NameColumn));
  }
  return app.help();
}

/// The options that a renaming of single files in place has no use for.
std::string OptionsFilesRefuse(const CliOptions& options) {
  // Returns the refused options as a phrase for the error message, such as "--to, --action and
  // --log": a comma before each middle one, "and" before the last. An empty result means there is
  // no conflict.
  std::vector<std::string> given;
  if (options.to) given.push_back("--to");
  if (options.action) given.push_back("--action");
  if (options.log) given.push_back("--log");
  if (options.recursive) given.push_back("--recursive");
  std::string list;
  for (std::size_t i = 0; i < given.size(); ++i)
    list += (i == 0 ? "" : i + 1 == given.size() ? " and " : ", ") + given[i];
  return list;
}

bool IsFilesOption(const std::string& argument) {
  // The forms with "=" are needed because a value may be attached, as in "--files=a.mp3".
  // Comparing whole names otherwise keeps a longer option that merely starts with "--files" from
  // matching.
  return argument == "--files" || argument.rfind("--files=", 0) == 0 ||
         argument == "--files-from" || argument.rfind("--files-from=", 0) == 0;
}

}  // namespace

// Returns the status so that a caller can report and leave in one statement.
int ReportUsageError(const std::string& message) {
  std::cerr << MessagePrefix << message << "\nTry 'orvanta-cli --help' for more information.\n";
  return ExitUsage;
}

std::string AbsoluteFolder(const std::string& path, const std::string& startFolder) {
  return platform::absolutePath(path, startFolder);
}

std::optional<int> ParseCommandLine(int argc, const char* const* argv, CliOptions& options) {
  // The program name is dropped; the minimum keeps the range valid even when argc is 0.
  std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  // "--" ends the options: what follows is files after --files, and folders
  // (or undo's log) otherwise, as CLI11 takes them.
  std::vector<std::string> moreFiles;
  const auto dashes = std::find(arguments.begin(), arguments.end(), "--");
  // Only arguments before the "--" are searched, as a "--files" after it is a plain name. With
  // "--files a.mp3 -- -b.mp3", CLI11 sees just "--files a.mp3", and "-b.mp3" waits in moreFiles.
  if (std::any_of(arguments.begin(), dashes, IsFilesOption) && dashes != arguments.end()) {
    // The names are copied out first, because erasing destroys them.
    moreFiles.assign(std::next(dashes), arguments.end());
    arguments.erase(dashes, arguments.end());
  }
  // CLI11 takes a vector of arguments in reverse order, reading from its back.
  std::reverse(arguments.begin(), arguments.end());

  CLI::App app("", "orvanta-cli");
  DefineOptions(app, options);
  try {
    // The help and version exceptions derive from CLI::ParseError, so their handlers have to stand
    // before the general one, or --help would be reported as a usage error.
    app.parse(arguments);
  } catch (const CLI::CallForHelp&) {
    std::cout << Help(app);
    return ExitDone;
  } catch (const CLI::CallForVersion&) {
    std::cout << app.version() << '\n';
    return ExitDone;
  } catch (const CLI::ParseError& error) {
    return ReportUsageError(error.what());
  }
  // "--files" with nothing after it gives CLI11's one empty value; no file
  // has an empty name.
  std::erase(options.files, "");
  // Joined before the count is checked, so that "--files -- -a.mp3" passes as having a FILE.
  options.files.insert(options.files.end(), moreFiles.begin(), moreFiles.end());
  if (app.count("--files") > 0 && options.files.empty())
    return ReportUsageError("--files needs at least one FILE");
  // This runs after the names are joined, and --files-from counts too, even though its list has
  // not been read yet.
  if (RenamesFiles(options) && !OptionsFilesRefuse(options).empty())
    return ReportUsageError(OptionsFilesRefuse(options) +
                      " cannot be used with --files, which renames each file in place");
  // No status means the program goes on with the filled options.
  return std::nullopt;
}

std::string HelpText() {
  // Nothing is parsed here; this object only gives the option definitions fields to bind to.
  CliOptions options;
  CLI::App app("", "orvanta-cli");
  DefineOptions(app, options);
  return Help(app);
}

// Names from the list go after those already in `options.files`. Without --files-from this
// succeeds and changes nothing.
bool ReadFileList(CliOptions& options, std::string& problem) {
  if (!options.filesFrom) return true;
  const std::string& list = *options.filesFrom;
  std::string bytes;
  // Standard input, or a pipe such as <(find ...), is read as a stream.
  const auto readStream = [&bytes](std::istream& in) {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
  };
  if (list == "-") {
    if (!readStream(std::cin)) {
      problem = "cannot read the list of files from standard input";
      return false;
    }
  } else if (const platform::ReadResult read =
                 platform::readWholeFile(list, platform::NoSizeLimit, bytes);
             !read.ok()) {
    // The stream is a second try for one case only: a path that opened as something other than a
    // regular file, such as a pipe. Any other failure of the first read is reported, with the
    // system's words when there is an error number.
    std::ifstream stream(list, std::ios::binary);
    if (read.status != platform::ReadStatus::NotRegular || !stream || !readStream(stream)) {
      problem = "cannot read the list of files " + list +
                (read.error != 0 ? ": " + platform::errorText(read.error) : "");
      return false;
    }
  }
  const char end = options.nulSeparated ? '\0' : '\n';
  std::size_t start = 0;
  // For "a", an empty line and "b" without a line end, the loop adds "a", passes over the empty
  // entry, and adds "b", because a missing end mark counts as the end of the data.
  while (start < bytes.size()) {
    std::size_t stop = bytes.find(end, start);
    if (stop == std::string::npos) stop = bytes.size();
    // No file has an empty name: an empty entry is a blank line, or the
    // end of the list.
    if (stop > start) options.files.push_back(bytes.substr(start, stop - start));
    start = stop + 1;
  }
  return true;
}

std::vector<std::string> PatternWarnings(const std::string& pattern) {
  std::vector<std::string> warnings;
  std::string named;
  // Read as the name builder reads it: "%%" is a "%", a "%" at the end drops.
  bool pending = false;
  for (const char c : pattern) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // `named` collects the letters already warned about, so a letter that names no field gives one
    // warning however often it appears. Upper and lower case count as different letters.
    if (pending && letter && PatternFields(std::string("%") + c).empty() &&
        named.find(c) == std::string::npos) {
      named += c;
      warnings.push_back(std::string("%") + c + " in the pattern names no field; it stays in "
                         "the name as written");
    }
    pending = c == '%';
  }
  return warnings;
}

std::string PlanProblem(const CliOptions& options, const std::optional<StoredSettings>& stored,
                        const BatchPlan& plan) {
  if (RenamesFiles(options)) return {};
  if (options.folders.empty()) {
    // The stored settings are asked, not the plan: MakePlan has already put the start folder in
    // place of a missing or unusable source folder, and running there would rename files the user
    // never pointed at.
    if (!stored || stored->FromDir.empty())
      return "no FOLDER given, and the window has stored no source folder";
    if (!platform::canEnter(stored->FromDir))
      return "no FOLDER given, and the stored source folder " + stored->FromDir +
             " cannot be entered";
  }
  const FileAction action = plan.settings.action;
  // Only copy and move use the target folder, so a rename has nothing to compare.
  if (action != FileAction::Copy && action != FileAction::Move) return {};
  for (const std::string& folder : plan.folders) {
    // Every source folder is compared with the one target they share; the first match decides the
    // message.
    if (platform::sameFolder(folder, plan.settings.toDir))
      return std::string(action == FileAction::Copy ? "copy" : "move") + " into " + folder +
             ", the folder the files come from: give another target with -t, or rename them "
             "in place with -a rename";
  }
  return {};
}

BatchPlan MakePlan(const CliOptions& options, const std::optional<StoredSettings>& stored,
                   const std::string& startFolder) {
  BatchPlan plan;
  // Where nothing is stored the window starts with its defaults and both
  // folder lists at the start folder.
  plan.stored = stored.value_or(StoredSettings{});
  // A reference into the plan: each change below is also what --save stores.
  StoredSettings& s = plan.stored;
  // Read before the three flags are rewritten further down, since the choice is loaded from them.
  const SpacesChoice loaded =
      stored ? LoadedSpaces(SpacesChoice::NoChange, s) : SpacesChoice::NoChange;
  // A stored folder that cannot be entered leaves the list where it was.
  const auto storedFolder = [&](const std::string& folder) {
    return !folder.empty() && platform::canEnter(folder) ? folder : startFolder;
  };
  s.FromDir = storedFolder(s.FromDir);
  s.ToDir = storedFolder(s.ToDir);

  // Only the first FOLDER becomes the stored source folder; the whole list goes into plan.folders
  // below.
  if (!options.folders.empty()) s.FromDir = AbsoluteFolder(options.folders.front(), startFolder);
  if (options.to) s.ToDir = AbsoluteFolder(*options.to, startFolder);
  if (options.pattern) s.NewName = *options.pattern;
  if (options.tags) s.TagSources = TagSourcesFromText(*options.tags).value_or(s.TagSources);
  // The parser lets through just copy, move and rename, so the last branch stands for rename.
  if (options.action)
    s.CopyMoveRename = IndexOf(*options.action == "copy"   ? FileAction::Copy
                               : *options.action == "move" ? FileAction::Move
                                                           : FileAction::Rename);
  SpacesChoice spaces = loaded;
  if (options.spaces) {
    spaces = *options.spaces == "keep"     ? SpacesChoice::NoChange
             : *options.spaces == "remove" ? SpacesChoice::Remove
                                           : SpacesChoice::Replace;
    // 8 is the length of "replace:", so "replace:_" leaves "_". With keep or remove the stored
    // character stays as it was.
    if (spaces == SpacesChoice::Replace) s.SpacesEdit = options.spaces->substr(8);
  }
  // The three buttons as the window shows them, one checked: without a store
  // all three flags fall back to set, which would load as Replace.
  s.SpacesNoChange = spaces == SpacesChoice::NoChange;
  s.SpacesRemove = spaces == SpacesChoice::Remove;
  s.SpacesReplace = spaces == SpacesChoice::Replace;
  if (options.log) {
    // Naming a log also switches logging on, even where the stored setting has it off.
    s.LogCheckBox = true;
    s.LogLabel = platform::absolutePath(*options.log, startFolder);
  }
  if (options.noLog) s.LogCheckBox = false;

  // The run settings are copied from `s` once all options are in, so that a run and --save agree.
  // An option applied to `s` after this point would be stored but not used by the run.
  plan.settings.fromDir = s.FromDir;
  plan.settings.toDir = s.ToDir;
  plan.settings.pattern = s.NewName;
  plan.settings.spaces = spaces;
  plan.settings.spacesEdit = s.SpacesEdit;
  plan.settings.action = ActionOfIndex(s.CopyMoveRename);
  plan.settings.tagSources = s.TagSources;
  if (options.folders.empty()) {
    // With no FOLDER the plan still has one source folder, the stored one or the start folder.
    plan.folders.push_back(s.FromDir);
  } else {
    for (const std::string& folder : options.folders)
      plan.folders.push_back(AbsoluteFolder(folder, startFolder));
  }
  // Names stay relative as given, unlike the folders. Those from --files-from are included only if
  // ReadFileList has run.
  for (const std::string& file : options.files) plan.files.push_back(file);
  plan.settings.log = s.LogCheckBox;
  plan.settings.logPath = s.LogLabel;
  plan.settings.preview = options.dryRun;
  return plan;
}
