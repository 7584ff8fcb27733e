// The main window's controls, placed as the classic window placed them.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/PatternFields.h"
#include "platform/Folders.h"
#include "ui/AccessKey.h"
#include "ui/Accessible.h"
#include "ui/FolderList.h"
#include "ui/ID3Filter.h"
#include "ui/LogSaveDialog.h"
#include "ui/PathLabel.h"
#include "ui/PatternBox.h"
#include "ui/ProgressBar.h"
#include "ui/RadioGroup.h"
#include "ui/Text.h"
#include "ui/Volumes.h"

namespace {

/// The tooltip text the table of pattern fields gives, named here so that the
/// translation files hold it.
[[maybe_unused]] constexpr const char* PatternTooltip =
    QT_TRANSLATE_NOOP("TForm1", "%N = Track, %G = Genre");

QGroupBox* groupBox(QWidget* parent, const QString& caption, const QRect& place) {
  auto* box = new QGroupBox(caption, parent);
  box->setGeometry(place);
  return box;
}

/// A label as wide as its text.
QLabel* label(QWidget* parent, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->move(left, top);
  label->adjustSize();
  return label;
}

/// A label of fixed size; what does not fit is cut off.
QLabel* fixedLabel(QWidget* parent, const QString& text, const QRect& place) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A fixed size also spares the window a layout request at every new text
  // (the counters change after every file of a run).
  label->setFixedSize(place.size());
  label->move(place.topLeft());
  return label;
}

/// A counter: a fixed, right-aligned number that its caption names.
QLabel* counter(QWidget* parent, QLabel* caption, const QRect& place) {
  auto* label = new CounterLabel(caption, QStringLiteral("0"), parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Opaque, so that a new count repaints the label alone and not the group
  // beneath it; the fill is the group's own background.
  label->setAutoFillBackground(true);
  label->setFixedSize(place.size());
  label->move(place.topLeft());
  return label;
}

QPushButton* button(QWidget* parent, const QString& caption, const QRect& place) {
  auto* button = new QPushButton(caption, parent);
  // No button of the window is its default one: Enter belongs to the controls.
  button->setAutoDefault(false);
  button->setGeometry(place);
  ClickAtOnceOnAccessKey(button);
  return button;
}

QRadioButton* radioButton(QWidget* parent, const QString& caption, const QRect& place) {
  auto* button = new QRadioButton(caption, parent);
  button->setGeometry(place);
  return button;
}

}  // namespace

void TForm1::createFolderGroups() {
  // Both selectors start with one reading of the mounted volumes.
  const std::vector<std::string> volumes = UserVolumes();
  FromGroupBox1 = groupBox(this, tr("Location of (old) mp3-files:"), {8, 0, 193, 153});
  FromDir1 = new FolderList(FromGroupBox1);
  FromDrive1 = new DriveCombo(FromDir1, volumes, FromGroupBox1);
  FromDrive1->setGeometry(8, 16, 177, 19);
  FromDir1->setGeometry(8, 40, 177, 89);
  FromLabel1 = fixedLabel(FromGroupBox1, QString(), {8, 136, 144, 13});
  FromDrive1->setAccessibleName(tr("Volume of the old mp3-files"));
  FromDir1->setAccessibleName(tr("Folder of the old mp3-files"));

  ToGroupBox1 = groupBox(this, tr("Location of new mp3-files:"), {8, 160, 193, 153});
  ToDir1 = new FolderList(ToGroupBox1);
  ToDrive1 = new DriveCombo(ToDir1, volumes, ToGroupBox1);
  ToDrive1->setGeometry(8, 16, 177, 19);
  ToDir1->setGeometry(8, 40, 177, 89);
  ToLabel1 = fixedLabel(ToGroupBox1, QString(), {8, 136, 144, 13});
  ToDrive1->setAccessibleName(tr("Volume of the new mp3-files"));
  ToDir1->setAccessibleName(tr("Folder of the new mp3-files"));
}

