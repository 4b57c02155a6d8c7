#pragma once
// Plays the game in-process on a virtual clock. A scripted player acts at every processing of
// events as a person would: it clicks the real level buttons and chooses real entries of the
// answer list. A recorder notes what the player sees at those moments.

#include "tests/support/QtPrinters.h"
#include "tests/support/VirtualClock.h"

#include <QRect>
#include <QRegion>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace testing_support {

// What one processing of events showed.
struct Sighting {
    std::uint64_t time = 0;
    QString state;
    QString label; // the panel's text line, when visible
    bool buttonsVisible = false;
    bool answerListVisible = false;
    bool figureVisible = false;
    QRect figureGeometry; // frmMain, pixels
    QRegion figureShape;
    bool countdownVisible = false;
    std::int32_t countdown = 0;
    bool balloonVisible = false;
    QRect balloonGeometry;
    bool smokeVisible = false;
};

class GameHarness {
public:
    GameHarness();
    ~GameHarness();

    // The folder that stands in for the executable's folder, with the settings file in it.
    QString folder() const { return folder_.path(); }
    QString settingsPath() const;
    void writeSettings(const QByteArray& content) const;
    QByteArray readSettings() const;

    // The level the player clicks in "select" (0 下, 1 中, 2 上); none leaves the game waiting.
    std::optional<int> level = 0;
    // How many games the player starts; after that the player clicks nothing.
    int gamesToPlay = 1;
    // The answer the player picks for question n (0-based); the right answer by default.
    std::function<int(int question)> answer;
    // Runs at every processing of events, before the player acts.
    std::function<void()> onEvents;

    void startUp();
    // Runs loop passes until the predicate holds or the pass limit is reached; true when it held.
    bool runUntil(const std::function<bool()>& done, int passLimit = 20000);
    // Plays the configured games through "over" and back to "select".
    void playGames();

    VirtualClock& clock() { return clock_; }
    const std::vector<Sighting>& sightings() const { return sightings_; }
    int gamesStarted() const { return gamesStarted_; }
    // Loop passes run so far.
    int passes() const { return passes_; }

    // The answer list's user choice, as a person makes it.
    static void chooseAnswer(int index);
    // A left click on a widget, as a person makes it.
    static void click(QWidget* widget);

private:
    void act();
    void record();

    VirtualClock clock_;
    QTemporaryDir folder_;
    std::vector<Sighting> sightings_;
    int gamesStarted_ = 0;
    int passes_ = 0;
    int questionsAnswered_ = 0;
    bool acting_ = false;
};

// Forgets every window and resets the game's globals, so each test starts afresh.
void ResetGameWorld();

} // namespace testing_support
