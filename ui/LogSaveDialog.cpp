#include "ui/LogSaveDialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/FileSystem.h"
#include "ui/Text.h"

namespace {

/// Read-only as the file system reports it to this user, or by the owner's
/// missing write permission (which binds a user who may write anyway).
bool isWriteProtected(const QString& path) {
  const int attributes = platform::attributesOf(fromQt(QDir::toNativeSeparators(path)));
  return (attributes >= 0 && (attributes & platform::AttrReadOnly) != 0) ||
         !QFileInfo(path).isWritable();
}

}  // namespace

/// The file dialog of the log path, refusing what cannot be written.
class SaveFileDialog final : public QFileDialog {
 public:
  explicit SaveFileDialog(QWidget* parent)
      : QFileDialog(parent, QCoreApplication::translate("LogSaveDialog", "Location of log file.")) {
    // The same dialog on every desktop, and one that tests can drive.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(QStringLiteral("*.log"));
  }

 protected:
  void accept() override;
};

LogSaveDialog::LogSaveDialog(QWidget* parent)
    : QObject(parent), m_parent(parent), m_proposal(QStringLiteral("Orvanta.log")) {}

LogSaveDialog::~LogSaveDialog() { delete m_dialog; }

SaveFileDialog& LogSaveDialog::dialog() {
  if (m_dialog.isNull()) m_dialog = new SaveFileDialog(m_parent);
  return *m_dialog;
}

QDir LogSaveDialog::directory() const { return m_dialog ? m_dialog->directory() : QDir::current(); }

void LogSaveDialog::setDirectory(const QString& folder) { dialog().setDirectory(folder); }

std::optional<QString> LogSaveDialog::choose() {
  SaveFileDialog& shown = dialog();
  shown.setDefaultSuffix(QFileInfo(m_proposal).suffix());
  shown.selectFile(m_proposal);
  if (shown.exec() != QDialog::Accepted || shown.selectedFiles().isEmpty()) return std::nullopt;
  // Kept in Qt's form, with "/": the dialog finds the name only in a path of
  // its own form, and would propose a path with backslashes whole. The
  // program's paths use the system's separator.
  m_proposal = shown.selectedFiles().constFirst();
  return QDir::toNativeSeparators(m_proposal);
}

void SaveFileDialog::accept() {
  const QStringList files = selectedFiles();
  // A typed folder name is for going into it, which the base class does.
  if (files.size() != 1 || QFileInfo(files.constFirst()).isDir()) {
    QFileDialog::accept();
    return;
  }
  const QFileInfo chosen(files.constFirst());
  const QString path = chosen.absoluteFilePath();
  const QString folder = chosen.absolutePath();
  QString refusal;
  if (chosen.exists() && isWriteProtected(path))
    refusal = QCoreApplication::translate("LogSaveDialog",
                                          "%1\nThis file is set to read-only.\nTry again with a "
                                          "different file name.")
                  .arg(path);
  else if (QFileInfo(folder).isDir() && isWriteProtected(folder))
    refusal = QCoreApplication::translate("LogSaveDialog",
                                          "%1\nYou don't have permission to save in this location.")
                  .arg(path);
  if (!refusal.isEmpty()) {
    QMessageBox box(QMessageBox::Warning, windowTitle(), refusal, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return;
  }
  QFileDialog::accept();
}
