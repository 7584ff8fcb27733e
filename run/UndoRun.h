#pragma once

#include <string>

#include "run/FileOps.h"
#include "run/Journal.h"
#include "run/JournaledFiles.h"

/// The journal of an undo, which can be taken back in its turn: while it
/// lives, the undo changes files through files(). When no journal can be
/// kept (the state folder cannot be written), files() is `inner` itself and
/// the undo goes on.
class UndoRunJournal {
 public:
  /// `frontEnd`: "window" or "cli"; `undone`: the journal of the run that
  /// the undo takes back.
  UndoRunJournal(FileOps& inner, const std::string& frontEnd, const std::string& undone);
  ~UndoRunJournal() { m_journal.finish(); }
  UndoRunJournal(const UndoRunJournal&) = delete;
  UndoRunJournal& operator=(const UndoRunJournal&) = delete;

  FileOps& files() { return m_journal.isOpen() ? static_cast<FileOps&>(m_files) : m_inner; }
  bool kept() const { return m_journal.isOpen(); }

 private:
  FileOps& m_inner;
  JournalWriter m_journal;
  JournaledFiles m_files;
};
