#pragma once

#include "core/Dialogs.h"

class QWidget;

/// Message boxes as modal QMessageBox windows with a single OK button.
class WidgetMessageBoxes final : public MessageBoxes {
 public:
  explicit WidgetMessageBoxes(QWidget* parent) : m_parent(parent) {}
  void showMessage(MessageKind kind, const std::string& text) override;

 private:
  QWidget* m_parent;
};
