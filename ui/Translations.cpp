#include "ui/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {

/// Where the build puts the program's translations, as resources.
const QString ProgramTranslations = QStringLiteral(":/i18n");

struct Installed {
  std::unique_ptr<QTranslator> program;
  std::unique_ptr<QTranslator> toolkit;
};

Installed& installed() {
  static Installed translators;
  return translators;
}

/// The translator for `locale` from `folder`, installed; none when there is
/// no such translation.
std::unique_ptr<QTranslator> install(const QLocale& locale, const QString& name,
                                     const QString& folder) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(locale, name, QStringLiteral("_"), folder)) return nullptr;
  QCoreApplication::installTranslator(translator.get());
  return translator;
}

}  // namespace

void UseLanguage(const QLocale& locale) {
  Installed& now = installed();
  now = Installed();  // a translator removes itself as it goes
  now.program = install(locale, QStringLiteral("orvanta"), ProgramTranslations);
  // Qt's own texts (the file dialog's buttons, a box's OK) only beside a
  // translation of the program's, so a window never mixes two languages.
  if (now.program)
    now.toolkit = install(locale, QStringLiteral("qtbase"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QStringList ShippedLanguages() {
  QStringList languages;
  const QStringList files =
      QDir(ProgramTranslations).entryList({QStringLiteral("orvanta_*.qm")}, QDir::Files);
  for (const QString& file : files)
    languages.append(file.mid(8, file.size() - 8 - 3));
  return languages;
}
