// The missing-tag dialog: the suggestions split from the file name, and what
// askTag hands back for each way of closing the dialog.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/Folders.h"
#include "platform/Path.h"
#include "tests/ui/WhenModal.h"
#include "ui/ID3Ask.h"

namespace {

using ui_testing::pressAccessKey;
using ui_testing::pressKey;
using ui_testing::whenModal;

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

/// The rows' paths are written the POSIX way; on Windows "\\" separates and a
/// leading "/" is the root of the current drive, so both platforms run the
/// same rows on their own paths.
QString native(std::string text, bool rooted) {
  std::replace(text.begin(), text.end(), '/', platform::PathSeparator);
  if (rooted && !text.empty() && text.front() == platform::PathSeparator)
    text = platform::rootOf(platform::currentFolder()).text + text.substr(1);
  return QString::fromStdString(text);
}

// ---------------------------------------------------------------- helpers

struct LastCharRow {
  char32_t c;
  std::u32string text;
  int position;
};

TEST(LastCharPos, CountsCharactersFromOneAndFindsTheLast) {
  const LastCharRow rows[] = {
      {U'-', U"a-b-c", 4},   {U'-', U"-", 1},      {U'-', U"", 0},   {U'x', U"abc", 0},
      {U'.', U"a.b.mp3", 4}, {U'-', U"Café-x", 5}, {U')', U"🎸)", 2}, {U'é', U"ééé", 3},
  };
  for (const LastCharRow& row : rows) {
    SCOPED_TRACE(QString::fromStdU32String(row.text).toStdString());
    EXPECT_EQ(LastCharPos(row.c, row.text), row.position);
  }
}

TEST(CleanSuggestion, UnderscoresBecomeBlanksAndBothEndsAreTrimmed) {
  const std::pair<std::u32string, std::u32string> rows[] = {
      {U"_Some_Artist_", U"Some Artist"},
      {U"  inner  blanks  ", U"inner  blanks"},
      {U"\t\x01mid\x1f\r\n", U"mid"},
      {U"___", U""},
      {U"", U""},
      {U"\u007fa\u007f", U"\u007fa\u007f"},                // DEL is above 32 and stays
      {U"\u00a0no-break\u00a0", U"\u00a0no-break\u00a0"},  // so does a no-break space
      {U" Éso ", U"Éso"},
  };
  for (const auto& [text, expected] : rows) {
    SCOPED_TRACE(QString::fromStdU32String(text).toStdString());
    std::u32string result = U"what the variable held";
    CleanSuggestion(text, result);
    EXPECT_EQ(result, expected);
  }
}

// ------------------------------------------------------------ suggestions

constexpr int kNone = -1;
constexpr int kNoSuggestion = 0;
constexpr int kTitleArtist = 1;
constexpr int kArtistTitle = 2;
constexpr int kBracketed = 3;

const char* const kLong35 = "A Title Of Thirty Five Characters!!";

struct SuggestionRow {
  const char* file;
  int format;
  const char* artistBefore;
  const char* titleBefore;
  const char* artist;
  const char* title;
};

void PrintTo(const SuggestionRow& row, std::ostream* out) {
  *out << '"' << row.file << "\" format " << row.format << " (before: \"" << row.artistBefore
       << "\", \"" << row.titleBefore << "\")";
}

const std::string kLongName = std::string("Band - ") + kLong35 + ".mp3";

const SuggestionRow kSuggestions[] = {
    // file box, format, artist and title boxes before -> artist, title
    {"Some_Artist - Some_Title.mp3", kArtistTitle, "", "", "Some Artist", "Some Title"},
    {"Some_Artist - Some_Title.mp3", kTitleArtist, "", "", "Some Title", "Some Artist"},
    {"(The Band) Song Name.mp3", kBracketed, "", "", "The Band", "Song Name"},
    // The last hyphen splits.
    {"Song - AC-DC.mp3", kTitleArtist, "", "", "DC", "Song - AC"},
    {"AC-DC - Song.mp3", kArtistTitle, "", "", "AC-DC", "Song"},
    {"Band-Song.mp3", kArtistTitle, "", "", "Band", "Song"},
    // A hyphen in first place, or none: nothing changes.
    {"-Song.mp3", kTitleArtist, "kept a", "kept t", "kept a", "kept t"},
    {"-Song.mp3", kArtistTitle, "kept a", "kept t", "kept a", "kept t"},
    {"No hyphen.mp3", kArtistTitle, "kept a", "kept t", "kept a", "kept t"},
    {"No hyphen.mp3", kTitleArtist, "", "", "", ""},
    // No full stop, or the last one before the separator: the second part is
    // empty, and it overwrites what the box held.
    {"Band - Song", kArtistTitle, "old", "old", "Band", ""},
    {"/my.music/Band - Song", kArtistTitle, "old", "old", "Band", ""},
    // The character after the separator (or the first) is always skipped.
    {"Band) Song.mp3", kBracketed, "", "", "and", "Song"},
    {"(A) B (live).mp3", kBracketed, "", "", "A) B (live", ""},
    {"No bracket.mp3", kBracketed, "kept a", "kept t", "kept a", "kept t"},
    {")Song.mp3", kBracketed, "kept a", "kept t", "kept a", "kept t"},
    // A path typed into the file box.
    {"/Music/Band - Song.mp3", kArtistTitle, "", "", "Band", "Song"},
    {"/My-Music/Song.mp3", kArtistTitle, "old", "old", "", "Music/Song"},
    {"/a-b/Band - Song.mp3", kArtistTitle, "", "", "Band", "Song"},
    {"/Music/(The Band) Song.mp3", kBracketed, "", "", "The Band", "Song"},
    // Blanks, underscores and control characters around the parts go.
    {"  _Band_ -  Song_ .mp3", kArtistTitle, "", "", "Band", "Song"},
    {"\tBand\t-\tSong\t.mp3", kArtistTitle, "", "", "Band", "Song"},
    {"Some  Band - Song.live.mp3", kArtistTitle, "", "", "Some  Band", "Song.live"},
    // Positions count characters: accented letters and emoji are never cut.
    {"Café Tacvba - Éso.mp3", kArtistTitle, "", "", "Café Tacvba", "Éso"},
    {"Éso) Canción.mp3", kBracketed, "", "", "so", "Canción"},
    {"🎸) Song.mp3", kBracketed, "old", "old", "", "Song"},
    {"/Music/🎸Band) Song.mp3", kBracketed, "", "", "Band", "Song"},
    {"🎸Band - Song🎵.mp3", kTitleArtist, "", "", "Song🎵", "🎸Band"},
    // A suggestion is not bound by the typing limit of the box.
    {kLongName.c_str(), kArtistTitle, "", "", "Band", kLong35},
    // No suggestion, or no choice at all, leaves the boxes alone.
    {"Band - Song.mp3", kNoSuggestion, "kept a", "kept t", "kept a", "kept t"},
    {"Band - Song.mp3", kNone, "kept a", "kept t", "kept a", "kept t"},
};

class Suggestion : public ::testing::TestWithParam<SuggestionRow> {
 protected:
  TID3Form1 m_dialog;
};

TEST_P(Suggestion, FillsArtistAndTitleFromTheFileBox) {
  const SuggestionRow& row = GetParam();
  TID3Form1& d = m_dialog;
  d.AlbumEdit1->setText(QStringLiteral("album"));
  d.YearEdit1->setText(QStringLiteral("1999"));
  d.CommentsEdit1->setText(QStringLiteral("comment"));
  d.GenreComboBox1->setCurrentIndex(17);

  d.FileEdit1->setText(native(row.file, true));
  d.ArtistEdit1->setText(q(row.artistBefore));
  d.TitleEdit1->setText(q(row.titleBefore));
  d.SuggestComboBox1->setCurrentIndex(row.format);  // a change of choice applies it
  // Applying it again gives the same, also for "No suggestion" and no choice.
  d.SuggestComboBox1Change();

  EXPECT_EQ(d.ArtistEdit1->text(), native(row.artist, false));
  EXPECT_EQ(d.TitleEdit1->text(), native(row.title, false));
  EXPECT_EQ(d.AlbumEdit1->text(), QStringLiteral("album"));
  EXPECT_EQ(d.YearEdit1->text(), QStringLiteral("1999"));
  EXPECT_EQ(d.CommentsEdit1->text(), QStringLiteral("comment"));
  EXPECT_EQ(d.GenreComboBox1->currentIndex(), 17);
}

INSTANTIATE_TEST_SUITE_P(FileNames, Suggestion, ::testing::ValuesIn(kSuggestions));

TEST(SuggestionChoice, SwitchingFormatsRecomputesFromTheFileBox) {
  TID3Form1 d;
  d.FileEdit1->setText(QStringLiteral("Band - Song.mp3"));
  d.SuggestComboBox1->setCurrentIndex(kArtistTitle);
  EXPECT_EQ(d.ArtistEdit1->text(), QStringLiteral("Band"));
  d.ArtistEdit1->setText(QStringLiteral("edited by the user"));

  d.SuggestComboBox1->setCurrentIndex(kTitleArtist);
  EXPECT_EQ(d.ArtistEdit1->text(), QStringLiteral("Song"));
  EXPECT_EQ(d.TitleEdit1->text(), QStringLiteral("Band"));

  d.SuggestComboBox1->setCurrentIndex(kNoSuggestion);
  EXPECT_EQ(d.ArtistEdit1->text(), QStringLiteral("Song"));
  EXPECT_EQ(d.TitleEdit1->text(), QStringLiteral("Band"));
}

// ----------------------------------------------------------- typing limits

TEST(TagBoxes, TypingAndPastingStopAtTheLimitButTheProgramIsNotBound) {
  TID3Form1 d;
  const QString thirtyFive = q(kLong35);
  for (QLineEdit* box : {d.ArtistEdit1, d.TitleEdit1, d.AlbumEdit1, d.CommentsEdit1}) {
    SCOPED_TRACE(box == d.ArtistEdit1  ? "artist"
                 : box == d.TitleEdit1 ? "title"
                 : box == d.AlbumEdit1 ? "album"
                                       : "comments");
    box->clear();
    QTest::keyClicks(box, thirtyFive);
    EXPECT_EQ(box->text(), thirtyFive.left(30)) << "typed";

    box->setText(QStringLiteral("abc"));
    box->setCursorPosition(1);
    QApplication::clipboard()->setText(thirtyFive);
    box->paste();
    EXPECT_EQ(box->text(), QStringLiteral("a") + thirtyFive.left(27) + QStringLiteral("bc"))
        << "pasted: what fits goes in";
  }
  EXPECT_EQ(d.TitleEdit1->cursorPosition(), 28);

  QTest::keyClicks(d.YearEdit1, QStringLiteral("19999"));
  EXPECT_EQ(d.YearEdit1->text(), QStringLiteral("1999"));
  d.YearEdit1->clear();
  QTest::keyClicks(d.YearEdit1, QStringLiteral("ca."));
  EXPECT_EQ(d.YearEdit1->text(), QStringLiteral("ca.")) << "any characters";

  // A suggestion longer than the limit stays whole; the user may shorten it
  // but not lengthen it.
  for (QLineEdit* box : {d.ArtistEdit1, d.TitleEdit1}) {
    box->setText(thirtyFive);
    EXPECT_EQ(box->text(), thirtyFive);
    QTest::keyClick(box, Qt::Key_X);
    EXPECT_EQ(box->text(), thirtyFive);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), thirtyFive.left(34));
    QTest::keyClick(box, Qt::Key_X);
    EXPECT_EQ(box->text(), thirtyFive.left(34));
  }

  const QString longPath = QStringLiteral("/music/") + QString(300, QLatin1Char('a'));
  d.FileEdit1->clear();
  QTest::keyClicks(d.FileEdit1, longPath);
  EXPECT_EQ(d.FileEdit1->text(), longPath) << "the file box has no limit";
}

