// Names of files as today's taggers leave them: both tags written, the block
// a lossy copy of texts beyond ISO-8859-1, an empty block before a full
// ID3v2 tag. The taggers run here, on a copy of a real MP3 stream.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/ID3v2Tag.h"
#include "core/TagReader.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempDir.h"

using namespace testing_support;

namespace {

const std::string DataFolder = std::string(ORVANTA_TEST_DATA) + "/id3v2/";

/// The MP3 frames of a tagger's file, without its tag.
std::string audio() {
  const std::string bytes = readFile(DataFolder + "v23-latin1-id3v2.mp3");
  std::size_t size = 0;
  for (int i = 6; i < 10; ++i) size = size * 128 + static_cast<unsigned char>(bytes[i]);
  return bytes.substr(10 + size);
}

bool installed(const std::string& tool) {
  const std::string test = tool == "mutagen" ? "/usr/bin/python3 -c 'import mutagen'"
                                             : "command -v " + tool;
  return std::system((test + " >/dev/null 2>&1").c_str()) == 0;
}

/// Runs a tagger's command line, bounded in time.
bool run(const std::string& command) {
  return std::system(("timeout 60 " + command + " >/dev/null 2>&1").c_str()) == 0;
}

struct TaggerCase {
  const char* label;
  const char* tool;     // what must be installed
  const char* command;  // "FILE" stands for the file's path
  const char* expected;  // "%A - %T" by the defaults; "" when untagged
  const char* blockFirst;  // the same by "1,2"
};

void PrintTo(const TaggerCase& row, std::ostream* out) { *out << row.label; }

const TaggerCase Cases[] = {
    {"id3v2: both tags, the block holds the low bytes", "id3v2",
     "id3v2 -a 'Кино' -t 'Группа крови' FILE", "Кино - Группа крови.mp3",
     "Кино - Группа крови.mp3"},
    {"eyeD3: both tags, the block holds question marks", "eyeD3",
     "eyeD3 --quiet --to-v2.4 -a 'Кино' -t 'Группа крови' FILE && "
     "eyeD3 --quiet --v1 -a 'Кино' -t 'Группа крови' FILE",
     "Кино - Группа крови.mp3", "Кино - Группа крови.mp3"},
    {"mutagen v1=2: CJK", "mutagen",
     "/usr/bin/python3 -c \"import sys; from mutagen.id3 import ID3, TIT2, TPE1; t = ID3(); "
     "t.add(TPE1(encoding=3, text='坂本龍一')); t.add(TIT2(encoding=3, text='戦場のメリークリスマス')); "
     "t.save(sys.argv[1], v1=2)\" FILE",
     "坂本龍一 - 戦場のメリークリスマス.mp3", "坂本龍一 - 戦場のメリークリスマス.mp3"},
    {"mutagen: an empty block after a full ID3v2 tag", "mutagen",
     "/usr/bin/python3 -c \"import sys; from mutagen.id3 import ID3, TIT2, TPE1; t = ID3(); "
     "t.add(TPE1(encoding=3, text='Artist')); t.add(TIT2(encoding=3, text='Title')); "
     "t.save(sys.argv[1], v1=0); open(sys.argv[1], 'ab').write(b'TAG' + bytes(125))\" FILE",
     "Artist - Title.mp3", "Artist - Title.mp3"},
    {"id3v2: both tags in ISO-8859-1, the block's copy is faithful", "id3v2",
     "id3v2 -a 'Björk' -t 'Jóga' FILE", "Björk - Jóga.mp3", "Björk - Jóga.mp3"},
};

class TaggerNames : public testing::TestWithParam<TaggerCase> {
 protected:
  std::string name(const std::string& path, TagSources sources) {
    FileTag tag;
    if (ReadFileTag(path, sources, "%A - %T", tag, false, dialog, boxes) != 0) return "";
    return BuildNewName(tag.texts, "%A - %T", " ");
  }
  TempDir dir;
  ScriptedTagDialog dialog;
  ScriptedBoxes boxes;
};

TEST_P(TaggerNames, ComeFromTheTextsTheTaggerWrote) {
  if (!ID3v2Available()) GTEST_SKIP() << "built without the ID3v2 reader";
  const TaggerCase& row = GetParam();
  if (!installed(row.tool))
    GTEST_SKIP() << row.tool << " is not installed (scripts/setup.sh installs it)";
  const std::string path = dir / "song.mp3";
  writeFile(path, audio());
  std::string command = row.command;
  while (command.find("FILE") != std::string::npos)
    command.replace(command.find("FILE"), 4, "'" + path + "'");
  ASSERT_TRUE(run(command)) << command;
  EXPECT_EQ(name(path, DefaultTagSources), row.expected);
  EXPECT_EQ(name(path, TagSources::BlockThenID3v2), row.blockFirst);
  // The block alone never names a file by its empty fields.
  EXPECT_NE(name(path, TagSources::Block), " - .mp3");
  EXPECT_TRUE(boxes.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Taggers, TaggerNames, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TaggerCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

}  // namespace
