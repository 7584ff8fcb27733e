#pragma once

#include <string>
#include <string_view>

#include "core/Dialogs.h"
#include "ui/ID3AskControls.h"
#include "ui/ModalDialog.h"

/// The 1-based position of the last `c` in `text`, found from the end; 0 when
/// it does not occur. Positions count characters, not bytes.
int LastCharPos(char32_t c, std::u32string_view text);

/// Stores in `result` the text with each "_" made a blank and every character
/// of code 32 or less taken off both ends; inner blanks stay.
void CleanSuggestion(std::u32string_view text, std::u32string& result);

/// The missing-tag dialog (ID3Form1): the user types a tag for a file that has
/// none, helped by title and artist split from the file name, or skips it.
/// Created once; the format and genre choices stay from showing to showing.
class TID3Form1 : public ModalDialog, public TagDialog, public TID3Form1Controls {
  Q_OBJECT

 public:
  explicit TID3Form1(QWidget* parent = nullptr);

  TagAnswer askTag(const std::string& fileName, const TagAnswer& offered) override;

  void FormCreate();
  /// Puts title and artist split from the file box by the chosen format into
  /// their boxes; "No suggestion", or no choice, leaves them alone.
  void SuggestComboBox1Change();
  void Skip1Click();
  void Ok1Click();

  /// Set only by Skip1Click; askTag clears it before each showing.
  bool TagSkipped = false;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeAsOk() override;
  void closeForEnd() override { Skip1Click(); }
};
