// The pop-up menu: the right-button gate, the certificates, the About box and Exit.

#include "tests/support/FakeNativeFrame.h"
#include "tests/support/GameHarness.h"

#include "game/frmMaki.h"
#include "game/frmMenu.h"
#include "game/frm_Version.h"
#include "game/modFunction.h"

#include "platform/forms/Form.h"
#include "platform/forms/Process.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

using testing_support::GameHarness;

namespace {

// The form is looked up at each call, so no reference to it is held from one test to the next.
game::frmMaki& panel() {
    return forms::Load<game::frmMaki>();
}
game::frmMenu& menu() {
    return forms::Load<game::frmMenu>();
}

// Null when no popup is up, and also when the popup on top is not a QMenu, such as the drop-down
// list of a combo box. When a submenu is open it is the active popup, so the same call finds it.
QMenu* openMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Runs the action at the next turn of whatever event loop runs then: the menu's or the box's.
void soon(std::function<void()> action) {
    // Callers pass lambdas that capture their locals by reference, so the action has to run before
    // the calling scope ends. A blocking call, or a turn of the event loop made by hand, has to
    // follow in that scope.
    QTimer::singleShot(0, qApp, std::move(action));
}

// The geometry of an action is in the popup's own coordinates, so its centre can be passed to the
// click as it is.
void clickAction(QMenu* popup, QAction* action, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(popup, button, Qt::NoModifier, popup->actionGeometry(action).center());
}

// A right press on the bare scroll: inside the outline, beside the strip of the controls.
const QPoint BareScroll(10, 30);

// The menu runs its own event loop inside this call, so whatever is to happen in the menu must be
// queued with soon() beforehand. Once the call returns, the menu has closed again.
void rightPressOnScroll() {
    QTest::mousePress(&panel(), Qt::RightButton, Qt::NoModifier, BareScroll);
    QTest::mouseRelease(&panel(), Qt::RightButton, Qt::NoModifier, BareScroll);
}

enum class Target { Scroll, Label1, Command1, Command2, Command3, Combo1 };

// A new Target needs a case here: the gate test calls isVisible() on the result without a null
// check.
QWidget* widgetOf(Target target) {
    switch (target) {
    case Target::Scroll:
        return &panel();
    case Target::Label1:
        return panel().Label1;
    case Target::Command1:
        return panel().Command1;
    case Target::Command2:
        return panel().Command2;
    case Target::Command3:
        return panel().Command3;
    case Target::Combo1:
        return panel().Combo1;
    }
    return nullptr;
}

struct GateCase {
    const char* name;
    Target target;
    Qt::MouseButton button;
};
// Names the row in test listings.
void PrintTo(const GateCase& row, std::ostream* out) {
    *out << row.name;
}

class RightButtonGate : public testing::TestWithParam<GateCase> {};

// In every state in which events are processed, press the target (when a person can see it)
// and note whether the menu opened; while it is open the loop must stand still.
TEST_P(RightButtonGate, OnlyARightPressOnTheBareScrollOpensTheMenuOutsideInitAndGame) {
    const GateCase& row = GetParam();
    GameHarness harness;
    std::set<QString> tried;
    std::map<QString, bool> opened;
    harness.onEvents = [&] {
        const QString state = game::GameState;
        QWidget* widget = widgetOf(row.target);
        // A state in which the target is hidden is not recorded, so a later pass in the same state
        // can still try it once it shows.
        if (tried.count(state) || !widget->isVisible())
            return;
        // Recorded before the press, so that a hook entered again while the press is handled stops
        // at the check above.
        tried.insert(state);
        bool menuOpened = false;
        const int passes = harness.passes();
        const auto time = harness.clock().now();
        // Queued before the press, because a press that opens the menu does not return until the
        // menu closes. The menu's own loop then runs this check, and closing the popup lets the
        // press return.
        soon([&] {
            if (QMenu* popup = openMenu()) {
                menuOpened = true;
                // The pass count and the virtual clock must read as they did before the press: the
                // game may not advance behind an open menu.
                EXPECT_EQ(harness.passes(), passes);
                EXPECT_EQ(harness.clock().now(), time);
                popup->close();
            }
        });
        const QPoint at = row.target == Target::Scroll ? BareScroll : widget->rect().center();
        QTest::mousePress(widget, row.button, Qt::NoModifier, at);
        // Let go outside the control, so a left press clicks nothing.
        QTest::mouseRelease(widget, row.button, Qt::NoModifier, QPoint(-50, -50));
        // A left press on the combo box can drop its list. It is hidden again here so that an open
        // popup does not take the input of later steps.
        panel().Combo1->hidePopup();
        // When no menu opened, the queued check has not run yet. It must run here, while
        // menuOpened still exists, and not in a later turn.
        QCoreApplication::processEvents();
        opened[state] = menuOpened;
        EXPECT_EQ(game::GameState, state);
    };
    harness.startUp();
    harness.playGames();

    const bool opensAnywhere = row.target == Target::Scroll && row.button == Qt::RightButton;
    // If the target was never visible the map would be empty, and the loop below would pass
    // without checking anything.
    ASSERT_FALSE(opened.empty());
    for (const auto& [state, didOpen] : opened) {
        // For ScrollRight this expects the menu in Kaitou or Select but not in Init or Game. For
        // the other rows opensAnywhere is false, so a menu in any state fails.
        const bool refused = state == game::states::Init || state == game::states::Game;
        EXPECT_EQ(didOpen, opensAnywhere && !refused) << state.toStdString();
    }
    // Only the scroll has to be seen in each state. The controls are hidden in some, so their rows
    // cover just the states in which they show.
    if (row.target == Target::Scroll) {
        for (const QString& state : game::states::All)
            EXPECT_TRUE(opened.count(state)) << state.toStdString();
    }
}

// The last argument turns the row's name into part of the test's name. gtest accepts only letters,
// digits and underscores there and rejects duplicates, so a new row needs a unique name without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    TargetsAndButtons, RightButtonGate,
    testing::Values(GateCase{"ScrollLeft", Target::Scroll, Qt::LeftButton},
                    GateCase{"ScrollMiddle", Target::Scroll, Qt::MiddleButton},
                    GateCase{"ScrollRight", Target::Scroll, Qt::RightButton},
                    GateCase{"TextLineLeft", Target::Label1, Qt::LeftButton},
                    GateCase{"TextLineMiddle", Target::Label1, Qt::MiddleButton},
                    GateCase{"TextLineRight", Target::Label1, Qt::RightButton},
                    GateCase{"LowerLeft", Target::Command1, Qt::LeftButton},
                    GateCase{"LowerMiddle", Target::Command1, Qt::MiddleButton},
                    GateCase{"LowerRight", Target::Command1, Qt::RightButton},
                    GateCase{"MiddleLevelRight", Target::Command2, Qt::RightButton},
                    GateCase{"MiddleLevelMiddle", Target::Command2, Qt::MiddleButton},
                    GateCase{"UpperRight", Target::Command3, Qt::RightButton},
                    GateCase{"UpperMiddle", Target::Command3, Qt::MiddleButton},
                    GateCase{"ListLeft", Target::Combo1, Qt::LeftButton},
                    GateCase{"ListMiddle", Target::Combo1, Qt::MiddleButton},
                    GateCase{"ListRight", Target::Combo1, Qt::RightButton}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Menu, HoldsTheCertificatesTheAboutBoxAndExit) {
    GameHarness harness;
    harness.startUp();
    const QList<QAction*> items = menu().mpop->actions();
    // Separators count as actions too: three entries and two separators make five.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0]->text(), QStringLiteral("免許"));
    ASSERT_EQ(items[0]->menu(), menu().mh);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), QStringLiteral("バージョン情報"));
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_EQ(items[4]->text(), QStringLiteral("終了"));
    const QList<QAction*> certificates = menu().mh->actions();
    ASSERT_EQ(certificates.size(), 3);
    EXPECT_EQ(certificates[0]->text(), QStringLiteral("下級免許未修得"));
    EXPECT_EQ(certificates[1]->text(), QStringLiteral("中級免許未修得"));
    EXPECT_EQ(certificates[2]->text(), QStringLiteral("上級免許未修得"));
    EXPECT_FALSE(menu().isVisible());
}

