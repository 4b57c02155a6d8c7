/*
 * Checks the settings text functions against each other on arbitrary bytes. CheckInput splits the
 * input into a text, section, key and value, notes what four probes read from the text, then
 * stores and removes the entry and looks again. The edited entry must read back or be gone, and
 * the other probes must read as before. The result is empty when all holds, otherwise a message
 * with the input in printable form.
 */
#include "tests/fuzz/SettingsTextCheck.h"

#include "platform/settings/SettingsText.h"

#include <array>
#include <optional>
#include <string_view>

namespace settings_text_fuzz {
namespace {

using settings::text::findValue;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Compares names without outer spaces and tabs and without regard to ASCII case, so " Clear"
// equals "CLEAR". Bytes outside A to Z must match exactly.
bool sameName(std::string_view left, std::string_view right) {
    left = trimmed(left);
    right = trimmed(right);
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        if (lower(left[i]) != lower(right[i]))
            return false;
    }
    return true;
}

std::string shown(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The backslash is escaped too, so an escape in a message cannot be confused with the same
        // characters in the input.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(c);
        } else {
            constexpr char digits[] = "0123456789ABCDEF";
            out += "\\x";
            // The cast keeps bytes above 0x7F from giving a negative index: 0xE9 picks digits 14
            // and 9, written \xE9.
            out.push_back(digits[(unsigned char)c >> 4]);
            out.push_back(digits[(unsigned char)c & 15]);
        }
    }
    return out;
}

// Keeps an empty value, shown as a pair of quotes, apart from a missing one.
std::string shownValue(const std::optional<std::string>& value) {
    return value ? '"' + shown(*value) + '"' : std::string("<missing>");
}

// The search that reads files: lines handed over one by one, split at every CR and LF.
std::optional<std::string> findLineByLine(std::string_view text, std::string_view section,
                                          std::string_view key) {
    settings::text::ValueSearch search(section, key);
    std::size_t start = 0;
    for (;;) {
        const std::size_t lineBreak = text.find_first_of("\r\n", start);
        // CR and LF each end a line, so "a\r\nb" is handed over as "a", an empty line and "b". On
        // the last line lineBreak is npos and substr stops at the end of the text.
        const std::string_view line = text.substr(start, lineBreak - start);
        if (!search.addLine(line) || lineBreak == std::string_view::npos)
            break;
        start = lineBreak + 1;
    }
    return search.result();
}

// The names are views, so the input they point into must outlive the probe.
struct Probe {
    std::string_view section;
    std::string_view key;
    std::optional<std::string> before; // its value in the input's text
};

// Entries looked up before and after an edit: the edited one, others of its section and of its
// name, and the game's own.
std::array<Probe, 4> probes(std::string_view section, std::string_view key) {
    return {Probe{section, key, {}}, Probe{section, "Level1", {}}, Probe{"Clear", key, {}},
            Probe{"Clear", "Level1", {}}};
}

} // namespace

std::string CheckInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::array<std::string_view, 4> parts{};
    std::size_t start = 0;
    // The last part takes the whole rest, further separators included, and parts not reached stay
    // empty: "A\x01B" gives text A, section B and an empty key and value. Setting start past the
    // input's size ends the loop.
    for (std::size_t part = 0; part < parts.size() && start <= input.size(); ++part) {
        const std::size_t end = part + 1 < parts.size() ? input.find('\x01', start) : input.npos;
        parts[part] = input.substr(start, end == input.npos ? input.npos : end - start);
        start = end == input.npos ? input.size() + 1 : end + 1;
    }
    const std::string_view text = parts[0];
    const std::string_view section = parts[1];
    const std::string_view key = parts[2];
    const std::string_view value = parts[3];
    const std::string where = " in \"" + shown(text) + "\" for [" + shown(section) + "] " +
                              shown(key) + "=" + shown(value);

    std::array<Probe, 4> entries = probes(section, key);
    for (Probe& probe : entries) {
        probe.before = findValue(text, probe.section, probe.key);
        if (findLineByLine(text, probe.section, probe.key) != probe.before)
            return "the line-by-line search disagrees for [" + shown(probe.section) + "] " +
                   shown(probe.key) + where;
    }
    // A probe may name the edited entry in other letters and is then expected to change. With
    // section "clear" and key "level1" all four probes do.
    const auto isTheEdited = [&](const Probe& probe) {
        return sameName(probe.section, section) && sameName(probe.key, key);
    };

    if (settings::text::canStore(section, key, value)) {
        const std::string stored = settings::text::withValue(text, section, key, value);
        const std::optional<std::string> readBack = findValue(stored, section, key);
        // A missing entry differs even from an empty value, so storing an empty value must still
        // leave an entry that reads back.
        if (readBack != std::string(value))
            return "the stored value reads back as " + shownValue(readBack) + where + " -> \"" +
                   shown(stored) + '"';
        for (const Probe& probe : entries) {
            if (!isTheEdited(probe) && findValue(stored, probe.section, probe.key) != probe.before)
                return "storing changed [" + shown(probe.section) + "] " + shown(probe.key) +
                       where + " -> \"" + shown(stored) + '"';
        }
    }

    // Works on the original text, not the stored one, and runs even when canStore refused the
    // value.
    const std::string removed = settings::text::withoutKey(text, section, key);
    // Fails also if another entry of the same name comes to light once the first is gone.
    if (findValue(removed, section, key))
        return "a removed key still reads" + where;
    for (const Probe& probe : entries) {
        if (!isTheEdited(probe) && findValue(removed, probe.section, probe.key) != probe.before)
            return "removing changed [" + shown(probe.section) + "] " + shown(probe.key) + where;
    }
    return {};
}

} // namespace settings_text_fuzz
