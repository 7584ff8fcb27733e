#pragma once

#include <cstdio>
#include <string>

#include "core/Dialogs.h"

namespace bench {

/// Boxes that only say on stderr that one came up: a timed run never shows one.
class NoBoxes final : public MessageBoxes {
 public:
  void showMessage(MessageKind, const std::string& text) override {
    std::fprintf(stderr, "unexpected box: %s\n", text.c_str());
  }
};

/// A missing-tag dialog skipped at once; the bench's files all have tags.
class NoTagDialog final : public TagDialog {
 public:
  TagAnswer askTag(const std::string&, const TagAnswer&) override {
    TagAnswer skip;
    skip.skipped = true;
    return skip;
  }
};

/// A name-conflict dialog skipped at once; the bench's new names are all free.
class NoNameDialog final : public NameDialog {
 public:
  bool askNewName(std::string&) override { return true; }
};

}  // namespace bench
