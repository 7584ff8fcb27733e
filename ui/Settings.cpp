#include "ui/Settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdint>
#include <string>

#include "platform/FileSystem.h"
#include "platform/SettingsKey.h"
#include "run/RunWindow.h"
#include "run/TagSourcesSetting.h"
#include "ui/FolderList.h"
#include "ui/ID3Filter.h"
#include "ui/RadioGroup.h"
#include "ui/Text.h"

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

/// Selecting a spaces button unselects the other two; unselecting one
/// touches no other, so for that moment it may not be exclusive.
void selectSpaces(QRadioButton* button, bool selected) {
  if (selected) {
    button->setChecked(true);
  } else if (button->isChecked()) {
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
  }
}

/// Moves the list to a stored folder; an empty text, the folder it already
/// shows and a folder that cannot be entered change nothing.
void moveList(platform::SettingsKey& key, const char* name, FolderList* list) {
  std::string folder;
  if (!key.readText(name, folder) || folder.empty() || folder == list->directory()) return;
  list->setDirectory(folder);
}

}  // namespace

void LoadSettings(TForm1& form) {
  platform::SettingsKey key;
  if (!key.open(KeyPath, false)) return;

  form.NewNameEdit1->setText(toQt(readText(key, "NewName", "%A - %T")));
  // The selection signals apply the spaces field's enabling rule.
  selectSpaces(form.SpacesNoChange1, readFlagOrTrue(key, "SpacesNoChange"));
  selectSpaces(form.SpacesRemove1, readFlagOrTrue(key, "SpacesRemove"));
  selectSpaces(form.SpacesReplace1, readFlagOrTrue(key, "SpacesReplace"));
  // The field holds one character: a longer stored text is cut to its first,
  // the only one a run uses.
  form.SpacesEdit1->setText(toQt(readText(key, "SpacesEdit", "_")));
  form.CopyMoveRename1->setItemIndex(readIndex(key, "CopyMoveRename", ActionRename));
  form.SkipAsk1->setItemIndex(readIndex(key, "SkipAsk", WhenStuckAsk));
  form.LogCheckBox1->setChecked(readFlagOrTrue(key, "LogCheckBox"));
  form.LogLabel1->setText(toQt(readText(key, "LogLabel", platform::homeFolder() + "/Orvanta.log")));
  moveList(key, "FromDir", form.FromDir1);
  moveList(key, "ToDir", form.ToDir1);
  form.setTagSources(ReadTagSources(key));
  key.close();
}

void SaveSettings(TForm1& form) {
  platform::SettingsKey key;
  if (!key.open(KeyPath, true)) return;

  key.writeText("NewName", fromQt(form.NewNameEdit1->text()));
  key.writeInteger("SpacesNoChange", form.SpacesNoChange1->isChecked() ? 1 : 0);
  key.writeInteger("SpacesRemove", form.SpacesRemove1->isChecked() ? 1 : 0);
  key.writeInteger("SpacesReplace", form.SpacesReplace1->isChecked() ? 1 : 0);
  key.writeText("SpacesEdit", fromQt(form.SpacesEdit1->text()));
  key.writeInteger("CopyMoveRename", form.CopyMoveRename1->itemIndex());
  key.writeInteger("SkipAsk", form.SkipAsk1->itemIndex());
  key.writeInteger("LogCheckBox", form.LogCheckBox1->isChecked() ? 1 : 0);
  key.writeText("LogLabel", fromQt(form.LogLabel1->text()));
  key.writeText("FromDir", form.FromDir1->directory());
  key.writeText("ToDir", form.ToDir1->directory());
  WriteTagSources(key, form.tagSources());
  key.close();
}
