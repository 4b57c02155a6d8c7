// The game's global state.

#include "game/modFunction.h"

namespace game {

QString GameState;
QString GameLevel;
std::int32_t QuestionNo = 0;
std::int32_t RightAnswers = 0;
std::int32_t Countdown = 0;
std::int32_t QuestionKind = 0;
std::int32_t AnswerCount = 0;
std::array<std::int32_t, LineUpLength> LineUp{};
std::int32_t FigureHeight = 0;
std::int32_t SlotWidth = 0;
std::int32_t LineUpX = 0;
std::int32_t LineUpY = 0;
QString MessageText;

} // namespace game
