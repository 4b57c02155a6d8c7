// Main and the state loop. Event handlers only write GameState and GameLevel; all game work
// happens here, paced by the states' own waits.

#include "game/frmCount.h"
#include "game/frmMain.h"
#include "game/frmMaki.h"
#include "game/frmMenu.h"
#include "game/frmTalk.h"
#include "game/modFunction.h"
#include "game/modFunction_Readings.h"

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/forms/Accessibility.h"
#include "platform/forms/Events.h"
#include "platform/forms/KeyboardFocus.h"
#include "platform/forms/Reading.h"
#include "platform/forms/ScreenReader.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace game {

using rgn::MakeRGNStage;
using rgn::MakeRGNTalkWindow;
using rgn::MakeRGNWindow;
using rgn::WaitMs;
namespace pictures = rgn::pictures;

static_assert(CountdownStart <= pictures::HighestCountdownDigit, "every value has its digit");

namespace {

template <typename F> F& window() {
    return forms::Load<F>();
}

template <typename F> void unloadIfLoaded() {
    if (forms::IsLoaded<F>())
        forms::Load<F>().Unload();
}

void setLevelButtonsVisible(bool visible) {
    frmMaki& panel = window<frmMaki>();
    panel.Command1->setVisible(visible);
    panel.Command2->setVisible(visible);
    panel.Command3->setVisible(visible);
}

void speak(const QString& text) {
    frmMain& figure = window<frmMain>();
    MakeRGNTalkWindow(window<frmTalk>(), text, figure.Left() + figure.Width(), figure.Top(), 0);
}

// What of the question is still being said when the countdown goes on: a listener must have
// heard it before the answer is asked for.
std::int32_t questionStillSpokenMs = 0;

// The countdown digit shows the value. A screen reader reads the first value when the digit
// appears and the last second again: every value would hold the question up, since each new
// text is said after the ones before it. While a screen reader runs the digit is not read at
// all: the waits are stretched for the question instead.
void showDigit(std::int32_t value) {
    frmCount& digit = window<frmCount>();
    MakeRGNWindow(pictures::CountdownDigit(value), digit, true);
    digit.SetAccessibleText(CountdownReading(value));
    if (value == 1 && !forms::ScreenReaderRunning())
        forms::Announce(digit);
}

void StateMinit() {
    MakeRGNWindow(pictures::StandingFigure, window<frmMain>(), true);
    MakeRGNWindow(pictures::StartScroll, window<frmMaki>(), true);
    MakeRGNWindow(pictures::CountdownDigit(0), window<frmCount>(), true);

    frmMain& figure = window<frmMain>();
    ComputeLineUpPlaces(figure.Width(), figure.Height());
    PlaceStandingWindows();
    frmMaki& panel = window<frmMaki>();

    setLevelButtonsVisible(true);
    panel.Label1->setVisible(false);
    panel.Combo1->setVisible(false);
    panel.Label1->setText(TextOf(Text::WaitingLine));

    figure.SetAccessibleText(TextOf(Text::FigureName));
    figure.SetAccessibleParts({});
    figure.Show();
    panel.Show();
    panel.Command1->setFocus(Qt::OtherFocusReason);
    panel.TakeFocusAtStart();
    speak(TextOf(Text::LevelRequest));
    // Showing the balloon processes events: a level chosen meanwhile has moved the game on.
    if (GameState == states::Minit)
        GameState = states::Select;
}

void StateSelect() {
    WaitMs(100);
}

void StateMstart() {
    unloadIfLoaded<frmTalk>();
    frmMaki& panel = window<frmMaki>();
    setLevelButtonsVisible(false);
    panel.Label1->setVisible(true);

    window<frmMain>().Hide();
    ShowSmokePuff();

    for (int level = 0; level < Levels; ++level)
        if (GameLevel == LevelText(level))
            MakeRGNWindow(pictures::Scroll(level), panel, true);

    RightAnswers = 0;
    QuestionNo = 0;
    WaitMs(1000);
    panel.SelectAnswer(0);
    GameState = states::Init;
}

void StateInit() {
    // The screen may have changed since "minit": this question's line-up stands on the present one.
    ComputeLineUpPlaces(float(SlotWidth), float(FigureHeight));
    forms::ShowText(*window<frmMaki>().Label1, QuestionNumberLine(QuestionNo + 1));
    MakeRGNStage(window<frmMain>(), 1);
    window<frmMain>().SetAccessibleText(TextOf(Text::LineUpName));
    window<frmMain>().SetVisible(true);
    BuildLineUp();
    PickQuestion();
    // The digit comes where the line-up stands, also when its screen went during the last step.
    if (MoveLineUpPlacesIfItsScreenWent())
        PlaceLineUpAgain();
    TellLineUp();

    frmCount& digit = window<frmCount>();
    digit.SetAccessibleRole(forms::ScreenReaderRunning() ? forms::AccessibleRole::Picture
                                                         : forms::AccessibleRole::Text);
    showDigit(CountdownStart);
    PlaceDigit();
    digit.Show();
    Countdown = CountdownStart;
    GameState = states::Game;
    // The digit is mapped at the next processing of events. It is read when it appears, so it
    // has to appear before a question asked at once: read after the question, it would cut it
    // short.
    forms::DoEvents();
}

bool questionDue() {
    const int level = GameLevel.toInt();
    return (Countdown == 5 && level == 0) || (Countdown == 3 && level == 1) ||
           (Countdown == 1 && level == 2);
}

void StateGame() {
    if (Countdown == 0) {
        window<frmMain>().Hide();
        ShowRowSmoke();
        unloadIfLoaded<frmCount>();
        frmMaki& panel = window<frmMaki>();
        forms::ShowText(*panel.Label1, TextOf(Text::AnswerPrompt));
        panel.Combo1->setVisible(true);
        panel.Combo1->setFocus(Qt::OtherFocusReason);
        GameState = states::Kaitou;
        return;
    }
    if (questionDue()) {
        ShowQuestion();
        questionStillSpokenMs =
            forms::ScreenReaderRunning() ? SpeakingTimeMs(ReadingOf(MessageText)) : 0;
    }
    // The last second lasts until the question has been said.
    const std::int32_t wait = Countdown == 1 ? std::max(1000, questionStillSpokenMs) : 1000;
    WaitMs(wait);
    questionStillSpokenMs -= wait;
    forms::DoEvents();
    Countdown = Countdown - 1;
    showDigit(Countdown);
}

void StateKaitou() {
    WaitMs(100);
}

void StateCheck() {
    frmMaki& panel = window<frmMaki>();
    panel.Combo1->setVisible(false);
    CheckAnswer();
    window<frmMain>().SetVisible(true);
    WaitMs(2000);
    window<frmMain>().Hide();
    ShowRowSmoke();
    QuestionNo = QuestionNo + 1;
    panel.SelectAnswer(0);
    GameState = QuestionNo < QuestionsPerGame ? states::Init : states::Over;
}

void StateOver() {
    ShowRate();
    WaitMs(1000);
    MakeRGNWindow(pictures::StandingFigure, window<frmMain>(), true);
    window<frmMain>().SetAccessibleText(TextOf(Text::FigureName));
    window<frmMain>().SetAccessibleParts({});
    PlaceFigure();
    window<frmMain>().SetVisible(true);
    GiveVerdict();
    speak(MessageText);
    forms::DoEvents();
    WaitMs(2000);
    unloadIfLoaded<frmTalk>();
    GameState = states::Minit;
}

} // namespace

