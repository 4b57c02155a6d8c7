// The game's global state.

#include "game/modFunction.h"

namespace game {

// Every value starts as ResetGlobals leaves it.
QString GameState;
// The texts start out empty by construction and the numbers as zero because they have static
// storage, so the starting values hold before any code runs.
QString GameLevel;
std::int32_t QuestionNo;
std::int32_t RightAnswers;
std::int32_t Countdown;
std::int32_t QuestionKind;
std::int32_t AnswerCount;
std::array<std::int32_t, LineUpLength> LineUp;
std::int32_t FigureHeight;
std::int32_t SlotWidth;
std::int32_t LineUpX;
std::int32_t LineUpY;
QString MessageText;

// Plain digits, without NumberText's leading space: level 2 gives "2".
QString LevelText(int level) {
    return QString::number(level);
}

// A global added to this file must be reset here as well, or its old value outlives the reset.
void ResetGlobals() {
    GameState.clear();
    GameLevel.clear();
    QuestionNo = 0;
    RightAnswers = 0;
    Countdown = 0;
    QuestionKind = 0;
    AnswerCount = 0;
    LineUp.fill(0);
    FigureHeight = 0;
    SlotWidth = 0;
    LineUpX = 0;
    LineUpY = 0;
    MessageText.clear();
    ForgetPlaces();
}

} // namespace game
