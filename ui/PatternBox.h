#pragma once

#include <functional>

#include "core/TagReader.h"

class QLineEdit;

/// The pattern box's own menu (its context menu): the edit commands, then
/// which tag names a file, one of the three orders checked. The window's
/// layout stays as it is; the choice is the stored tag order.
void AddTagSourcesMenu(QLineEdit* box, std::function<TagSources()> current,
                       std::function<void(TagSources)> choose);

/// Keeps the pattern box from ending up empty: an empty pattern names every
/// file ".mp3". When the user leaves it empty, the last pattern that was not
/// comes back, and a tooltip at the box says why.
void KeepUsablePattern(QLineEdit* box);
