// The run settings through the real main window: a stored file is put in
// place before the window is made, the window shows what it loads, and its
// close writes back what it shows.

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Folders.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Scripted.h"
#include "tests/support/TempDir.h"
#include "tests/ui/WindowFixture.h"
#include "ui/FolderList.h"
#include "ui/ID3Filter.h"
#include "ui/RadioGroup.h"
#include "ui/Text.h"

namespace testing_support {
namespace {

// In the order a save writes them. savedLines pairs this list with its own by position, so a new
// value needs an entry at the same place in both.
const char* const Names[] = {"NewName",    "SpacesNoChange", "SpacesRemove", "SpacesReplace",
                             "SpacesEdit", "CopyMoveRename", "SkipAsk",      "LogCheckBox",
                             "LogLabel",   "FromDir",        "ToDir",        "ChosenTagSources"};

/// What a person sees of the settings in the window. The enabling rules are
/// checked against these by `expectRules`.
struct Shown {
  // These defaults are what FullStore gives, so a row of the table names only what differs from
  // it. Texts with a "$" mark stand for folders that are known only at run time; withFolders fills
  // them in.
  std::string newName = "%T (%A)";
  std::string spaces = "Remove";  // the selected spaces button, or "none"
  std::string spacesEdit = "-";
  int copyMoveRename = 1;
  int skipAsk = 1;
  bool log = false;
  std::string logLabel = "/music/orvanta.log";
  std::string fromDir = "$FROM";
  std::string toDir = "$TO";
  std::string tagSources = "1,2";
  // Compares every member, a newly added one too; PrintTo below has to be extended by hand, or a
  // difference in the new member would not show in the failure.
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* out) {
  *out << "{" << s.newName << " | " << s.spaces << " '" << s.spacesEdit << "' | "
       << s.copyMoveRename << " " << s.skipAsk << " | log " << s.log << " " << s.logLabel << " | "
       << s.fromDir << " " << s.toDir << " | sources " << s.tagSources << "}";
}

/// A stored file, and the window it gives.
struct Row {
  const char* what;
  /// Changes to the full store below: a line replaces the line of its value,
  /// "-Name" leaves the value out.
  std::vector<std::string> changes;
  Shown shown;
  // Full starts from FullStore and EmptyKey from no lines at all, both with `changes` applied;
  // NoFile writes no store, so `changes` has no effect there. Most rows leave it out and get Full.
  enum Store { Full, EmptyKey, NoFile } store = Full;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.what; }

/// Every value stored, none at its default.
const std::vector<std::string> FullStore = {
    "\"NewName\"=\"%T (%A)\"",
    "\"SpacesNoChange\"=dword:00000000",
    "\"SpacesRemove\"=dword:00000001",
    "\"SpacesReplace\"=dword:00000000",
    "\"SpacesEdit\"=\"-\"",
    "\"CopyMoveRename\"=dword:00000001",
    "\"SkipAsk\"=dword:00000001",
    "\"LogCheckBox\"=dword:00000000",
    "\"LogLabel\"=\"/music/orvanta.log\"",
    "\"FromDir\"=\"$FROM\"",
    "\"ToDir\"=\"$TO\"",
    "\"ChosenTagSources\"=\"1,2\"",
};

// Each search begins at the front again until the mark is gone, so a folder must not contain its
// own mark, or the loop would not end.
std::string replaced(std::string text, const std::map<std::string, std::string>& folders) {
  for (const auto& [mark, folder] : folders)
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
      text.replace(at, mark.size(), folder);
  return text;
}

// For "\"SkipAsk\"=dword:1" the closing quote is at 8, which gives the 7 characters from 1 on.
// "-SkipAsk" has no quote: the count becomes huge, and substr stops at the end of the text, again
// with "SkipAsk".
std::string nameOf(const std::string& line) {
  // "\"Name\"=..." or "-Name"
  return line.substr(1, line.find('"', 1) - 1);
}

// Writes a text as it stands in a .reg line: C:\a becomes "C:\\a", quotes included. The names of
// the values pass through here as well.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

// Eight lower-case digits, with room for the final zero. The cast gives a negative number its
// two's complement form: -1, no button selected, becomes dword:ffffffff. A bool passed in becomes
// 0 or 1.
std::string dword(int value) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(value));
  return std::string("dword:") + hex;
}

