#pragma once
// The Counting game: its global state, Main and the state loop, the line-up, the questions and
// the scoring, and the smoke effects. Its texts are in modFunction_Texts.h.

#include "game/modFunction_StateNames.h"
#include "game/modFunction_Texts.h"

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/forms/Screen.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace game {

constexpr int QuestionsPerGame = 10;
constexpr int LineUpLength = 10;
constexpr int Levels = 3;
// Three questions ask for a body shape, three for a colour.
constexpr int QuestionKinds = 6;
// The countdown of a question starts here and shows each second's value as a digit.
constexpr int CountdownStart = 5;

extern QString GameState;
extern QString GameLevel;
extern std::int32_t QuestionNo;
extern std::int32_t RightAnswers;
extern std::int32_t Countdown;
extern std::int32_t QuestionKind;
extern std::int32_t AnswerCount;
extern std::array<std::int32_t, LineUpLength> LineUp;
extern std::int32_t FigureHeight;
extern std::int32_t SlotWidth;
extern std::int32_t LineUpX;
extern std::int32_t LineUpY;
extern QString MessageText;

// Puts every global back to its start value and forgets where the standing windows were placed:
// the state of a process that has not yet started the game.
void ResetGlobals();

// A second game on the same settings file says so and ends the process with status 1, before
// any window is made.
void EnsureOnlyGame();
// Tells the player when a certificate could not be stored, or went elsewhere than the file
// beside the program because that file cannot be read.
void TellAboutCertificateWrite(const rgn::IniWrite& write);

// The program: start-up, then the loop, which never returns.
[[noreturn]] void Main();
// Start-up steps: certificate captions, the first state, the answer list, the random seed.
void StartUp();
// One pass of the loop: the work of the present state.
void RunOnePass();

// Line-up, questions and scoring.
void BuildLineUp();
// The whole line-up of this question again, on its places now, on a fresh stage.
void PlaceLineUpAgain();
// Tells the line-up, as one text, to a screen reader's user; while a screen reader runs, the
// countdown waits until it has been said.
void TellLineUp();
void PickQuestion();
void ShowQuestion();
void CheckAnswer();
// The rate in tenths: one per right answer.
std::int32_t Rate();
// Shows the rate on the panel.
void ShowRate();
// The verdict into MessageText, and a perfect game's certificate.
void GiveVerdict();

// Certificates: the captions of the menu from the settings files, read once at the start, and
// the certificate of GameLevel for a perfect game.
void ReadCertificates();
void AwardCertificate();

// Places of the windows, measured from the primary screen's top-left corner.
// The centring rule: (screen width - window width) rounded, halved with the remainder dropped.
float CentredLeft(float windowWidth);
// The line-up's layout values from the figure's size and the present screen, which the line-up
// of a question keeps to its end.
void ComputeLineUpPlaces(float figureWidth, float figureHeight);
// While it lasts, the screen measures as it did when the line-up's places were computed: the
// digit and the smoke of a question stand by its line-up, however the desktop has changed.
[[nodiscard]] forms::Screen::AreaHold OnLineUpScreen();
// Where the line-up's screen is no longer on a monitor (it shrank or was unplugged): the
// line-up's places on the present primary screen, which the rest of the question keeps.
// Whether they moved. Not while a hold stands.
bool MoveLineUpPlacesIfItsScreenWent();
// The figure on the taskbar, centred, overlapping its top edge by one pixel row.
void PlaceFigure();
// The figure, and the panel above the digit's place above the figure.
void PlaceStandingWindows();
// The countdown digit just above the line-up, on the line-up's screen.
void PlaceDigit();
// When the screen has changed since the standing windows were placed: the panel, and in
// "select" the figure and its balloon, move to their places on the present screen; once the
// line-up is built, it and the digit move when its screen went away.
void FollowScreen();
// Forgets the screen the standing windows were placed for.
void ForgetPlaces();

// Smoke effects.
void ShowSmokePuff();
void ShowRowSmoke();

// A uniform random number in [0, 1).
double Rnd();
void SeedRandomFromClock();
// Tests replace the random source; an empty function restores the generator.
void SetRandomSource(std::function<double()> source);

// The certificate's key in the settings file, for a level.
QString CertificateKey(int level);
// The level as GameLevel holds it: "0", "1" or "2".
QString LevelText(int level);

} // namespace game
