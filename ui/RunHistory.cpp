#include "ui/RunHistory.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "ui/AccessKey.h"
#include "ui/Text.h"

namespace {

enum Column { TimeColumn, FrontEndColumn, ActionColumn, FilesColumn, FolderColumn, TargetColumn };

/// Where a row's run stands in the history's list of runs.
constexpr int RunRole = Qt::UserRole;

}  // namespace

RunHistoryDialog::RunHistoryDialog(std::vector<JournalRun> runs, QWidget* parent)
    : QDialog(parent), m_runs(std::move(runs)) {
  setWindowTitle(tr("Run history"));
  resize(720, 360);
  auto* layout = new QVBoxLayout(this);
  m_list = new QTreeWidget(this);
  m_list->setRootIsDecorated(false);
  m_list->setUniformRowHeights(true);
  m_list->setHeaderLabels(
      {tr("Time"), tr("Program"), tr("Action"), tr("Files"), tr("Folder"), tr("Target folder")});
  m_list->setAccessibleName(tr("Kept runs, newest first"));
  m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
  m_list->setColumnWidth(TimeColumn, 130);
  m_list->setColumnWidth(FrontEndColumn, 80);
  m_list->setColumnWidth(ActionColumn, 90);
  m_list->setColumnWidth(FilesColumn, 50);
  m_list->setColumnWidth(FolderColumn, 160);
  m_list->setColumnWidth(TargetColumn, 160);
  QList<QTreeWidgetItem*> items;
  for (std::size_t index = m_runs.size(); index-- > 0;) {
    const JournalRun& run = m_runs[index];
    auto* item =
        new QTreeWidgetItem({TimeText(run), FrontEndText(run), ActionText(run),
                             QString::number(run.files), toQt(run.folder), toQt(run.target)});
    item->setData(TimeColumn, RunRole, static_cast<qulonglong>(index));
    item->setToolTip(FolderColumn, PlainToolTip(toQt(run.folder)));
    item->setToolTip(TargetColumn, PlainToolTip(toQt(run.target)));
    item->setTextAlignment(FilesColumn, Qt::AlignRight | Qt::AlignVCenter);
    items.append(item);
  }
  m_list->addTopLevelItems(items);
  layout->addWidget(m_list, 1);

  m_empty = new QLabel(tr("No run is kept."), this);
  m_empty->setVisible(m_runs.empty());
  layout->addWidget(m_empty);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_undo = new QPushButton(tr("&Undo this run..."), this);
  m_undo->setToolTip(tr("Shows what undo will do, before it does it"));
  m_undo->setEnabled(!m_runs.empty());
  buttons->addWidget(m_undo);
  auto* close = new QPushButton(tr("Close"), this);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  for (QPushButton* button : {m_undo, close}) {
    button->setAutoDefault(false);
    ClickAtOnceOnAccessKey(button);
  }
  connect(m_undo, &QPushButton::clicked, this, &QDialog::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_list, &QTreeWidget::itemActivated, this, &QDialog::accept);
  if (!items.isEmpty()) m_list->setCurrentItem(items.front());
  setTabOrder(m_list, m_undo);
  m_list->setFocus();
}

const JournalRun* RunHistoryDialog::chosen() const {
  const QTreeWidgetItem* item = m_list->currentItem();
  if (result() != Accepted || item == nullptr) return nullptr;
  return &m_runs[item->data(TimeColumn, RunRole).toULongLong()];
}

QString RunHistoryDialog::TimeText(const JournalRun& run) {
  const QDateTime time = QDateTime::fromString(toQt(run.time), Qt::ISODate);
  if (!time.isValid()) return toQt(run.time);
  return QLocale().toString(time.toLocalTime(), QLocale::ShortFormat);
}

QString RunHistoryDialog::ActionText(const JournalRun& run) {
  if (run.action == "copy") return tr("copy");
  if (run.action == "move") return tr("move");
  if (run.action == "rename") return tr("rename");
  if (run.action == "files") return tr("rename given files");
  if (run.action == "undo") return tr("undo");
  return toQt(run.action);
}

QString RunHistoryDialog::FrontEndText(const JournalRun& run) {
  if (run.frontEnd == "window") return tr("window");
  if (run.frontEnd == "cli") return QStringLiteral("orvanta-cli");
  return toQt(run.frontEnd);
}

QString RunHistoryDialog::RunText(const JournalRun& run) {
  return tr("The run of %1 (%2, %3; files: %4): %5")
      .arg(TimeText(run), FrontEndText(run), ActionText(run), QString::number(run.files),
           toQt(run.folder));
}
