#include "ui/ID3Filter.h"

#include <QApplication>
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

#include "platform/Console.h"
#include "platform/Folders.h"
#include "platform/Path.h"
#include "run/CommandLine.h"
#include "run/JournaledFiles.h"
#include "run/Undo.h"
#include "run/UndoRun.h"
#include "ui/FolderList.h"
#include "ui/LogSaveDialog.h"
#include "ui/ModalDialog.h"
#include "ui/ProgressBar.h"
#include "ui/RadioGroup.h"
#include "ui/RunHistory.h"
#include "ui/RunList.h"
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
  // The classic window and one row of buttons below it.
  setFixedSize(553, 352);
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
  connect(Preview1, &QPushButton::clicked, this, &TForm1::Preview1Click);
  connect(Results1, &QPushButton::clicked, this, &TForm1::Results1Click);
  connect(Undo1, &QPushButton::clicked, this, &TForm1::Undo1Click);
  connect(History1, &QPushButton::clicked, this, &TForm1::History1Click);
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

void TForm1::Start1Click() { startRun(runSettings()); }

void TForm1::startRun(const RunSettings& settings) {
  m_lastFrame.invalidate();  // the run's first state shows at once
  m_flags.AbortRequested = false;
  lockSettings();
  m_lastSettings = settings;
  m_outcomes.clear();
  RunJournal journal(SystemFiles(), "window", settings, false);
  RunBatch(settings, services(journal.files()));
  paintChanges();  // and so does its last
}

// A preview is quick (it only reads): it runs without letting events in,
// so nothing can change under it, and it leaves the window as it was.
void TForm1::Preview1Click() {
  Q_ASSERT(m_tagDialog != nullptr && m_nameDialog != nullptr);
  RunSettings settings = runSettings();
  settings.preview = true;
  OutcomeCollector preview;
  NoteBoxes notes;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  RunBatch(settings, {preview, notes, *m_tagDialog, *m_nameDialog, m_clock});
  QApplication::restoreOverrideCursor();

  RunListDialog list(RunListDialog::Kind::Preview, this);
  list.setOutcomes(preview.outcomes, preview.end.counts, settings.whenStuck == WhenStuck::Ask,
                   notes.notes);
  if (list.exec() != QDialog::Accepted) return;
  settings.preview = false;
  startRun(settings);
}

void TForm1::Results1Click() {
  RunListDialog list(RunListDialog::Kind::Results, this);
  list.setOutcomes(m_outcomes.all(), m_lastEnd.counts, false, {});
  if (m_lastSettings.log && !m_lastEnd.loggingSwitchedOff)
    list.setLog(toQt(m_lastSettings.logPath));
  list.exec();
}

void TForm1::Undo1Click() {
  const std::vector<JournalRun> runs = ListJournals(JournalFolder());
  if (runs.empty()) {
    m_boxes->showMessage(MessageKind::Warning,
                         fromQt(tr("No run is kept that undo could take back.")));
    return;
  }
  undoRun(runs.back());
}

void TForm1::History1Click() {
  RunHistoryDialog history(ListJournals(JournalFolder()), this);
  if (history.exec() != QDialog::Accepted || history.chosen() == nullptr) return;
  undoRun(*history.chosen());
}

// Undo, as a preview, is quick and only reads; the real undo lets no event
// in either, so that nothing starts under it.
void TForm1::undoRun(const JournalRun& listed) {
  JournalRun run;
  std::vector<JournalFile> files;
  if (!ReadJournal(listed.path, run, files)) {
    m_boxes->showMessage(MessageKind::Error,
                         fromQt(tr("The journal %1 cannot be read.").arg(toQt(listed.path))));
    return;
  }
  const QString runText = RunHistoryDialog::RunText(listed);
  UndoCollector preview;
  PreviewFileOps overlay;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const long predicted = UndoJournal(run, files, overlay, preview);
  QApplication::restoreOverrideCursor();
  RunListDialog list(RunListDialog::Kind::UndoPreview, this);
  list.setRunText(runText);
  list.setUndoOutcomes(preview.outcomes, predicted);
  if (list.exec() != QDialog::Accepted) return;

  const bool results = Results1->isEnabled();
  enableListButtons(false);
  Start1->setEnabled(false);
  repaint();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  UndoCollector done;
  long problems = 0;
  {
    SystemFileOps system;
    UndoRunJournal own(system, "window", listed.path);
    problems = UndoJournal(run, files, own.files(), done);
  }
  QApplication::restoreOverrideCursor();
  Start1->setEnabled(true);
  enableListButtons(true);
  // Results list the last batch run, which an undo does not replace.
  Results1->setEnabled(results);

  RunListDialog outcome(RunListDialog::Kind::UndoResults, this);
  outcome.setRunText(runText);
  outcome.setUndoOutcomes(done.outcomes, problems);
  outcome.exec();
}

