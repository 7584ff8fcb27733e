#include "ui/WindowHints.h"

// Qt's window flags alone give the dialog a title bar and nothing else here.
void KeepTitleBarOnly(QWidget&) {}
