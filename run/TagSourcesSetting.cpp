#include "run/TagSourcesSetting.h"

#include <string>

namespace {

constexpr const char* ValueName = "TagSources";

}  // namespace

TagSources ReadTagSources(platform::SettingsKey& key) {
  std::string text;
  if (!key.readText(ValueName, text)) return DefaultTagSources;
  return TagSourcesFromText(text).value_or(DefaultTagSources);
}

void WriteTagSources(platform::SettingsKey& key, TagSources sources) {
  key.writeText(ValueName, TagSourcesText(sources));
}
