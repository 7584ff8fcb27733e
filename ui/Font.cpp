/*
 * Chooses the program's font from the installed families and applies font and style to the whole
 * application.
 */
#include "ui/Font.h"

#include <QApplication>
#include <QFontDatabase>

QFont ProgramFont() {
  const bool classic = QFontDatabase::families().contains(QStringLiteral("MS Sans Serif"));
  QFont font(classic ? QStringLiteral("MS Sans Serif") : QStringLiteral("Liberation Sans"), 8);
  // Steers Qt's substitute if the chosen family is missing.
  font.setStyleHint(QFont::SansSerif);
  return font;
}

void UseProgramFont() { QApplication::setFont(ProgramFont()); }

void UseClassicStyle() { QApplication::setStyle(QStringLiteral("Windows")); }