// The round trip the tests share: writeStore prepares the store, makeWindow loads it, shown reads
// the controls, and after close storedLines is compared with savedLines. The store has to be
// written before the window is made, and the window closed before the store is read back.
class SettingsLoadSave : public MainWindowFixture {
 protected:
  void SetUp() override {
    // No mark is part of another ("$LOGSTART" holds "START" but not "$START"), so the order in
    // which they are replaced does not matter.
    m_folders = {{"$FROM", m_from.path()},
                 {"$TO", m_to.path()},
                 {"$START", platform::currentFolder()},
                 {"$LOGSTART", platform::startLogPath()},
                 {"$LOGFALLBACK", platform::fallbackLogPath()}};
  }

  /// Puts `lines` in the store; false when one of them has no form there.
  bool writeStore(const std::vector<std::string>& lines) {
    // Inside the quotes of a line a backslash (Windows' separator) is escaped.
    std::map<std::string, std::string> escaped;
    // The folders are escaped first and put into the lines afterwards, because the lines are
    // already in their stored form; escaping a whole line would spoil the quotes that belong to
    // it.
    for (const auto& [mark, folder] : m_folders) {
      const std::string text = quoted(folder);
      // Takes off the quotes that quoted() put around the folder, as the line has its own.
      escaped[mark] = text.substr(1, text.size() - 2);
    }
    std::vector<std::string> filled;
    for (const std::string& line : lines) filled.push_back(replaced(line, escaped));
    return platform_testing::storeSettings(m_config.path(), filled);
  }

  /// The window, made the way start-up makes it.
  TForm1& makeWindow() {
    // On a second call the new window is made before the assignment destroys the old one. A test
    // that wants the old window's settings loaded must therefore close it first.
    m_form = newWindow(m_tagDialog, m_nameDialog, m_boxes);
    return *m_form;
  }

  Shown shown() const {
    const TForm1& f = *m_form;
    Shown s;
    s.newName = fromQt(f.NewNameEdit1->text());
    // "none" is a real state: the store can hold 0 for all three flags, and then no button is
    // selected.
    s.spaces = f.SpacesNoChange1->isChecked()  ? "NoChange"
               : f.SpacesRemove1->isChecked()  ? "Remove"
               : f.SpacesReplace1->isChecked() ? "Replace"
                                               : "none";
    s.spacesEdit = fromQt(f.SpacesEdit1->text());
    s.copyMoveRename = f.CopyMoveRename1->itemIndex();
    s.skipAsk = f.SkipAsk1->itemIndex();
    s.log = f.LogCheckBox1->isChecked();
    s.logLabel = fromQt(f.LogLabel1->text());
    s.fromDir = f.FromDir1->directory();
    s.toDir = f.ToDir1->directory();
    s.tagSources = TagSourcesText(f.tagSources());
    return s;
  }

  // Only the members that may hold a path mark are filled in, newName among them. A text without a
  // mark stays as it is, so this can be applied to any expected state.
  Shown withFolders(Shown s) const {
    for (std::string* text : {&s.newName, &s.logLabel, &s.fromDir, &s.toDir})
      *text = replaced(*text, m_folders);
    return s;
  }

  /// The controls that depend on others follow them.
  void expectRules(const Shown& s) const {
    // Index 2 is Rename, which needs no target folder. Every other value leaves the group enabled,
    // also the -1 of no selection.
    EXPECT_EQ(m_form->SpacesEdit1->isEnabled(), s.spaces == "Replace");
    EXPECT_EQ(m_form->ToGroupBox1->isEnabled(), s.copyMoveRename != 2);
    EXPECT_EQ(m_form->LogButton1->isEnabled(), s.log);
  }

