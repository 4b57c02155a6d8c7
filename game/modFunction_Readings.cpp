// The readings of the game's texts.

#include "game/modFunction_Readings.h"

#include "rgn/mod_RGN_UserFunction.h"

#include <utility>

namespace game {
namespace {

// Every word in kanji that the game shows where a screen reader reads it. A longer word comes
// before the words it contains, so that 不正解 is not read as 不 and 正解.
const std::pair<const char16_t*, const char16_t*> Words[] = {
    {u"並忍", u"なみにん"},
    {u"太忍", u"ふとにん"},
    {u"細忍", u"ほそにん"},
    {u"黒忍", u"くろにん"},
    {u"赤忍", u"あかにん"},
    {u"灰忍", u"はいにん"},
    {u"忍者", u"にんじゃ"},
    {u"何人", u"なんにん"},
    {u"人数", u"にんずう"},
    {u"不正解", u"ふせいかい"},
    {u"正解率", u"せいかいりつ"},
    {u"正解", u"せいかい"},
    {u"回答", u"かいとう"},
    {u"未修得", u"みしゅうとく"},
    {u"皆伝", u"かいでん"},
    {u"免許", u"めんきょ"},
    {u"下級", u"げきゅう"},
    {u"中級", u"ちゅうきゅう"},
    {u"上級", u"じょうきゅう"},
    {u"選ぶ", u"えらぶ"},
    {u"惜しい", u"おしい"},
    {u"少し", u"すこし"},
    {u"頑張る", u"がんばる"},
    {u"残り", u"のこり"},
    {u"秒数", u"びょうすう"},
    {u"巻物", u"まきもの"},
    {u"情報", u"じょうほう"},
    {u"終了", u"しゅうりょう"},
    {u"数", u"かず"},
    {u"第", u"だい"},
    {u"問", u"もん"},
    {u"人", u"にん"},
    {u"割", u"わり"},
    {u"秒", u"びょう"},
    {u"列", u"れつ"},
    {u"煙", u"けむり"},
    {u"座", u"ざ"},
    {u"並", u"なみ"},
    {u"太", u"ふと"},
    {u"細", u"ほそ"},
    {u"黒", u"くろ"},
    {u"赤", u"あか"},
    {u"灰", u"はい"},
    {u"下", u"げ"},
    {u"中", u"ちゅう"},
    {u"上", u"じょう"},
    {u"・・・", u"、"},
    {u"　", u" "},
};

} // namespace

QString ReadingOf(const QString& text) {
    QString reading;
    qsizetype at = 0;
    while (at < text.size()) {
        bool replaced = false;
        for (const auto& [word, kana] : Words) {
            const QStringView written(word);
            if (QStringView(text).sliced(at).startsWith(written)) {
                reading += QStringView(kana);
                at += written.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            reading += text[at++];
    }
    return reading;
}

QString FigureText(int kind) {
    static const char16_t* const colours[] = {u"黒", u"赤", u"灰"};
    static const char16_t* const builds[] = {u"並", u"太", u"細"};
    return QString::fromUtf16(colours[rgn::pictures::FigureColour(kind)]) +
           QString::fromUtf16(builds[rgn::pictures::FigureShape(kind)]);
}

QString LineUpReading(const std::array<std::int32_t, LineUpLength>& lineUp) {
    QString reading;
    for (const std::int32_t kind : lineUp) {
        if (!reading.isEmpty())
            reading += QLatin1Char(' ');
        reading += ReadingOf(FigureText(kind));
    }
    return reading;
}

std::int32_t SpeakingTimeMs(const QString& reading) {
    // espeak-ng's Japanese voice at 170 words a minute takes 130 to 153 ms a kana, spaces and
    // pauses included; the role name Orca says first (通知, "notification") takes up to 0.9 s.
    constexpr std::int32_t LeadMs = 1000;
    constexpr std::int32_t PerSoundMs = 160;
    std::int32_t sounds = 0;
    for (const QChar c : reading) {
        const char16_t code = c.unicode();
        const bool kana = code >= 0x3041 && code <= 0x30FF && code != 0x30FB;
        // A number is said in about two kana a digit (10 is "じゅう").
        sounds += kana ? 1 : c.isDigit() ? 2 : 0;
    }
    return LeadMs + sounds * PerSoundMs;
}

} // namespace game
