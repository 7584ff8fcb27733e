#include "ui/ID3Filter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <utility>

#include "platform/Folders.h"
#include "platform/Path.h"
#include "run/CommandLine.h"
#include "ui/FolderList.h"
#include "ui/LogSaveDialog.h"
#include "ui/ModalDialog.h"
#include "ui/ProgressBar.h"
#include "ui/RadioGroup.h"
#include "ui/Settings.h"
#include "ui/Text.h"

namespace {

/// A run paints and pumps events after every file; doing either more often
/// than the screen can show only slows the run down.
constexpr qint64 FrameMilliseconds = 16;

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), m_widgetBoxes(this), m_boxes(&m_widgetBoxes) {
  setWindowTitle(QStringLiteral("Orvanta v2.0.1"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(553, 320);
  createFolderGroups();
  createNameGroups();
  createStatusGroups();
  createButtons();
  setTabOrders();
  bindRules();
  startInFolder(FromDir1);
  // Both lists start in the same folder: it is listed once.
  ToDir1->showFolderOf(*FromDir1);
  FromDrive1->setFocus();
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::bindRules() {
  for (QRadioButton* spaces : {SpacesNoChange1, SpacesRemove1, SpacesReplace1})
    connect(spaces, &QRadioButton::toggled, this, [this](bool checked) {
      if (checked) SpacesReplace1Exit();
    });
  connect(CopyMoveRename1, &RadioGroup::itemSelected, this, &TForm1::CopyMoveRename1Exit);
  connect(CopyMoveRename1, &RadioGroup::exited, this, &TForm1::CopyMoveRename1Exit);
  connect(LogCheckBox1, &QCheckBox::toggled, this, &TForm1::LogCheckBox1Click);
  connect(LogButton1, &QPushButton::clicked, this, &TForm1::LogButton1Click);
  connect(Start1, &QPushButton::clicked, this, &TForm1::Start1Click);
  connect(Cancel1, &QPushButton::clicked, this, &TForm1::Cancel1Click);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Quit1, &QPushButton::clicked, this, &TForm1::Quit1Click);
  connect(FromDir1, &FolderList::directoryChanged, this,
          [this] { ShowFolderIn(FromLabel1, FromDir1->directory()); });
  connect(ToDir1, &FolderList::directoryChanged, this,
          [this] { ShowFolderIn(ToLabel1, ToDir1->directory()); });
}

// The process's current folder; when it has gone (deleted under the running
// program's parent), the home folder, so that the list is never empty.
void TForm1::startInFolder(FolderList* list) {
  if (!list->setDirectory(platform::currentFolder()) && !list->setDirectory(platform::homeFolder()))
    list->setDirectory(std::string(1, platform::PathSeparator));
}

void TForm1::Start1Click() {
  m_lastFrame.invalidate();  // the run's first state shows at once
  RunBatch(m_flags, services());
  repaint();  // and so does its last
}

void TForm1::Cancel1Click() { m_flags.AbortRequested = true; }

void TForm1::SpacesReplace1Exit() { SpacesEdit1->setEnabled(SpacesReplace1->isChecked()); }

void TForm1::CopyMoveRename1Exit() {
  ToGroupBox1->setEnabled(CopyMoveRename1->itemIndex() != ActionRename);
}

void TForm1::LogCheckBox1Click() { LogButton1->setEnabled(LogCheckBox1->isChecked()); }

void TForm1::LogButton1Click() {
  if (const std::optional<QString> path = LogSaveDialog1->choose()) LogLabel1->setText(*path);
}

void TForm1::Quit1Click() { close(); }

void TForm1::Button1Click() {
  if (m_about != nullptr) m_about->exec();
}

bool TForm1::FormCloseQuery() { return m_flags.CanQuit; }

void TForm1::FormCreate() { LoadSettings(*this); }

void TForm1::FormClose() { SaveSettings(*this); }

void TForm1::FormActivate() {
  const std::vector<std::string> arguments = std::exchange(m_arguments, {});
  if (arguments.empty()) return;
  RenameArguments(arguments, m_startFolder, services());
  if (counterText(RunCounter::Skipped) != "0") m_exitStatus = 1;
  repaint();
  close();
}

void TForm1::setDialogs(TagDialog* tagDialog, NameDialog* nameDialog, QDialog* about) {
  m_tagDialog = tagDialog;
  m_nameDialog = nameDialog;
  m_about = about;
}

void TForm1::setMessageBoxes(MessageBoxes* boxes) {
  m_boxes = boxes != nullptr ? boxes : &m_widgetBoxes;
}

void TForm1::setArguments(std::vector<std::string> arguments, std::string startFolder) {
  m_arguments = std::move(arguments);
  m_startFolder = std::move(startFolder);
}

// Activation comes from the window system, and not on every platform (Xvfb
// without a window manager never activates a window): the first showing is
// what counts, once, after the window is on the screen.
void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_shown) return;
  m_shown = true;
  CentreOnScreen(*this);
  QTimer::singleShot(0, this, &TForm1::FormActivate);
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

// Enter clicks the focused push button, as Space does, the way buttons in
// every dialog behave. No button is the window's default: Enter anywhere
// else does nothing here. A held key clicks once, as with Space.
void TForm1::keyPressEvent(QKeyEvent* event) {
  auto* button = qobject_cast<QPushButton*>(focusWidget());
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter || button == nullptr) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  if (!event->isAutoRepeat()) button->click();
}

