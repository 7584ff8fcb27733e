#pragma once

#include <ostream>

#include "core/NameBuilder.h"

/// How a failed expectation shows the texts of a tag (found by GoogleTest
/// next to the type, so outside any namespace).
inline void PrintTo(const TagTexts& t, std::ostream* out) {
  *out << "{title '" << t.title << "', artist '" << t.artist << "', album '" << t.album
       << "', year '" << t.year << "', comment '" << t.comment << "', track '" << t.track
       << "', genre '" << t.genre << "'}";
}
