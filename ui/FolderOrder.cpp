#include "ui/FolderOrder.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <utility>

#include "platform/Path.h"
#include "ui/Text.h"

namespace {

bool isDotName(const std::string& name) { return !name.empty() && name.front() == '.'; }

}  // namespace

std::vector<std::string> ListedSubfolders(const std::string& folder,
                                          std::vector<std::string> names) {
  const std::string last = platform::lastElementOf(folder);
  if (!isDotName(last)) std::erase_if(names, isDotName);

  // Qt's C locale compares code points, case and digits included; a desktop
  // started with LANG=C still lists folders as a person reads them.
  QLocale locale;
  if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  collator.setNumericMode(true);
  // One key per name, not one conversion per comparison.
  std::vector<std::pair<QCollatorSortKey, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) keyed.emplace_back(collator.sortKey(toQt(name)), std::move(name));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    const int order = a.first.compare(b.first);
    // Names that collate alike ("a" and "A") still come in one fixed order.
    return order != 0 ? order < 0 : a.second < b.second;
  });
  std::vector<std::string> listed;
  listed.reserve(keyed.size());
  for (auto& entry : keyed) listed.push_back(std::move(entry.second));
  return listed;
}
