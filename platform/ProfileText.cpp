#include "platform/ProfileText.h"

namespace win32::profile {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin]))
        ++begin;
    std::size_t end = text.size();
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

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

enum class LineKind { Other, Section, Key };

// One line of the text, as offsets into it. Blank lines, comments and lines without '=' are
// all of kind Other: nothing reads them and edits leave them alone.
struct Line {
    std::size_t begin = 0; // first byte of the line
    std::size_t end = 0;   // end of its content, where its line break starts
    std::size_t next = 0;  // start of the following line (the end of the text for the last one)
    LineKind kind = LineKind::Other;
    std::string_view name;      // section or key name, without surrounding blanks
    std::size_t valueBegin = 0; // key lines: the value as stored, without surrounding blanks
    std::size_t valueEnd = 0;
};

// contentBegin is where the line's text starts: past the byte order mark on the first line.
Line classify(std::string_view text, std::size_t begin, std::size_t contentBegin, std::size_t end,
              std::size_t next) {
    Line line;
    line.begin = begin;
    line.end = end;
    line.next = next;
    const std::string_view content = text.substr(contentBegin, end - contentBegin);
    std::size_t first = 0;
    while (first < content.size() && isBlank(content[first]))
        ++first;
    if (first == content.size() || content[first] == ';')
        return line;
    if (content[first] == '[') {
        std::size_t close = content.find(']', first + 1);
        if (close == std::string_view::npos)
            close = content.size();
        line.kind = LineKind::Section;
        line.name = trimmed(content.substr(first + 1, close - first - 1));
        return line;
    }
    const std::size_t equals = content.find('=', first);
    if (equals == std::string_view::npos)
        return line;
    line.kind = LineKind::Key;
    line.name = trimmed(content.substr(first, equals - first));
    std::size_t valueBegin = equals + 1;
    while (valueBegin < content.size() && isBlank(content[valueBegin]))
        ++valueBegin;
    std::size_t valueEnd = content.size();
    while (valueEnd > valueBegin && isBlank(content[valueEnd - 1]))
        --valueEnd;
    line.valueBegin = contentBegin + valueBegin;
    line.valueEnd = contentBegin + valueEnd;
    return line;
}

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
        std::size_t next = end;
        if (next < text_.size()) {
            ++next;
            if (text_[end] == '\r' && next < text_.size() && text_[next] == '\n')
                ++next;
        }
        position_ = next;
        // Editors that save UTF-8 may put a byte order mark before the first section.
        constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
        const std::size_t contentBegin =
            begin == 0 && text_.substr(0, end).starts_with(byteOrderMark) ? byteOrderMark.size()
                                                                          : begin;
        line = classify(text_, begin, contentBegin, end, next);
        return true;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// Where a write lands in the first section of a name.
struct Placement {
    bool sectionFound = false;
    std::optional<Line> key; // the first line of the key
    Line lastKeyLine;        // the last key line of the section, or its header when it has none
};

Placement place(std::string_view text, std::string_view section, std::string_view key) {
    Placement placement;
    LineScanner scanner(text);
    Line line;
    while (scanner.next(line)) {
        if (line.kind == LineKind::Section) {
            if (placement.sectionFound)
                break;
            if (sameName(line.name, section)) {
                placement.sectionFound = true;
                placement.lastKeyLine = line;
            }
        } else if (placement.sectionFound && line.kind == LineKind::Key) {
            placement.lastKeyLine = line;
            if (!placement.key && sameName(line.name, key))
                placement.key = line;
        }
    }
    return placement;
}

std::string_view lineBreakOf(std::string_view text) {
    const std::size_t first = text.find_first_of("\r\n");
    if (first == std::string_view::npos)
        return "\r\n";
    if (text[first] == '\n')
        return "\n";
    if (first + 1 < text.size() && text[first + 1] == '\n')
        return "\r\n";
    return "\r";
}

// Inserts whole lines at the start of a line (or at the end of the text), giving the last line
// of the text its line break first when it has none.
std::string insertedLines(std::string_view text, std::size_t position, std::string_view lines,
                          std::string_view lineBreak) {
    std::string result(text.substr(0, position));
    if (position > 0 && !isLineBreak(text[position - 1]))
        result.append(lineBreak);
    result.append(lines);
    // A lone CR followed by the LF that begins an empty line would read as one CR LF break and
    // swallow that line.
    if (lineBreak == "\r" && position < text.size() && text[position] == '\n')
        result.push_back('\n');
    result.append(text.substr(position));
    return result;
}

} // namespace

bool isProfileText(std::string_view text) {
    return text.size() <= maximumTextSize && text.find('\0') == std::string_view::npos;
}

bool canStore(std::string_view section, std::string_view key, std::string_view value) {
    constexpr std::string_view breaks = "\r\n";
    if (section.find_first_of(breaks) != std::string_view::npos ||
        key.find_first_of(breaks) != std::string_view::npos ||
        value.find_first_of(breaks) != std::string_view::npos)
        return false;
    if (section.find(']') != std::string_view::npos)
        return false;
    key = trimmed(key);
    if (key.find('=') != std::string_view::npos)
        return false;
    return key.empty() || (key.front() != '[' && key.front() != ';');
}

std::optional<std::string> findValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
    section = trimmed(section);
    key = trimmed(key);
    LineScanner scanner(text);
    Line line;
    bool inSection = false;
    while (scanner.next(line)) {
        if (line.kind == LineKind::Section) {
            if (inSection)
                return std::nullopt;
            inSection = sameName(line.name, section);
        } else if (inSection && line.kind == LineKind::Key && sameName(line.name, key)) {
            std::string_view value = text.substr(line.valueBegin, line.valueEnd - line.valueBegin);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
    }
    return std::nullopt;
}

std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
    section = trimmed(section);
    key = trimmed(key);
    const Placement placement = place(text, section, key);
    if (placement.key) {
        std::string result(text.substr(0, placement.key->valueBegin));
        result.append(value);
        result.append(text.substr(placement.key->valueEnd));
        return result;
    }

    const std::string_view lineBreak = lineBreakOf(text);
    std::string lines;
    if (!placement.sectionFound) {
        lines.append("[").append(section).append("]").append(lineBreak);
    }
    lines.append(key).append("=").append(value).append(lineBreak);
    const std::size_t position = placement.sectionFound ? placement.lastKeyLine.next : text.size();
    return insertedLines(text, position, lines, lineBreak);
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
        if (line.kind == LineKind::Section)
            inSection = sameName(line.name, section);
        if (!inSection)
            result.append(text.substr(line.begin, line.next - line.begin));
    }
    return result;
}

} // namespace win32::profile
