/*
 * Drives the game from a hook that runs whenever the forms layer processes events: the test's
 * callback first, then one scripted action, then a snapshot of the windows. Tests advance the game
 * by loop passes until a condition holds, and counters of started games and answered questions
 * decide what the player does next. Building and destroying a harness both reset the game's
 * windows and globals, so two harnesses can't be used side by side.
 */
#include "tests/support/GameHarness.h"

#include "game/frmCount.h"
#include "game/frmKemu.h"
#include "game/frmMain.h"
#include "game/frmMaki.h"
#include "game/frmTalk.h"
#include "game/modFunction.h"

#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include "platform/forms/Process.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace testing_support {
namespace {

template <typename F> F* loadedForm() {
    for (forms::Form* form : forms::LoadedForms())
        if (auto* found = dynamic_cast<F*>(form))
            return found;
    return nullptr;
}

} // namespace

void ResetGameWorld() {
    // Goes first because the hook holds a pointer to the harness, and the event processing below
    // must not call into one that is being destroyed.
    forms::SetDoEventsHook({});
    // Deleting skips the unload handlers: the menu holder's would end the process.
    for (forms::Form* form : forms::LoadedForms())
        delete form;
    // Deferred deletions are sent explicitly, since processEvents alone can leave them pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    game::ResetGlobals();
    game::SetRandomSource({});
    forms::App::SetPath(QString());
}

GameHarness::GameHarness() {
    ResetGameWorld();
    // Must follow the reset, which clears the path.
    forms::App::SetPath(folder_.path());
    forms::SetDoEventsHook([this] {
        // A click can process events itself and come back here; the guard turns such nested calls
        // away, so one outer call gives one action and one sighting.
        if (acting_)
            return;
        acting_ = true;
        if (onEvents)
            onEvents();
        act();
        // Recorded after the action, so the sighting shows what the click or choice led to.
        record();
        acting_ = false;
    });
}

GameHarness::~GameHarness() {
    // Runs before the members are destroyed, so the hook and the path are gone before the clock
    // and the temporary folder.
    ResetGameWorld();
}

QString GameHarness::settingsPath() const {
    return folder_.path() + QStringLiteral("/") + forms::App::EXEName() + QStringLiteral(".ini");
}

void GameHarness::writeSettings(const QByteArray& content) const {
    QFile file(settingsPath());
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

QByteArray GameHarness::readSettings() const {
    QFile file(settingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void GameHarness::startUp() {
    game::StartUp();
}

// Tests the condition before each pass and once after the last, so a condition that already holds
// costs no pass and one met by the final pass still counts.
bool GameHarness::runUntil(const std::function<bool()>& done, int passLimit) {
    for (int pass = 0; pass < passLimit; ++pass) {
        if (done())
            return true;
        ++passes_;
        game::RunOnePass();
    }
    return done();
}

void GameHarness::playGames() {
    // Copied, so a callback that changes gamesToPlay during the run doesn't move this goal. The
    // count of started games is cumulative: to play again on the same harness, raise gamesToPlay
    // first.
    const int target = gamesToPlay;
    runUntil([&] { return gamesStarted_ >= target && game::GameState == game::states::Select; });
}

void GameHarness::click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void GameHarness::chooseAnswer(int index) {
    game::frmMaki* panel = loadedForm<game::frmMaki>();
    panel->Combo1->setCurrentIndex(index);
    // Setting the index from code doesn't emit activated, which Qt reserves for a user's choice,
    // so it is emitted by hand.
    emit panel->Combo1->activated(index);
}

// Takes at most one action per call, and none while the panel isn't loaded.
void GameHarness::act() {
    game::frmMaki* panel = loadedForm<game::frmMaki>();
    if (panel == nullptr)
        return;
    if (game::GameState == game::states::Select && level && gamesStarted_ < gamesToPlay &&
        panel->Command1->isVisible()) {
        QPushButton* buttons[] = {panel->Command1, panel->Command2, panel->Command3};
        ++gamesStarted_;
        // The level indexes the array directly and must be 0 to 2; level 2 clicks Command3.
        click(buttons[*level]);
        return;
    }
    if (game::GameState == game::states::Kaitou && panel->Combo1->isVisible()) {
        // Numbers run on across games: if the first game asked 10 questions, the second starts at
        // 10.
        const int question = questionsAnswered_++;
        chooseAnswer(answer ? answer(question) : game::AnswerCount);
    }
}

// Fields of a window that isn't loaded keep their defaults. Geometry and the countdown are noted
// even while their window is hidden, so read them together with the matching visible flag.
void GameHarness::record() {
    Sighting seen;
    seen.time = clock_.now();
    seen.state = game::GameState;
    if (game::frmMaki* panel = loadedForm<game::frmMaki>()) {
        if (panel->Label1->isVisible())
            seen.label = panel->Label1->text();
        seen.buttonsVisible = panel->Command1->isVisible();
        seen.answerListVisible = panel->Combo1->isVisible();
    }
    if (game::frmMain* figure = loadedForm<game::frmMain>()) {
        seen.figureVisible = figure->isVisible();
        seen.figureGeometry = figure->geometry();
        seen.figureShape = figure->mask();
    }
    if (game::frmCount* digit = loadedForm<game::frmCount>()) {
        seen.countdownVisible = digit->isVisible();
        seen.countdown = game::Countdown;
    }
    if (game::frmTalk* balloon = loadedForm<game::frmTalk>()) {
        seen.balloonVisible = balloon->isVisible();
        seen.balloonGeometry = balloon->geometry();
    }
    if (game::frmKemu* smoke = loadedForm<game::frmKemu>())
        seen.smokeVisible = smoke->isVisible();
    sightings_.push_back(seen);
}

} // namespace testing_support
