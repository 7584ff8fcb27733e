#include "ui/LogSaveDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/FileSystem.h"
#include "ui/Text.h"

namespace {

/// Read-only as the file system reports it to this user, or by the owner's
/// missing write permission (which binds a user who may write anyway).
bool isWriteProtected(const QString& path) {
  const int attributes = platform::attributesOf(fromQt(path));
  return (attributes >= 0 && (attributes & platform::AttrReadOnly) != 0) ||
         !QFileInfo(path).isWritable();
}

}  // namespace

// The dialog lists its folder as soon as it is made, on a thread of its own
// and with a look-up per file. Until it is first opened it sits at the root,
// so that a start in a folder of thousands of files does not list them all
// for a dialog that may never be shown.
LogSaveDialog::LogSaveDialog(QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Location of log file."), QDir::rootPath()),
      m_proposal(QStringLiteral("Orvanta.log")) {
  // The same dialog on every desktop, and one that tests can drive.
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::DontConfirmOverwrite);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setNameFilter(QStringLiteral("*.log"));
}

std::optional<QString> LogSaveDialog::choose() {
  // The first opening starts in the current folder, unless a folder was set.
  if (!m_opened && directory() == QDir::root()) setDirectory(QDir::current());
  m_opened = true;
  setDefaultSuffix(QFileInfo(m_proposal).suffix());
  selectFile(m_proposal);
  if (exec() != QDialog::Accepted || selectedFiles().isEmpty()) return std::nullopt;
  m_proposal = selectedFiles().constFirst();
  return m_proposal;
}

void LogSaveDialog::accept() {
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
    refusal = QStringLiteral(
                  "%1\nThis file is set to read-only.\nTry again with a different "
                  "file name.")
                  .arg(path);
  else if (QFileInfo(folder).isDir() && isWriteProtected(folder))
    refusal = QStringLiteral("%1\nYou don't have permission to save in this location.").arg(path);
  if (!refusal.isEmpty()) {
    QMessageBox box(QMessageBox::Warning, windowTitle(), refusal, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return;
  }
  QFileDialog::accept();
}
