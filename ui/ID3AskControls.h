#pragma once

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// The missing-tag dialog's controls, named as specified. They belong to the
/// dialog through Qt's parents; TID3Form1 holds them.
struct TID3Form1Controls {
  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* FileEdit1 = nullptr;
  QLabel* Label7 = nullptr;
  QComboBox* SuggestComboBox1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* ArtistEdit1 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* TitleEdit1 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* AlbumEdit1 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* YearEdit1 = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* CommentsEdit1 = nullptr;
  QLabel* Label6 = nullptr;
  QComboBox* GenreComboBox1 = nullptr;
  QPushButton* Skip1 = nullptr;
  QPushButton* Ok1 = nullptr;
};
