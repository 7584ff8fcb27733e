#pragma once

#include <QDir>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QWidget;
class SaveFileDialog;

/// The save-file dialog that chooses the run log's path. It proposes
/// "Orvanta.log" the first time and afterwards the path last confirmed in it,
/// never asks about an existing file, and refuses a read-only file or a file
/// in a write-protected folder, as the classic dialog did.
///
/// The file dialog itself is made when it is first needed: making one builds
/// a whole browser and lists its folder, which would slow every start for a
/// dialog that most runs never open.
class LogSaveDialog : public QObject {
  Q_OBJECT

 public:
  explicit LogSaveDialog(QWidget* parent = nullptr);
  ~LogSaveDialog() override;

  /// Shows the dialog modally, in front of the parent: the chosen full path,
  /// or nothing on cancel.
  std::optional<QString> choose();

  /// The folder the dialog shows (at first the current folder).
  QDir directory() const;
  void setDirectory(const QString& folder);

 private:
  SaveFileDialog& dialog();

  QWidget* m_parent;
  QString m_proposal;
  // Owned by the parent window when there is one, else by this object.
  QPointer<SaveFileDialog> m_dialog;
};
