/*
 * Opens a journal for an undo as a run of its own, naming the undone journal as its folder.
 */
#include "run/UndoRun.h"

UndoRunJournal::UndoRunJournal(FileOps& inner, const std::string& frontEnd,
                               const std::string& undone)
    : m_inner(inner), m_files(inner, m_journal, false) {
  JournalRun run;
  run.frontEnd = frontEnd;
  run.action = "undo";
  run.folder = undone;
  m_journal.start(JournalFolder(), run);
}
