#pragma once
// Every text the player reads or hears: the windows' and controls' captions, the text line's and
// the balloon's texts, the menu's items, the About box, the message boxes, and what a screen
// reader says of each window and control. The rest of the game takes its texts from here, so
// that TextsShown, which the start-up font check is given, can hold all of them.

#include "rgn/mod_RGN_UserFunction.h"

#include <QString>

#include <cstdint>

namespace game {

// The texts that never change. TextsShown gives every one of them to the font check by itself,
// and the compiler asks for the text of a new one.
enum class Text {
    // What a screen reader calls the windows and the figure's two readings.
    FigureName,
    LineUpName,
    ScrollName,
    CountdownName,
    SmokeName,
    // The scroll's answer list, and the text line while a game starts, when the answer is asked
    // for, and after a right answer.
    AnswerListName,
    WaitingLine,
    AnswerPrompt,
    RightAnswerLine,
    // The balloon's request for a level.
    LevelRequest,
    // The pop-up menu.
    CertificatesMenu,
    AboutMenuItem,
    ExitMenuItem,
    // The About box.
    AboutBoxCaption,
    IconName,
    MakerName,
    OkButton,
    // Not a text: how many there are.
    Count
};
QString TextOf(Text text);

// A number as the game writes it into texts: one leading space for 0 and more (" 0", " 10").
QString NumberText(std::int32_t value);

// The scroll's level buttons (0 下, 1 中, 2 上), and how a screen reader describes them.
QString LevelButtonCaption(int level);
QString LevelDescription(int level);
// The countdown digit's reading.
QString CountdownReading(std::int32_t secondsLeft);
// The text line: the question's number (from 1), the judgement of a wrong answer with the right
// count, and the rate in tenths.
QString QuestionNumberLine(std::int32_t number);
QString WrongAnswerLine(std::int32_t rightCount);
QString RateLine(std::int32_t rate);
// The question of a kind, and the verdict of a rate, both in the balloon.
QString QuestionText(int questionKind);
QString VerdictText(int rate);
// A level's item in the certificates' menu.
QString CertificateCaption(int level, bool earned);
// The About box's version line, and what a screen reader is told of the box when it opens.
QString VersionLine();
QString AboutBoxDescription();

// What the player is told about the settings file: another game holds it (on this machine, or
// on another one), a certificate went elsewhere than the file beside the program, or could not
// be stored. File and machine names come from the system and go in as they are.
QString AlreadyRunningMessage(const QString& lockFile);
QString RunningElsewhereMessage(const QString& machine, const QString& lockFile);
QString CertificateElsewhereMessage(const QString& file, const QString& refusal,
                                    const QString& storedIn);
QString CertificateNotStoredMessage();
// One line of CertificateNotStoredMessage for each file that refused it.
QString CertificateRefusedLine(const QString& file, const QString& refusal);
// Why a file refused a certificate; the system's own reason, when it gives one, in brackets.
QString RefusalText(rgn::IniWriteError error, const QString& reason);

// Every text the game shows, run together: the start-up font check looks for their characters.
// A text made from others is there with each value the game gives it.
QString TextsShown();

} // namespace game
