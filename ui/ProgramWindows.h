#pragma once

#include <memory>
#include <string>

#include "ui/About.h"
#include "ui/ID3Ask.h"
#include "ui/ID3Filter.h"
#include "ui/NameAsk.h"

/// The program's four windows: the main window (closing it ends the
/// program), then the missing-tag dialog, the name-conflict dialog and the
/// About box, each made hidden the first time it is wanted, so that the main
/// window's first paint waits for none of them, and kept until the end. The
/// dialogs belong to the main window, so a window manager keeps them above
/// it as its transients and gives them no minimize button of their own: a
/// dialog can never be hidden away while the main window waits for it.
class ProgramWindows {
 public:
  ProgramWindows();
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  TForm1 Form1;
  TID3Form1& ID3Form1();
  TForm2& Form2();
  TAboutForm1& AboutForm1();

 private:
  /// The dialogs as the main window asks them, made at the first question.
  class TagAsked final : public TagDialog {
   public:
    explicit TagAsked(ProgramWindows& windows) : m_windows(windows) {}
    TagAnswer askTag(const std::string& fileName, const TagAnswer& offered) override {
      return m_windows.ID3Form1().askTag(fileName, offered);
    }

   private:
    ProgramWindows& m_windows;
  };
  class NameAsked final : public NameDialog {
   public:
    explicit NameAsked(ProgramWindows& windows) : m_windows(windows) {}
    bool askNewName(std::string& name) override { return m_windows.Form2().askNewName(name); }

   private:
    ProgramWindows& m_windows;
  };

  TagAsked m_tagAsked{*this};
  NameAsked m_nameAsked{*this};
  // After Form1, so that they go before their parent does.
  std::unique_ptr<TID3Form1> m_id3Form1;
  std::unique_ptr<TForm2> m_form2;
  std::unique_ptr<TAboutForm1> m_aboutForm1;
};
