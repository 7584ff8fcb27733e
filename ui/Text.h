#pragma once

#include <QString>
#include <QTextDocument>
#include <string>

/// Texts cross between the program's strings and Qt here, and nowhere else.
/// The program's texts are UTF-8 on every platform, as the platform layer
/// speaks them; Qt's local 8-bit encoding is the ANSI code page on Windows.
/// Paths are kept as bytes; these give what a person sees and types.
inline QString toQt(const std::string& text) { return QString::fromUtf8(text); }
inline std::string fromQt(const QString& text) { return text.toUtf8().toStdString(); }

/// Qt shows a tooltip that looks like markup as rich text; a name such as
/// "<b>Live</b>.mp3" goes in escaped, so it reads as it is.
inline QString PlainToolTip(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
         QStringLiteral("</p>");
}
