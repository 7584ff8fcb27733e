#include "ui/RunList.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/ErrorText.h"
#include "platform/Path.h"
#include "ui/AccessKey.h"
#include "ui/MessageBoxes.h"
#include "ui/Text.h"

namespace {

enum Column { OrderColumn, OldColumn, NewColumn, WhatColumn };

constexpr int PathRole = Qt::UserRole;
constexpr int OrderRole = Qt::UserRole + 1;
constexpr int ProblemRole = Qt::UserRole + 2;

bool IsProblem(FileStatus status) {
  return status == FileStatus::NoTag || status == FileStatus::Taken || status == FileStatus::Failed;
}

/// A row that sorts its first column by the run's order, not as text.
class OutcomeItem final : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;

  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
    if (column == OrderColumn) return data(0, OrderRole).toInt() < other.data(0, OrderRole).toInt();
    return QString::localeAwareCompare(text(column), other.text(column)) < 0;
  }
};

QString NameOf(const std::string& path) {
  return path.empty() ? QString() : toQt(platform::lastElementOf(path));
}

}  // namespace

RunListDialog::RunListDialog(Kind kind, QWidget* parent) : QDialog(parent), m_kind(kind) {
  setWindowTitle(kind == Kind::Preview ? tr("Preview") : tr("Results"));
  resize(640, 420);
  auto* layout = new QVBoxLayout(this);
  m_counts = new QLabel(this);
  m_counts->setTextFormat(Qt::PlainText);
  layout->addWidget(m_counts);

  m_list = new QTreeWidget(this);
  m_list->setRootIsDecorated(false);
  m_list->setUniformRowHeights(true);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setHeaderLabels({tr("#"), tr("Old name"), tr("New name"),
                           kind == Kind::Preview ? tr("What will happen") : tr("What happened")});
  m_list->setAccessibleName(kind == Kind::Preview ? tr("Files of the preview")
                                                  : tr("Files of the run"));
  m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
  m_list->setColumnWidth(OrderColumn, 48);
  m_list->setColumnWidth(OldColumn, 200);
  m_list->setColumnWidth(NewColumn, 200);
  m_list->setSortingEnabled(true);
  m_list->sortByColumn(OrderColumn, Qt::AscendingOrder);
  layout->addWidget(m_list, 1);

  m_notes = new QLabel(this);
  m_notes->setTextFormat(Qt::PlainText);
  m_notes->setWordWrap(true);
  m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_notes->hide();
  layout->addWidget(m_notes);

  auto* buttons = new QHBoxLayout;
  m_problemsOnly = new QCheckBox(tr("Only &problems"), this);
  buttons->addWidget(m_problemsOnly);
  buttons->addStretch(1);
  m_copy = new QPushButton(tr("&Copy"), this);
  m_copy->setToolTip(tr("Copies the rows shown, with whole paths"));
  buttons->addWidget(m_copy);
  if (kind == Kind::Preview) {
    m_start = new QPushButton(tr("S&tart the run"), this);
    buttons->addWidget(m_start);
    connect(m_start, &QPushButton::clicked, this, &QDialog::accept);
  } else {
    m_openLog = new QPushButton(tr("Open &log"), this);
    m_openLog->hide();
    buttons->addWidget(m_openLog);
    connect(m_openLog, &QPushButton::clicked, this, &RunListDialog::openLog);
  }
  auto* close = new QPushButton(tr("Close"), this);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  for (QPushButton* button : findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    ClickAtOnceOnAccessKey(button);
  }
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_problemsOnly, &QCheckBox::toggled, this, &RunListDialog::showProblemsOnly);
  connect(m_copy, &QPushButton::clicked, this, &RunListDialog::copyShown);
  auto* copyKey = new QShortcut(QKeySequence::Copy, m_list);
  copyKey->setContext(Qt::WidgetShortcut);
  connect(copyKey, &QShortcut::activated, this, &RunListDialog::copyShown);
  setTabOrder(m_list, m_problemsOnly);
  m_list->setFocus();
}

