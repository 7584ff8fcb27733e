#pragma once

#include <optional>
#include <string>

#include "core/TagReader.h"
#include "run/RunSettings.h"

/// The run settings as the per-user settings store holds them, by their
/// value names. Both front ends load and save them through here: the window
/// into and out of its controls, the console program as its defaults.
struct StoredSettings {
  std::string NewName = "%A - %T";
  bool SpacesNoChange = true;
  bool SpacesRemove = true;
  bool SpacesReplace = true;
  std::string SpacesEdit = "_";
  int CopyMoveRename = 0;
  int SkipAsk = 0;
  bool LogCheckBox = true;
  std::string LogLabel = DefaultLogPath();
  /// Empty when not stored or unreadable: the folder then stays as it is.
  std::string FromDir;
  std::string ToDir;
  /// Which tags name a file; no control of the window shows it.
  ::TagSources TagSources = DefaultTagSources;

  /// The log path when nothing else is known.
  static std::string DefaultLogPath();
};

/// Reads each value on its own: one that cannot be read gets its fallback (a
/// text that is absent reads as empty), an item index is limited to its
/// range. Nullopt when the key is absent or cannot be opened: nothing is
/// read then. Nothing is ever written.
std::optional<StoredSettings> LoadStoredSettings();

/// Writes the values in their order, creating the key; a value that
/// cannot be written keeps what was stored. False when the key cannot be
/// opened or created.
bool SaveStoredSettings(const StoredSettings& settings);

/// Where the settings store keeps the run settings, for a user to read.
std::string SettingsLocation();

/// The selection after the three stored flags are applied in turn to
/// `start`: a true flag selects its button and unselects the others, a false
/// one unselects its own button only.
SpacesChoice LoadedSpaces(SpacesChoice start, const StoredSettings& settings);
