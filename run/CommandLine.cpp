#include "run/CommandLine.h"

#include "core/ID3Tag.h"
#include "core/NameBuilder.h"
#include "core/TagReader.h"
#include "platform/FileSystem.h"
#include "run/Paths.h"

namespace {

/// The argument as an absolute path: a relative one is taken from the folder
/// the program was started in.
std::string AbsolutePath(const std::string& argument, const std::string& startFolder) {
  if (platform::isAbsolutePath(argument)) return argument;
  return JoinPath(startFolder, argument);
}

/// The text before the last separator; "" for a file at the root, so that
/// joining it with a name gives a path at the root again.
std::string FolderPart(const std::string& path) {
  return path.substr(0, path.rfind(platform::PathSeparator));
}

/// One argument, steps "does it exist" to "renamed".
void RenameArgument(const std::string& argument, const std::string& path,
                    const std::string& spaceCharacter, FileTag& tag, const RunServices& services) {
  RunWindow& window = services.window;
  FileOps& files = services.files;
  const auto tell = [&](const std::string& target, FileStatus status, int error = 0) {
    if (services.report != nullptr) services.report->fileDone({path, target, status, error});
  };
  if (!files.exists(path)) {
    AddToCounter(window, RunCounter::Skipped);
    services.boxes.showMessage(MessageKind::Error, argument + " does not exist!");
    tell("", FileStatus::Failed, platform::ErrorNoFile);
    return;
  }
  const std::string longPath = ExpandLongPath(path);
  const std::string folder = FolderPart(path);

  const std::string pattern = window.newName();
  const int tagResult = ReadFileTag(path, window.tagSources(), pattern, tag, true,
                                    services.tagDialog, services.boxes);
  if (tagResult == -1) {
    AddToCounter(window, RunCounter::Skipped);
    tell("", FileStatus::NoTag);
    return;
  }
  std::string newName = BuildNewName(tag.texts, pattern, spaceCharacter);
  std::string target = JoinPath(folder, newName);
  // A report takes the place of the success box: it shows its own line.
  const auto report = [&](FileStatus status) {
    if (services.report != nullptr)
      tell(target, status);
    else
      services.boxes.showMessage(MessageKind::Warning, longPath + " renamed to " + target + ". ");
  };

  // Only a file at the target can be the argument's own file; two paths that
  // both name nothing (the file went while the dialog was up) are not the same.
  if (files.exists(target) && SameLongPath(path, target)) {
    if (tagResult == 1) files.appendTag(target, tag.block);
    report(FileStatus::Unchanged);
    AddToCounter(window, RunCounter::Processed);
    return;
  }
  while (files.exists(target) && !services.nameDialog.askNewName(newName))
    target = JoinPath(folder, newName);
  if (files.exists(target)) {
    AddToCounter(window, RunCounter::Skipped);
    tell(target, FileStatus::Taken);
    return;
  }

  const platform::OpResult result = files.rename(path, target);
  if (!result.ok()) {
    services.boxes.showFault(MessageKind::Error,
                             "Internal error (" + std::to_string(result.error) + ")!",
                             {target, result.error});
    AddToCounter(window, RunCounter::Skipped);
    tell(target, FileStatus::Failed, result.error);
    return;
  }
  if (tagResult == 1) files.appendTag(target, tag.block);
  AddToCounter(window, RunCounter::Processed);
  report(FileStatus::Renamed);
}

}  // namespace

void RenameArguments(const std::vector<std::string>& arguments, const std::string& startFolder,
                     const RunServices& services) {
  if (arguments.empty()) return;
  RunWindow& window = services.window;
  const std::string spaceCharacter = SpaceCharacter(
      window.spacesRemoveSelected(), window.spacesReplaceSelected(), window.spacesEditText());
  window.setCounterText(RunCounter::Total, std::to_string(arguments.size()));

  // One block serves every argument.
  FileTag tag;
  for (const std::string& argument : arguments) {
    RenameArgument(argument, AbsolutePath(argument, startFolder), spaceCharacter, tag, services);
    window.stepProgress();
    window.repaintNow();
  }
}
