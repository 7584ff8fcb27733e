#pragma once

#include <cstddef>
#include <string>

namespace platform {

/// What the file system of a folder allows of a name in it.
struct NameLimits {
  /// The longest name in bytes of UTF-8.
  std::size_t maxBytes = 255;
  /// The longest name in UTF-16 units; 0 where the file system counts bytes only.
  std::size_t maxUnits = 0;
  /// The volume keeps Windows' rules: device names (CON, NUL, COM1, ...) are
  /// no file names there.
  bool windowsNames = false;
  /// The longest path the system takes: bytes, or UTF-16 units when
  /// `pathInUnits` is set.
  std::size_t maxPath = 4096;
  bool pathInUnits = false;
};

/// The limits of the file system that holds `folder`; the usual ones when
/// it cannot be asked.
NameLimits nameLimits(const std::string& folder);

}  // namespace platform
