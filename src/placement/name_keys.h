// Same-name keys: the text by which two students count as having the same (or a similar-sounding)
// name, by same-name mode (0..4) and language mode (1..3).
#pragma once

#include <optional>
#include <string>

// The key of a name, not yet cut to the key length; no key for a mode outside 0..4.
std::optional<std::string> BuildNameKey(const std::string& name, int sameNameMode, int languageMode);
