#include "ui/FolderOrder.h"

#include <QString>
#include <algorithm>
#include <utility>

#include "platform/Path.h"
#include "ui/Text.h"

namespace {

bool isDotName(const std::string& name) { return !name.empty() && name.front() == '.'; }

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

/// `text` in compatibility form ("ﬁ" is "fi", "²" is "2"), folded in case,
/// with its accents set aside unless `accents`. Qt's own Unicode tables do
/// this, so the order is the same on every platform and in every locale; the
/// system's collation is not (Qt without ICU on Windows gave "a" and "A" in
/// either order from one run to the next).
QString folded(const QString& text, bool accents) {
  const QString decomposed = text.normalized(QString::NormalizationForm_KD);
  QString kept;
  kept.reserve(decomposed.size());
  for (const QChar c : decomposed)
    if (accents || c.category() != QChar::Mark_NonSpacing) kept += c;
  return kept.toCaseFolded();
}

/// Where a run of digits starting at `from` ends.
qsizetype digitsEnd(const QString& text, qsizetype from) {
  while (from < text.size() && isDigit(text[from])) ++from;
  return from;
}

/// Compares two texts character by character, but runs of digits by their
/// value ("track9" before "track10").
int compareNatural(const QString& a, const QString& b) {
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < a.size() && j < b.size()) {
    if (!isDigit(a[i]) || !isDigit(b[j])) {
      if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    const qsizetype endA = digitsEnd(a, i);
    const qsizetype endB = digitsEnd(b, j);
    while (i < endA - 1 && a[i] == u'0') ++i;
    while (j < endB - 1 && b[j] == u'0') ++j;
    if (endA - i != endB - j) return endA - i < endB - j ? -1 : 1;
    for (; i < endA; ++i, ++j)
      if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
  }
  return static_cast<int>(i < a.size()) - static_cast<int>(j < b.size());
}

/// A name with the two texts it is compared by.
struct Collated {
  QString letters;   // accents and case set aside
  QString accented;  // case set aside
  std::string name;
};

bool listedBefore(const Collated& a, const Collated& b) {
  if (const int order = compareNatural(a.letters, b.letters)) return order < 0;
  if (const int order = compareNatural(a.accented, b.accented)) return order < 0;
  // Names that collate alike ("a" and "A") still come in one fixed order.
  return a.name < b.name;
}

}  // namespace

std::vector<std::string> ListedSubfolders(const std::string& folder,
                                          std::vector<std::string> names) {
  const std::string last = platform::lastElementOf(folder);
  if (!isDotName(last)) std::erase_if(names, isDotName);

  // The texts are made once per name, not once per comparison.
  std::vector<Collated> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) {
    const QString text = toQt(name);
    keyed.push_back({folded(text, false), folded(text, true), std::move(name)});
  }
  std::sort(keyed.begin(), keyed.end(), listedBefore);
  std::vector<std::string> listed;
  listed.reserve(keyed.size());
  for (Collated& entry : keyed) listed.push_back(std::move(entry.name));
  return listed;
}
