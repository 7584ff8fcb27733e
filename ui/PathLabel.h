#pragma once

#include <QLabel>

/// A label of fixed size that shows a path, cut to its width, and gives the
/// whole path as its tooltip.
class PathLabel final : public QLabel {
 public:
  PathLabel(const QString& path, QWidget* parent);

 protected:
  bool event(QEvent* event) override;
};