TEST(Menu, ChoosingACertificateDoesNothing) {
    GameHarness harness;
    bool chosen = false;
    harness.onEvents = [&] {
        if (chosen || game::GameState != game::states::Kaitou)
            return;
        chosen = true;
        // The steps are nested because each needs a menu that the one before has opened. The outer
        // one runs in the main menu's loop and queues the inner one, which runs a turn later,
        // after the Right key has opened the submenu.
        soon([&] {
            QMenu* popup = openMenu();
            // ASSERT returns from this lambda only; the test itself goes on.
            ASSERT_NE(popup, nullptr);
            soon([&] {
                QMenu* certificates = openMenu();
                EXPECT_EQ(certificates, menu().mh);
                clickAction(certificates, menu().men[1]);
                // A menu left open by the click would keep the press on the scroll from returning,
                // so it is closed here.
                if (QMenu* still = openMenu())
                    still->close();
            });
            // Point at 免許 and open its submenu from the keyboard.
            QTest::mouseMove(popup, popup->actionGeometry(menu().mpop->actions()[0]).center());
            popup->setActiveAction(menu().mpop->actions()[0]);
            QTest::keyClick(popup, Qt::Key_Right);
        });
        rightPressOnScroll();
        EXPECT_EQ(openMenu(), nullptr);
        EXPECT_FALSE(forms::IsLoaded<game::frm_Version>());
        EXPECT_EQ(game::GameState, game::states::Kaitou);
    };
    harness.startUp();
    harness.playGames();
    EXPECT_TRUE(chosen);
    EXPECT_EQ(menu().men[1]->text(), QStringLiteral("中級免許未修得"));
}

