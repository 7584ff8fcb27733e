#include "ui/PatternBox.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>
#include <memory>

namespace {

struct Order {
  TagSources sources;
  const char* text;
};

/// In the order of preference: the default first.
const Order Orders[] = {
    {TagSources::ID3v2ThenBlock, QT_TRANSLATE_NOOP("PatternBox", "Tags: ID3v2 first, then ID3v1 (2,1)")},
    {TagSources::BlockThenID3v2, QT_TRANSLATE_NOOP("PatternBox", "Tags: ID3v1 first, then ID3v2 (1,2)")},
    {TagSources::Block, QT_TRANSLATE_NOOP("PatternBox", "Tags: ID3v1 only (1)")},
};

}  // namespace

void AddTagSourcesMenu(QLineEdit* box, std::function<TagSources()> current,
                       std::function<void(TagSources)> choose) {
  box->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(box, &QLineEdit::customContextMenuRequested, box,
                   [box, current, choose](const QPoint& at) {
                     std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
                     menu->setObjectName(QStringLiteral("PatternMenu"));
                     menu->addSeparator();
                     auto* group = new QActionGroup(menu.get());
                     for (const Order& order : Orders) {
                       QAction* action =
                           menu->addAction(QCoreApplication::translate("PatternBox", order.text));
                       action->setCheckable(true);
                       action->setChecked(current() == order.sources);
                       group->addAction(action);
                       const TagSources sources = order.sources;
                       QObject::connect(action, &QAction::triggered, box,
                                        [choose, sources] { choose(sources); });
                     }
                     menu->exec(box->mapToGlobal(at));
                   });
}

void KeepUsablePattern(QLineEdit* box) {
  auto last = std::make_shared<QString>(box->text().isEmpty() ? QStringLiteral("%A - %T")
                                                                : box->text());
  QObject::connect(box, &QLineEdit::textChanged, box, [last](const QString& text) {
    if (!text.isEmpty()) *last = text;
  });
  QObject::connect(box, &QLineEdit::editingFinished, box, [box, last] {
    if (!box->text().isEmpty()) return;
    box->setText(*last);
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())),
                       QCoreApplication::translate(
                           "PatternBox", "An empty pattern gives no name; the last one is kept."),
                       box);
  });
}
