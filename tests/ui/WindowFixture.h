#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/Scripted.h"
#include "tests/support/TempDir.h"
#include "ui/FolderList.h"
#include "ui/Font.h"
#include "ui/ID3Filter.h"

namespace testing_support {

/// Message boxes that record their texts and call a hook while "shown",
/// which is a moment inside a run.
class HookedBoxes final : public MessageBoxes {
 public:
  void showMessage(MessageKind, const std::string& text) override {
    texts.push_back(text);
    if (onShow) onShow();
  }
  std::vector<std::string> texts;
  std::function<void()> onShow;
};

/// A missing-tag dialog that calls a hook while "shown" and then skips.
class HookedTagDialog final : public TagDialog {
 public:
  TagAnswer askTag(const std::string& fileName) override {
    fileNames.push_back(fileName);
    if (onShow) onShow();
    TagAnswer skip;
    skip.skipped = true;
    return skip;
  }
  std::vector<std::string> fileNames;
  std::function<void()> onShow;
};

/// A main window with scripted dialogs and boxes, its settings store in a
/// temporary folder of its own.
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // These tests close main windows; the test program goes on all the same.
    QApplication::setQuitOnLastWindowClosed(false);
    UseClassicStyle();
    UseProgramFont();
  }

  void SetUp() override {
    setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
    form = std::make_unique<TForm1>();
    form->setDialogs(&tagDialog, &nameDialog, nullptr);
    form->setMessageBoxes(&boxes);
  }

  void TearDown() override { form.reset(); }

  /// Source and target folders of their own, logging off.
  void useFolders(const TempDir& from, const TempDir& to) {
    ASSERT_TRUE(form->FromDir1->setDirectory(from.path()));
    ASSERT_TRUE(form->ToDir1->setDirectory(to.path()));
    form->LogCheckBox1->setChecked(false);
  }

  TempDir m_config;
  HookedBoxes boxes;
  HookedTagDialog tagDialog;
  ScriptedNameDialog nameDialog;
  std::unique_ptr<TForm1> form;
};

}  // namespace testing_support
