#include "ui/RunList.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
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
#include <map>
#include <utility>

#include "platform/ErrorText.h"
#include "platform/FileSystem.h"
#include "ui/AccessKey.h"
#include "ui/MessageBoxes.h"
#include "ui/Text.h"

namespace {

enum Column { OrderColumn, OldColumn, NewColumn, WhatColumn };

bool IsProblem(FileStatus status) {
  return status == FileStatus::NoTag || status == FileStatus::Taken || status == FileStatus::Failed;
}

/// One file: its whole paths, and its place in the run's order, by which the
/// first column sorts. A list may hold many thousands: each row converts its
/// paths once and makes its tooltips only when asked.
class OutcomeItem final : public QTreeWidgetItem {
 public:
  OutcomeItem(int order, QString source, QString target, const QString& what, bool problem)
      : m_order(order),
        m_source(std::move(source)),
        m_target(std::move(target)),
        m_problem(problem) {
    setData(OrderColumn, Qt::DisplayRole, order);
    setText(OldColumn, nameOf(m_source));
    setText(NewColumn, nameOf(m_target));
    setText(WhatColumn, what);
  }

  QVariant data(int column, int role) const override {
    if (role == Qt::ToolTipRole && column == OldColumn) return PlainToolTip(m_source);
    if (role == Qt::ToolTipRole && column == NewColumn) return PlainToolTip(m_target);
    return QTreeWidgetItem::data(column, role);
  }

  bool operator<(const QTreeWidgetItem& item) const override {
    const auto& other = static_cast<const OutcomeItem&>(item);
    const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : OrderColumn;
    if (column == OrderColumn) return m_order < other.m_order;
    return QString::localeAwareCompare(text(column), other.text(column)) < 0;
  }

  const QString& source() const { return m_source; }
  const QString& target() const { return m_target; }
  bool problem() const { return m_problem; }

 private:
  static QString nameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char(platform::PathSeparator)) + 1);
  }

  int m_order;
  QString m_source;
  QString m_target;
  bool m_problem;
};

/// The reasons undo gives, in English, for a file it leaves as it is, and
/// what it says stays of a run on a file it puts back.
constexpr const char* UndoReasons[] = {
    QT_TRANSLATE_NOOP("UndoReason", "it is no longer there"),
    QT_TRANSLATE_NOOP("UndoReason", "the old name is taken"),
    QT_TRANSLATE_NOOP("UndoReason", "the name of the copy is taken"),
    QT_TRANSLATE_NOOP("UndoReason", "it is no longer the file that was copied"),
    QT_TRANSLATE_NOOP("UndoReason", "the file it was copied from is gone"),
    QT_TRANSLATE_NOOP("UndoReason", "no run of Orvanta writes this line"),
    QT_TRANSLATE_NOOP("UndoReason", "the line can be read in more than one way"),
    QT_TRANSLATE_NOOP("UndoReason", "the tag appended to it stays"),
};

/// A reason of undo in the user's language, when it is a known one.
QString ReasonText(const std::string& reason) {
  for (const char* known : UndoReasons)
    if (reason == known) return QCoreApplication::translate("UndoReason", known);
  return toQt(reason);
}

}  // namespace

RunListDialog::RunListDialog(Kind kind, QWidget* parent) : QDialog(parent), m_kind(kind) {
  const bool undo = kind == Kind::UndoPreview || kind == Kind::UndoResults;
  switch (kind) {
    case Kind::Preview:
      setWindowTitle(tr("Preview"));
      break;
    case Kind::Results:
      setWindowTitle(tr("Results"));
      break;
    case Kind::UndoPreview:
      setWindowTitle(tr("Preview of the undo"));
      break;
    case Kind::UndoResults:
      setWindowTitle(tr("Undo"));
      break;
  }
  resize(640, 420);
  auto* layout = new QVBoxLayout(this);
  m_run = new QLabel(this);
  m_run->setTextFormat(Qt::PlainText);
  m_run->setWordWrap(true);
  m_run->hide();
  layout->addWidget(m_run);
  m_counts = new QLabel(this);
  m_counts->setTextFormat(Qt::PlainText);
  layout->addWidget(m_counts);

  m_list = new QTreeWidget(this);
  m_list->setRootIsDecorated(false);
  m_list->setUniformRowHeights(true);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  if (undo) {
    m_list->setHeaderLabels({tr("#"), tr("File"), tr("Put back as"),
                             isPreview() ? tr("What undo will do") : tr("What undo did")});
    m_list->setAccessibleName(isPreview() ? tr("Files of the undo preview")
                                          : tr("Files of the undo"));
  } else {
    m_list->setHeaderLabels({tr("#"), tr("Old name"), tr("New name"),
                             isPreview() ? tr("What will happen") : tr("What happened")});
    m_list->setAccessibleName(isPreview() ? tr("Files of the preview") : tr("Files of the run"));
  }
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
  if (isPreview()) {
    m_start = new QPushButton(undo ? tr("&Undo the run") : tr("S&tart the run"), this);
    buttons->addWidget(m_start);
    connect(m_start, &QPushButton::clicked, this, &QDialog::accept);
  } else if (kind == Kind::Results) {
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
  // The words of each status once, and of each error code met.
  std::map<std::pair<FileStatus, int>, QString> words;
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(outcomes.size()));
  for (const FileOutcome& outcome : outcomes) {
    QString& what = words[{outcome.status, outcome.error}];
    if (what.isEmpty()) what = WhatHappens(m_kind, outcome, willAsk);
    items.append(new OutcomeItem(static_cast<int>(items.size()) + 1, toQt(outcome.source),
                                 toQt(outcome.target), what, IsProblem(outcome.status)));
  }
  m_list->addTopLevelItems(items);
  m_list->setSortingEnabled(true);
  m_list->sortByColumn(OrderColumn, Qt::AscendingOrder);
  if (m_problemsOnly->isChecked()) showProblemsOnly(true);

  setCounts(counts.total, counts.processed, counts.skipped);
  m_notes->setText(QStringList(notes.begin(), notes.end()).join(QLatin1Char('\n')));
  m_notes->setVisible(!notes.empty());
}

