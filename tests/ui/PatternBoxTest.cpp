// The pattern box's menu chooses which tag names a file; an emptied box comes
// back with the last pattern that gave names.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "tests/ui/WindowFixture.h"
#include "ui/Text.h"

namespace testing_support {
namespace {

class PatternBox : public WindowTest {
 protected:
  /// Opens the box's menu and gives the texts of its checkable items, the
  /// checked one marked "*"; triggers the item `choose` (counted among the
  /// checkable ones) when it is not -1.
  std::vector<std::string> openMenu(int choose) {
    std::vector<std::string> items;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) {
        ADD_FAILURE() << "no menu came up";
        return;
      }
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        if (!action->isCheckable()) continue;
        if (static_cast<int>(items.size()) == choose) chosen = action;
        items.push_back((action->isChecked() ? "*" : "") + fromQt(action->text()));
      }
      menu->close();
      if (chosen != nullptr) chosen->trigger();
    });
    emit form->NewNameEdit1->customContextMenuRequested(QPoint(4, 4));
    return items;
  }
};

TEST_F(PatternBox, ItsMenuChoosesTheTagOrderTheRunsUse) {
  const std::vector<std::string> shown = openMenu(2);
  EXPECT_EQ(shown, (std::vector<std::string>{"*Tags: ID3v2 first, then ID3v1 (2,1)",
                                             "Tags: ID3v1 first, then ID3v2 (1,2)",
                                             "Tags: ID3v1 only (1)"}));
  EXPECT_EQ(form->tagSources(), TagSources::Block);
  EXPECT_EQ(form->runSettings().tagSources, TagSources::Block);
  openMenu(1);
  EXPECT_EQ(form->tagSources(), TagSources::BlockThenID3v2);
  EXPECT_EQ(openMenu(-1)[1], "*Tags: ID3v1 first, then ID3v2 (1,2)");
}

TEST_F(PatternBox, AnEmptiedBoxGetsTheLastPatternBack) {
  form->NewNameEdit1->setText(QStringLiteral("%T (%A)"));
  form->NewNameEdit1->setText(QString());
  emit form->NewNameEdit1->editingFinished();
  EXPECT_EQ(form->NewNameEdit1->text(), "%T (%A)");
}

}  // namespace
}  // namespace testing_support
