#pragma once

class QWidget;

/// Tells the window manager that `dialog` has a title bar and nothing else:
/// no minimize, maximize or close button, no menu, no resizing. Qt's window
/// flags say so on Windows; an X11 window manager reads it from the Motif
/// hints, which Qt sets to allow every function. Call it once the native
/// window exists and before it is shown.
void KeepTitleBarOnly(QWidget& dialog);
