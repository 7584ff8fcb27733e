#include "run/TagSourcesSetting.h"

#include <string>

namespace {

/// The choice made with the window's control or orvanta-cli --save.
constexpr const char* ChosenName = "ChosenTagSources";
/// Where earlier versions kept the order. No control offered it, so its "1,2"
/// is the default they wrote themselves, not a choice.
constexpr const char* EarlierName = "TagSources";

}  // namespace

TagSources ReadTagSources(platform::SettingsKey& key) {
  std::string text;
  if (key.readText(ChosenName, text))
    if (const std::optional<TagSources> chosen = TagSourcesFromText(text)) return *chosen;
  if (!key.readText(EarlierName, text)) return DefaultTagSources;
  const std::optional<TagSources> earlier = TagSourcesFromText(text);
  if (!earlier || *earlier == TagSources::BlockThenID3v2) return DefaultTagSources;
  return *earlier;
}

void WriteTagSources(platform::SettingsKey& key, TagSources sources) {
  key.writeText(ChosenName, TagSourcesText(sources));
}
