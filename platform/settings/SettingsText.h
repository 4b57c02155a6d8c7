#pragma once
// The text side of the settings file: looking a value up in the bytes of an initialisation file
// and editing those bytes for a write. Nothing here touches the file system, so every rule of
// the format can be exercised on plain strings.
//
// The format, read the way Windows reads it:
// - Lines end in CR LF, LF or CR alone; a file may mix them.
// - A NUL byte ends the line's content: what follows it up to the line break is not read (a
//   value "Cl" NUL "ear" reads as "Cl"). The next line is read as usual, so a file whose tail
//   was zero-filled by a crash keeps every line before the zeros.
// - A line whose first non-blank byte is '[' and that holds a ']' starts a section; its name
//   is the text between them, without the blanks around it. A '[' without a ']' is no header.
// - A line whose first non-blank byte is ';' is a comment.
// - Any other line that holds '=' is a key line: the key is the text before the first '=',
//   the value the text after it, both without surrounding blanks; a value enclosed in a pair
//   of double or of single quotes loses them. Key lines before the first section belong to no
//   section. Lines without '=' are nobody's value.
// - Blanks are spaces and tabs. Names compare without regard to ASCII letter case.
// - The first section of a name is the one that counts; later sections of the same name are
//   never read or changed. Within it, the first line of a key is the one that counts.
// - Bytes are bytes: no encoding is assumed or checked. Only a UTF-8 byte order mark at the
//   start of the text is passed over, so that the first section is found behind it. (Files in
//   UTF-16 are turned into bytes before they get here.)

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings::text {

// Whether section, key and value can be written so that they read back as one entry: no
// line breaks or NUL bytes anywhere, no ']' in the section name, and a key that holds no '='
// and does not begin like a section or a comment line. Blanks around the names do not count.
bool canStore(std::string_view section, std::string_view key, std::string_view value);

// Whether a value, as a reader gets it, is set: it holds more than blanks. "Level1=" and
// "Level1=\" \"" are entries that nobody filled in. This is the one rule of whether a value
// counts: reading both settings files chooses between them by it, and the engine answers by it.
bool holdsValue(std::string_view value);

// Looks for the values of some keys of one section while the lines of a text are handed to it
// one by one, so that a file can be searched once, without holding it whole.
class ValuesSearch {
public:
    // The names are not copied: they must outlive the search.
    ValuesSearch(std::string_view section, std::vector<std::string_view> keys);

    // The next line, without its line break. Returns false once every answer is known and the
    // rest of the text does not matter.
    bool addLine(std::string_view line);
    // The values found, in the order of the keys; nothing where the section or the key is
    // missing.
    const std::vector<std::optional<std::string>>& results() const { return results_; }

private:
    std::string_view section_;
    std::vector<std::string_view> keys_;
    std::size_t missing_;
    bool firstLine_ = true;
    bool inSection_ = false;
    bool done_ = false;
    std::vector<std::optional<std::string>> results_;
};

// ValuesSearch for one key.
class ValueSearch {
public:
    ValueSearch(std::string_view section, std::string_view key) : search_(section, {key}) {}
    bool addLine(std::string_view line) { return search_.addLine(line); }
    const std::optional<std::string>& result() const { return search_.results().front(); }

private:
    ValuesSearch search_;
};

// One line of a text as a reader that goes through it from the start meets it, with offsets
// into the text, so that a text too large to hold can be edited by copying it around the change.
struct TextLine {
    // The line without its break, or as much of it as was kept (up to a NUL at least).
    std::string_view content;
    std::uint64_t begin = 0;    // offset of its first byte
    std::uint64_t end = 0;      // offset of the end of its content, where its break starts
    std::string_view lineBreak; // "\r\n", "\n", "\r", or nothing on a last line without one
};

// A change of a text: the bytes from begin to end give way to insert.
struct TextEdit {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::string insert;
};

// Finds, while the lines of a text are handed to it, where storing a value under key in section
// changes the text; the rules are those of withValue below.
class EditPlanner {
public:
    // The names are not copied: they must outlive the planner.
    EditPlanner(std::string_view section, std::string_view key);

    void addLine(const TextLine& line);
    // The value the key has now, as a reader gets it.
    std::optional<std::string> currentValue() const;
    // The change that stores value, once every line was added; textSize is the text's length.
    // Expects canStore(section, key, value).
    TextEdit editFor(std::string_view value, std::uint64_t textSize) const;

private:
    std::string_view section_;
    std::string_view key_;
    bool firstLine_ = true;
    bool sectionFound_ = false;
    bool sectionEnded_ = false;
    std::string lineBreak_; // the text's first line break
    bool keyFound_ = false;
    std::uint64_t valueBegin_ = 0; // the key's value as stored, without surrounding blanks
    std::uint64_t valueEnd_ = 0;
    std::string value_;
    std::uint64_t insertAt_ = 0;    // after the section's last key line, or its header
    bool breakBeforeInsert_ = true; // whether a line break ends the text before insertAt_
    bool lfAtInsert_ = false;       // whether the text goes on with a LF at insertAt_
    bool lastLineBroken_ = true;    // whether the text's last line has a break
};

// The value stored under key in section, or nothing when the section or the key is missing.
std::optional<std::string> findValue(std::string_view text, std::string_view section,
                                     std::string_view key);

// The text after storing value under key in section. An existing value is replaced where it
// stands; a new key goes after the last key line of its section; a new section goes at the end.
// All other bytes stay as they were, and new lines end the way the file's first line does
// (CR LF when the text has no line break yet). A value that would lose its surrounding blanks
// or quotes when read is written inside double quotes, so that it reads back as given.
// Expects canStore(section, key, value).
std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value);

// The text without the lines of key in section (the first section of that name, as above).
std::string withoutKey(std::string_view text, std::string_view section, std::string_view key);

// The text without every section of that name, from its header to the next section's header.
std::string withoutSection(std::string_view text, std::string_view section);

} // namespace settings::text