/// The controls a run disables at its start, in this order, and enables
/// again at its end (ToGroupBox1 first, by its own rule).
std::vector<QWidget*> TForm1::settingControls() const {
  return {FromGroupBox1,  NameGroupBox1, SpacesGroupBox1, CopyMoveRename1, SkipAsk1,
          FromDir1,       ToDir1,        NewNameEdit1,    SpacesNoChange1, SpacesRemove1,
          SpacesReplace1, SpacesEdit1,   LogCheckBox1};
}

void TForm1::lockSettings() {
  Start1->setVisible(false);
  Cancel1->setVisible(true);
  m_flags.CanQuit = false;
  ToGroupBox1->setEnabled(false);
  for (QWidget* control : settingControls()) control->setEnabled(false);
  LogButton1->setEnabled(LogCheckBox1->isChecked());
  Quit1->setEnabled(true);
  // Neither list nor an undo may start inside the run.
  enableListButtons(false);
  repaintNow();
}

void TForm1::unlockSettings() {
  m_flags.CanQuit = true;
  ToGroupBox1->setEnabled(CopyMoveRename1->itemIndex() != ActionRename);
  for (QWidget* control : settingControls()) control->setEnabled(true);
  LogButton1->setEnabled(LogCheckBox1->isChecked());
  Quit1->setEnabled(true);
  Cancel1->setVisible(false);
  Start1->setVisible(true);
  enableListButtons(true);
}

void TForm1::enableListButtons(bool enabled) {
  for (QPushButton* button : {Preview1, Results1, Undo1, History1}) button->setEnabled(enabled);
}

void TForm1::Cancel1Click() { m_flags.AbortRequested = true; }

void TForm1::watchForInterrupt() {
  m_interruptWatched = true;
  auto* watch = new QTimer(this);
  connect(watch, &QTimer::timeout, this, &TForm1::endOnInterrupt);
  watch->start(100);
}

// Tried again on every tick: a close is refused while a run goes on.
void TForm1::endOnInterrupt() {
  if (!platform::interruptRequested()) return;
  Cancel1Click();
  // A dialog the run waits on would keep the run, and so the program, alive.
  if (QWidget* waiting = QApplication::activeModalWidget()) {
    if (auto* ours = dynamic_cast<ModalDialog*>(waiting)) {
      ours->closeForEnd();
    } else if (auto* other = qobject_cast<QDialog*>(waiting)) {
      other->reject();
    }
  }
  close();
}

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
  if (m_about) m_about().exec();
}

bool TForm1::FormCloseQuery() { return m_flags.CanQuit; }

void TForm1::FormCreate() { LoadSettings(*this); }

void TForm1::FormClose() { SaveSettings(*this); }

void TForm1::FormActivate() {
  const std::vector<std::string> arguments = std::exchange(m_arguments, {});
  if (arguments.empty()) return;
  m_renamingArguments = true;
  const RunSettings settings = runSettings();
  RunJournal journal(SystemFiles(), "window", settings, true);
  RenameArguments(arguments, m_startFolder, settings, services(journal.files()));
  m_renamingArguments = false;
  if (m_lastCounts.skipped != 0) m_exitStatus = 1;
  repaint();
  close();
}

