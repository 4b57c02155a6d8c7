// Two monitors side by side, the primary one on the right, as the window system reports them
// (the offscreen platform, configured with two screens; the first by name is the primary one):
// the game stands on the primary one.

#include "tests/support/GameHarness.h"

#include "game/frmCount.h"
#include "game/frmMain.h"
#include "game/frmMaki.h"
#include "game/modFunction.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using testing_support::GameHarness;

namespace {

TEST(TwoScreens, TheGameStandsOnThePrimaryScreenRightOfTheOther) {
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(primary, QRect(1920, 0, 1280, 1024));

    GameHarness harness;
    harness.level.reset();
    harness.startUp();
    ASSERT_TRUE(harness.runUntil([] { return game::GameState == game::states::Select; }));
    EXPECT_EQ(forms::Load<game::frmMain>().geometry(), QRect(1920 + 624, 1024 - 37, 32, 38));
    EXPECT_EQ(forms::Load<game::frmMaki>().geometry(), QRect(1920 + 560, 1024 - 118, 160, 53));

    game::GameLevel = QStringLiteral("1");
    game::GameState = game::states::Mstart;
    ASSERT_TRUE(harness.runUntil([] { return game::GameState == game::states::Game; }));
    EXPECT_EQ(forms::Load<game::frmMain>().geometry(), primary);
    EXPECT_EQ(forms::Load<game::frmCount>().geometry(), QRect(1920 + 627, 1024 - 65, 26, 27));
}

} // namespace
