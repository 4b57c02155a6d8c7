#pragma once
// The text side of the settings file: looking a value up in the bytes of an initialisation file
// and editing those bytes for a write. Nothing here touches the file system, so every rule of
// the format can be exercised on plain strings.
//
// The format, as a person editing the file by hand expects it:
// - Lines end in CR LF, LF or CR alone; a file may mix them.
// - A line whose first non-blank byte is '[' starts a section. Its name runs to the first ']'
//   (or to the end of the line when there is none), without the blanks around it.
// - A line whose first non-blank byte is ';' is a comment.
// - Any other line that holds '=' is a key line: the key is the text before the first '=',
//   the value the text after it, both without surrounding blanks; a value enclosed in a pair
//   of double quotes loses them. Key lines before the first section belong to no section.
// - Blanks are spaces and tabs. Names compare without regard to ASCII letter case.
// - The first section of a name is the one that counts; later sections of the same name are
//   never read or changed. Within it, the first line of a key is the one that counts.
// - Bytes are bytes: no encoding is assumed or checked. Only a UTF-8 byte order mark at the
//   start of the text is passed over, so that the first section is found behind it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace win32::profile {

// Larger files are not taken as settings files; this also bounds what a read keeps in memory.
constexpr std::size_t maximumTextSize = std::size_t(1) << 20;

// Whether the bytes can be a settings file at all: not over the size limit and free of NUL
// bytes (a NUL means a binary file, or a text in a wide encoding that this reader does not
// parse; either way no value in it could be handed back as a C string).
bool isProfileText(std::string_view text);

// Whether section, key and value can be written so that they read back as one entry: no
// line breaks anywhere, no ']' in the section name, and a key that holds no '=' and does not
// begin like a section or a comment line. Blanks around the names do not count.
bool canStore(std::string_view section, std::string_view key, std::string_view value);

// The value stored under key in section, or nothing when the section or the key is missing.
std::optional<std::string> findValue(std::string_view text, std::string_view section,
                                     std::string_view key);

// The text after storing value under key in section. An existing value is replaced where it
// stands; a new key goes after the last key line of its section; a new section goes at the end.
// All other bytes stay as they were, and new lines end the way the file's first line does
// (CR LF when the text has no line break yet). Expects canStore(section, key, value).
std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value);

// The text without the lines of key in section (the first section of that name, as above).
std::string withoutKey(std::string_view text, std::string_view section, std::string_view key);

// The text without every section of that name, from its header to the next section's header.
std::string withoutSection(std::string_view text, std::string_view section);

} // namespace win32::profile
