/*
 * Starts no thread, so waiting returns at once.
 */
#include "ui/FontConfigAhead.h"

FontConfigAhead::FontConfigAhead() = default;

// The empty m_thread needs no join before destruction.
FontConfigAhead::~FontConfigAhead() = default;

void FontConfigAhead::wait() {}
