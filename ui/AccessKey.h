#pragma once

class QAbstractButton;

/// Makes the button's access key (Alt and its underlined letter) click it at
/// once, as a mouse click does. Qt otherwise shows the button pressed for a
/// tenth of a second and clicks only then, so every action taken from the
/// keyboard waits. A letter that several buttons of a window share still
/// moves the focus among them, as before.
void ClickAtOnceOnAccessKey(QAbstractButton* button);