// --------------------------------------------------------------- showings

/// Types into the five boxes and picks a genre, as a user would.
void fillIn(TID3Form1& d) {
  QTest::keyClicks(d.ArtistEdit1, QStringLiteral("Artist"));
  QTest::keyClicks(d.TitleEdit1, QStringLiteral("Title"));
  QTest::keyClicks(d.AlbumEdit1, QStringLiteral("Album"));
  QTest::keyClicks(d.YearEdit1, QStringLiteral("84"));
  QTest::keyClicks(d.CommentsEdit1, QStringLiteral(" spaced "));
  d.GenreComboBox1->setCurrentIndex(78);
}

struct CloseRow {
  const char* how;
  void (*close)(TID3Form1&);
  bool skipped;
};

void PrintTo(const CloseRow& row, std::ostream* out) { *out << row.how; }

const CloseRow kCloses[] = {
    {"Skip", [](TID3Form1& d) { d.Skip1->click(); }, true},
    {"Alt+S", [](TID3Form1& d) { EXPECT_TRUE(pressAccessKey(d, Qt::Key_S)); }, true},
    {"Ok", [](TID3Form1& d) { d.Ok1->click(); }, false},
    {"Alt+O", [](TID3Form1& d) { EXPECT_TRUE(pressAccessKey(d, Qt::Key_O)); }, false},
    {"Enter", [](TID3Form1& d) { pressKey(d, Qt::Key_Return); }, false},
    {"Escape, then Ok",
     [](TID3Form1& d) {
       pressKey(d, Qt::Key_Escape);
       EXPECT_TRUE(d.isVisible()) << "Escape closed the dialog";
       d.Ok1->click();
     },
     false},
    {"a close request", [](TID3Form1& d) { d.close(); }, false},
};