TEST(Menu, OnlyTheLeftButtonChoosesAnItem) {
    GameHarness harness;
    bool tried = false;
    harness.onEvents = [&] {
        if (tried || game::GameState != game::states::Select)
            return;
        tried = true;
        soon([&] {
            QMenu* popup = openMenu();
            ASSERT_NE(popup, nullptr);
            // mend is the Exit item, so a button that wrongly chose it would end the game instead
            // of passing unnoticed.
            clickAction(popup, menu().mend, Qt::RightButton);
            clickAction(popup, menu().mend, Qt::MiddleButton);
            EXPECT_TRUE(popup->isVisible());
            popup->close();
        });
        rightPressOnScroll();
    };
    harness.startUp();
    harness.playGames();
    EXPECT_TRUE(tried);
    EXPECT_TRUE(forms::IsLoaded<game::frmMenu>());
}

TEST(AboutBox, OpensModalAndTheGameGoesOnWhereItStopped) {
    GameHarness harness;
    bool opened = false;
    harness.onEvents = [&] {
        if (opened || game::GameState != game::states::Kaitou)
            return;
        opened = true;
        const auto time = harness.clock().now();
        const int passes = harness.passes();
        // Two turns are needed. The first runs in the menu's loop, queues the checks and clicks
        // the item; that click stays inside the box's modal loop, and it is this loop that runs
        // the checks.
        soon([&] {
            soon([&] {
                ASSERT_TRUE(forms::IsLoaded<game::frm_Version>());
                game::frm_Version& box = forms::Load<game::frm_Version>();
                // The box is mapped at the first processing of events inside its loop.
                QCoreApplication::sendPostedEvents();
                EXPECT_TRUE(box.isVisible());
                EXPECT_TRUE(box.isModal());
                EXPECT_EQ(box.windowTitle(), QStringLiteral("バージョン情報"));
                EXPECT_EQ(box.size(), QSize(263, 75));
                EXPECT_EQ(box.Label3->text(), QStringLiteral("ころりん座"));
                EXPECT_EQ(box.Label3->geometry(), QRect(61, 10, 169, 19));
                EXPECT_TRUE(box.Label3->font().bold());
                EXPECT_EQ(box.Label2_1->text(), QStringLiteral("Version 1.0.0"));
                EXPECT_EQ(box.Label2_1->geometry(), QRect(88, 35, 101, 19));
                EXPECT_EQ(box.Command1->text(), QStringLiteral("OK"));
                EXPECT_EQ(box.Command1->geometry(), QRect(205, 32, 53, 23));
                EXPECT_EQ(box.Image1->geometry(), QRect(12, 15, 32, 32));
                // The engraved rule: a white row over a dark one, across the whole box.
                const QImage& image = testing_support::Painted(box);
                // The left edge, the middle and the right edge: the box is 263 pixels wide, so its
                // last column is 262.
                for (const int x : {0, 130, 262}) {
                    EXPECT_EQ(image.pixelColor(x, 58), QColor(Qt::white)) << x;
                    EXPECT_EQ(image.pixelColor(x, 59), QColor(Qt::black)) << x;
                }
                EXPECT_EQ(harness.clock().now(), time);
                EXPECT_EQ(harness.passes(), passes);
                QTest::keyClick(&box, Qt::Key_Escape);
                EXPECT_FALSE(box.IsUnloaded()) << "Esc must not close the box";
                QTest::keyClick(&box, Qt::Key_Return);
                EXPECT_TRUE(box.IsUnloaded());
                // If Return failed to close the box, its modal loop would go on and the test would
                // hang, so it is unloaded by hand.
                if (!box.IsUnloaded())
                    box.Unload();
            });
            // The item's handler runs before the menu's call returns: the box opens inside it.
            clickAction(openMenu(), menu().mver);
        });
        rightPressOnScroll();
        EXPECT_FALSE(forms::IsLoaded<game::frm_Version>());
        EXPECT_EQ(game::GameState, game::states::Kaitou);
    };
    harness.startUp();
    harness.playGames();
    EXPECT_TRUE(opened);
    // The count stays at one because the game continued after the box closed and was not started
    // afresh.
    EXPECT_EQ(harness.gamesStarted(), 1);
}

