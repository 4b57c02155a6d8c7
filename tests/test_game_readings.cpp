// How the game's texts are spoken: each text's reading in kana, and what Debian's voice
// (espeak-ng's Japanese voice) makes of it. A kanji reaches the voice as "Chinese letter", so
// texts that differ only in their kanji used to sound the same.

#include "game/modFunction.h"
#include "game/modFunction_Readings.h"
#include "game/modFunction_Texts.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

bool holdsKanji(const QString& text) {
    for (const QChar c : text)
        if (c.script() == QChar::Script_Han)
            return true;
    return false;
}

// Every text a screen reader is told, with each value the game gives it.
std::vector<QString> spokenTexts() {
    using game::Text;
    std::vector<QString> texts;
    for (const Text text :
         {Text::FigureName, Text::LineUpName, Text::ScrollName, Text::CountdownName,
          Text::SmokeName, Text::AnswerListName, Text::WaitingLine, Text::AnswerPrompt,
          Text::RightAnswerLine, Text::LevelRequest, Text::CertificatesMenu, Text::AboutMenuItem,
          Text::ExitMenuItem, Text::AboutBoxCaption, Text::IconName, Text::MakerName})
        texts.push_back(game::TextOf(text));
    for (int level = 0; level < game::Levels; ++level)
        texts.insert(texts.end(), {game::LevelButtonCaption(level), game::LevelDescription(level),
                                   game::CertificateCaption(level, false),
                                   game::CertificateCaption(level, true)});
    for (int seconds = 0; seconds <= game::CountdownStart; ++seconds)
        texts.push_back(game::CountdownReading(seconds));
    for (int number = 1; number <= game::QuestionsPerGame; ++number)
        texts.push_back(game::QuestionNumberLine(number));
    for (int kind = 0; kind < game::QuestionKinds; ++kind)
        texts.push_back(game::QuestionText(kind));
    for (int count = 0; count <= game::LineUpLength; ++count)
        texts.insert(texts.end(), {game::NumberText(count), game::WrongAnswerLine(count)});
    for (int rate = 0; rate <= 10; ++rate)
        texts.insert(texts.end(), {game::RateLine(rate), game::VerdictText(rate)});
    for (int kind = 0; kind < 9; ++kind)
        texts.push_back(game::FigureText(kind));
    texts.push_back(game::AboutBoxDescription());
    return texts;
}

TEST(Readings, NoSpokenTextKeepsAKanji) {
    for (const QString& text : spokenTexts())
        EXPECT_FALSE(holdsKanji(game::ReadingOf(text)))
            << text.toStdString() << " -> " << game::ReadingOf(text).toStdString();
}

struct ReadingRow {
    const char* name;
    QString text;
    QString reading;
};
void PrintTo(const ReadingRow& row, std::ostream* out) {
    *out << row.name;
}

class ReadingTable : public testing::TestWithParam<ReadingRow> {};

TEST_P(ReadingTable, ReadsAsWritten) {
    EXPECT_EQ(game::ReadingOf(GetParam().text), GetParam().reading);
}

// The longer word wins over the words inside it (不正解 over 正解, 何人 over 人), and numbers,
// spaces and punctuation stay where they stand.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadingTable,
    testing::Values(
        ReadingRow{"Request", game::TextOf(game::Text::LevelRequest), "レベルをえらぶでござる。"},
        ReadingRow{"Waiting", game::TextOf(game::Text::WaitingLine), " 、"},
        ReadingRow{"Number", game::QuestionNumberLine(10), " だい 10 もん"},
        ReadingRow{"RedQuestion", game::QuestionText(4), "あかにんのかずはなんにん？"},
        ReadingRow{"StoutQuestion", game::QuestionText(1), "ふとにんのかずはなんにん？"},
        ReadingRow{"Prompt", game::TextOf(game::Text::AnswerPrompt), " かいとう       にん"},
        ReadingRow{"Right", game::TextOf(game::Text::RightAnswerLine), "  せいかい "},
        ReadingRow{"Wrong", game::WrongAnswerLine(3), " ふせいかい（ 3にん）"},
        ReadingRow{"Rate", game::RateLine(10), " せいかいりつ： 10わり"},
        ReadingRow{"Perfect", game::VerdictText(10), "おめでとう｡めんきょかいでんでござる｡"},
        ReadingRow{"Close", game::VerdictText(9), "おしいでござる｡"},
        ReadingRow{"Low", game::VerdictText(0), "もうすこしがんばるでござる｡"},
        ReadingRow{"Easy", game::LevelButtonCaption(0), "げ"},
        ReadingRow{"Medium", game::LevelButtonCaption(1), "ちゅう"},
        ReadingRow{"Hard", game::LevelButtonCaption(2), "じょう"},
        ReadingRow{"NotEarned", game::CertificateCaption(2, false),
                   "じょうきゅうめんきょみしゅうとく"},
        ReadingRow{"Earned", game::CertificateCaption(2, true), "じょうきゅうめんきょかいでん"},
        ReadingRow{"Countdown", game::CountdownReading(5), "のこり5びょう"},
        ReadingRow{"LineUpName", game::TextOf(game::Text::LineUpName), "にんじゃのれつ"},
        ReadingRow{"AnswerList", game::TextOf(game::Text::AnswerListName), "かいとう（にんずう）"},
        ReadingRow{"RedStout", game::FigureText(4), "あかふと"},
        ReadingRow{"GreySlim", game::FigureText(8), "はいほそ"},
        ReadingRow{"Maker", game::AboutBoxDescription(), "ころりんざ Version 1.0.0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Readings, ALineUpIsItsFiguresLeftToRight) {
    const std::array<std::int32_t, game::LineUpLength> lineUp = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0};
    EXPECT_EQ(game::LineUpReading(lineUp), QStringLiteral("くろなみ あかなみ はいなみ くろふと "
                                                          "あかふと はいふと くろほそ あかほそ "
                                                          "はいほそ くろなみ"));
}

