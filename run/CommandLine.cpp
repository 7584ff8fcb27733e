#include "run/CommandLine.h"

#include <optional>

#include "core/ID3Tag.h"
#include "core/NameBuilder.h"
#include "core/NameFit.h"
#include "core/TagReader.h"
#include "platform/FileSystem.h"
#include "platform/NameLimits.h"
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
                    const RunSettings& settings, const std::string& spaceCharacter, FileTag& tag,
                    const RunServices& services, FileOps& files, RunCounts& counts) {
  // A preview asks no one and shows no success.
  const bool ask = !settings.preview;
  const auto tell = [&](const std::string& target, FileStatus status, int error = 0) {
    ++(status == FileStatus::Renamed || status == FileStatus::Unchanged ? counts.processed
                                                                        : counts.skipped);
    services.status.fileDone({path, target, status, error}, counts);
  };
  if (!files.exists(path)) {
    tell("", FileStatus::Failed, platform::ErrorNoFile);
    services.boxes.showMessage(MessageKind::Error, argument + " does not exist!");
    return;
  }
  const std::string longPath = ExpandLongPath(path);
  const std::string folder = FolderPart(path);

  const std::string& pattern = settings.pattern;
  const TagRead::Result tagResult =
      ReadFileTag(path, settings.tagSources, pattern, tag, ask, services.tagDialog, services.boxes);
  if (tagResult == TagRead::Skipped) {
    tell("", FileStatus::NoTag);
    return;
  }
  const platform::NameLimits limits = platform::nameLimits(folder.empty() ? "/" : folder);
  std::string newName =
      FitNewName(BuildNewName(tag.texts, pattern, spaceCharacter), spaceCharacter, limits);
  std::string target = JoinPath(folder, newName);
  const auto successBox = [&] {
    if (services.successBoxes && ask)
      services.boxes.showMessage(MessageKind::Warning, longPath + " renamed to " + target + ". ");
  };

  // Only a file at the target can be the argument's own file; two paths that
  // both name nothing (the file went while the dialog was up) are not the same.
  if (files.exists(target) && SameLongPath(path, target)) {
    if (tagResult == TagRead::Entered) files.appendTag(target, tag.block);
    successBox();
    tell(target, FileStatus::Unchanged);
    return;
  }
  while (files.exists(target) && ask && !services.nameDialog.askNewName(newName))
    target = JoinPath(folder, newName);
  if (files.exists(target)) {
    tell(target, FileStatus::Taken);
    return;
  }

  // The tag goes in while the new file is made, so it is never seen without it.
  const std::optional<TypedTagFrame> typed =
      tagResult == TagRead::Entered ? FrameForTypedTag(path, tag.texts, tag.block) : std::nullopt;
  const platform::OpResult result =
      !PathFits(target, limits) ? platform::OpResult{platform::ErrorNameTooLong}
      : typed                   ? files.copyFramed(path, target, typed->frame(), false, true)
                                : files.rename(path, target);
  if (!result.ok()) {
    services.boxes.showFault(MessageKind::Error,
                             result.error == platform::ErrorNameTooLong
                                 ? TooLongText(target, limits)
                                 : "Internal error (" + std::to_string(result.error) + ")!",
                             {target, result.error});
    tell(target, FileStatus::Failed, result.error);
    return;
  }
  if (tagResult == TagRead::Entered && !typed) files.appendTag(target, tag.block);
  tell(target, FileStatus::Renamed);
  successBox();
}

}  // namespace

void RenameArguments(const std::vector<std::string>& arguments, const std::string& startFolder,
                     const RunSettings& settings, const RunServices& services) {
  if (arguments.empty()) return;
  const std::string spaceCharacter = SpaceCharacterOf(settings);
  PreviewFileOps overlay;
  FileOps& files = settings.preview ? overlay : services.files;
  RunEnd end;
  end.counts.total = static_cast<int>(arguments.size());
  services.status.runStarted(end.counts.total);

  // One block serves every argument.
  FileTag tag;
  for (const std::string& argument : arguments) {
    RenameArgument(argument, AbsolutePath(argument, startFolder), settings, spaceCharacter, tag,
                   services, files, end.counts);
    if (services.status.keepResponsive()) break;
  }
  services.status.runFinished(end);
}
