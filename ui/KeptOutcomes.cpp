/*
 * Packs source and target paths into one string and records only their end offsets, from which
 * all() cuts them out again.
 */
#include "ui/KeptOutcomes.h"

void KeptOutcomes::clear() {
  m_paths.clear();
  m_kept.clear();
}

void KeptOutcomes::reserve(std::size_t files) { m_kept.reserve(files); }

void KeptOutcomes::add(const FileOutcome& outcome) {
  m_paths += outcome.source;
  const std::size_t sourceEnd = m_paths.size();
  m_paths += outcome.target;
  m_kept.push_back({sourceEnd, m_paths.size(), outcome.status, outcome.error});
}

std::vector<FileOutcome> KeptOutcomes::all() const {
  std::vector<FileOutcome> outcomes;
  outcomes.reserve(m_kept.size());
  // A record starts where the previous one ended: source "ab" and target "cde" give ends 2 and 5,
  // so the next source starts at 5.
  std::size_t start = 0;
  for (const Kept& kept : m_kept) {
    outcomes.push_back({m_paths.substr(start, kept.sourceEnd - start),
                        m_paths.substr(kept.sourceEnd, kept.targetEnd - kept.sourceEnd),
                        kept.status, kept.error});
    start = kept.targetEnd;
  }
  return outcomes;
}
