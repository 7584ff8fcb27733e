#pragma once

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// The name-conflict dialog's controls, named as specified. They belong to
/// the dialog through Qt's parents; TForm2 holds them.
struct TForm2Controls {
  QGroupBox* GroupBox1 = nullptr;
  QLabel* NameLabel1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLineEdit* NameEdit1 = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* Skip1 = nullptr;
  QPushButton* Ok1 = nullptr;
};