void TForm1::setDialogs(TagDialog* tagDialog, NameDialog* nameDialog,
                        std::function<QDialog&()> about) {
  m_tagDialog = tagDialog;
  m_nameDialog = nameDialog;
  m_about = std::move(about);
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

RunServices TForm1::services(FileOps& files) {
  Q_ASSERT(m_tagDialog != nullptr && m_nameDialog != nullptr);
  return {.status = *this,
          .boxes = m_countsFirst,
          .tagDialog = m_countsFirst,
          .nameDialog = m_countsFirst,
          .clock = m_clock,
          .files = files,
          .successBoxes = true};
}

RunSettings TForm1::runSettings() const {
  RunSettings settings;
  settings.fromDir = FromDir1->directory();
  settings.toDir = ToDir1->directory();
  settings.pattern = fromQt(NewNameEdit1->text());
  settings.spaces = SpacesRemove1->isChecked()     ? SpacesChoice::Remove
                    : SpacesReplace1->isChecked()  ? SpacesChoice::Replace
                    : SpacesNoChange1->isChecked() ? SpacesChoice::NoChange
                                                   : SpacesChoice::None;
  settings.spacesEdit = fromQt(SpacesEdit1->text());
  settings.action = ActionOfIndex(CopyMoveRename1->itemIndex());
  settings.whenStuck = SkipAsk1->itemIndex() == WhenStuckAsk ? WhenStuck::Ask : WhenStuck::Skip;
  settings.log = LogCheckBox1->isChecked();
  settings.logPath = fromQt(LogLabel1->text());
  settings.tagSources = m_tagSources;
  return settings;
}

// Command-line renaming sets Total alone and keeps the bar's range.
void TForm1::runStarted(int total) {
  TotalLabel1->setText(QString::number(total));
  m_counts = {total, 0, 0};
  m_unshownSteps = 0;
  m_countsShown = true;
  if (m_renamingArguments) return;
  m_outcomes.reserve(static_cast<std::size_t>(total));
  ProgressBar1->setMaximum(total);
  ProgressBar1->setPosition(0);
  SkippedLabel1->setText(QStringLiteral("0"));
  ProcessedLabel1->setText(QStringLiteral("0"));
}

void TForm1::fileDone(const FileOutcome& outcome, const RunCounts& counts) {
  if (!m_renamingArguments) m_outcomes.add(outcome);
  m_counts = counts;
  m_countsShown = false;
}

bool TForm1::keepResponsive() {
  ++m_unshownSteps;
  m_countsShown = false;
  const bool painted = repaintNow();
  if (m_renamingArguments) return false;
  if (painted) processEvents();
  if (m_interruptWatched && platform::interruptRequested()) Cancel1Click();
  return m_flags.AbortRequested;
}

void TForm1::runFinished(const RunEnd& end) {
  showCounts();
  m_lastCounts = end.counts;
  m_lastEnd = end;
  // The program's own selections apply the rules, as the user's do.
  if (end.moveBecameRename) CopyMoveRename1->setItemIndex(ActionRename);
  if (end.loggingSwitchedOff) LogCheckBox1->setChecked(false);
  if (!m_renamingArguments) unlockSettings();
}

// Coalescing: a frame is due when none was drawn yet or the last one is a
// frame's time old. Within a frame a file's end neither paints nor pumps
// (what changed waits for the next frame); the next due one does both. So
// the window is never more than a frame behind, and a click on Abort is seen
// within a frame.
bool TForm1::frameDue() const {
  return !m_lastFrame.isValid() || m_lastFrame.elapsed() >= FrameMilliseconds;
}

// Setting a counter's text costs more than the rest of the window's work on
// a file, so the texts follow the counts once a frame, before a box or
// dialog of the run comes up, and at the run's end.
void TForm1::showCounts() {
  if (m_countsShown) return;
  m_countsShown = true;
  SkippedLabel1->setText(QString::number(m_counts.skipped));
  ProcessedLabel1->setText(QString::number(m_counts.processed));
  ProgressBar1->stepIt(std::exchange(m_unshownSteps, 0));
}

// Every control marks itself for painting when it changes, and the window
// has an update request waiting for it: handled now, it paints just those.
void TForm1::paintChanges() { QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest); }

bool TForm1::repaintNow() {
  if (!frameDue()) return false;
  showCounts();
  paintChanges();
  return true;
}

void TForm1::processEvents() {
  QCoreApplication::processEvents();
  m_lastFrame.start();
}

void TForm1::CountsFirst::showMessage(MessageKind kind, const std::string& text) {
  m_form.showCounts();
  m_form.m_boxes->showMessage(kind, text);
}

void TForm1::CountsFirst::showFault(MessageKind kind, const std::string& text,
                                    const SystemFault& fault) {
  m_form.showCounts();
  m_form.m_boxes->showFault(kind, text, fault);
}

TagAnswer TForm1::CountsFirst::askTag(const std::string& fileName, const TagAnswer& offered) {
  m_form.showCounts();
  return m_form.m_tagDialog->askTag(fileName, offered);
}

bool TForm1::CountsFirst::askNewName(std::string& name) {
  m_form.showCounts();
  return m_form.m_nameDialog->askNewName(name);
}
