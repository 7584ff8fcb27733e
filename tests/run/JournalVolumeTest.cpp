// Undo knows a volume again by its lasting name when it comes back under
// another number, and refuses the files of a volume it cannot know again.
// The journals here are written by hand, as a run on a volume that was then
// mounted again (or an earlier version of the program) left them.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "run/FileOps.h"
#include "run/Journal.h"
#include "run/Undo.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::listNames;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Writes journals by hand for a song renamed or copied in a temporary folder, reads each back with
// ReadJournal, passes it to UndoJournal and compares the reported outcomes and the files left with
// a table of cases. The table varies the volume number in the journal and the lasting name
// recorded for it. A second test goes the other way: JournalWriter records a run, and ReadJournal
// must find its volume named exactly once.
class Collected final : public UndoReport {
 public:
  void outcome(const UndoOutcome& outcome) override { outcomes.push_back(outcome); }
  std::vector<UndoOutcome> outcomes;
};

// Escapes nothing, so the text must hold no quote, backslash or control character if the line is
// to stay valid JSON.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The volume comes apart from the identity so that a case can record another number while the file
// number, size and time stay the real ones: volume 7 with file 12, size 16 and time 99 gives
// [7,12,16,99].
std::string IdentityText(const platform::FileIdentity& id, std::uint64_t volume) {
  return "[" + std::to_string(volume) + "," + std::to_string(id.file) + "," +
         std::to_string(id.size) + "," + std::to_string(id.modified) + "]";
}

enum class Named { Not, AsItIs, AsAnother, WithoutName };

struct VolumeCase {
  const char* name;
  JournalOp op;
  /// Whether the journal counts the volume under a number it does not have
  /// now.
  bool otherNumber;
  /// The volume record: none (an earlier version's journal), the volume's
  /// lasting name, another volume's, or none that lasts.
  Named named;
  // Also decides the expected count of problems and which names must be left in the folder.
  bool undone;
};

