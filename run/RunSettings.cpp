/*
 * Turns setting values into the forms a run works with.
 */
#include "run/RunSettings.h"

#include "core/NameBuilder.h"

FileAction ActionOfIndex(int index) {
  // Checked before the cast, so 3 gives None, not an unnamed value.
  return index >= IndexOf(FileAction::Copy) && index <= IndexOf(FileAction::Rename)
             ? static_cast<FileAction>(index)
             : FileAction::None;
}

std::string SpaceCharacterOf(const RunSettings& settings) {
  return SpaceCharacter(settings.spaces == SpacesChoice::Remove,
                        settings.spaces == SpacesChoice::Replace, settings.spacesEdit);
}
