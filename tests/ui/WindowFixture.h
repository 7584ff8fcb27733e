#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/Fixtures.h"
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
  TagAnswer askTag(const std::string& fileName, const TagAnswer&) override {
    fileNames.push_back(fileName);
    if (onShow) onShow();
    TagAnswer skip;
    skip.skipped = true;
    return skip;
  }
  std::vector<std::string> fileNames;
  std::function<void()> onShow;
};

/// A settings store of its own while the object lives, put back as it was
/// when it goes, so no test reads or writes the store of the person running
/// the tests: on POSIX XDG_CONFIG_HOME points to a temporary folder; on
/// Windows the process's HKEY_CURRENT_USER is a temporary key.
class ConfigHome {
 public:
  ConfigHome() : m_store(m_folder.path()) {}
  ConfigHome(const ConfigHome&) = delete;
  ConfigHome& operator=(const ConfigHome&) = delete;

  const std::string& path() const { return m_folder.path(); }
  /// The path of `name` inside the folder.
  std::string operator/(const std::string& name) const { return m_folder / name; }

 private:
  TempDir m_folder;
  platform_testing::PrivateSettings m_store;
};

/// Tests that make main windows. The settings store lives in `m_config`,
/// which a fixture's own members (its window among them) never outlive.
class MainWindowFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // These tests close main windows; the test program goes on all the same.
    QApplication::setQuitOnLastWindowClosed(false);
  }

  /// A main window made the way start-up makes it, with the test's own
  /// dialogs and message boxes.
  static std::unique_ptr<TForm1> newWindow(TagDialog& tagDialog, NameDialog& nameDialog,
                                           MessageBoxes& boxes) {
    auto form = std::make_unique<TForm1>();
    form->setDialogs(&tagDialog, &nameDialog, nullptr);
    form->setMessageBoxes(&boxes);
    return form;
  }

  ConfigHome m_config;
};

/// A main window with scripted dialogs and boxes, in the program's own style
/// and font.
class WindowTest : public MainWindowFixture {
 protected:
  static void SetUpTestSuite() {
    MainWindowFixture::SetUpTestSuite();
    UseClassicStyle();
    UseProgramFont();
  }

  void SetUp() override { form = newWindow(tagDialog, nameDialog, boxes); }

  void TearDown() override { form.reset(); }

  /// Source and target folders of their own, logging off.
  void useFolders(const TempDir& from, const TempDir& to) {
    ASSERT_TRUE(form->FromDir1->setDirectory(from.path()));
    ASSERT_TRUE(form->ToDir1->setDirectory(to.path()));
    form->LogCheckBox1->setChecked(false);
  }

  HookedBoxes boxes;
  HookedTagDialog tagDialog;
  ScriptedNameDialog nameDialog;
  std::unique_ptr<TForm1> form;
};

}  // namespace testing_support
