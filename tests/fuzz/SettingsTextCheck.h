#pragma once
// One round of checks of the settings text layer on an arbitrary input, shared by the seeded
// random driver that CI runs and by the libFuzzer entry point.
//
// The input is the file's text, the section, the key and the value, separated by 0x01 bytes
// (missing parts are empty). The checks: a stored value reads back as given, every other entry
// reads as before, a removed key reads as missing, and the line-by-line search that reads
// files agrees with the search over the whole text.

#include <cstddef>
#include <cstdint>
#include <string>

namespace settings_text_fuzz {

// An empty text when every check held, else what went wrong.
std::string CheckInput(const std::uint8_t* data, std::size_t size);

} // namespace settings_text_fuzz