  /// The value lines a save of `s` writes, in order.
  static std::vector<std::string> savedLines(const Shown& s) {
    // Must keep the order and the length of Names, since the loop below counts by Names and takes
    // the line at the same index. At most one of the three spaces flags is 1; for "none" all are
    // 0.
    const std::string lines[] = {
        quoted(s.newName),
        dword(s.spaces == "NoChange"),
        dword(s.spaces == "Remove"),
        dword(s.spaces == "Replace"),
        quoted(s.spacesEdit),
        dword(s.copyMoveRename),
        dword(s.skipAsk),
        dword(s.log),
        quoted(s.logLabel),
        quoted(s.fromDir),
        quoted(s.toDir),
        quoted(s.tagSources),
    };
    std::vector<std::string> out;
    for (std::size_t i = 0; i < std::size(Names); ++i)
      out.push_back(quoted(Names[i]) + "=" + lines[i]);
    return out;
  }

  /// The value lines of the store, in their order.
  std::vector<std::string> storedLines() const {
    return platform_testing::storedSettings(m_config.path());
  }

  /// Value lines as far as the store keeps their order: a .reg file keeps
  /// the order they were saved in; the registry none (Wine lists a key's
  /// values by name, Windows as they were made), so they are sorted there.
  std::vector<std::string> inOrder(std::vector<std::string> lines) const {
    // An empty path means that the store is not a file. Both sides of a comparison have to go
    // through here, or a sorted list would be held against an unsorted one.
    if (platform_testing::settingsFile(m_config.path()).empty())
      std::sort(lines.begin(), lines.end());
    return lines;
  }

  TempDir m_from;
  TempDir m_to;
  std::map<std::string, std::string> m_folders;
  ScriptedBoxes m_boxes;
  ScriptedTagDialog m_tagDialog;
  ScriptedNameDialog m_nameDialog;
  // Declared last and so destroyed first, before the scripted dialogs and boxes it was made with
  // and before the folders it shows.
  std::unique_ptr<TForm1> m_form;
};

// The fixture is a GoogleTest test already, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class SettingsTable : public SettingsLoadSave, public ::testing::WithParamInterface<Row> {};

TEST_P(SettingsTable, LoadsWhatIsStoredAndSavesWhatItShows) {
  const Row& row = GetParam();
  if (row.store != Row::NoFile) {
    std::vector<std::string> lines =
        row.store == Row::Full ? FullStore : std::vector<std::string>{};
    // A change first removes the line of the same name and then goes to the end, unless it starts
    // with "-". A name that FullStore lacks, such as TagSources, removes nothing and is just
    // added.
    for (const std::string& change : row.changes) {
      const std::string name = nameOf(change);
      std::erase_if(lines, [&](const std::string& line) { return nameOf(line) == name; });
      if (change.front() != '-') lines.push_back(change);
    }
    if (!writeStore(lines)) GTEST_SKIP() << platform_testing::WhyNoRegistryForm;
  }
  makeWindow();
  // The one expected state serves twice, for what the window shows and for what it saves. A stored
  // CopyMoveRename of 5 must be shown as 2 and also be written back as 2.
  const Shown expected = withFolders(row.shown);
  EXPECT_EQ(shown(), expected);
  expectRules(expected);
  EXPECT_TRUE(m_boxes.shown.empty()) << "the store never shows a failure";

  // The close is what saves, so the store is read only after it.
  EXPECT_TRUE(m_form->close());
  const std::vector<std::string> saved = savedLines(expected);
  // Into a store that did not exist the values must go in the order of Names. Over an existing one
  // both sides are sorted and only the values themselves count.
  if (row.store == Row::NoFile) {
    EXPECT_EQ(inOrder(storedLines()), inOrder(saved));
    const std::string file = platform_testing::settingsFile(m_config.path());
    // Where the store is a file its whole text is compared, with the header and the blank line,
    // which the list of value lines cannot show.
    if (!file.empty()) {
      std::string text =
          "Windows Registry Editor Version 5.00\n\n"
          "[HKEY_CURRENT_USER\\Software\\Orvanta\\Config]\n";
      for (const std::string& line : saved) text += line + "\n";
      EXPECT_EQ(readFile(file), text);
    }
  } else {
    std::vector<std::string> stored = storedLines();
    // An earlier version's value is kept as it is, and read no more once a
    // choice is stored.
    std::erase_if(stored, [](const std::string& line) { return nameOf(line) == "TagSources"; });
    std::sort(stored.begin(), stored.end());
    std::vector<std::string> sortedSaved = saved;
    std::sort(sortedSaved.begin(), sortedSaved.end());
    EXPECT_EQ(stored, sortedSaved);
  }
}

