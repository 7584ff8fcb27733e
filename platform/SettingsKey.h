#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

/// One key of the per-user settings store and its values. Every operation
/// reports failure by its result; none throws.
class SettingsKey {
 public:
  SettingsKey();
  ~SettingsKey();
  SettingsKey(const SettingsKey&) = delete;
  SettingsKey& operator=(const SettingsKey&) = delete;

  /// Opens `keyPath` (for example "Software\\Orvanta\\Config") below the
  /// user's root. Without `create` it fails when the key is absent; with it,
  /// the key and its parents are made. It fails too when the store is
  /// damaged beyond reading as a whole; such a store is never written.
  ///
  /// A store that another running copy may hold is waited for a few seconds
  /// at most, never for good. When that time passes, this open and every
  /// later one in the process read the key as it is stored without waiting,
  /// and the process never writes the store again: an open with `create`
  /// fails. The store says so once on standard error.
  bool open(const std::string& keyPath, bool create);
  /// A text value: "" when absent or empty; ends at its first zero
  /// character. Fails when the value has another kind.
  bool readText(const std::string& name, std::string& text);
  /// A 32-bit integer value. Fails when absent, longer than four bytes or of
  /// another kind.
  bool readInteger(const std::string& name, std::int32_t& value);
  bool writeText(const std::string& name, const std::string& text);
  bool writeInteger(const std::string& name, std::int32_t value);
  /// Closes the key, storing what was written.
  void close();

  /// Where the store keeps `keyPath`, in words a user can follow.
  static std::string location(const std::string& keyPath);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace platform
