#pragma once

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class DriveCombo;
class FolderList;
class LogSaveDialog;
class ProgressBar;
class RadioGroup;

/// The main window's controls, named as specified. They belong to the window
/// through Qt's parents; TForm1 holds them.
struct TForm1Controls {
  QGroupBox* FromGroupBox1 = nullptr;
  DriveCombo* FromDrive1 = nullptr;
  FolderList* FromDir1 = nullptr;
  QLabel* FromLabel1 = nullptr;
  QGroupBox* ToGroupBox1 = nullptr;
  DriveCombo* ToDrive1 = nullptr;
  FolderList* ToDir1 = nullptr;
  QLabel* ToLabel1 = nullptr;
  QGroupBox* NameGroupBox1 = nullptr;
  QLineEdit* NewNameEdit1 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label12 = nullptr;
  QGroupBox* SpacesGroupBox1 = nullptr;
  QRadioButton* SpacesNoChange1 = nullptr;
  QRadioButton* SpacesRemove1 = nullptr;
  QRadioButton* SpacesReplace1 = nullptr;
  QLineEdit* SpacesEdit1 = nullptr;
  RadioGroup* CopyMoveRename1 = nullptr;
  RadioGroup* SkipAsk1 = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* TotalLabel1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* SkippedLabel1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* ProcessedLabel1 = nullptr;
  QLabel* Label5 = nullptr;
  ProgressBar* ProgressBar1 = nullptr;
  QGroupBox* LogBox1 = nullptr;
  QCheckBox* LogCheckBox1 = nullptr;
  QPushButton* LogButton1 = nullptr;
  QLabel* LogLabel1 = nullptr;
  QPushButton* Start1 = nullptr;
  QPushButton* Cancel1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Quit1 = nullptr;
  /// Below the classic window: what a run would do, what the last did, and
  /// taking back the last run or an older one.
  QPushButton* Preview1 = nullptr;
  QPushButton* Results1 = nullptr;
  QPushButton* Undo1 = nullptr;
  QPushButton* History1 = nullptr;
  LogSaveDialog* LogSaveDialog1 = nullptr;
};