void TForm1::createNameGroups() {
  NameGroupBox1 = groupBox(this, tr("The new name:"), {208, 0, 161, 121});
  NewNameEdit1 = new QLineEdit(QStringLiteral("%A - %T"), NameGroupBox1);
  NewNameEdit1->setGeometry(8, 16, 145, 21);
  // The hint labels below keep their places; the later placeholders are
  // named here, as the table of pattern fields gives them (the translation
  // files hold that text).
  NewNameEdit1->setToolTip(tr(PatternFieldsTooltip().c_str()));
  KeepUsablePattern(NewNameEdit1);
  AddTagSourcesMenu(
      NewNameEdit1, [this] { return m_tagSources; },
      [this](TagSources sources) { m_tagSources = sources; });
  Label6 = label(NameGroupBox1, tr("%A = Artist"), 8, 40);
  Label8 = label(NameGroupBox1, tr("%T = Title"), 88, 40);
  Label7 = label(NameGroupBox1, tr("%B = Album"), 8, 56);
  Label10 = label(NameGroupBox1, tr("%Y = Year"), 88, 56);
  Label9 = label(NameGroupBox1, tr("%C = Comments"), 8, 72);
  Label11 = label(NameGroupBox1, tr("All other caracters are copied"), 8, 88);
  Label12 = label(NameGroupBox1, tr("into the filename."), 8, 104);

  SpacesGroupBox1 = groupBox(this, tr("Spaces in the new filename:"), {208, 128, 161, 89});
  SpacesNoChange1 = radioButton(SpacesGroupBox1, tr("Do not change spaces"), {8, 16, 137, 17});
  SpacesRemove1 = radioButton(SpacesGroupBox1, tr("Remove spaces"), {8, 40, 113, 17});
  SpacesReplace1 = radioButton(SpacesGroupBox1, tr("Replace spaces by:"), {8, 64, 121, 17});
  SpacesNoChange1->setChecked(true);
  SpacesEdit1 = new QLineEdit(QStringLiteral("_"), SpacesGroupBox1);
  SpacesEdit1->setMaxLength(1);
  SpacesEdit1->setGeometry(136, 64, 17, 21);
  SpacesEdit1->setEnabled(false);
  SpacesEdit1->setAccessibleName(tr("Replacement for spaces"));

  CopyMoveRename1 =
      new RadioGroup(tr("The new mp3-files:"),
                     {tr("Copy mp3-files"), tr("Move mp3-files"), tr("Rename mp3-files")}, this);
  CopyMoveRename1->setGeometry(208, 224, 161, 89);
  CopyMoveRename1->setItemIndex(ActionCopy);
}

void TForm1::createStatusGroups() {
  SkipAsk1 =
      new RadioGroup(tr("When I can't do the job:"), {tr("Skip the file"), tr("Ask me!")}, this);
  SkipAsk1->setGeometry(376, 0, 169, 57);
  SkipAsk1->setItemIndex(WhenStuckSkip);

  GroupBox3 = groupBox(this, tr("Status:"), {376, 64, 169, 113});
  Label1 = label(GroupBox3, tr("Total mp3-files:"), 8, 16);
  TotalLabel1 = counter(GroupBox3, Label1, {104, 16, 57, 13});
  Label2 = label(GroupBox3, tr("Skipped mp3-files:"), 8, 32);
  SkippedLabel1 = counter(GroupBox3, Label2, {104, 32, 57, 13});
  Label3 = label(GroupBox3, tr("Processed mp3-files:"), 8, 48);
  ProcessedLabel1 = counter(GroupBox3, Label3, {112, 48, 49, 13});
  Label5 = label(GroupBox3, tr("Total progress:"), 8, 72);
  ProgressBar1 = new ProgressBar(GroupBox3);
  ProgressBar1->setAutoFillBackground(true);  // as the counters
  ProgressBar1->setGeometry(8, 88, 153, 16);
  Label5->setBuddy(ProgressBar1);

  LogBox1 = groupBox(this, tr("Log file:"), {376, 184, 169, 65});
  LogCheckBox1 = new QCheckBox(tr("Create log file"), LogBox1);
  LogCheckBox1->setGeometry(8, 16, 97, 17);
  LogCheckBox1->setChecked(true);
  LogButton1 = button(LogBox1, QStringLiteral("..."), {8, 40, 17, 17});
  LogButton1->setAccessibleName(tr("Choose the log file"));
  LogLabel1 = new PathLabel(toQt(platform::startLogPath()), LogBox1);
  LogLabel1->setGeometry(32, 40, 129, 13);
  LogSaveDialog1 = new LogSaveDialog(this);
}

void TForm1::createButtons() {
  Start1 = button(this, tr("&Start Processing!"), {376, 256, 169, 25});
  Cancel1 = button(this, tr("&Abort processing"), {376, 256, 169, 25});
  Cancel1->hide();
  Button1 = button(this, tr("A&bout"), {376, 288, 81, 25});
  Quit1 = button(this, tr("&Quit"), {464, 288, 81, 25});
  Preview1 = button(this, tr("Pre&view..."), {8, 320, 129, 25});
  Results1 = button(this, tr("&Results..."), {144, 320, 129, 25});
  Undo1 = button(this, tr("&Undo last run..."), {280, 320, 129, 25});
  History1 = button(this, tr("Run &history..."), {416, 320, 129, 25});
  // There are results only once a run has ended.
  Results1->setEnabled(false);
}

void TForm1::setTabOrders() {
  const std::vector<QWidget*> order = {FromDrive1,
                                       FromDir1,
                                       ToDrive1,
                                       ToDir1,
                                       NewNameEdit1,
                                       SpacesNoChange1,
                                       SpacesRemove1,
                                       SpacesReplace1,
                                       SpacesEdit1,
                                       CopyMoveRename1->item(0),
                                       CopyMoveRename1->item(1),
                                       CopyMoveRename1->item(2),
                                       SkipAsk1->item(0),
                                       SkipAsk1->item(1),
                                       LogCheckBox1,
                                       LogButton1,
                                       Start1,
                                       Cancel1,
                                       Button1,
                                       Quit1,
                                       Preview1,
                                       Results1,
                                       Undo1,
                                       History1};
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}