TEST(AboutBox, ClosesWithOkAndWithItsCloseBox) {
    GameHarness harness;
    harness.startUp();
    // Both ways run under one harness, so the second round also shows that the box can be opened
    // again after it was unloaded.
    for (const bool useCloseBox : {false, true}) {
        soon([&] {
            game::frm_Version& box = forms::Load<game::frm_Version>();
            if (useCloseBox)
                box.close();
            else
                GameHarness::click(box.Command1);
        });
        // The handler is called directly, without the menu, and returns only when the box has
        // closed. The step that closes it is therefore queued first.
        menu().mver_Click();
        EXPECT_FALSE(forms::IsLoaded<game::frm_Version>()) << useCloseBox;
    }
}

TEST(ExitDeathTest, EndsTheProcessAtOnceFromKaitou) {
    // In the fast style the child is forked at the EXPECT_EXIT line and shares the harness set up
    // above. The threadsafe style would run the test from its beginning in a new process.
    GTEST_FLAG_SET(death_test_style, "fast");
    GameHarness harness;
    const QByteArray settings = "; kept as it is\r\n[Clear]\r\nLevel3=Clear\r\n";
    harness.writeSettings(settings);
    auto exitFromKaitou = [&] {
        std::vector<QPointer<forms::Form>> before;
        // Minus one means that Exit has not been chosen yet; any other value stops the hook from
        // trying a second time.
        int passesAtExit = -1;
        harness.onEvents = [&] {
            if (game::GameState != game::states::Kaitou || passesAtExit >= 0)
                return;
            passesAtExit = harness.passes();
            // The list is taken before Exit is chosen, so the forms that Exit unloads can still be
            // named in the report.
            for (forms::Form* form : forms::LoadedForms())
                before.emplace_back(form);
            soon([&] { clickAction(openMenu(), menu().mend); });
            rightPressOnScroll();
        };
        // The report goes to stderr because that is the stream EXPECT_EXIT matches. A pass
        // difference of 0 shows that the game loop made no further pass between the click and the
        // end.
        forms::SetEndHandler([&](int status) {
            std::fprintf(stderr, "status %d after pass %d\n", status,
                         harness.passes() - passesAtExit);
            for (const QPointer<forms::Form>& form : before)
                std::fprintf(stderr, "%s %s\n", qPrintable(form->Name()),
                             form->IsUnloaded() ? "unloaded" : "loaded");
            std::fflush(stderr);
        });
        harness.startUp();
        harness.playGames();
        std::fprintf(stderr, "the loop went on\n");
        // Reached only if Exit did not end the process. Status 3 then fails the match, and _Exit
        // skips destructors, so the child does not tear down the harness it shares with the
        // parent.
        std::_Exit(3);
    };
    // The forms come in the order of the list taken before Exit. frm_RGN_Picture may stand in
    // either of two places or be absent, hence the two optional groups. frmMenu is still loaded
    // because its menu is what Exit was chosen from.
    EXPECT_EXIT(exitFromKaitou(), testing::ExitedWithCode(0),
                "status 0 after pass 0\n"
                "(frm_RGN_Picture unloaded\n)?"
                "frmMenu loaded\n"
                "frmMaki unloaded\n"
                "(frm_RGN_Picture unloaded\n)?"
                "frmMain unloaded\n");
    // The parent compares the file byte for byte: the comment line and the line ends must survive
    // the child's exit.
    EXPECT_EQ(harness.readSettings(), settings);
}

} // namespace