// Defaults that the window starts with, and that an empty key gives.
const Shown StartState{"%A - %T", "NoChange",  "_",      0,        0,
                       true,      "$LOGSTART", "$START", "$START", "2,1"};
// Not the start state: an absent text is empty instead of its default, and absent flags count as
// true, so the last of the three, Replace, is selected and the log is ticked. The folders and the
// tag order stay at their defaults.
const Shown EmptyKeyState{"", "Replace", "", 0, 0, true, "", "$START", "$START", "2,1"};

// `s` is a copy, so with({}, ...) starts from the defaults of Shown, the state of the full store,
// and the constants above can be passed without being changed.
Shown with(Shown s, void (*change)(Shown&)) {
  change(s);
  return s;
}

// Each row changes little, so a failure points at one rule. For the two choices a number too high
// gives the last button (5 becomes 2), a negative one gives none (fffffffd is -3 and becomes -1),
// and a value of another kind or misspelt gives the fallback 0. A text that is absent is empty,
// while one of another kind gets its fallback.
INSTANTIATE_TEST_SUITE_P(
    Stores, SettingsTable,
    ::testing::Values(
        Row{"no store: the start state", {}, StartState, Row::NoFile},
        Row{"key without values: empty texts, Replace by failed flags",
            {},
            EmptyKeyState,
            Row::EmptyKey},
        Row{"every value stored", {}, {}},
        Row{"no NewName: empty pattern", {"-NewName"}, with({}, [](Shown& s) { s.newName = ""; })},
        Row{"no SpacesEdit and no LogLabel: empty",
            {"-SpacesEdit", "-LogLabel"},
            with({}, [](Shown& s) { s.spacesEdit = s.logLabel = ""; })},
        Row{"three spaces flags absent: Replace",
            {"-SpacesNoChange", "-SpacesRemove", "-SpacesReplace"},
            with({}, [](Shown& s) { s.spaces = "Replace"; })},
        Row{"three spaces flags 0: none selected",
            {"\"SpacesRemove\"=dword:00000000"},
            with({}, [](Shown& s) { s.spaces = "none"; })},
        Row{"the last true spaces flag wins, any non-zero is true",
            {"\"SpacesNoChange\"=dword:00000001", "\"SpacesReplace\"=dword:ffffffff"},
            with({}, [](Shown& s) { s.spaces = "Replace"; })},
        Row{"a flag of another kind counts as true",
            {"\"SpacesNoChange\"=dword:00000001", "\"SpacesRemove\"=dword:00000000",
             "\"SpacesReplace\"=\"1\""},
            with({}, [](Shown& s) { s.spaces = "Replace"; })},
        Row{"CopyMoveRename 5: Rename, target group disabled",
            {"\"CopyMoveRename\"=dword:00000005"},
            with({}, [](Shown& s) { s.copyMoveRename = 2; })},
        Row{"CopyMoveRename -3: none selected, -1 saved",
            {"\"CopyMoveRename\"=dword:fffffffd"},
            with({}, [](Shown& s) { s.copyMoveRename = -1; })},
        Row{"SkipAsk above and CopyMoveRename of another kind",
            {"\"SkipAsk\"=dword:7fffffff", "\"CopyMoveRename\"=\"2\""},
            with({}, [](Shown& s) { s.copyMoveRename = 0; })},
        Row{"SkipAsk far below: none",
            {"\"SkipAsk\"=dword:80000000"},
            with({}, [](Shown& s) { s.skipAsk = -1; })},
        Row{"an integer over four bytes: fallback",
            {"\"CopyMoveRename\"=hex(4):02,00,00,00,00"},
            with({}, [](Shown& s) { s.copyMoveRename = 0; })},
        Row{"a misspelt integer: fallback",
            {"\"SkipAsk\"=dword:000000001"},
            with({}, [](Shown& s) { s.skipAsk = 0; })},
        Row{"integers typed by hand with fewer digits, saved with eight",
            {"\"LogCheckBox\"=dword:0", "\"SkipAsk\"=dword:1", "\"CopyMoveRename\"=dword:02"},
            with({},
                 [](Shown& s) {
                   // Fewer than eight digits are read, unlike the nine of the row above, and the
                   // save writes eight: dword:02 comes back as dword:00000002.
                   s.log = false;
                   s.skipAsk = 1;
                   s.copyMoveRename = 2;
                 })},
        Row{"NewName stored as an integer: fallback",
            {"\"NewName\"=dword:00000001"},
            with({}, [](Shown& s) { s.newName = "%A - %T"; })},
        Row{"texts of another kind: their fallbacks",
            {"\"SpacesEdit\"=hex:5f", "\"LogLabel\"=dword:00000000"},
            with({},
                 [](Shown& s) {
                   // Absent and unreadable differ: without its line SpacesEdit is empty, but with
                   // a value of another kind it is "_". The log path then comes from
                   // fallbackLogPath, not from startLogPath as in the start state.
                   s.spacesEdit = "_";
                   s.logLabel = "$LOGFALLBACK";
                 })},
        Row{"LogCheckBox 7: ticked, saved as 1",
            {"\"LogCheckBox\"=dword:00000007"},
            with({}, [](Shown& s) { s.log = true; })},
        Row{"LogCheckBox absent: ticked",
            {"-LogCheckBox"},
            with({}, [](Shown& s) { s.log = true; })},
        Row{"FromDir missing, ToDir relative: the lists stay at the start folder",
            {"\"FromDir\"=\"$FROM/gone\"", "\"ToDir\"=\"music\""},
            with({}, [](Shown& s) { s.fromDir = s.toDir = "$START"; })},
        Row{"empty and unreadable folders change nothing",
            {"\"FromDir\"=\"\"", "\"ToDir\"=dword:00000001"},
            with({}, [](Shown& s) { s.fromDir = s.toDir = "$START"; })},
        Row{"a text with a zero character inside: the part before",
            {"\"NewName\"=hex(1):25,41,00,25,54", "\"LogLabel\"=hex(2):2f,6c,00"},
            with({},
                 [](Shown& s) {
                   // What follows the zero is gone for good: the close saves only the part that
                   // the window shows.
                   s.newName = "%A";
                   s.logLabel = "/l";
                 })},
        Row{"ChosenTagSources 1",
            {"\"ChosenTagSources\"=\"1\""},
            with({}, [](Shown& s) { s.tagSources = "1"; })},
        Row{"nothing stored of the tags: the default 2,1",
            {"-ChosenTagSources"},
            with({}, [](Shown& s) { s.tagSources = "2,1"; })},
        Row{"ChosenTagSources of another kind: 2,1",
            {"\"ChosenTagSources\"=dword:00000002"},
            with({}, [](Shown& s) { s.tagSources = "2,1"; })},
        Row{"ChosenTagSources spelt another way: 2,1",
            {"\"ChosenTagSources\"=\"1, 2\""},
            with({}, [](Shown& s) { s.tagSources = "2,1"; })},
        Row{"an earlier version's TagSources 1,2 was its default, not a choice: 2,1",
            {"-ChosenTagSources", "\"TagSources\"=\"1,2\""},
            with({}, [](Shown& s) { s.tagSources = "2,1"; })},
        Row{"an earlier version's TagSources 1 was typed in: 1",
            {"-ChosenTagSources", "\"TagSources\"=\"1\""},
            with({}, [](Shown& s) { s.tagSources = "1"; })},
        Row{"a choice of 1,2 wins over an earlier TagSources",
            {"\"TagSources\"=\"1\""},
            with({}, [](Shown& s) { s.tagSources = "1,2"; })},
        Row{"a longer SpacesEdit is cut to its first character",
            {"\"SpacesEdit\"=\"+-\""},
            with({}, [](Shown& s) { s.spacesEdit = "+"; })},
        Row{"texts beyond ASCII, quotes and backslashes",
            {"\"NewName\"=\"Ärger \\\"%T\\\" \\\\ 日本\"", "\"SpacesEdit\"=\"é\""},
            with({}, [](Shown& s) {
              // The stored line has one more level of escapes than the text shown here, and
              // savedLines puts it back, so the row checks both directions. The "é" is two bytes
              // in UTF-8 but one character, and so it is not cut.
              s.newName = "Ärger \"%T\" \\ 日本";
              s.spacesEdit = "é";
            })}));

