#pragma once

#include <QLocale>
#include <QStringList>

/// Shows the windows in the language of `locale` where the program ships
/// a translation for it (and Qt's own texts, where Qt's translations are
/// installed); in English, the language of the source texts, otherwise.
/// A later call replaces what an earlier one installed.
void UseLanguage(const QLocale& locale);

/// The languages the program ships a translation for ("de", ...).
QStringList ShippedLanguages();
