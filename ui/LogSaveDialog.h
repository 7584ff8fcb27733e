#pragma once

#include <QFileDialog>
#include <optional>

/// The save-file dialog that chooses the run log's path. It proposes
/// "Orvanta.log" the first time and afterwards the path last confirmed in it,
/// never asks about an existing file, and refuses a read-only file or a file
/// in a write-protected folder, as the classic dialog did.
class LogSaveDialog : public QFileDialog {
  Q_OBJECT

 public:
  explicit LogSaveDialog(QWidget* parent = nullptr);

  /// Shows the dialog modally: the chosen full path, or nothing on cancel.
  std::optional<QString> choose();

 protected:
  void accept() override;

 private:
  QString m_proposal;
  bool m_opened = false;
};
