#include "ui/ProgramWindows.h"

ProgramWindows::ProgramWindows() {
  Form1.setDialogs(&m_tagAsked, &m_nameAsked, [this]() -> QDialog& { return AboutForm1(); });
}

ProgramWindows::~ProgramWindows() = default;

TID3Form1& ProgramWindows::ID3Form1() {
  if (!m_id3Form1) m_id3Form1 = std::make_unique<TID3Form1>(&Form1);
  return *m_id3Form1;
}

TForm2& ProgramWindows::Form2() {
  if (!m_form2) m_form2 = std::make_unique<TForm2>(&Form1);
  return *m_form2;
}

TAboutForm1& ProgramWindows::AboutForm1() {
  if (!m_aboutForm1) m_aboutForm1 = std::make_unique<TAboutForm1>(&Form1);
  return *m_aboutForm1;
}