class TagDialogClose : public ::testing::TestWithParam<CloseRow> {};

TEST_P(TagDialogClose, HandsBackTheBoxesAndWhetherSkipWasPressed) {
  const CloseRow& row = GetParam();
  TID3Form1 d;
  d.TagSkipped = true;  // whatever an earlier showing left
  d.AlbumEdit1->setText(QStringLiteral("left from before"));

  QString fileBox;
  bool boxesEmpty = false;
  whenModal([&](QDialog&) {
    fileBox = d.FileEdit1->text();
    boxesEmpty = d.ArtistEdit1->text().isEmpty() && d.TitleEdit1->text().isEmpty() &&
                 d.AlbumEdit1->text().isEmpty() && d.YearEdit1->text().isEmpty() &&
                 d.CommentsEdit1->text().isEmpty();
    fillIn(d);
    row.close(d);
  });
  const TagAnswer answer = d.askTag("Café - Éso.mp3", {});

  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(fileBox, q("Café - Éso.mp3"));
  EXPECT_TRUE(boxesEmpty) << "the five boxes are emptied before the showing";
  EXPECT_EQ(answer.skipped, row.skipped);
  EXPECT_EQ(d.TagSkipped, row.skipped);
  EXPECT_EQ(answer.artist, "Artist");
  EXPECT_EQ(answer.title, "Title");
  EXPECT_EQ(answer.album, "Album");
  EXPECT_EQ(answer.year, "84");
  EXPECT_EQ(answer.comment, " spaced ") << "texts are not trimmed";
  EXPECT_EQ(answer.genre, 78);
}

