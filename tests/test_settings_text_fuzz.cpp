// The settings text layer against many random files, names and values, drawn from pieces that
// matter to the format (brackets, equals signs, quotes, blanks, every kind of line break, NUL
// bytes, a byte order mark) so that odd combinations come up often. Seeded, so a failure
// repeats; the seed of the failing input is in the message.
#include "tests/fuzz/SettingsTextCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

const std::array pieces{"["sv,     "]"sv,           "="sv,
                        ";"sv,     "\""sv,          "'"sv,
                        "\r"sv,    "\n"sv,          "\r\n"sv,
                        "\0"sv,    " "sv,           "\t"sv,
                        "Clear"sv, "clear"sv,       "CLEAR"sv,
                        "A"sv,     "Level1"sv,      "LEVEL1"sv,
                        "B"sv,     "x"sv,           "\xEF\xBB\xBF"sv,
                        "\xFF"sv,  "[Clear]\r\n"sv, "Level1=Clear\n"sv};

std::string randomPart(std::minstd_rand& generator, int maximumPieces) {
    std::uniform_int_distribution<int> count(0, maximumPieces);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::string part;
    for (int i = count(generator); i > 0; --i)
        part.append(pieces[piece(generator)]);
    return part;
}

TEST(SettingsTextFuzz, StoredValuesReadBackAndNothingElseChanges) {
    constexpr int inputs = 200000;
    for (int seed = 0; seed < inputs; ++seed) {
        std::minstd_rand generator{unsigned(seed) + 1};
        std::string input = randomPart(generator, 24);
        for (const int maximumPieces : {3, 3, 4}) {
            input.push_back('\x01');
            input += randomPart(generator, maximumPieces);
        }
        const std::string failure = settings_text_fuzz::CheckInput(
            reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        ASSERT_TRUE(failure.empty()) << "seed " << seed << ": " << failure;
    }
}

} // namespace