QString RunListDialog::WhatUndoDoes(Kind kind, const UndoOutcome& outcome) {
  const bool preview = kind == Kind::Preview || kind == Kind::UndoPreview;
  switch (outcome.status) {
    case UndoStatus::Renamed:
    case UndoStatus::Moved: {
      const bool moved = outcome.status == UndoStatus::Moved;
      const QString what = moved ? (preview ? tr("move back") : tr("moved back"))
                                 : (preview ? tr("rename back") : tr("renamed back"));
      // What of the run stays on the file put back.
      return outcome.reason.empty() ? what
                                    : what + QStringLiteral("; ") + ReasonText(outcome.reason);
    }
    case UndoStatus::Removed:
      return preview ? tr("remove the copy") : tr("copy removed");
    case UndoStatus::Copied:
      return preview ? tr("copy again") : tr("copied again");
    case UndoStatus::Unchanged:
      return tr("unchanged");
    case UndoStatus::Failed:
      return (preview ? tr("would fail: %1") : tr("failed: %1"))
          .arg(toQt(platform::errorText(outcome.error)));
    case UndoStatus::Missing:
    case UndoStatus::Taken:
    case UndoStatus::Changed:
    case UndoStatus::Foreign:
    case UndoStatus::Ambiguous:
      break;
  }
  return (preview ? tr("skip: %1") : tr("skipped: %1")).arg(ReasonText(outcome.reason));
}

void RunListDialog::setUndoOutcomes(const std::vector<UndoOutcome>& outcomes, long problems) {
  m_list->setSortingEnabled(false);
  m_list->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(outcomes.size()));
  for (const UndoOutcome& outcome : outcomes)
    items.append(new OutcomeItem(static_cast<int>(items.size()) + 1, toQt(outcome.path),
                                 toQt(outcome.restored), WhatUndoDoes(m_kind, outcome),
                                 IsUndoProblem(outcome.status)));
  m_list->addTopLevelItems(items);
  m_list->setSortingEnabled(true);
  m_list->sortByColumn(OrderColumn, Qt::AscendingOrder);
  if (m_problemsOnly->isChecked()) showProblemsOnly(true);
  const long total = static_cast<long>(outcomes.size());
  setCounts(total, total - problems, problems);
}

void RunListDialog::setRunText(const QString& text) {
  m_run->setText(text);
  m_run->setVisible(!text.isEmpty());
}

void RunListDialog::setCounts(long total, long done, long skipped) {
  QString text;
  switch (m_kind) {
    case Kind::Preview:
      text = tr("Total: %1, to be done: %2, to be skipped: %3");
      break;
    case Kind::Results:
      text = tr("Total: %1, processed: %2, skipped: %3");
      break;
    case Kind::UndoPreview:
      text = tr("Total: %1, to be undone: %2, to be skipped: %3");
      break;
    case Kind::UndoResults:
      text = tr("Total: %1, undone: %2, skipped: %3");
      break;
  }
  m_counts->setText(text.arg(total).arg(done).arg(skipped));
  m_counts->setAccessibleName(m_counts->text());
}

void RunListDialog::setLog(const std::optional<QString>& path) {
  m_log = path;
  if (m_openLog != nullptr) m_openLog->setVisible(path.has_value());
}

void RunListDialog::showProblemsOnly(bool only) {
  for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
    auto* item = static_cast<OutcomeItem*>(m_list->topLevelItem(row));
    item->setHidden(only && !item->problem());
  }
}

QString RunListDialog::shownText() const {
  QStringList lines;
  for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
    const auto* item = static_cast<const OutcomeItem*>(m_list->topLevelItem(row));
    if (item->isHidden()) continue;
    lines << item->source() + QLatin1Char('\t') + item->target() + QLatin1Char('\t') +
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
