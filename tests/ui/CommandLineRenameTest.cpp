// Command-line renaming through the real main window: files named as
// arguments are renamed in their own folders when the window is first shown,
// with scripted dialogs and message boxes, and the window closes at the end.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Path.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Scripted.h"
#include "tests/support/TagBytes.h"
#include "tests/support/TempDir.h"
#include "tests/ui/WindowFixture.h"
#include "ui/ID3Filter.h"
#include "ui/ProgressBar.h"
#include "ui/RadioGroup.h"

namespace testing_support {
namespace {

using Shown = ScriptedBoxes::Shown;
using Files = std::map<std::string, std::string>;

// Fields not set here stay empty and are padded with blanks by tagBlock; the genre stays 255.
TagFields artistTitle(const std::string& artist, const std::string& title) {
  TagFields fields;
  fields.artist = artist;
  fields.title = title;
  return fields;
}

// Tagged and Other have the same 2048 audio bytes and differ only in the 128 of the tag block,
// enough for a byte comparison to tell which file ended up under which name.
const std::string Tagged = taggedFile(artistTitle("Artist", "Title"));
const std::string Other = taggedFile(artistTitle("Someone", "Else"));
const std::string Untagged = untaggedFile();

/// What the missing-tag dialog is given for "Band" and "Song", and the file
/// it makes.
TagAnswer bandSong() {
  TagAnswer answer;
  answer.artist = "Band";
  answer.title = "Song";
  answer.year = "1999";
  answer.genre = 17;
  return answer;
}
// The expected bytes repeat the values of bandSong, so the two must be changed together. They also
// fix the layout: untouched audio first, then one block padded with blanks.
const std::string UntaggedWithBandSong = [] {
  TagFields fields = artistTitle("Band", "Song");
  fields.year = "1999";
  fields.genre = 17;
  return untaggedFile() + tagBlock(fields);
}();

TagAnswer skipTag() {
  TagAnswer answer;
  answer.skipped = true;
  return answer;
}

/// One start with arguments. Paths are written the POSIX way and "$D" stands
/// for the folder of the files; "$MISSING" is the system's code for a
/// missing folder on the way.
struct Row {
  const char* what;
  Files before;
  std::vector<std::string> arguments;
  std::vector<TagAnswer> tagAnswers;
  // An empty optional presses Skip; a text is the name typed into the dialog and may hold the same
  // placeholders as the paths.
  std::vector<std::optional<std::string>> nameAnswers;
  std::vector<Shown> boxes;
  Files after;
  // Kept as text, since it is compared with what the label shows.
  std::string skipped;
  std::string processed;
  // The defaults let a row end after `processed`, which then means that neither dialog may appear.
  std::vector<std::string> tagDialogShownFor = {};
  std::vector<std::string> nameDialogShownWith = {};
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.what; }

std::string inFolder(std::string text, const std::string& folder) {
  // Separators are changed before the folder is put in, so the folder's own text stays as it is.
  // On Windows "$D/old.mp3" first becomes "$D\old.mp3" and then gets the folder in front.
  std::replace(text.begin(), text.end(), '/', platform::PathSeparator);
  // Replaces until no "$D" is left, so a folder whose own path contains "$D" would keep this loop
  // running for ever.
  for (std::size_t at; (at = text.find("$D")) != std::string::npos;) text.replace(at, 2, folder);
  const std::string missing = "$MISSING";
  for (std::size_t at; (at = text.find(missing)) != std::string::npos;)
    text.replace(at, missing.size(), std::to_string(platform_testing::MissingFolderCode));
  return text;
}

Shown warning(const std::string& text) { return {MessageKind::Warning, text}; }
Shown error(const std::string& text) { return {MessageKind::Error, text}; }

class CommandLineTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    // The window is made here but not shown, so a test can still lay out files and script answers
    // before the work begins.
    m_form = newWindow(m_tagDialog, m_nameDialog, m_boxes);
    // The setting says to skip; command-line renaming asks all the same.
    ASSERT_EQ(m_form->SkipAsk1->itemIndex(), 0);
  }

  /// Starts the window with `arguments` and waits until it has closed.
  void startWith(const std::vector<std::string>& arguments) {
    // The arguments must be in place before show, because the first showing starts the renaming.
    // The folder passed along is the one relative paths are taken from.
    m_form->setArguments(arguments, m_folder.path());
    m_form->show();
    // Waits up to 60 seconds while events are processed. A failed ASSERT leaves only this helper,
    // so the calling test goes on to its own checks.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_form->isHidden(); }, 60000))
        << "the window did not close after the arguments";
  }

  Files files() const {
    Files found;
    for (const std::string& name : listNames(m_folder.path()))
      found[name] = readFile(m_folder / name);
    return found;
  }

  TempDir m_folder;
  ScriptedBoxes m_boxes;
  ScriptedTagDialog m_tagDialog;
  ScriptedNameDialog m_nameDialog;
  // Declared last and so destroyed first, while the dialogs and message boxes handed to the window
  // still exist.
  std::unique_ptr<TForm1> m_form;
};

