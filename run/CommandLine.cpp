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
  if (!argument.empty() && argument.front() == platform::PathSeparator) return argument;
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
  if (!platform::fileExists(path)) {
    AddToCounter(window, RunCounter::Skipped);
    services.boxes.showMessage(MessageKind::Error, argument + " does not exist!");
    return;
  }
  const std::string longPath = ExpandLongPath(path);
  const std::string folder = FolderPart(path);

  const std::string pattern = window.newName();
  const int tagResult = ReadFileTag(path, window.tagSources(), pattern, tag, true,
                                    services.tagDialog, services.boxes);
  if (tagResult == -1) {
    AddToCounter(window, RunCounter::Skipped);
    return;
  }
  std::string newName = BuildNewName(tag.texts, pattern, spaceCharacter);
  std::string target = JoinPath(folder, newName);
  const auto report = [&] {
    services.boxes.showMessage(MessageKind::Warning, longPath + " renamed to " + target + ". ");
  };

  // Only a file at the target can be the argument's own file; two paths that
  // both name nothing (the file went while the dialog was up) are not the same.
  if (platform::fileExists(target) && SameLongPath(path, target)) {
    if (tagResult == 1) AppendID3Tag(target, tag.block);
    report();
    AddToCounter(window, RunCounter::Processed);
    return;
  }
  while (platform::fileExists(target) && !services.nameDialog.askNewName(newName))
    target = JoinPath(folder, newName);
  if (platform::fileExists(target)) {
    AddToCounter(window, RunCounter::Skipped);
    return;
  }

  const platform::OpResult result = platform::renameFile(path, target);
  if (!result.ok()) {
    services.boxes.showFault(MessageKind::Error,
                             "Internal error (" + std::to_string(result.error) + ")!",
                             {target, result.error});
    AddToCounter(window, RunCounter::Skipped);
    return;
  }
  if (tagResult == 1) AppendID3Tag(target, tag.block);
  AddToCounter(window, RunCounter::Processed);
  report();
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