void StartUp() {
    forms::SetReadingRule(&ReadingOf);
    // A screen reader started now has missed what the game shows: the balloon's request, say.
    forms::WhenScreenReaderStarts(&forms::AnnounceShownNotices);
    ReadCertificates();
    GameState = states::Minit;
    QComboBox* answers = window<frmMaki>().Combo1;
    // Every count of figures a line-up can have.
    for (int entry = 0; entry <= LineUpLength; ++entry)
        answers->addItem(NumberText(entry));
    // Adding to an empty list selects its first entry; the list starts with none chosen.
    answers->setCurrentIndex(-1);
    forms::SetKeyboardHome(&window<frmMaki>());
    SeedRandomFromClock();
}

void RunOnePass() {
    FollowScreen();
    if (GameState == states::Minit)
        StateMinit();
    else if (GameState == states::Select)
        StateSelect();
    else if (GameState == states::Mstart)
        StateMstart();
    else if (GameState == states::Init)
        StateInit();
    else if (GameState == states::Game)
        StateGame();
    else if (GameState == states::Kaitou)
        StateKaitou();
    else if (GameState == states::Check)
        StateCheck();
    else if (GameState == states::Over)
        StateOver();
}

void Main() {
    EnsureOnlyGame();
    StartUp();
    for (;;)
        RunOnePass();
}

} // namespace game