class CommandLineTable : public CommandLineTest, public ::testing::WithParamInterface<Row> {};

TEST_P(CommandLineTable, RenamesEachArgumentAndCloses) {
  const Row& row = GetParam();
  const std::string d = m_folder.path();
  for (const auto& [name, bytes] : row.before) writeFile(m_folder / name, bytes);
  m_tagDialog.answers.assign(row.tagAnswers.begin(), row.tagAnswers.end());
  // Typed names get the platform's separator and folder like the paths do, and nullopt is passed
  // on as Skip.
  for (const std::optional<std::string>& answer : row.nameAnswers)
    m_nameDialog.answers.push_back(answer ? std::optional(inFolder(*answer, d)) : std::nullopt);
  std::vector<std::string> arguments;
  for (const std::string& argument : row.arguments) arguments.push_back(inFolder(argument, d));

  startWith(arguments);

  std::vector<Shown> boxes = row.boxes;
  for (Shown& box : boxes) box.text = inFolder(box.text, d);
  EXPECT_EQ(m_boxes.shown.size(), boxes.size());
  // Compares as many boxes as both lists have, so that a wrong count still shows which texts
  // differ.
  for (std::size_t i = 0; i < std::min(boxes.size(), m_boxes.shown.size()); ++i) {
    EXPECT_EQ(m_boxes.shown[i].kind, boxes[i].kind) << i;
    EXPECT_EQ(m_boxes.shown[i].text, boxes[i].text) << i;
  }
  // Missing files count towards the total too: three arguments of which one is gone still give
  // "3", and the bar below ends at 3.
  EXPECT_EQ(m_form->TotalLabel1->text().toStdString(), std::to_string(arguments.size()));
  EXPECT_EQ(m_form->SkippedLabel1->text().toStdString(), row.skipped);
  EXPECT_EQ(m_form->ProcessedLabel1->text().toStdString(), row.processed);
  EXPECT_EQ(m_form->ProgressBar1->position(), static_cast<int>(arguments.size()));
  EXPECT_EQ(m_tagDialog.fileNames, row.tagDialogShownFor);
  EXPECT_EQ(m_nameDialog.shownNames, row.nameDialogShownWith);
  // A dialog asked too often fails by itself when its queue is empty; these two checks catch one
  // asked too seldom.
  EXPECT_TRUE(m_tagDialog.answers.empty()) << "a scripted tag answer was not asked for";
  EXPECT_TRUE(m_nameDialog.answers.empty()) << "a scripted name answer was not asked for";

  const Files found = files();
  // Equal sizes together with every expected name being found rule out leftover files, such as the
  // old name beside the new one.
  EXPECT_EQ(found.size(), row.after.size());
  for (const auto& [name, bytes] : row.after) {
    const auto it = found.find(name);
    if (it == found.end())
      ADD_FAILURE() << name << " is missing";
    else
      EXPECT_TRUE(it->second == bytes) << name << " has other bytes";
  }
  // Closing saved the settings it loaded.
  const std::vector<std::string> stored = platform_testing::storedSettings(m_config.path());
  EXPECT_NE(std::find(stored.begin(), stored.end(), "\"NewName\"=\"%A - %T\""), stored.end());
}