INSTANTIATE_TEST_SUITE_P(Ways, TagDialogClose, ::testing::ValuesIn(kCloses),
                         [](const ::testing::TestParamInfo<CloseRow>& info) {
                           return ui_testing::caseName(info.param.how);
                         });

TEST(TagDialogShowing, OkWithNothingTypedHandsBackEmptyTextsAndNoGenre) {
  TID3Form1 d;
  whenModal([&](QDialog&) { d.Ok1->click(); });
  const TagAnswer answer = d.askTag("untagged.mp3", {});
  EXPECT_FALSE(answer.skipped);
  EXPECT_EQ(answer.artist, "");
  EXPECT_EQ(answer.title, "");
  EXPECT_EQ(answer.album, "");
  EXPECT_EQ(answer.year, "");
  EXPECT_EQ(answer.comment, "");
  EXPECT_EQ(answer.genre, -1);
}

TEST(TagDialogShowing, FormatAndGenreChosenOnceServeTheNextFiles) {
  TID3Form1 d;

  // First file: the user picks "Artist - Title" and a genre.
  whenModal([&](QDialog&) {
    EXPECT_EQ(d.ArtistEdit1->text(), QString()) << "no suggestion chosen yet";
    d.SuggestComboBox1->setCurrentIndex(kArtistTitle);
    EXPECT_EQ(d.ArtistEdit1->text(), QStringLiteral("First"));
    d.GenreComboBox1->setCurrentIndex(125);
    d.Ok1->click();
  });
  TagAnswer answer = d.askTag("First - One.mp3", {});
  EXPECT_EQ(answer.artist, "First");
  EXPECT_EQ(answer.title, "One");
  EXPECT_EQ(answer.genre, 125);

  // Next file: the boxes are filled as the dialog comes up, and the genre is
  // still chosen. A suggestion longer than a tag field comes back whole (the
  // tag reader cuts it).
  const std::string name = std::string("Second - ") + kLong35 + ".mp3";
  int genreShown = -2;
  QString artistShown;
  QString titleShown;
  whenModal([&](QDialog&) {
    genreShown = d.GenreComboBox1->currentIndex();
    artistShown = d.ArtistEdit1->text();
    titleShown = d.TitleEdit1->text();
    d.Ok1->click();
  });
  answer = d.askTag(name, {});
  EXPECT_EQ(genreShown, 125);
  EXPECT_EQ(artistShown, QStringLiteral("Second"));
  EXPECT_EQ(titleShown, q(kLong35));
  EXPECT_EQ(answer.title, kLong35);
  EXPECT_EQ(answer.genre, 125);
  EXPECT_EQ(d.SuggestComboBox1->currentIndex(), kArtistTitle);

  // The suggestion is applied once, as the dialog comes up: what the user
  // then types stays.
  whenModal([&](QDialog&) {
    d.ArtistEdit1->clear();
    QTest::keyClicks(d.ArtistEdit1, QStringLiteral("Typed"));
    QApplication::processEvents();
    d.Ok1->click();
  });
  answer = d.askTag("Third - Three.mp3", {});
  EXPECT_EQ(answer.artist, "Typed");
  EXPECT_EQ(answer.title, "Three");
  EXPECT_EQ(answer.genre, 125);
}

