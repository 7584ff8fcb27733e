#include "ui/NameAsk.h"

#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "ui/AccessKey.h"
#include "ui/Text.h"

namespace {

constexpr int NameLabelLeft = 13;
constexpr int NameLabelMinWidth = 60;

}  // namespace

TForm2::TForm2(QWidget* parent)
    : ModalDialog(tr("File already exists or error creating this file..."), 347, 165,
                  parent) {
  GroupBox1 = new QGroupBox(tr("Old filename:"), this);
  GroupBox1->setGeometry(0, 0, 345, 49);
  NameLabel1 = new QLabel(GroupBox1);
  NameLabel1->setTextFormat(Qt::PlainText);
  NameLabel1->setGeometry(NameLabelLeft, 24, NameLabelMinWidth, 13);

  GroupBox2 = new QGroupBox(tr("Please specify a new name:"), this);
  GroupBox2->setGeometry(0, 56, 345, 73);
  NameEdit1 = new QLineEdit(GroupBox2);
  NameEdit1->setGeometry(8, 24, 313, 21);
  Label3 = new CaptionLabel(tr("Note: the extention (.mp3) must be left unchanged!"),
                            GroupBox2, {12, 52, 239, 13});

  Skip1 = new QPushButton(tr("&Skip"), this);
  Skip1->setGeometry(176, 136, 75, 25);
  Ok1 = new QPushButton(tr("&Ok"), this);
  Ok1->setGeometry(256, 136, 75, 25);
  Ok1->setDefault(true);
  ClickAtOnceOnAccessKey(Skip1);
  ClickAtOnceOnAccessKey(Ok1);

  setTabOrder(NameEdit1, Skip1);
  setTabOrder(Skip1, Ok1);

  connect(Skip1, &QPushButton::clicked, this, &TForm2::Skip1Click);
  connect(Ok1, &QPushButton::clicked, this, &TForm2::Ok1Click);
}

bool TForm2::askNewName(std::string& name) {
  NameSkipped = false;
  m_oldName = toQt(name);
  showOldName();
  NameEdit1->setText(m_oldName);
  exec();
  if (NameSkipped) return true;
  name = fromQt(NameEdit1->text());
  return false;
}

/// The label grows with the name up to the group box's right margin; a longer
/// name keeps its start and its end (where the extension is) and loses its
/// middle, and the whole name is in the tooltip.
void TForm2::showOldName() {
  const QFontMetrics metrics = fontMetrics();
  const int room = GroupBox1->width() - 2 * NameLabelLeft;
  const int needed = metrics.horizontalAdvance(m_oldName);
  const bool fits = needed <= room;
  NameLabel1->setText(fits ? m_oldName : metrics.elidedText(m_oldName, Qt::ElideMiddle, room));
  NameLabel1->setToolTip(fits ? QString() : PlainToolTip(m_oldName));
  NameLabel1->resize(std::clamp(needed, NameLabelMinWidth, room),
                     std::max(NameLabel1->height(), metrics.height()));
}

void TForm2::Skip1Click() {
  NameSkipped = true;
  done(Rejected);
}

void TForm2::Ok1Click() { done(Accepted); }

void TForm2::changeEvent(QEvent* event) {
  ModalDialog::changeEvent(event);
  if (event->type() == QEvent::FontChange) showOldName();
}

void TForm2::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  if (event->spontaneous()) return;
  // The box has the focus with the name selected, but not its extension,
  // which must stay: typing replaces the name alone.
  NameEdit1->setFocus();
  const QString text = NameEdit1->text();
  const QString extension = QStringLiteral(".mp3");
  const bool hasExtension = text.endsWith(extension, Qt::CaseInsensitive);
  NameEdit1->setSelection(0, hasExtension ? text.size() - extension.size() : text.size());
}

void TForm2::closeAsOk() { Ok1Click(); }