RunServices TForm1::services() {
  Q_ASSERT(m_tagDialog != nullptr && m_nameDialog != nullptr);
  return {*this, *m_boxes, *m_tagDialog, *m_nameDialog, m_clock};
}

std::string TForm1::fromDir() const { return FromDir1->directory(); }
std::string TForm1::toDir() const { return ToDir1->directory(); }
std::string TForm1::newName() const { return fromQt(NewNameEdit1->text()); }
bool TForm1::spacesRemoveSelected() const { return SpacesRemove1->isChecked(); }
bool TForm1::spacesReplaceSelected() const { return SpacesReplace1->isChecked(); }
std::string TForm1::spacesEditText() const { return fromQt(SpacesEdit1->text()); }
int TForm1::copyMoveRename() const { return CopyMoveRename1->itemIndex(); }
int TForm1::skipAsk() const { return SkipAsk1->itemIndex(); }
bool TForm1::logChecked() const { return LogCheckBox1->isChecked(); }
std::string TForm1::logPath() const { return fromQt(LogLabel1->text()); }

void TForm1::setCopyMoveRename(int index) { CopyMoveRename1->setItemIndex(index); }
void TForm1::setLogChecked(bool ticked) { LogCheckBox1->setChecked(ticked); }

QWidget* TForm1::control(RunControl control) const {
  switch (control) {
    case RunControl::ToGroupBox1:
      return ToGroupBox1;
    case RunControl::FromGroupBox1:
      return FromGroupBox1;
    case RunControl::NameGroupBox1:
      return NameGroupBox1;
    case RunControl::SpacesGroupBox1:
      return SpacesGroupBox1;
    case RunControl::CopyMoveRename1:
      return CopyMoveRename1;
    case RunControl::SkipAsk1:
      return SkipAsk1;
    case RunControl::FromDir1:
      return FromDir1;
    case RunControl::ToDir1:
      return ToDir1;
    case RunControl::NewNameEdit1:
      return NewNameEdit1;
    case RunControl::SpacesNoChange1:
      return SpacesNoChange1;
    case RunControl::SpacesRemove1:
      return SpacesRemove1;
    case RunControl::SpacesReplace1:
      return SpacesReplace1;
    case RunControl::SpacesEdit1:
      return SpacesEdit1;
    case RunControl::LogCheckBox1:
      return LogCheckBox1;
    case RunControl::LogButton1:
      return LogButton1;
    case RunControl::Quit1:
      return Quit1;
    case RunControl::Start1:
      return Start1;
    case RunControl::Cancel1:
      return Cancel1;
  }
  Q_UNREACHABLE();
}

void TForm1::setControlEnabled(RunControl which, bool enabled) {
  control(which)->setEnabled(enabled);
}

void TForm1::setControlVisible(RunControl which, bool visible) {
  control(which)->setVisible(visible);
}

QLabel* TForm1::counterLabel(RunCounter counter) const {
  switch (counter) {
    case RunCounter::Total:
      return TotalLabel1;
    case RunCounter::Skipped:
      return SkippedLabel1;
    case RunCounter::Processed:
      return ProcessedLabel1;
  }
  Q_UNREACHABLE();
}

std::string TForm1::counterText(RunCounter counter) const {
  return fromQt(counterLabel(counter)->text());
}

void TForm1::setCounterText(RunCounter counter, const std::string& text) {
  counterLabel(counter)->setText(toQt(text));
}

void TForm1::setProgressMax(int maximum) { ProgressBar1->setMaximum(maximum); }
int TForm1::progressMax() const { return ProgressBar1->maximum(); }
void TForm1::setProgressPosition(int position) { ProgressBar1->setPosition(position); }
void TForm1::stepProgress() { ProgressBar1->stepIt(); }

// Coalescing: a frame is due when none was drawn yet or the last one is a
// frame's time old. Within a frame repaintNow and processEvents return at
// once (what changed has marked itself for painting); the next due call
// paints and pumps. So the window is never more than a frame behind, and a click on
// Abort is seen within a frame.
bool TForm1::frameDue() const {
  return !m_lastFrame.isValid() || m_lastFrame.elapsed() >= FrameMilliseconds;
}

// A file changes the counters and the bar, which mark themselves for
// painting: a due frame paints the status group now, where they are, and
// whatever else has changed is painted at the next pump. The first frame of
// a run paints the whole window, as its controls have just changed.
void TForm1::repaintNow() {
  if (!m_lastFrame.isValid())
    repaint();
  else if (frameDue())
    GroupBox3->repaint();
}

void TForm1::processEvents() {
  if (!frameDue()) return;
  QCoreApplication::processEvents();
  m_lastFrame.start();
}
