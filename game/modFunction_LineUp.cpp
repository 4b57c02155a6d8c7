// The content of a game: the line-up, the question, the answer check, the rate and the verdict.

#include "game/frmMain.h"
#include "game/frmMaki.h"
#include "game/modFunction.h"
#include "game/modFunction_Readings.h"

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/forms/Accessibility.h"
#include "platform/forms/ScreenReader.h"

#include <QComboBox>
#include <QLabel>

#include <cmath>
#include <vector>

namespace game {
namespace {

// Builds a random line-up of figures, picks a question that fits it, compares the player's answer
// with the true count and turns the score into a rate and a verdict. The steps pass their results
// through shared game state: LineUp feeds PickQuestion, whose QuestionKind and AnswerCount are
// used by ShowQuestion and CheckAnswer, and RightAnswers feeds Rate. The state loop must therefore
// call them in that order, with the line-up's places computed before BuildLineUp.
int bodyShape(int kind) {
    return rgn::pictures::FigureShape(kind);
}
int colour(int kind) {
    return rgn::pictures::FigureColour(kind);
}

// The figures standing so far, by name and place, for a screen reader's review.
std::vector<forms::AccessiblePart> figuresStanding(int standing) {
    std::vector<forms::AccessiblePart> parts;
    for (int slot = 0; slot < standing; ++slot)
        parts.push_back(
            {FigureText(LineUp[slot]),
             QRect(rgn::TwipsToPixelsX(float(LineUpX + slot * SlotWidth)),
                   rgn::TwipsToPixelsY(float(LineUpY)), rgn::TwipsToPixelsX(float(SlotWidth)),
                   rgn::TwipsToPixelsY(float(FigureHeight)))});
    return parts;
}

// Kinds 0 to 2 ask for a body shape, higher ones for a colour shifted by 3: kind 4 counts the
// figures whose colour is 1.
int countMatching(int questionKind) {
    int count = 0;
    for (const std::int32_t kind : LineUp) {
        const bool matches =
            questionKind < 3 ? bodyShape(kind) == questionKind : colour(kind) == questionKind - 3;
        count += matches ? 1 : 0;
    }
    return count;
}

// Showing empties the stage, so every show adds again all the slots shown so far.
void addSlots(frmMain& stage, int count) {
    for (int shown = 0; shown < count; ++shown)
        rgn::AddRGNStagePicture(rgn::pictures::Figure(LineUp[shown]), stage,
                                float(LineUpX + shown * SlotWidth), float(LineUpY));
}

} // namespace

void BuildLineUp() {
    frmMain& stage = forms::Load<frmMain>();
    for (int slot = 0; slot < LineUpLength; ++slot) {
        // Rnd stays below 1, so the floor never reaches FigureKinds.
        LineUp[slot] = std::int32_t(std::floor(Rnd() * rgn::pictures::FigureKinds));
        // The places have just been recomputed, so the stage must be made anew before the slots
        // are added at them.
        if (MoveLineUpPlacesIfItsScreenWent())
            rgn::MakeRGNStage(stage, 1);
        addSlots(stage, slot + 1);
        stage.SetAccessibleParts(figuresStanding(slot + 1));
        rgn::ShowRGNStage(stage);
        rgn::WaitMs(200);
    }
}

// Draws the existing LineUp at the current places, so the places must be recomputed first; the
// figures and AnswerCount stay valid.
void PlaceLineUpAgain() {
    frmMain& stage = forms::Load<frmMain>();
    rgn::MakeRGNStage(stage, 1);
    addSlots(stage, LineUpLength);
    stage.SetAccessibleParts(figuresStanding(LineUpLength));
    rgn::ShowRGNStage(stage);
}

void TellLineUp() {
    const QString reading = LineUpReading(LineUp);
    forms::Tell(*forms::Load<frmMaki>().Label1, reading);
    // A listener hears the line-up before the countdown begins; the eye needs no such wait.
    if (forms::ScreenReaderRunning())
        rgn::WaitMs(SpeakingTimeMs(reading));
}

void PickQuestion() {
    AnswerCount = 0;
    // Draws again until at least one figure matches, so zero is never the right answer.
    while (AnswerCount == 0) {
        QuestionKind = std::int32_t(std::floor(Rnd() * QuestionKinds));
        AnswerCount = countMatching(QuestionKind);
    }
}

void ShowQuestion() {
    // StateGame also takes the question's speaking time from MessageText.
    MessageText = QuestionText(QuestionKind);
    forms::ShowText(*forms::Load<frmMaki>().Label1, MessageText);
}

void CheckAnswer() {
    frmMaki& panel = forms::Load<frmMaki>();
    // The list holds 0 to LineUpLength in order, so an entry's index is its number.
    if (panel.Combo1->currentIndex() == AnswerCount) {
        forms::ShowText(*panel.Label1, TextOf(Text::RightAnswerLine));
        RightAnswers = RightAnswers + 1;
    } else {
        forms::ShowText(*panel.Label1, WrongAnswerLine(AnswerCount));
    }
}

std::int32_t Rate() {
    // Rounds down to whole tenths: two right out of three would give 6.
    return std::int32_t(std::floor(double(RightAnswers) / double(QuestionsPerGame) * 10.0));
}

void ShowRate() {
    forms::ShowText(*forms::Load<frmMaki>().Label1, RateLine(Rate()));
}

void GiveVerdict() {
    const std::int32_t rate = Rate();
    MessageText = VerdictText(rate);
    // Rounding down leaves 10 for a game with every answer right.
    if (rate == 10)
        AwardCertificate();
}

} // namespace game
