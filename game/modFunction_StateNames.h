#pragma once
// The states of the game's loop, by the texts GameState holds.

#include <QString>

#include <array>

namespace game::states {

// Making the standing windows for the level choice.
inline const QString Minit = QStringLiteral("minit");
// Waiting for a level.
inline const QString Select = QStringLiteral("select");
// The chosen level's scroll, after the figure vanishes in smoke.
inline const QString Mstart = QStringLiteral("mstart");
// One question's line-up.
inline const QString Init = QStringLiteral("init");
// The countdown, with the question.
inline const QString Game = QStringLiteral("game");
// Waiting for the answer.
inline const QString Kaitou = QStringLiteral("kaitou");
// Judging the answer while the line-up stands again.
inline const QString Check = QStringLiteral("check");
// The rate and the verdict.
inline const QString Over = QStringLiteral("over");

// Every state, in the order of a game.
inline const std::array<QString, 8> All{Minit, Select, Mstart, Init, Game, Kaitou, Check, Over};

} // namespace game::states