TEST(TagDialogShowing, ComesUpWithWhatTheFileOffers) {
  TID3Form1 d;
  d.GenreComboBox1->setCurrentIndex(3);
  TagAnswer offered;
  offered.title = "A title longer than thirty characters";
  offered.album = "Album";
  offered.year = "2010";
  offered.comment = "Comment";
  offered.genre = 17;
  QStringList shown;
  int genreShown = -2;
  whenModal([&](QDialog&) {
    for (QLineEdit* box : {d.ArtistEdit1, d.TitleEdit1, d.AlbumEdit1, d.YearEdit1, d.CommentsEdit1})
      shown << box->text();
    genreShown = d.GenreComboBox1->currentIndex();
    d.Ok1->click();
  });
  TagAnswer answer = d.askTag("Band - Song.mp3", offered);
  EXPECT_EQ(shown,
            (QStringList{"", "A title longer than thirty characters", "Album", "2010", "Comment"}));
  EXPECT_EQ(genreShown, 17);
  EXPECT_EQ(answer.title, offered.title);
  EXPECT_EQ(answer.genre, 17);

  // The chosen suggestion works as ever, over what was offered; a genre the
  // file does not offer leaves the choice as it was.
  d.SuggestComboBox1->setCurrentIndex(kArtistTitle);
  offered.genre = -1;
  whenModal([&](QDialog&) { d.Ok1->click(); });
  answer = d.askTag("Band - Song.mp3", offered);
  EXPECT_EQ(answer.artist, "Band");
  EXPECT_EQ(answer.title, "Song");
  EXPECT_EQ(answer.album, "Album");
  EXPECT_EQ(answer.genre, 17);
}

TEST(TagDialogShowing, ComesUpWithTheArtistBoxReadyForTyping) {
  TID3Form1 d;
  d.SuggestComboBox1->setCurrentIndex(kArtistTitle);
  whenModal([&](QDialog& up) {
    EXPECT_EQ(up.focusWidget(), d.ArtistEdit1);
    EXPECT_EQ(d.ArtistEdit1->selectedText(), QStringLiteral("Band"));
    d.Ok1->click();
  });
  d.askTag("Band - Song.mp3", {});
}

}  // namespace