// What espeak-ng's Japanese voice makes of a reading, in its phoneme notation.
QString phonemes(const QString& reading) {
    QProcess voice;
    voice.start(QStringLiteral("espeak-ng"), {"-v", "ja", "-q", "-x", reading});
    voice.waitForFinished(10000);
    return QString::fromUtf8(voice.readAllStandardOutput()).simplified();
}

// How long the voice at speech-dispatcher's normal rate (170 words a minute) speaks.
int spokenMs(const QString& reading) {
    QProcess voice;
    voice.start(QStringLiteral("espeak-ng"), {"-v", "ja", "-s", "170", "--stdout", reading});
    voice.waitForFinished(10000);
    // 16-bit samples at 22050 Hz after a 44-byte header.
    return int((voice.readAllStandardOutput().size() - 44) * 1000 / (22050 * 2));
}

class Voice : public testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
            GTEST_SKIP() << "espeak-ng is not installed";
    }
};

// What the voice says of a sign it has no Japanese word for: a kanji is "Chinese letter", an
// unknown sign "Japanese letter", both said in English.
bool spellsASign(const QString& sound) {
    return sound.contains(QStringLiteral("tS'aIni:z")) ||
           sound.contains(QStringLiteral("dZ'ap@ni:z"));
}

// Texts that mean different things sound different, and no text is said as the names of its
// signs.
TEST_F(Voice, TextsThatMeanDifferentThingsSoundDifferent) {
    struct Group {
        const char* name;
        std::vector<QString> texts;
    };
    std::vector<Group> groups = {{"questions", {}},
                                 {"levels", {}},
                                 {"certificates", {}},
                                 {"figures", {}},
                                 {"judgements", {}}};
    for (int kind = 0; kind < game::QuestionKinds; ++kind)
        groups[0].texts.push_back(game::QuestionText(kind));
    for (int level = 0; level < game::Levels; ++level) {
        groups[1].texts.push_back(game::LevelButtonCaption(level));
        groups[2].texts.push_back(game::CertificateCaption(level, false));
        groups[2].texts.push_back(game::CertificateCaption(level, true));
    }
    for (int kind = 0; kind < 9; ++kind)
        groups[3].texts.push_back(game::FigureText(kind));
    groups[4].texts.push_back(game::TextOf(game::Text::RightAnswerLine));
    for (int count = 1; count <= game::LineUpLength; ++count)
        groups[4].texts.push_back(game::WrongAnswerLine(count));

    for (const Group& group : groups) {
        std::map<QString, QString> heard; // phonemes -> text
        for (const QString& text : group.texts) {
            const QString sound = phonemes(game::ReadingOf(text));
            EXPECT_FALSE(sound.isEmpty()) << text.toStdString();
            EXPECT_FALSE(spellsASign(sound))
                << group.name << ": " << text.toStdString() << " -> " << sound.toStdString();
            const auto [same, added] = heard.emplace(sound, text);
            EXPECT_TRUE(added) << group.name << ": " << text.toStdString() << " sounds as "
                               << same->second.toStdString() << ": " << sound.toStdString();
        }
    }
    for (const QString& text : spokenTexts())
        EXPECT_FALSE(spellsASign(phonemes(game::ReadingOf(text)))) << text.toStdString();
}

// The game waits while a screen reader says the line-up and the question: the wait it reckons
// covers what the voice takes, with Orca's role name before it (up to 0.9 s).
TEST_F(Voice, TheReckonedSpeakingTimeCoversTheVoice) {
    constexpr int RoleNameMs = 900;
    const std::array<std::int32_t, game::LineUpLength> longest = {6, 6, 6, 6, 6, 6, 6, 6, 6, 6};
    std::vector<QString> readings = {game::LineUpReading(longest)};
    for (int kind = 0; kind < game::QuestionKinds; ++kind)
        readings.push_back(game::ReadingOf(game::QuestionText(kind)));
    for (const QString& reading : readings) {
        const int spoken = spokenMs(reading) + RoleNameMs;
        EXPECT_GE(game::SpeakingTimeMs(reading), spoken) << reading.toStdString();
        // And not much more: a listener waits for nothing.
        EXPECT_LE(game::SpeakingTimeMs(reading), spoken * 3 / 2) << reading.toStdString();
    }
}

} // namespace
