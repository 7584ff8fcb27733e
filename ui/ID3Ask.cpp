#include "ui/ID3Ask.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStringList>
#include <algorithm>
#include <memory>

#include "core/ID3Tag.h"
#include "platform/Path.h"
#include "ui/AccessKey.h"
#include "ui/Text.h"

namespace {

constexpr int TagTextLimit = 30;
constexpr int YearLimit = 4;

QLineEdit* makeEdit(QWidget* parent, int x, int y, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(x, y, width, 21);
  return edit;
}

QComboBox* makeDropDown(QWidget* parent, int x, int y, int width) {
  auto* box = new QComboBox(parent);
  box->setEditable(false);
  box->setGeometry(x, y, width, 21);
  return box;
}

/// Holds a box to `limit` characters for what the user types, pastes or
/// drops, but not for what the program puts there: a suggestion may be longer
/// (QLineEdit's own limit would cut it). An edit that would make the text
/// longer than the limit and longer than it was keeps only as much of the
/// inserted text as fits, like a paste into a box with a length limit.
void limitTyping(QLineEdit* box, int limit) {
  // textEdited (the user's edits only) comes before textChanged, so `before`
  // still holds the text as it was when the edit is checked.
  auto before = std::make_shared<QString>(box->text());
  QObject::connect(box, &QLineEdit::textChanged, box, [box, before] { *before = box->text(); });
  QObject::connect(box, &QLineEdit::textEdited, box, [box, before, limit](const QString& edited) {
    const qsizetype room = std::max<qsizetype>(limit, before->size());
    if (edited.size() <= room) return;
    const qsizetype common = std::min(edited.size(), before->size());
    qsizetype prefix = 0;
    while (prefix < common && edited[prefix] == (*before)[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < common - prefix &&
           edited[edited.size() - 1 - suffix] == (*before)[before->size() - 1 - suffix])
      ++suffix;
    qsizetype keep = std::max<qsizetype>(0, room - prefix - suffix);
    if (keep > 0 && edited[prefix + keep - 1].isHighSurrogate()) --keep;
    box->setText(edited.left(prefix) + edited.mid(prefix, keep) + edited.right(suffix));
    box->setCursorPosition(static_cast<int>(prefix + keep));
  });
}

/// The substring of `text` from 1-based position `start`, `count` characters
/// long: a start below 1 counts as 1, a start past the end or a count of 0 or
/// less gives "", a count past the end stops there.
std::u32string_view Sub(std::u32string_view text, int start, int count) {
  start = std::max(start, 1);
  if (start > static_cast<int>(text.size()) || count <= 0) return {};
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

QString cleaned(std::u32string_view part) {
  std::u32string result;
  CleanSuggestion(part, result);
  return QString::fromStdU32String(result);
}

enum SuggestedFormat { NoSuggestion = 0, TitleArtist = 1, ArtistTitle = 2, BracketedArtist = 3 };

}  // namespace

int LastCharPos(char32_t c, std::u32string_view text) {
  for (std::size_t i = text.size(); i > 0; --i)
    if (text[i - 1] == c) return static_cast<int>(i);
  return 0;
}

void CleanSuggestion(std::u32string_view text, std::u32string& result) {
  std::u32string clean(text);
  std::replace(clean.begin(), clean.end(), U'_', U' ');
  const auto kept = [](char32_t c) { return c > 32; };
  const auto first = std::find_if(clean.begin(), clean.end(), kept);
  const auto last = std::find_if(clean.rbegin(), clean.rend(), kept).base();
  result = first < last ? std::u32string(first, last) : std::u32string();
}

TID3Form1::TID3Form1(QWidget* parent)
    : ModalDialog(tr("ID3-tag not found!"), 242, 312, parent) {
  GroupBox1 = new QGroupBox(tr("Filename:"), this);
  GroupBox1->setGeometry(0, 0, 241, 89);
  FileEdit1 = makeEdit(GroupBox1, 8, 16, 225);
  Label7 = new CaptionLabel(tr("Suggested format:"), GroupBox1, {8, 40, 86, 13});
  SuggestComboBox1 = makeDropDown(GroupBox1, 8, 56, 225);
  SuggestComboBox1->addItems({tr("No suggestion"), tr("Title - Artist"),
                              tr("Artist - Title"), tr("(Artist) Title")});

  GroupBox2 = new QGroupBox(tr("ID3-tag (v1.0):"), this);
  GroupBox2->setGeometry(0, 96, 241, 177);
  Label2 = new CaptionLabel(tr("Artist:"), GroupBox2, {8, 32, 26, 21});
  ArtistEdit1 = makeEdit(GroupBox2, 64, 24, 169);
  limitTyping(ArtistEdit1, TagTextLimit);
  Label1 = new CaptionLabel(tr("Title:"), GroupBox2, {8, 56, 23, 13});
  TitleEdit1 = makeEdit(GroupBox2, 64, 48, 169);
  limitTyping(TitleEdit1, TagTextLimit);
  Label3 = new CaptionLabel(tr("Album:"), GroupBox2, {8, 80, 32, 17});
  AlbumEdit1 = makeEdit(GroupBox2, 64, 72, 169);
  AlbumEdit1->setMaxLength(TagTextLimit);
  Label4 = new CaptionLabel(tr("Year"), GroupBox2, {8, 104, 22, 17});
  YearEdit1 = makeEdit(GroupBox2, 64, 96, 49);
  YearEdit1->setMaxLength(YearLimit);
  Label5 = new CaptionLabel(tr("Comments:"), GroupBox2, {8, 128, 52, 21});
  CommentsEdit1 = makeEdit(GroupBox2, 64, 120, 169);
  CommentsEdit1->setMaxLength(TagTextLimit);
  Label6 = new CaptionLabel(tr("Genre:"), GroupBox2, {8, 152, 32, 13});
  GenreComboBox1 = makeDropDown(GroupBox2, 64, 144, 169);

  Skip1 = new QPushButton(tr("&Skip"), this);
  Skip1->setGeometry(40, 280, 75, 25);
  Ok1 = new QPushButton(tr("&Ok"), this);
  Ok1->setGeometry(128, 280, 75, 25);
  Ok1->setDefault(true);
  ClickAtOnceOnAccessKey(Skip1);
  ClickAtOnceOnAccessKey(Ok1);

  // Each box is named by the label in front of it, not by its group's caption.
  Label7->setBuddy(SuggestComboBox1);
  Label2->setBuddy(ArtistEdit1);
  Label1->setBuddy(TitleEdit1);
  Label3->setBuddy(AlbumEdit1);
  Label4->setBuddy(YearEdit1);
  Label5->setBuddy(CommentsEdit1);
  Label6->setBuddy(GenreComboBox1);

  setTabOrder(FileEdit1, SuggestComboBox1);
  setTabOrder(SuggestComboBox1, ArtistEdit1);
  setTabOrder(ArtistEdit1, TitleEdit1);
  setTabOrder(TitleEdit1, AlbumEdit1);
  setTabOrder(AlbumEdit1, YearEdit1);
  setTabOrder(YearEdit1, CommentsEdit1);
  setTabOrder(CommentsEdit1, GenreComboBox1);
  setTabOrder(GenreComboBox1, Skip1);
  setTabOrder(Skip1, Ok1);

  FormCreate();

  connect(SuggestComboBox1, &QComboBox::currentIndexChanged, this,
          &TID3Form1::SuggestComboBox1Change);
  connect(Skip1, &QPushButton::clicked, this, &TID3Form1::Skip1Click);
  connect(Ok1, &QPushButton::clicked, this, &TID3Form1::Ok1Click);
}

void TID3Form1::FormCreate() {
  SuggestComboBox1->setCurrentIndex(NoSuggestion);
  // Table order, unsorted: the position of a name is its genre number.
  for (const std::string& name : SplitCommaText(ID3Genres)) GenreComboBox1->addItem(toQt(name));
  GenreComboBox1->setCurrentIndex(-1);
}

TagAnswer TID3Form1::askTag(const std::string& fileName, const TagAnswer& offered) {
  TagSkipped = false;
  FileEdit1->setText(toQt(fileName));
  ArtistEdit1->setText(toQt(offered.artist));
  TitleEdit1->setText(toQt(offered.title));
  AlbumEdit1->setText(toQt(offered.album));
  YearEdit1->setText(toQt(offered.year));
  CommentsEdit1->setText(toQt(offered.comment));
  if (offered.genre >= 0) GenreComboBox1->setCurrentIndex(offered.genre);
  exec();

  TagAnswer answer;
  answer.skipped = TagSkipped;
  answer.artist = fromQt(ArtistEdit1->text());
  answer.title = fromQt(TitleEdit1->text());
  answer.album = fromQt(AlbumEdit1->text());
  answer.year = fromQt(YearEdit1->text());
  answer.comment = fromQt(CommentsEdit1->text());
  answer.genre = GenreComboBox1->currentIndex();
  return answer;
}

void TID3Form1::SuggestComboBox1Change() {
  const int format = SuggestComboBox1->currentIndex();
  if (format != TitleArtist && format != ArtistTitle && format != BracketedArtist) return;

  // Character positions, so a name with accented letters splits between them.
  const std::u32string s = FileEdit1->text().toStdU32String();
  const int hyphen = LastCharPos(U'-', s);
  const int separator = LastCharPos(static_cast<char32_t>(platform::PathSeparator), s);
  const int stop = LastCharPos(U'.', s);
  const int bracket = LastCharPos(U')', s);

  std::u32string_view artist;
  std::u32string_view title;
  if (format == BracketedArtist) {
    if (bracket < 2) return;
    // The character after the separator is taken for the opening bracket,
    // whatever it is.
    artist = Sub(s, separator + 2, bracket - separator - 2);
    title = Sub(s, bracket + 1, stop - bracket - 1);
  } else {
    if (hyphen < 2) return;
    const std::u32string_view first = Sub(s, separator + 1, hyphen - separator - 1);
    const std::u32string_view second = Sub(s, hyphen + 1, stop - hyphen - 1);
    artist = format == ArtistTitle ? first : second;
    title = format == ArtistTitle ? second : first;
  }
  ArtistEdit1->setText(cleaned(artist));
  TitleEdit1->setText(cleaned(title));
}

void TID3Form1::Skip1Click() {
  TagSkipped = true;
  done(Rejected);
}

void TID3Form1::Ok1Click() { done(Accepted); }

void TID3Form1::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  if (event->spontaneous()) return;
  SuggestComboBox1Change();
  // The tag is what the user is here for; a typed key replaces a suggestion.
  ArtistEdit1->setFocus();
  ArtistEdit1->selectAll();
}

void TID3Form1::closeAsOk() { Ok1Click(); }
