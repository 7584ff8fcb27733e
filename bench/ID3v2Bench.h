#pragma once

#include <string>

namespace bench {

/// `count` files in `folder` as a tagger leaves them: an ID3v2.4 tag with
/// the usual text frames and padding, then the audio; no block.
void MakeID3v2Files(const std::string& folder, int count);

/// The best times of the run and of its floor over the same kind of files.
struct ID3v2Timing {
  int files = 0;
  double runSeconds = 0;
  double floorSeconds = 0;
};

/// Renames `files` small files that carry an ID3v2 tag and no block: the
/// batch run (default tag order, a window that draws nothing) against a
/// floor that opens each file, reads its first 10 bytes and then the tag's
/// bytes, parses the tag, closes the file and renames it without replacing.
/// Best of `rounds`, each side on fresh files.
ID3v2Timing MeasureID3v2Rename(int files, int rounds);

}  // namespace bench
