// The texts the player reads or hears, and how numbers are written into them.

#include "game/modFunction_Texts.h"

#include "game/modFunction.h"

#include "platform/forms/Product.h"

namespace game {

// Callers get a fresh QString by value. The switch has no default on purpose of completeness
// checking: with one, a compiler could no longer point out an enumerator that lacks its text.
QString TextOf(Text text) {
    switch (text) {
    case Text::FigureName:
        return QStringLiteral("忍者");
    case Text::LineUpName:
        return QStringLiteral("忍者の列");
    case Text::ScrollName:
        return QStringLiteral("巻物");
    case Text::CountdownName:
        return QStringLiteral("残り秒数");
    case Text::SmokeName:
        return QStringLiteral("煙");
    case Text::AnswerListName:
        return QStringLiteral("回答（人数）");
    case Text::WaitingLine:
        return QStringLiteral(" ・・・");
    case Text::AnswerPrompt:
        return QStringLiteral(" 回答　　　　　　　人");
    case Text::RightAnswerLine:
        return QStringLiteral("  正解　");
    case Text::LevelRequest:
        return QStringLiteral("レベルを選ぶでござる。");
    case Text::CertificatesMenu:
        return QStringLiteral("免許");
    case Text::AboutMenuItem:
        return QStringLiteral("バージョン情報");
    case Text::ExitMenuItem:
        return QStringLiteral("終了");
    case Text::AboutBoxCaption:
        return QStringLiteral("バージョン情報");
    case Text::IconName:
        return QStringLiteral("ZIVO のアイコン");
    case Text::MakerName:
        return QStringLiteral("ころりん座");
    case Text::OkButton:
        return QStringLiteral("OK");
    // Count is listed only to keep the switch complete; it falls out to the empty string below, as
    // would a number cast from outside the enumeration.
    case Text::Count:
        break;
    }
    return QString();
}

// The minus sign takes the place of the leading space, so 7 gives " 7" and -3 gives "-3". Texts
// built with this function therefore need no space of their own before the number.
QString NumberText(std::int32_t value) {
    const QString digits = QString::number(value);
    return value >= 0 ? QStringLiteral(" ") + digits : digits;
}

// The range test comes before the array is indexed, so a level outside 0 to Levels - 1 gives an
// empty caption. The array must hold at least Levels entries, in the order of the levels.
QString LevelButtonCaption(int level) {
    static const char16_t* const captions[] = {u"下", u"中", u"上"};
    return level >= 0 && level < Levels ? QString::fromUtf16(captions[level]) : QString();
}

QString LevelDescription(int level) {
    static const char16_t* const descriptions[] = {u"やさしい", u"ふつう", u"むずかしい"};
    return level >= 0 && level < Levels ? QString::fromUtf16(descriptions[level]) : QString();
}

// The number goes in without NumberText's space: 3 gives "残り3秒".
QString CountdownReading(std::int32_t secondsLeft) {
    return QStringLiteral("残り%1秒").arg(secondsLeft);
}

// Number 3 gives " 第 3 問"; the space before the digit comes from NumberText, the one after it from
// the last literal.
QString QuestionNumberLine(std::int32_t number) {
    return QStringLiteral(" 第") + NumberText(number) + QStringLiteral(" 問");
}

// A right count of 7 gives " 不正解（ 7人）".
QString WrongAnswerLine(std::int32_t rightCount) {
    return QStringLiteral(" 不正解（") + NumberText(rightCount) + QStringLiteral("人）");
}

QString RateLine(std::int32_t rate) {
    return QStringLiteral(" 正解率：") + NumberText(rate) + QStringLiteral("割");
}

// Kinds 0 to 2 ask by build (ordinary, stout, slim) and 3 to 5 by colour (black, red, grey).
// Another kind gives an empty text, so a new kind needs its case here.
QString QuestionText(int questionKind) {
    switch (questionKind) {
    case 0:
        return QStringLiteral("並忍の数は何人？");
    case 1:
        return QStringLiteral("太忍の数は何人？");
    case 2:
        return QStringLiteral("細忍の数は何人？");
    case 3:
        return QStringLiteral("黒忍の数は何人？");
    case 4:
        return QStringLiteral("赤忍の数は何人？");
    case 5:
        return QStringLiteral("灰忍の数は何人？");
    default:
        return QString();
    }
}

// The tests run from the highest rate down and the first that holds decides, so their order
// matters: 10 and more, exactly 9, then 5 to 8. A rate of 7 fails the first two and stops at the
// third; 4 falls through to the last line.
QString VerdictText(int rate) {
    if (rate >= 10)
        return QStringLiteral("おめでとう｡免許皆伝でござる｡");
    if (rate == 9)
        return QStringLiteral("惜しいでござる｡");
    if (rate >= 5)
        return QStringLiteral("なかなかでござるな。");
    return QStringLiteral("もう少し頑張るでござる｡");
}

// The grade and the state are joined without a space: level 1 gives "中級免許皆伝" when earned and
// "中級免許未修得" when not. A level out of range gives an empty text whatever earned says.
QString CertificateCaption(int level, bool earned) {
    static const char16_t* const grades[] = {u"下級", u"中級", u"上級"};
    if (level < 0 || level >= Levels)
        return QString();
    return QString::fromUtf16(grades[level]) +
           (earned ? QStringLiteral("免許皆伝") : QStringLiteral("免許未修得"));
}

QString VersionLine() {
    return QStringLiteral("Version ") + QString::fromLatin1(forms::Product::LongVersion);
}

// Screen readers read a dialog's own labels only when they are sentences; the box's maker and
// version are read as its description instead.
QString AboutBoxDescription() {
    return TextOf(Text::MakerName) + QLatin1Char(' ') + VersionLine();
}

// The lock is named too: should its owner be something this game cannot see to be gone, the
// player still has a way to start.
QString AlreadyRunningMessage(const QString& lockFile) {
    // The path is joined with + rather than put in through arg, so a percent sign in it stays as
    // it is.
    return QStringLiteral("ZIVO はもう起動しています。\n起動していないなら、ファイル ") + lockFile +
           QStringLiteral(" を削除してから起動してください。");
}

QString RunningElsewhereMessage(const QString& machine, const QString& lockFile) {
    return QStringLiteral("ZIVO は別のコンピューター ") + machine +
           QStringLiteral(" で起動しています。\nそちらで終わっているなら、ファイル ") + lockFile +
           QStringLiteral(" を削除してから起動してください。");
}

// The refusal stands in the middle of a sentence, after は and before the full stop written here,
// which is why RefusalText's phrases end without one.
QString CertificateElsewhereMessage(const QString& file, const QString& refusal,
                                    const QString& storedIn) {
    return QStringLiteral("設定ファイル ") + file + QStringLiteral(" は") + refusal +
           QStringLiteral("。\nそのまま残し、免許は ") + storedIn +
           QStringLiteral(" に記録しました。");
}

QString CertificateNotStoredMessage() {
    return QStringLiteral("免許を記録できませんでした。次に起動したときには未修得です。");
}

// The line brings its own line break in front, so lines can be appended straight to
// CertificateNotStoredMessage, one after another.
QString CertificateRefusedLine(const QString& file, const QString& refusal) {
    return QStringLiteral("\n") + file + QStringLiteral("：") + refusal;
}

// The phrase is chosen first and the reason added after it, so an error without a case would leave
// only the bracketed reason. FileReadOnly with the reason "x" gives "読み取り専用のファイルです（x）"; an empty
// reason leaves out the brackets too.
QString RefusalText(rgn::IniWriteError error, const QString& reason) {
    QString text;
    switch (error) {
    case rgn::IniWriteError::FileNotReadable:
        text = QStringLiteral("読み取れないファイルです");
        break;
    case rgn::IniWriteError::FileReadOnly:
        text = QStringLiteral("読み取り専用のファイルです");
        break;
    case rgn::IniWriteError::CannotReplaceFile:
        text = QStringLiteral("書き込めません");
        break;
    case rgn::IniWriteError::InvalidEntry:
        text = QStringLiteral("記録できない値です");
        break;
    }
    if (!reason.isEmpty())
        text += QStringLiteral("（") + reason + QStringLiteral("）");
    return text;
}

// Not a text the player sees: the certificate's key in the settings file.
QString CertificateKey(int level) {
    // Levels count from 0 in the code and from 1 in the file, so level 0 is stored under "Level1".
    // With another format, certificates already stored would no longer be found under their keys.
    return QStringLiteral("Level%1").arg(level + 1);
}

// Only the characters matter to the font check, so the texts are joined without separators and
// repeats do no harm. A new function that makes a text must be called here, or its characters go
// unchecked.
QString TextsShown() {
    QString texts;
    // Walks the enumeration by number, which works while its values run from 0 without gaps and
    // Count stays last.
    for (int text = 0; text < int(Text::Count); ++text)
        texts += TextOf(Text(text));
    for (int level = 0; level < Levels; ++level)
        texts += LevelButtonCaption(level) + LevelDescription(level) +
                 CertificateCaption(level, false) + CertificateCaption(level, true);
    // Both ends are included, since the countdown can read 0 as well as CountdownStart.
    for (std::int32_t seconds = 0; seconds <= CountdownStart; ++seconds)
        texts += CountdownReading(seconds);
    for (std::int32_t number = 1; number <= QuestionsPerGame; ++number)
        texts += QuestionNumberLine(number);
    for (int kind = 0; kind < QuestionKinds; ++kind)
        texts += QuestionText(kind);
    // The answer list's entries, and the right count a wrong answer is told.
    for (std::int32_t count = 0; count <= LineUpLength; ++count)
        texts += NumberText(count) + WrongAnswerLine(count);
    // Every rate in tenths.
    for (std::int32_t rate = 0; rate <= 10; ++rate)
        texts += RateLine(rate) + VerdictText(rate);
    texts += VersionLine() + AboutBoxDescription();

    // The messages without the names of files and machines, which are the system's, as is the
    // reason that stands between the brackets.
    texts += AlreadyRunningMessage({}) + RunningElsewhereMessage({}, {}) +
             CertificateElsewhereMessage({}, {}, {}) + CertificateNotStoredMessage() +
             CertificateRefusedLine({}, {});
    // The errors are listed by hand, so a new one has to be added here as well as in RefusalText.
    // The reason must not be empty, or the brackets would be missing from the checked characters.
    for (const rgn::IniWriteError error :
         {rgn::IniWriteError::FileNotReadable, rgn::IniWriteError::FileReadOnly,
          rgn::IniWriteError::CannotReplaceFile, rgn::IniWriteError::InvalidEntry})
        texts += RefusalText(error, QStringLiteral("reason"));
    return texts;
}

} // namespace game