QString RunListDialog::WhatHappens(Kind kind, const FileOutcome& outcome, bool willAsk) {
  const bool preview = kind == Kind::Preview;
  switch (outcome.status) {
    case FileStatus::Copied:
      return preview ? tr("copy") : tr("copied");
    case FileStatus::Moved:
      return preview ? tr("move") : tr("moved");
    case FileStatus::Renamed:
      return preview ? tr("rename") : tr("renamed");
    case FileStatus::Unchanged:
      return tr("unchanged");
    case FileStatus::NoTag:
      return !preview  ? tr("skipped: no tag")
             : willAsk ? tr("will ask: no tag")
                       : tr("skip: no tag");
    case FileStatus::Taken:
      return !preview ? tr("skipped: taken") : willAsk ? tr("will ask: taken") : tr("skip: taken");
    case FileStatus::Failed:
      return (preview ? tr("would fail: %1") : tr("failed: %1"))
          .arg(toQt(platform::errorText(outcome.error)));
  }
  return {};
}

void RunListDialog::setOutcomes(const std::vector<FileOutcome>& outcomes, const RunCounts& counts,
                                bool willAsk, const std::vector<QString>& notes) {
  m_list->setSortingEnabled(false);
  m_list->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(outcomes.size()));
  int order = 0;
  for (const FileOutcome& outcome : outcomes) {
    auto* item = new OutcomeItem;
    ++order;
    item->setData(OrderColumn, Qt::DisplayRole, order);
    item->setData(0, OrderRole, order);
    item->setText(OldColumn, NameOf(outcome.source));
    item->setData(OldColumn, PathRole, toQt(outcome.source));
    item->setToolTip(OldColumn, PlainToolTip(toQt(outcome.source)));
    item->setText(NewColumn, NameOf(outcome.target));
    item->setData(NewColumn, PathRole, toQt(outcome.target));
    item->setToolTip(NewColumn, PlainToolTip(toQt(outcome.target)));
    item->setText(WhatColumn, WhatHappens(m_kind, outcome, willAsk));
    item->setData(WhatColumn, ProblemRole, IsProblem(outcome.status));
    items.append(item);
  }
  m_list->addTopLevelItems(items);
  m_list->setSortingEnabled(true);
  m_list->sortByColumn(OrderColumn, Qt::AscendingOrder);
  showProblemsOnly(m_problemsOnly->isChecked());

  m_counts->setText(m_kind == Kind::Preview ? tr("Total: %1, to be done: %2, to be skipped: %3")
                                                  .arg(counts.total)
                                                  .arg(counts.processed)
                                                  .arg(counts.skipped)
                                            : tr("Total: %1, processed: %2, skipped: %3")
                                                  .arg(counts.total)
                                                  .arg(counts.processed)
                                                  .arg(counts.skipped));
  m_counts->setAccessibleName(m_counts->text());
  m_notes->setText(QStringList(notes.begin(), notes.end()).join(QLatin1Char('\n')));
  m_notes->setVisible(!notes.empty());
}

void RunListDialog::setLog(const std::optional<QString>& path) {
  m_log = path;
  if (m_openLog != nullptr) m_openLog->setVisible(path.has_value());
}

void RunListDialog::showProblemsOnly(bool only) {
  for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    item->setHidden(only && !item->data(WhatColumn, ProblemRole).toBool());
  }
}

QString RunListDialog::shownText() const {
  QStringList lines;
  for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (item->isHidden()) continue;
    lines << item->data(OldColumn, PathRole).toString() + QLatin1Char('\t') +
                 item->data(NewColumn, PathRole).toString() + QLatin1Char('\t') +
                 item->text(WhatColumn);
  }
  return lines.join(QLatin1Char('\n'));
}

void RunListDialog::copyShown() { QApplication::clipboard()->setText(shownText()); }

void RunListDialog::openLog() {
  if (m_log) QDesktopServices::openUrl(QUrl::fromLocalFile(*m_log));
}

void NoteBoxes::showMessage(MessageKind, const std::string& text) { notes.push_back(toQt(text)); }

void NoteBoxes::showFault(MessageKind, const std::string& text, const SystemFault& fault) {
  notes.push_back(toQt(text) + QLatin1Char(' ') + FaultDetail(fault));
}
