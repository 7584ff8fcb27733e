#pragma once

#include <string>

#include "core/TagReader.h"

/// What a run does with each file. The values are the item indexes of the
/// window's group and the stored values; nothing selected (-1), or a value
/// out of range, does nothing to any file.
enum class FileAction { None = -1, Copy = 0, Move = 1, Rename = 2 };

/// What a run does when a file has no tag or its new name is taken, by the
/// item index of the window's group and the stored value.
enum class WhenStuck { Skip = 0, Ask = 1 };

/// The three spaces buttons, of which at most one is selected.
enum class SpacesChoice { None, NoChange, Remove, Replace };

/// The action of an item index; -1 and values out of range hold none.
FileAction ActionOfIndex(int index);
constexpr int IndexOf(FileAction action) { return static_cast<int>(action); }
constexpr int IndexOf(WhenStuck whenStuck) { return static_cast<int>(whenStuck); }

/// Everything a run reads of its settings, taken once when it starts.
struct RunSettings {
  std::string fromDir;
  std::string toDir;
  std::string pattern = "%A - %T";
  SpacesChoice spaces = SpacesChoice::NoChange;
  std::string spacesEdit = "_";
  FileAction action = FileAction::Copy;
  WhenStuck whenStuck = WhenStuck::Skip;
  /// Whether the run writes its own log, and where.
  bool log = false;
  std::string logPath;
  TagSources tagSources = DefaultTagSources;
  /// A preview: the run reports what each file would get and changes
  /// nothing on disk, neither a file, its attributes or its tag, nor a log.
  /// It asks no one: a missing tag and a taken name go as with "Skip the
  /// file".
  bool preview = false;

  bool operator==(const RunSettings&) const = default;
};

/// The space character of the settings' spaces rule.
std::string SpaceCharacterOf(const RunSettings& settings);
