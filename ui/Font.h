#pragma once

#include <QFont>

/// The program's font: "MS Sans Serif" 8 pt where it is installed, else
/// "Liberation Sans" 8 pt, the closest common sans-serif of the same widths.
QFont ProgramFont();

/// Makes ProgramFont() the application's font, so that every window and
/// dialog uses it. Call once the QApplication exists.
void UseProgramFont();

/// Makes Qt's "Windows" style the application's style. The windows are laid
/// out pixel by pixel for group boxes whose caption sits on the frame line;
/// styles that put the caption above the frame (Fusion) push the frame into
/// the first row of controls.
void UseClassicStyle();
