#pragma once

#include <string>

/// The places where the tag and name logic and the runs wait for a person.
/// The windows implement them; tests answer them with scripted stand-ins.

enum class MessageKind { Warning, Error };

/// The failure of the system that a box reports: the path it concerns and
/// the platform's error code (0 when the system gave none).
struct SystemFault {
  std::string path;
  int error = 0;
  bool operator==(const SystemFault&) const = default;
};

/// Modal message boxes with a single OK button.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  /// Shows the box ("Warning" or "Error" as title) and returns once it is closed.
  virtual void showMessage(MessageKind kind, const std::string& text) = 0;
  /// The same box for a failure of the system. The text stays as it is; a box
  /// that can say more shows the path and the system's words for the error
  /// below it. One that cannot shows the text alone.
  virtual void showFault(MessageKind kind, const std::string& text, const SystemFault& fault) {
    (void)fault;
    showMessage(kind, text);
  }
};

/// What the missing-tag dialog holds when it closes. Texts are UTF-8.
struct TagAnswer {
  bool skipped = false;  // TagSkipped
  std::string artist;
  std::string title;
  std::string album;
  std::string year;
  std::string comment;
  int genre = -1;  // selected position of the genre list, -1 for none
};

/// The missing-tag dialog, as the tag reader drives it.
class TagDialog {
 public:
  virtual ~TagDialog() = default;
  /// Clears TagSkipped, puts `fileName` into the file box, puts the texts of
  /// `offered` into the artist, title, album, year and comments boxes in this
  /// order (empty texts for a file that has nothing to offer), shows the
  /// dialog modally and returns what it holds once it has closed. The genre
  /// selection becomes `offered.genre` unless that is -1; the format
  /// selection is left as it is.
  virtual TagAnswer askTag(const std::string& fileName, const TagAnswer& offered) = 0;
};

/// The name-conflict dialog (AskNewName).
class NameDialog {
 public:
  virtual ~NameDialog() = default;
  /// Shows `name` for editing. True when the user skipped, `name` unchanged;
  /// false with `name` set to the text exactly as typed.
  virtual bool askNewName(std::string& name) = 0;
};
