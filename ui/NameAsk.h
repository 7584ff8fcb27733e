#pragma once

#include <string>

#include "core/Dialogs.h"
#include "ui/ModalDialog.h"
#include "ui/NameAskControls.h"

/// The name-conflict dialog (Form2): the name a run built is taken, and the
/// user types another one or skips the file.
class TForm2 : public ModalDialog, public NameDialog, public TForm2Controls {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);

  /// AskNewName: shows `name` and waits. True when the user skipped, `name`
  /// unchanged; otherwise false with `name` set to the box exactly as typed,
  /// checked for nothing.
  bool askNewName(std::string& name) override;

  void Skip1Click();
  void Ok1Click();

  /// Set only by Skip1Click; askNewName clears it before each showing.
  bool NameSkipped = false;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeAsOk() override;
  void closeForEnd() override { Skip1Click(); }

 private:
  void showOldName();
  QString m_oldName;
};
