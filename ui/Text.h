#pragma once

#include <QString>
#include <string>

/// Texts cross between the program's 8-bit strings and Qt here, and nowhere
/// else. Paths are kept as bytes; these give what a person sees and types.
inline QString toQt(const std::string& text) { return QString::fromLocal8Bit(text); }
inline std::string fromQt(const QString& text) { return text.toLocal8Bit().toStdString(); }
