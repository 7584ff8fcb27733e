// The settings store on Windows: a key of the user's registry hive, for
// example HKEY_CURRENT_USER\Software\Orvanta\Config. Names and texts are
// UTF-8 inside the program and UTF-16 in the registry.

#include <windows.h>

#include <vector>

#include "platform/SettingsKey.h"
#include "platform/Win32Io.h"

namespace platform {

using win32::widen;

struct SettingsKey::State {
  HKEY key = nullptr;
  ~State() {
    if (key != nullptr) RegCloseKey(key);
  }

  /// The kind and the raw bytes of a value; false when it is absent or
  /// cannot be read.
  bool query(const std::string& name, DWORD& type, std::vector<BYTE>& data) const {
    const std::wstring wide = widen(name);
    for (;;) {
      DWORD size = static_cast<DWORD>(data.size());
      const LSTATUS status = RegQueryValueExW(key, wide.c_str(), nullptr, &type,
                                              data.empty() ? nullptr : data.data(), &size);
      if (status == ERROR_SUCCESS && (!data.empty() || size == 0)) {
        data.resize(size);
        return true;
      }
      if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return false;
      // The value may grow between two calls; ask again with its new size.
      data.resize(size);
    }
  }
};

SettingsKey::SettingsKey() = default;

SettingsKey::~SettingsKey() { close(); }

bool SettingsKey::open(const std::string& keyPath, bool create) {
  close();
  auto state = std::make_unique<State>();
  const std::wstring path = widen(keyPath);
  const REGSAM access = KEY_READ | KEY_WRITE;
  const LSTATUS status =
      create ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               access, nullptr, &state->key, nullptr)
             : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &state->key);
  if (status != ERROR_SUCCESS) return false;
  m_state = std::move(state);
  return true;
}

bool SettingsKey::readText(const std::string& name, std::string& text) {
  if (!m_state) return false;
  text.clear();
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  // Absent or of zero length, whatever its kind: the empty text.
  if (!m_state->query(name, type, data) || data.empty()) return true;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  // An expandable text is taken as stored, without expanding it.
  std::wstring wide(data.size() / sizeof(wchar_t), L'\0');
  std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(wide.size() * sizeof(wchar_t)),
            reinterpret_cast<BYTE*>(wide.data()));
  text = win32::narrow(wide.substr(0, wide.find(L'\0')));
  return true;
}

bool SettingsKey::readInteger(const std::string& name, std::int32_t& value) {
  if (!m_state) return false;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  // An integer without bytes holds no number: its fallback applies.
  if (!m_state->query(name, type, data) || type != REG_DWORD || data.empty() || data.size() > 4)
    return false;
  std::uint32_t bits = 0;
  for (std::size_t i = data.size(); i-- > 0;) bits = bits << 8 | data[i];
  value = static_cast<std::int32_t>(bits);
  return true;
}

bool SettingsKey::writeText(const std::string& name, const std::string& text) {
  if (!m_state) return false;
  // The characters of the text and no terminating zero. The system adds a
  // zero to a text whose next character in memory is one, so a non-zero
  // character stands behind it.
  std::wstring data = widen(text);
  const DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  data += L'.';
  return RegSetValueExW(m_state->key, widen(name).c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(data.data()), size) == ERROR_SUCCESS;
}

bool SettingsKey::writeInteger(const std::string& name, std::int32_t value) {
  if (!m_state) return false;
  const DWORD bits = static_cast<DWORD>(value);
  return RegSetValueExW(m_state->key, widen(name).c_str(), 0, REG_DWORD,
                        reinterpret_cast<const BYTE*>(&bits), sizeof bits) == ERROR_SUCCESS;
}

// Closing does not flush the hive; the registry writes it in its own time.
void SettingsKey::close() { m_state.reset(); }

std::string SettingsKey::location(const std::string& keyPath) {
  return "HKEY_CURRENT_USER\\" + keyPath;
}

}  // namespace platform
