#include "bench/WindowBench.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>

#include "bench/Benchmarks.h"
#include "bench/NullStatus.h"
#include "bench/Process.h"
#include "ui/FolderList.h"
#include "ui/Font.h"
#include "ui/ID3Filter.h"
#include "ui/RadioGroup.h"

namespace bench {
namespace {

/// Qt reads the platform when the application is made, and the window reads
/// its settings when it is made: both must see this first.
void PrepareEnvironment(const std::string& home) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home));
  qputenv("HOME", QByteArray::fromStdString(home));
}

}  // namespace

WindowBench::WindowBench(const std::string& home) {
  PrepareEnvironment(home);
  m_application = std::make_unique<QApplication>(m_argc, m_argv);
  UseClassicStyle();
  UseProgramFont();
  m_form = std::make_unique<TForm1>();
  m_form->setDialogs(&m_tagDialog, &m_nameDialog, nullptr);
  m_form->setMessageBoxes(&m_boxes);
  m_form->NewNameEdit1->setText(QString::fromLatin1(NamePattern));
  m_form->SpacesNoChange1->setChecked(true);
  m_form->CopyMoveRename1->setItemIndex(ActionRename);
  m_form->SkipAsk1->setItemIndex(WhenStuckSkip);
  m_form->LogCheckBox1->setChecked(false);
  m_form->show();
  QCoreApplication::processEvents();
}

WindowBench::~WindowBench() = default;

void WindowBench::useFolder(const std::string& folder) {
  if (!m_form->FromDir1->setDirectory(folder))
    std::fprintf(stderr, "cannot enter %s\n", folder.c_str());
  QCoreApplication::processEvents();
}

void WindowBench::start() { m_form->Start1Click(); }

// The list is painted, then closed from inside its own event loop.
void WindowBench::preview() {
  QTimer::singleShot(0, [] {
    if (auto* list = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      list->repaint();
      list->reject();
    }
  });
  m_form->Preview1Click();
}

std::string WindowBench::skippedText() const { return m_form->SkippedLabel1->text().toStdString(); }

// The Rename through the real main window, against the same run with the
// null window.
std::vector<Measurement> MeasureWindow(const Options& options) {
  const ScratchFolder home;
  WindowBench window(home.path());
  const Side windowRun{
      [&](const std::string&, const std::string&) {
        window.start();
        ReportSkipped(window.skippedText());
      },
      [&](const std::string& from, const std::string&) { window.useFolder(from); }};
  const Side nullRun{[](const std::string& from, const std::string&) {
    RunBatchOn(from, from, FileAction::Rename);
  }};
  const Side windowPreview{
      [&](const std::string&, const std::string&) { window.preview(); },
      [&](const std::string& from, const std::string&) { window.useFolder(from); }};
  const Side cliPreview{[&](const std::string& from, const std::string&) {
    RunProcess({CliProgram(), "-n", "-a", "rename", "--no-log", "."}, from, home.path());
  }};
  return {Measure("window", "null window", options.files, SmallFile, options.rounds, windowRun,
                  nullRun),
          // From the click on Preview to the painted list, against the
          // console program's preview of the same folder.
          Measure("window-preview", "cli preview", options.files, SmallFile, options.rounds,
                  windowPreview, cliPreview)};
}

}  // namespace bench
