#pragma once

#include <string>

#include "core/Dialogs.h"
#include "ui/ModalDialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// The name-conflict dialog (Form2): the name a run built is taken, and the
/// user types another one or skips the file.
class TForm2 : public ModalDialog, public NameDialog {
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

  QGroupBox* GroupBox1;
  QLabel* NameLabel1;
  QGroupBox* GroupBox2;
  QLineEdit* NameEdit1;
  QLabel* Label3;
  QPushButton* Skip1;
  QPushButton* Ok1;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeAsOk() override;

 private:
  void showOldName();
  QString m_oldName;
};