// In the row with the returning dialog, the tag gives "Artist - Title.mp3", which is taken;
// "second.mp3" is taken too, so the dialog opens again with that name, and "free.mp3" ends it. In
// the row with the missing folder, the tag has been typed before the rename fails, and the
// unchanged bytes show that it was not written. In the last row the file skipped in the dialog
// shows no box but counts with the missing one, giving 2 skipped and 1 processed.
INSTANTIATE_TEST_SUITE_P(
    Starts, CommandLineTable,
    ::testing::Values(
        Row{"a missing file and a folder",
            {},
            {"$D/missing.mp3", "$D"},
            {},
            {},
            {error("$D/missing.mp3 does not exist!"), error("$D does not exist!")},
            {},
            "2",
            "0"},
        Row{"a tagged file is renamed in its folder",
            {{"old.mp3", Tagged}},
            {"$D/old.mp3"},
            {},
            {},
            {warning("$D/old.mp3 renamed to $D/Artist - Title.mp3. ")},
            {{"Artist - Title.mp3", Tagged}},
            "0",
            "1"},
        Row{"a relative path is taken from the start folder",
            {{"old.mp3", Tagged}},
            {"old.mp3"},
            {},
            {},
            {warning("$D/old.mp3 renamed to $D/Artist - Title.mp3. ")},
            {{"Artist - Title.mp3", Tagged}},
            "0",
            "1"},
        Row{"a file that has its name already",
            {{"Artist - Title.mp3", Tagged}},
            {"$D/Artist - Title.mp3"},
            {},
            {},
            {warning("$D/Artist - Title.mp3 renamed to $D/Artist - Title.mp3. ")},
            {{"Artist - Title.mp3", Tagged}},
            "0",
            "1"},
        Row{"an untagged file is given the typed tag",
            {{"track01.mp3", Untagged}},
            {"$D/track01.mp3"},
            {bandSong()},
            {},
            {warning("$D/track01.mp3 renamed to $D/Band - Song.mp3. ")},
            {{"Band - Song.mp3", UntaggedWithBandSong}},
            "0",
            "1",
            {"track01.mp3"}},
        Row{"an untagged file skipped in the dialog",
            {{"track01.mp3", Untagged}},
            {"$D/track01.mp3"},
            {skipTag()},
            {},
            {},
            {{"track01.mp3", Untagged}},
            "1",
            "0",
            {"track01.mp3"}},
        Row{"a taken name skipped in the dialog",
            {{"old.mp3", Tagged}, {"Artist - Title.mp3", Other}},
            {"$D/old.mp3"},
            {},
            {std::nullopt},
            {},
            {{"old.mp3", Tagged}, {"Artist - Title.mp3", Other}},
            "1",
            "0",
            {},
            {"Artist - Title.mp3"}},
        Row{"the name dialog comes back while the edited name is taken",
            {{"old.mp3", Tagged}, {"Artist - Title.mp3", Other}, {"second.mp3", Other}},
            {"$D/old.mp3"},
            {},
            {"second.mp3", "free.mp3"},
            {warning("$D/old.mp3 renamed to $D/free.mp3. ")},
            {{"free.mp3", Tagged}, {"Artist - Title.mp3", Other}, {"second.mp3", Other}},
            "0",
            "1",
            {},
            {"Artist - Title.mp3", "second.mp3"}},
        Row{"a rename into a missing folder fails and appends no tag",
            {{"track01.mp3", Untagged}, {"Band - Song.mp3", Other}},
            {"$D/track01.mp3"},
            {bandSong()},
            {"nowhere/Band - Song.mp3"},
            {error("Internal error ($MISSING)!")},
            {{"track01.mp3", Untagged}, {"Band - Song.mp3", Other}},
            "1",
            "0",
            {"track01.mp3"},
            {"Band - Song.mp3"}},
        Row{"several arguments in their order",
            {{"b.mp3", Untagged}, {"a.mp3", Tagged}},
            {"$D/b.mp3", "$D/gone.mp3", "$D/a.mp3"},
            {skipTag()},
            {},
            {error("$D/gone.mp3 does not exist!"),
             warning("$D/a.mp3 renamed to $D/Artist - Title.mp3. ")},
            {{"b.mp3", Untagged}, {"Artist - Title.mp3", Tagged}},
            "2",
            "1",
            {"b.mp3"}}));

TEST_F(CommandLineTest, TheWorkNeverStartsAgain) {
  writeFile(m_folder / "old.mp3", Tagged);
  startWith({m_folder / "old.mp3"});
  // One box belongs to the first start, so any further box below would come from a second one.
  ASSERT_EQ(m_boxes.shown.size(), 1u);

  // The same file again, and every way the window could be activated anew.
  writeFile(m_folder / "old.mp3", Tagged);
  m_form->show();
  QEvent activate(QEvent::WindowActivate);
  // sendEvent delivers at once, while processEvents further down gives work that was only queued
  // its chance to run.
  QApplication::sendEvent(m_form.get(), &activate);
  m_form->FormActivate();
  QApplication::processEvents();
  // A second run would have closed the window, shown another box and renamed the file, so each of
  // these checks would notice it.
  EXPECT_TRUE(m_form->isVisible());
  EXPECT_EQ(m_boxes.shown.size(), 1u);
  EXPECT_TRUE(exists(m_folder / "old.mp3"));
  EXPECT_EQ(m_form->TotalLabel1->text(), "1");
}

TEST_F(CommandLineTest, TheRenameUsesThePatternAndSpacesOfTheStoredSettings) {
  // The second start sees what the first one stored.
  m_form->NewNameEdit1->setText("%T by %A");
  m_form->SpacesReplace1->setChecked(true);
  m_form->SpacesEdit1->setText("_");
  // Closing writes the settings, so it has to come before the new window is made, which reads
  // them.
  ASSERT_TRUE(m_form->close());
  m_form = newWindow(m_tagDialog, m_nameDialog, m_boxes);

  writeFile(m_folder / "old.mp3", Tagged);
  startWith({m_folder / "old.mp3"});
  // "%T by %A" gives "Title by Artist", and replacing the blanks makes it "Title_by_Artist".
  // Comparing the whole listing also shows that old.mp3 is gone.
  EXPECT_EQ(listNames(m_folder.path()), std::vector<std::string>{"Title_by_Artist.mp3"});
  ASSERT_EQ(m_boxes.shown.size(), 1u);
  // The / of TempDir binds tighter than +, so both paths are joined before the texts are put
  // together.
  EXPECT_EQ(m_boxes.shown[0].text,
            m_folder / "old.mp3" + " renamed to " + m_folder / "Title_by_Artist.mp3" + ". ");
}

}  // namespace
}  // namespace testing_support
