#pragma once
// How the game's texts are spoken. Debian's voice (espeak-ng) says every kanji as "Chinese
// letter", so each text the game shows reaches a screen reader as its reading in kana, while the
// screen keeps the text as it is written.

#include "game/modFunction.h"

#include <QString>

#include <array>
#include <cstdint>

namespace game {

// The text written in kana: each word in kanji is replaced by its reading, longest word first;
// kana, digits, Latin letters and spaces stay. The ideographic space becomes a plain one and the
// ellipsis of dots, which the voice spells out letter by letter, a pause.
QString ReadingOf(const QString& text);

// A figure kind in the words the questions use: its colour and its build ("赤太": a red, stout
// one; 赤忍 and 太忍 are asked for).
QString FigureText(int kind);
// The line-up as one text, left to right: each figure's reading, a space between them.
QString LineUpReading(const std::array<std::int32_t, LineUpLength>& lineUp);

// About how long Orca and Debian's voice at their default rate take to say a reading: a lead
// for the notification's start and its role name, and each kana or digit's share. Measured
// against espeak-ng's Japanese voice at speech-dispatcher's normal rate, it errs long.
std::int32_t SpeakingTimeMs(const QString& reading);

} // namespace game
