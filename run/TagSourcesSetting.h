#pragma once

#include "core/TagReader.h"
#include "platform/SettingsKey.h"

/// The stored TagSources value, a text. One that cannot be read, and a text
/// other than "1", "1,2" and "2,1" (an absent value reads as empty), give the
/// default "1,2".
TagSources ReadTagSources(platform::SettingsKey& key);

/// Stores the text of `sources`; a refused write keeps what was stored.
void WriteTagSources(platform::SettingsKey& key, TagSources sources);
