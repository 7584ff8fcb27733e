#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The order in which folder lists show names: letters in any case alike,
/// runs of digits by their value ("track9" before "track10"), names that are
/// then alike ("a" and "A", "01" and "1") in the order of their bytes. Names
/// are UTF-8; a byte that is none counts as itself.
bool ListedBefore(std::string_view a, std::string_view b);

/// Sorts `names` into that order.
void SortAsListed(std::vector<std::string>& names);

}  // namespace platform