TEST_F(SettingsLoadSave, EveryControlSurvivesACloseAndAStart) {
  makeWindow();
  TForm1& f = *m_form;
  // Every value set here differs from the start state, so one that is not saved or not loaded
  // would come back as its default and be noticed.
  f.NewNameEdit1->setText(toQt("%Y %B – %T"));
  f.SpacesReplace1->setChecked(true);
  f.SpacesEdit1->setText(toQt("#"));
  f.CopyMoveRename1->setItemIndex(2);
  f.SkipAsk1->setItemIndex(1);
  f.LogCheckBox1->setChecked(false);
  f.LogLabel1->setText(toQt(m_from / "run.log"));
  // Asserted, because a list that refused the folder would stay where it was, and the comparison
  // after the restart would prove nothing about folders.
  ASSERT_TRUE(f.FromDir1->setDirectory(m_from.path()));
  ASSERT_TRUE(f.ToDir1->setDirectory(m_to.path()));
  f.setTagSources(TagSources::Block);
  // Taken from the window itself, with real paths in it, so the marks need no filling in here.
  const Shown before = shown();
  ASSERT_TRUE(f.close());
  EXPECT_EQ(inOrder(storedLines()), inOrder(savedLines(before))) << "twelve values in their order";

  makeWindow();
  EXPECT_EQ(shown(), before);
  expectRules(before);

  // And back to the start values, which must not be taken for "absent".
  m_form->NewNameEdit1->setText(toQt("%A - %T"));
  m_form->SpacesNoChange1->setChecked(true);
  m_form->CopyMoveRename1->setItemIndex(0);
  m_form->SkipAsk1->setItemIndex(0);
  m_form->LogCheckBox1->setChecked(true);
  // Saved as "1,2", which is not the start value. Under the name TagSources that text counts as no
  // choice; as ChosenTagSources it has to be loaded again.
  m_form->setTagSources(TagSources::BlockThenID3v2);
  const Shown again = shown();
  ASSERT_TRUE(m_form->close());
  makeWindow();
  EXPECT_EQ(shown(), again);
  expectRules(again);
}

TEST_F(SettingsLoadSave, AStoreThatCannotBeReadIsLeftAloneAndShowsNothing) {
  // Something that is no file where the store belongs: neither load nor save
  // can open the key.
  const std::string file = platform_testing::settingsFile(m_config.path());
  if (file.empty())
    GTEST_SKIP() << "a store kept in a file only: the registry has no folder in a key's place";
  // Makes a folder, with its parents, under the very name of the settings file, so that opening it
  // as a file fails for the load and for the save.
  std::filesystem::create_directories(file);
  makeWindow();
  EXPECT_EQ(shown(), withFolders(StartState));
  // Gives the close something new to save; the failing save must neither keep the window open nor
  // bring up a box.
  m_form->NewNameEdit1->setText("changed");
  EXPECT_TRUE(m_form->close());
  EXPECT_TRUE(std::filesystem::is_directory(file));
  // The full listing shows that the failed save left no other file behind: only the folder made
  // above and the lock file are there.
  EXPECT_EQ(listNames(m_config / "Orvanta"),
            (std::vector<std::string>{"Config.reg", "Config.reg.lock"}));
  EXPECT_TRUE(m_boxes.shown.empty());
}

}  // namespace
}  // namespace testing_support
