#pragma once

#include "ui/About.h"
#include "ui/ID3Ask.h"
#include "ui/ID3Filter.h"
#include "ui/NameAsk.h"

/// The program's four windows in the order start-up makes them: the main
/// window first (closing it ends the program), then the missing-tag dialog,
/// the name-conflict dialog and the About box, hidden. The dialogs belong to
/// the main window, so a window manager keeps them above it as its
/// transients and gives them no minimize button of their own: a dialog can
/// never be hidden away while the main window waits for it.
struct ProgramWindows {
  ProgramWindows() : ID3Form1(&Form1), Form2(&Form1), AboutForm1(&Form1) {
    Form1.setDialogs(&ID3Form1, &Form2, &AboutForm1);
  }

  TForm1 Form1;
  TID3Form1 ID3Form1;
  TForm2 Form2;
  TAboutForm1 AboutForm1;
};
