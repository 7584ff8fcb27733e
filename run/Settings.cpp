#include "run/Settings.h"

#include <cstdint>

#include "platform/Folders.h"
#include "platform/SettingsKey.h"
#include "run/Paths.h"
#include "run/TagSourcesSetting.h"

// Each value is read and written on its own: a value that cannot be read
// gets its fallback, one that cannot be written keeps what was stored, and
// nothing of it ever reaches the user.

namespace {

constexpr const char* KeyPath = "Software\\Orvanta\\Config";

/// A text, or `fallback` when it cannot be read. An absent text reads as
/// empty, which is no failure.
std::string readText(platform::SettingsKey& key, const char* name, const std::string& fallback) {
  std::string text;
  return key.readText(name, text) ? text : fallback;
}

/// A flag: true when non-zero, and true when it cannot be read.
bool readFlagOrTrue(platform::SettingsKey& key, const char* name) {
  std::int32_t value = 0;
  return !key.readInteger(name, value) || value != 0;
}

/// An item index limited to -1 .. last, or 0 when it cannot be read.
int readIndex(platform::SettingsKey& key, const char* name, int last) {
  std::int32_t value = 0;
  if (!key.readInteger(name, value)) return 0;
  return value < -1 ? -1 : value > last ? last : static_cast<int>(value);
}

/// A folder, or "" when it cannot be read.
std::string readFolder(platform::SettingsKey& key, const char* name) {
  std::string folder;
  return key.readText(name, folder) ? folder : std::string();
}

SpacesChoice applyFlag(SpacesChoice selected, SpacesChoice button, bool flag) {
  if (flag) return button;
  return selected == button ? SpacesChoice::None : selected;
}

}  // namespace

std::string StoredSettings::DefaultLogPath() { return platform::fallbackLogPath(); }

std::optional<StoredSettings> LoadStoredSettings() {
  platform::SettingsKey key;
  if (!key.open(KeyPath, false)) return std::nullopt;
  StoredSettings settings;
  settings.NewName = readText(key, "NewName", settings.NewName);
  settings.SpacesNoChange = readFlagOrTrue(key, "SpacesNoChange");
  settings.SpacesRemove = readFlagOrTrue(key, "SpacesRemove");
  settings.SpacesReplace = readFlagOrTrue(key, "SpacesReplace");
  settings.SpacesEdit = readText(key, "SpacesEdit", settings.SpacesEdit);
  settings.CopyMoveRename = readIndex(key, "CopyMoveRename", IndexOf(FileAction::Rename));
  settings.SkipAsk = readIndex(key, "SkipAsk", IndexOf(WhenStuck::Ask));
  settings.LogCheckBox = readFlagOrTrue(key, "LogCheckBox");
  settings.LogLabel = readText(key, "LogLabel", settings.LogLabel);
  settings.FromDir = readFolder(key, "FromDir");
  settings.ToDir = readFolder(key, "ToDir");
  settings.TagSources = ReadTagSources(key);
  key.close();
  return settings;
}

bool SaveStoredSettings(const StoredSettings& settings) {
  platform::SettingsKey key;
  if (!key.open(KeyPath, true)) return false;
  key.writeText("NewName", settings.NewName);
  key.writeInteger("SpacesNoChange", settings.SpacesNoChange ? 1 : 0);
  key.writeInteger("SpacesRemove", settings.SpacesRemove ? 1 : 0);
  key.writeInteger("SpacesReplace", settings.SpacesReplace ? 1 : 0);
  key.writeText("SpacesEdit", settings.SpacesEdit);
  key.writeInteger("CopyMoveRename", settings.CopyMoveRename);
  key.writeInteger("SkipAsk", settings.SkipAsk);
  key.writeInteger("LogCheckBox", settings.LogCheckBox ? 1 : 0);
  key.writeText("LogLabel", settings.LogLabel);
  key.writeText("FromDir", settings.FromDir);
  key.writeText("ToDir", settings.ToDir);
  WriteTagSources(key, settings.TagSources);
  key.close();
  return true;
}

std::string SettingsLocation() { return platform::SettingsKey::location(KeyPath); }

SpacesChoice LoadedSpaces(SpacesChoice start, const StoredSettings& settings) {
  SpacesChoice selected = applyFlag(start, SpacesChoice::NoChange, settings.SpacesNoChange);
  selected = applyFlag(selected, SpacesChoice::Remove, settings.SpacesRemove);
  return applyFlag(selected, SpacesChoice::Replace, settings.SpacesReplace);
}
