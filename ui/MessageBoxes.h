#pragma once

#include <QString>

#include "core/Dialogs.h"

class QWidget;

/// Message boxes as modal QMessageBox windows with a single OK button.
class WidgetMessageBoxes final : public MessageBoxes {
 public:
  explicit WidgetMessageBoxes(QWidget* parent) : m_parent(parent) {}
  void showMessage(MessageKind kind, const std::string& text) override;
  /// Puts the system's words for the error and the path under the text, as
  /// the box's informative text: "File name too long: /music/...".
  void showFault(MessageKind kind, const std::string& text, const SystemFault& fault) override;

 private:
  void show(MessageKind kind, const std::string& text, const QString& detail);

  QWidget* m_parent;
};

/// The informative text of a box for `fault`: the system's words for its
/// error, a colon and the path; the path alone when the system gave no error.
QString FaultDetail(const SystemFault& fault);
