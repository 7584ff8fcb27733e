#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

/// A settings home of its own: XDG_CONFIG_HOME points into a fresh folder for
/// the test and is put back afterwards.
class SettingsKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_oldXdg = old;
    setenv("XDG_CONFIG_HOME", m_home.path().c_str(), 1);
  }
  void TearDown() override {
    if (m_oldXdg)
      setenv("XDG_CONFIG_HOME", m_oldXdg->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }

  std::string folder() const { return m_home / "Orvanta"; }
  std::string storePath() const { return folder() + "/Config.reg"; }

  /// Puts `text` in place as the store file.
  void writeStore(const std::string& text) const {
    std::filesystem::create_directories(folder());
    testing_support::writeFile(storePath(), text);
  }
  std::string store() const { return testing_support::readFile(storePath()); }

  testing_support::TempDir m_home;

 private:
  std::optional<std::string> m_oldXdg;
};

inline constexpr const char* Key = "Software\\Orvanta\\Config";

/// A store file holding the key with `values`, one line each.
inline std::string storeWith(const std::string& values) {
  return "Windows Registry Editor Version 5.00\n\n"
         "[HKEY_CURRENT_USER\\Software\\Orvanta\\Config]\n" +
         values + "\n";
}
