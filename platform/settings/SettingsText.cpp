/*
 * Reads and edits settings text by cutting it into lines and letting one function, interpret,
 * decide what each line means, so that searches and edits agree on the format. The search and the
 * planner take lines strictly in order from the first, and carry their place in the text as flags
 * between calls. The planner only gathers offsets; the edit is built afterwards, and the caller
 * splices it into the text. Names and values travel as views into the text handed in, and offsets
 * are computed from those views, so that text must stay in place meanwhile.
 */
#include "platform/settings/SettingsText.h"

namespace settings::text {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

// The result is always a part of the same buffer, even when nothing but blanks was given: then it
// is an empty view at their end. Callers subtract data pointers to get offsets, so returning a
// fresh empty view here would break them.
std::string_view trimmed(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin]))
        ++begin;
    std::size_t end = text.size();
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Only A to Z change, independent of the locale; bytes of other characters must match exactly.
char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool sameName(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (lowered(left[i]) != lowered(right[i]))
            return false;
    }
    return true;
}

// A value as a reader hands it out: one pair of enclosing quotes removed.
std::string_view unquoted(std::string_view value) {
    // The size check keeps a lone quote from counting as both ends of a pair. Only one layer goes:
    // ""a"" becomes "a" with its inner quotes.
    if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

enum class LineKind { Other, Section, Key };

// What one line means. Blank lines, comments, lines without '=' and broken headers are all of
// kind Other: nothing reads them and edits leave them alone. name and value point into the
// line; value is as stored, without surrounding blanks but with its quotes.
struct Meaning {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

// content is the line without its line break (and without the byte order mark on the first).
Meaning interpret(std::string_view content) {
    // This cut comes first, so that a ']' or '=' behind a NUL cannot turn the line into a header
    // or a key line.
    content = content.substr(0, content.find('\0'));
    std::size_t first = 0;
    while (first < content.size() && isBlank(content[first]))
        ++first;
    if (first == content.size() || content[first] == ';')
        return {};
    if (content[first] == '[') {
        // The first ']' closes the name and the rest of the line is ignored: "[a]b]" is section
        // "a".
        const std::size_t close = content.find(']', first + 1);
        if (close == std::string_view::npos)
            return {};
        return {LineKind::Section, trimmed(content.substr(first + 1, close - first - 1)), {}};
    }
    // Later '=' signs belong to the value: "Path=a=b" is key "Path" with value "a=b". A line that
    // begins with '=' has an empty key name.
    const std::size_t equals = content.find('=', first);
    if (equals == std::string_view::npos)
        return {};
    return {LineKind::Key, trimmed(content.substr(first, equals - first)),
            trimmed(content.substr(equals + 1))};
}

std::string_view withoutByteOrderMark(std::string_view firstLine) {
    return firstLine.starts_with(byteOrderMark) ? firstLine.substr(byteOrderMark.size())
                                                : firstLine;
}

// One line of the text, as offsets into it.
struct Line {
    std::size_t begin = 0; // first byte of the line
    std::size_t end = 0;   // end of its content, where its line break starts
    std::size_t next = 0;  // start of the following line (the end of the text for the last one)
    LineKind kind = LineKind::Other;
    std::string_view name;      // section or key name, without surrounding blanks
    std::size_t valueBegin = 0; // key lines: the value as stored, without surrounding blanks
    std::size_t valueEnd = 0;
};

// Walks the text line by line without copying it.
class LineScanner {
public:
    explicit LineScanner(std::string_view text) : text_(text) {}

    bool next(Line& line) {
        if (position_ >= text_.size())
            return false;
        const std::size_t begin = position_;
        std::size_t end = begin;
        while (end < text_.size() && !isLineBreak(text_[end]))
            ++end;
        // CR LF counts as one break: in "a\r\nb" the first line has begin 0, end 1 and next 3. A
        // break at the very end of the text does not produce a further empty line.
        std::size_t next = end;
        if (next < text_.size()) {
            ++next;
            if (text_[end] == '\r' && next < text_.size() && text_[next] == '\n')
                ++next;
        }
        position_ = next;
        std::string_view content = text_.substr(begin, end - begin);
        // The mark is hidden from interpret only; begin stays 0, so the offsets still count its
        // bytes and copying by them keeps it.
        if (begin == 0)
            content = withoutByteOrderMark(content);
        const Meaning meaning = interpret(content);
        line = Line{begin, end, next, meaning.kind, meaning.name, 0, 0};
        // Other kinds of line carry no value view, so there is no pointer to measure from. An
        // empty value still has a place: for "k=" at offset 5 both offsets are 7.
        if (meaning.kind == LineKind::Key) {
            line.valueBegin = std::size_t(meaning.value.data() - text_.data());
            line.valueEnd = line.valueBegin + meaning.value.size();
        }
        return true;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// The value as it must stand in the file to read back as given: in double quotes when a reader
// would otherwise take its surrounding blanks or an enclosing pair of quotes away.
std::string storedForm(std::string_view value) {
    const bool losesBlanks = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    // A value that already has enclosing quotes gets a second pair, since reading removes just
    // one: 'x' is stored as "'x'" and comes back as 'x'. A lone quote is stored as it is.
    if (losesBlanks || unquoted(value).size() != value.size())
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

} // namespace

bool canStore(std::string_view section, std::string_view key, std::string_view value) {
    // The length is given because a view made from the bare literal would end before the NUL.
    constexpr std::string_view unreadable("\r\n\0", 3);
    for (const std::string_view text : {section, key, value})
        if (text.find_first_of(unreadable) != std::string_view::npos)
            return false;
    if (section.find(']') != std::string_view::npos)
        return false;
    key = trimmed(key);
    if (key.find('=') != std::string_view::npos)
        return false;
    // An empty key passes, since "=value" reads back as a key line with an empty name. A leading
    // '[' is refused even without a ']', because interpret would then take the line for nothing at
    // all.
    return key.empty() || (key.front() != '[' && key.front() != ';');
}

bool holdsValue(std::string_view value) {
    for (const char c : value)
        if (!isBlank(c))
            return true;
    return false;
}

ValuesSearch::ValuesSearch(std::string_view section, std::vector<std::string_view> keys)
    : section_(trimmed(section)), keys_(std::move(keys)), missing_(keys_.size()),
      results_(keys_.size()) {
    for (std::string_view& key : keys_)
        key = trimmed(key);
}

bool ValuesSearch::addLine(std::string_view line) {
    if (done_)
        return false;
    if (firstLine_) {
        line = withoutByteOrderMark(line);
        firstLine_ = false;
    }
    const Meaning meaning = interpret(line);
    // Any header met while inside the section ends the search, even one that repeats its name.
    // Keys without an answer by then stay without one.
    if (meaning.kind == LineKind::Section) {
        // Only the first section of the name counts.
        done_ = inSection_;
        inSection_ = sameName(meaning.name, section_);
    } else if (inSection_ && meaning.kind == LineKind::Key) {
        // The loop goes on after a match, so a name asked for twice gets its value in both places.
        // A filled result is not overwritten, which makes the first line of a key win and keeps
        // missing_ counting down once per key.
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (!results_[i] && sameName(meaning.name, keys_[i])) {
                results_[i] = std::string(unquoted(meaning.value));
                done_ = --missing_ == 0;
            }
        }
    }
    return !done_;
}

EditPlanner::EditPlanner(std::string_view section, std::string_view key)
    : section_(trimmed(section)), key_(trimmed(key)) {}

void EditPlanner::addLine(const TextLine& line) {
    std::string_view content = line.content;
    if (firstLine_) {
        content = withoutByteOrderMark(content);
        lineBreak_ = line.lineBreak.empty() ? "\r\n" : std::string(line.lineBreak);
        firstLine_ = false;
    }
    lastLineBroken_ = !line.lineBreak.empty();
    // Runs before the line is interpreted, while insertAt_ still points behind the previous key
    // line or header. In "[s]\rk=1\n\n" insertAt_ is 8 and the empty line at 8 ends in LF, so the
    // flag is set; a new line ending in CR would otherwise merge with that LF.
    if (sectionFound_ && !sectionEnded_ && line.begin == insertAt_)
        lfAtInsert_ = line.end == line.begin && line.lineBreak == "\n";
    if (sectionEnded_)
        return;
    const Meaning meaning = interpret(content);
    const auto endOfLine = [&] {
        insertAt_ = line.end + line.lineBreak.size();
        breakBeforeInsert_ = !line.lineBreak.empty();
        lfAtInsert_ = false;
    };
    if (meaning.kind == LineKind::Section) {
        if (sectionFound_) {
            sectionEnded_ = true;
        } else if (sameName(meaning.name, section_)) {
            sectionFound_ = true;
            endOfLine();
        }
    } else if (sectionFound_ && meaning.kind == LineKind::Key) {
        // Each key line moves the insertion point, whatever its name, while comments and blank
        // lines do not. A new key therefore lands above those that trail the section.
        endOfLine();
        if (!keyFound_ && sameName(meaning.name, key_)) {
            keyFound_ = true;
            // The distance within the line is added to the line's own offset: "k = v" starting at
            // 5 has its value from 9 to 10. This needs content to start at the line's first byte.
            valueBegin_ = line.begin + std::uint64_t(meaning.value.data() - line.content.data());
            valueEnd_ = valueBegin_ + meaning.value.size();
            value_ = std::string(unquoted(meaning.value));
        }
    }
}

std::optional<std::string> EditPlanner::currentValue() const {
    if (!keyFound_)
        return std::nullopt;
    return value_;
}

TextEdit EditPlanner::editFor(std::string_view value, std::uint64_t textSize) const {
    const std::string stored = storedForm(value);
    // Only the stored value with its quotes gives way; the blanks around it remain, so "k = 'old'"
    // becomes "k = new".
    if (keyFound_)
        return {valueBegin_, valueEnd_, stored};

    // firstLine_ is still set when no line was ever added, and lineBreak_ is then empty.
    const std::string_view lineBreak = firstLine_ ? std::string_view("\r\n") : lineBreak_;
    const std::uint64_t position = sectionFound_ ? insertAt_ : textSize;
    const bool breakBefore = sectionFound_ ? breakBeforeInsert_ : lastLineBroken_;
    std::string lines;
    // A last line without a break must be closed first, or the new text would run on from it.
    // Storing k=2 in section b of "[a]\nx=1" inserts "\n[b]\nk=2\n" at 7.
    if (position > 0 && !breakBefore)
        lines.append(lineBreak);
    if (!sectionFound_)
        lines.append("[").append(section_).append("]").append(lineBreak);
    lines.append(key_).append("=").append(stored).append(lineBreak);
    // A lone CR followed by the LF that begins an empty line would read as one CR LF break and
    // swallow that line.
    if (lineBreak == "\r" && sectionFound_ && lfAtInsert_)
        lines.push_back('\n');
    return {position, position, lines};
}

std::optional<std::string> findValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
    ValueSearch search(section, key);
    LineScanner scanner(text);
    Line line;
    // The first line is passed with its byte order mark, which addLine removes itself. The loop
    // ends early once the search has its answer.
    while (scanner.next(line) && search.addLine(text.substr(line.begin, line.end - line.begin))) {
    }
    return search.result();
}

std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
    EditPlanner planner(section, key);
    LineScanner scanner(text);
    Line line;
    while (scanner.next(line))
        planner.addLine({text.substr(line.begin, line.end - line.begin), line.begin, line.end,
                         text.substr(line.end, line.next - line.end)});
    const TextEdit edit = planner.editFor(value, text.size());
    // For a new key or section begin equals end, so nothing is dropped between the two copied
    // parts.
    std::string result(text.substr(0, std::size_t(edit.begin)));
    result.append(edit.insert);
    result.append(text.substr(std::size_t(edit.end)));
    return result;
}

std::string withoutKey(std::string_view text, std::string_view section, std::string_view key) {
    section = trimmed(section);
    key = trimmed(key);
    std::string result;
    LineScanner scanner(text);
    Line line;
    bool inSection = false;
    bool sectionSeen = false;
    while (scanner.next(line)) {
        if (line.kind == LineKind::Section) {
            inSection = !sectionSeen && sameName(line.name, section);
            // Once the section was seen, a later one of the same name is copied untouched. Within
            // the first, repeated lines of the key all go; otherwise the next one would become its
            // value.
            sectionSeen = sectionSeen || inSection;
        } else if (inSection && line.kind == LineKind::Key && sameName(line.name, key)) {
            continue;
        }
        result.append(text.substr(line.begin, line.next - line.begin));
    }
    return result;
}

std::string withoutSection(std::string_view text, std::string_view section) {
    section = trimmed(section);
    std::string result;
    LineScanner scanner(text);
    Line line;
    bool inSection = false;
    while (scanner.next(line)) {
        // Unlike withoutKey, this matches every header: with only the first section removed, a
        // later one of the same name would start to count. Lines before the first header are kept.
        if (line.kind == LineKind::Section)
            inSection = sameName(line.name, section);
        if (!inSection)
            result.append(text.substr(line.begin, line.next - line.begin));
    }
    return result;
}

} // namespace settings::text
