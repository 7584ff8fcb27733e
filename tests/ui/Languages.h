#pragma once

#include <QLocale>
#include <QString>

#include "ui/Translations.h"

namespace ui_testing {

/// The languages the windows are checked in: English, the source, and each
/// shipped translation (a test fails when one is shipped but not listed).
inline const char* const kLanguages[] = {"en", "de"};

/// Shows new windows in `language` while it lives, in English after.
class InLanguage {
 public:
  explicit InLanguage(const char* language) { UseLanguage(QLocale(QString::fromLatin1(language))); }
  ~InLanguage() { UseLanguage(QLocale(QLocale::English)); }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;
};

}  // namespace ui_testing
