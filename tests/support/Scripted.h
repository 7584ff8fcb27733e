#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/Dialogs.h"

namespace testing_support {

/// Message boxes that record what they were asked to show.
class ScriptedBoxes final : public MessageBoxes {
 public:
  struct Shown {
    MessageKind kind;
    std::string text;
    bool operator==(const Shown&) const = default;
  };
  void showMessage(MessageKind kind, const std::string& text) override {
    shown.push_back({kind, text});
    faults.emplace_back();
  }
  void showFault(MessageKind kind, const std::string& text, const SystemFault& fault) override {
    shown.push_back({kind, text});
    faults.emplace_back(fault);
  }
  std::vector<Shown> shown;
  /// One per box shown, in step with `shown`: the fault a box reported, if any.
  std::vector<std::optional<SystemFault>> faults;
};

/// A missing-tag dialog that gives the queued answers in turn and records the
/// file names it was shown with and what it was offered. With no answer left
/// it fails the test and skips.
class ScriptedTagDialog final : public TagDialog {
 public:
  TagAnswer askTag(const std::string& fileName, const TagAnswer& offer) override {
    fileNames.push_back(fileName);
    offered.push_back(offer);
    if (answers.empty()) {
      ADD_FAILURE() << "missing-tag dialog shown for " << fileName << " with no answer scripted";
      TagAnswer skip;
      skip.skipped = true;
      return skip;
    }
    TagAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<TagAnswer> answers;
  std::vector<std::string> fileNames;
  std::vector<TagAnswer> offered;
};

/// A name-conflict dialog: each queued answer is a typed name, or nullopt for
/// Skip. It records the names it was shown with.
class ScriptedNameDialog final : public NameDialog {
 public:
  bool askNewName(std::string& name) override {
    shownNames.push_back(name);
    if (answers.empty()) {
      ADD_FAILURE() << "name-conflict dialog shown for " << name << " with no answer scripted";
      return true;
    }
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    if (!answer) return true;
    name = *answer;
    return false;
  }
  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> shownNames;
};

}  // namespace testing_support
