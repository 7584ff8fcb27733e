#include "ui/Settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <string>

#include "run/Settings.h"
#include "ui/FolderList.h"
#include "ui/ID3Filter.h"
#include "ui/RadioGroup.h"
#include "ui/Text.h"

// The rules of reading and writing each value live with the store in run/;
// here the values meet the controls.

namespace {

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
void moveList(const std::string& folder, FolderList* list) {
  if (folder.empty() || folder == list->directory()) return;
  list->setDirectory(folder);
}

}  // namespace

void LoadSettings(TForm1& form) {
  const std::optional<StoredSettings> stored = LoadStoredSettings();
  if (!stored) return;

  form.NewNameEdit1->setText(toQt(stored->NewName));
  // The selection signals apply the spaces field's enabling rule.
  selectSpaces(form.SpacesNoChange1, stored->SpacesNoChange);
  selectSpaces(form.SpacesRemove1, stored->SpacesRemove);
  selectSpaces(form.SpacesReplace1, stored->SpacesReplace);
  // The field holds one character: a longer stored text is cut to its first,
  // the only one a run uses.
  form.SpacesEdit1->setText(toQt(stored->SpacesEdit));
  form.CopyMoveRename1->setItemIndex(stored->CopyMoveRename);
  form.SkipAsk1->setItemIndex(stored->SkipAsk);
  form.LogCheckBox1->setChecked(stored->LogCheckBox);
  form.LogLabel1->setText(toQt(stored->LogLabel));
  moveList(stored->FromDir, form.FromDir1);
  moveList(stored->ToDir, form.ToDir1);
  form.setTagSources(stored->TagSources);
}

void SaveSettings(TForm1& form) {
  StoredSettings settings;
  settings.NewName = fromQt(form.NewNameEdit1->text());
  settings.SpacesNoChange = form.SpacesNoChange1->isChecked();
  settings.SpacesRemove = form.SpacesRemove1->isChecked();
  settings.SpacesReplace = form.SpacesReplace1->isChecked();
  settings.SpacesEdit = fromQt(form.SpacesEdit1->text());
  settings.CopyMoveRename = form.CopyMoveRename1->itemIndex();
  settings.SkipAsk = form.SkipAsk1->itemIndex();
  settings.LogCheckBox = form.LogCheckBox1->isChecked();
  settings.LogLabel = fromQt(form.LogLabel1->text());
  settings.FromDir = form.FromDir1->directory();
  settings.ToDir = form.ToDir1->directory();
  settings.TagSources = form.tagSources();
  SaveStoredSettings(settings);
}
