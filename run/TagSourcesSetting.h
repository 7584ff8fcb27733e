#pragma once

#include "core/TagReader.h"
#include "platform/SettingsKey.h"

/// Which tags name a file, as stored: the text of the choice under
/// ChosenTagSources. Without one, a TagSources text of an earlier version
/// counts, its "1,2" (which those versions wrote as their default) read as
/// today's default "2,1". A text other than "1", "1,2" and "2,1", and one
/// that cannot be read, give the default.
TagSources ReadTagSources(platform::SettingsKey& key);

/// Stores the text of `sources` as the choice; a refused write keeps what was
/// stored.
void WriteTagSources(platform::SettingsKey& key, TagSources sources);