// The rules the table holds: the right lasting name is enough under any number, a wrong one
// refuses even a matching number, and with no record or no lasting name a changed number is
// refused.
TEST(JournalVolume, UndoKnowsTheVolumeAgainByItsLastingNameAndOnlyByIt) {
  TempDir probe;
  const platform::VolumeName volume = platform::volumeNameOf(probe.path());
  if (volume.lasting.empty())
    GTEST_SKIP() << "the temporary folder's file system gives no lasting volume name";
  const VolumeCase cases[] = {
      {"rename, same number", JournalOp::Rename, false, Named::AsItIs, true},
      {"rename, another number", JournalOp::Rename, true, Named::AsItIs, true},
      {"copy, another number", JournalOp::Copy, true, Named::AsItIs, true},
      {"rename, earlier version", JournalOp::Rename, false, Named::Not, true},
      {"copy, earlier version", JournalOp::Copy, false, Named::Not, true},
      {"rename, earlier version, another number", JournalOp::Rename, true, Named::Not, false},
      {"rename, another volume holds the number", JournalOp::Rename, false, Named::AsAnother,
       false},
      {"copy, another volume holds the number", JournalOp::Copy, false, Named::AsAnother, false},
      {"rename, another volume's name", JournalOp::Rename, true, Named::AsAnother, false},
      {"copy, another volume's name", JournalOp::Copy, true, Named::AsAnother, false},
      {"rename, no lasting name, another number", JournalOp::Rename, true, Named::WithoutName,
       false},
      {"copy, no lasting name, another number", JournalOp::Copy, true, Named::WithoutName, false},
  };
  for (const VolumeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case keeps one case's files out of the next one's listing. It is
    // taken to be on the same volume as the probe, whose number and name the journal uses.
    TempDir dir;
    const bool copy = c.op == JournalOp::Copy;
    const std::string from = dir / "old.mp3";
    const std::string to = dir / "new.mp3";
    writeFile(from, "the song's bytes");
    // Taken before the rename, after which nothing is left at this path to ask.
    platform::FileIdentity source = platform::identityOf(from);
    if (copy)
      writeFile(to, "the song's bytes");
    else
      ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0);
    const platform::FileIdentity made = platform::identityOf(to);
    // Used for the volume record and both identities alike, so the lasting name belongs to the
    // number the files carry. A volume numbered 50 is recorded as 1050.
    const std::uint64_t recorded = c.otherNumber ? volume.number + 1000 : volume.number;

    std::string journal =
        "{\"run\":1,\"time\":\"2026-12-25T21:00:00Z\",\"frontEnd\":\"cli\",\"action\":" +
        Quoted(copy ? "copy" : "rename") + ",\"folder\":" + Quoted(dir.path()) +
        ",\"target\":" + Quoted(dir.path()) + ",\"settings\":{}}\n";
    if (c.named != Named::Not) {
      const std::string lasting = c.named == Named::AsItIs      ? volume.lasting
                                  : c.named == Named::AsAnother ? "ef53-0123456789abcdef"
                                                                : "";
      // Stands ahead of the intent, the first line that uses the number.
      journal +=
          "{\"volume\":" + std::to_string(recorded) + ",\"lasting\":" + Quoted(lasting) + "}\n";
    }
    journal += "{\"intent\":1,\"op\":" + Quoted(copy ? "copy" : "rename") +
               ",\"from\":" + Quoted(from) + ",\"to\":" + Quoted(to) +
               ",\"source\":" + IdentityText(source, recorded) + ",\"targetFree\":true}\n" +
               "{\"done\":1,\"error\":0,\"made\":" + IdentityText(made, recorded) + "}\n" +
               "{\"end\":true}\n";
    // The journal lies in the folder it describes, so each listing below includes run.jsonl.
    writeFile(dir / "run.jsonl", journal);

    JournalRun run;
    std::vector<JournalFile> files;
    ASSERT_TRUE(ReadJournal(dir / "run.jsonl", run, files));
    SystemFileOps system;
    Collected report;
    const long problems = UndoJournal(run, files, system, report);
    EXPECT_EQ(problems, c.undone ? 0 : 1);
    // A refusal is reported as an outcome too, so there is one in either case.
    ASSERT_EQ(report.outcomes.size(), 1u);
    // Refused or not, the song is there, whole, and nothing else went.
    if (c.undone) {
      // One listing serves both operations: undoing a rename gives the old name back, undoing a
      // copy removes the new file.
      EXPECT_EQ(listNames(dir.path()), (std::vector<std::string>{"old.mp3", "run.jsonl"}));
    } else {
      const std::vector<std::string> left =
          copy ? std::vector<std::string>{"new.mp3", "old.mp3", "run.jsonl"}
               : std::vector<std::string>{"new.mp3", "run.jsonl"};
      EXPECT_EQ(listNames(dir.path()), left);
    }
    // A copy's source stays whatever happens; only a refused rename leaves the song under the new
    // name alone.
    EXPECT_EQ(readFile(copy || c.undone ? from : to), "the song's bytes");
  }
}

TEST(JournalVolume, ARunNamesTheVolumeOfEachFolderItRecords) {
  TempDir dir;
  testing_support::makeFolder(dir / "out");
  writeFile(dir / "song.mp3", "bytes");
  JournalWriter writer;
  ASSERT_TRUE(writer.start(dir / "runs", JournalRun{}));
  JournalFile file;
  file.op = JournalOp::Copy;
  file.from = dir / "song.mp3";
  file.to = dir / "out/song.mp3";
  file.source = platform::identityOf(file.from);
  writer.done(writer.intent(file, true), 0, {});
  // The same file again, with no done line, brings the volume up a second time.
  writer.intent(file, true);
  writer.finish();

  JournalRun run;
  std::vector<JournalFile> files;
  ASSERT_TRUE(ReadJournal(writer.path(), run, files));
  const platform::VolumeName volume = platform::volumeNameOf(dir.path());
  // Named once, whatever number of files and folders are on it.
  EXPECT_EQ(run.volumes, (std::map<std::uint64_t, std::string>{{volume.number, volume.lasting}}));
  // The first and the last place found are the same only if the key occurs once; that it occurs at
  // all is shown by the map above.
  EXPECT_EQ(readFile(writer.path()).find("\"volume\""),
            readFile(writer.path()).rfind("\"volume\""));
}

}  // namespace
