// The real clock's waits: the window system is served until the deadline, without spinning, and
// user input waits for the next DoEvents, so no handler of the game runs inside a wait.

#include "platform/win32/Clock.h"
#include "platform/forms/Events.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// What happened, in order; "sleep returned" marks the end of the wait.
std::vector<std::string> happened;

class PaintCounter : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        happened.push_back("paint");
        QPushButton::paintEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        happened.push_back("key " + event->text().toStdString());
    }
};

// Stands in for the accessibility bridge, whose requests reach the program as posted events.
class RequestReceiver : public QObject {
public:
    static constexpr QEvent::Type Request = QEvent::Type(QEvent::User + 7);

protected:
    bool event(QEvent* event) override {
        if (event->type() != Request)
            return QObject::event(event);
        happened.push_back("accessibility request");
        return true;
    }
};

class RealClock : public testing::Test {
protected:
    void SetUp() override {
        happened.clear();
        win32::SetClock(nullptr);
        button.setGeometry(100, 100, 80, 30);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        forms::DoEvents();
        QObject::connect(&button, &QPushButton::clicked,
                         [] { forms::RunHandler([] { happened.push_back("click handler"); }); });
        happened.clear();
    }

    PaintCounter button{QStringLiteral("下")};
    RequestReceiver receiver;
};

TEST_F(RealClock, AWaitPaintsAndAnswersRequestsButHoldsClicksAndKeysForTheNextDoEvents) {
    QTimer::singleShot(30, [&] {
        button.update();
        QCoreApplication::postEvent(&receiver, new QEvent(RequestReceiver::Request));
        // A click through the window, as the window system delivers it, one sent to the button
        // directly, and a key press.
        QTest::mouseClick(button.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 15));
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClick(&button, Qt::Key_A);
    });
    win32::Sleep(200);
    happened.push_back("sleep returned");
    forms::DoEvents();

    const auto returned = std::find(happened.begin(), happened.end(), "sleep returned");
    ASSERT_NE(returned, happened.end());
    const std::vector<std::string> during(happened.begin(), returned);
    std::vector<std::string> after;
    // Repaints after the clicks may come in between; the order of the input is fixed.
    std::copy_if(returned + 1, happened.end(), std::back_inserter(after),
                 [](const std::string& event) { return event != "paint"; });
    EXPECT_EQ(std::count(during.begin(), during.end(), "paint"), 1);
    EXPECT_EQ(std::count(during.begin(), during.end(), "accessibility request"), 1);
    EXPECT_EQ(during.size(), 2u) << "input was handled inside the wait";
    EXPECT_EQ(after, (std::vector<std::string>{"click handler", "click handler", "key a"}));
}

// Stands in for the accessibility bridge's key handling: it takes the key presses and releases
// the window system delivers, tells the screen reader, and sends them on a moment later.
class KeyRelay : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!event->spontaneous() ||
            (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QTimer::singleShot(20, receiver,
                           [receiver, copy = std::shared_ptr<QKeyEvent>(key->clone())] {
                               QCoreApplication::postEvent(receiver, copy->clone());
                           });
        return true;
    }
};

// A person who steps down an open list and presses Enter while the program waits chooses the
// entry stepped to. The list takes Enter as a shortcut override, ahead of the key press itself.
TEST_F(RealClock, KeysTypedIntoAnOpenListDuringAWaitChooseTheEntryTheyStepTo) {
    QComboBox list;
    for (const char* entry : {"0", "1", "2", "3"})
        list.addItem(QString::fromLatin1(entry));
    list.setGeometry(300, 100, 60, 24);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    std::vector<int> chosen;
    QObject::connect(&list, &QComboBox::activated, [&](int index) {
        forms::RunHandler([&, index] { chosen.push_back(index); });
    });
    for (const bool relayed : {false, true}) {
        SCOPED_TRACE(relayed ? "with a screen reader's key relay" : "keys straight");
        KeyRelay relay;
        if (relayed)
            QCoreApplication::instance()->installEventFilter(&relay);
        chosen.clear();
        list.setCurrentIndex(0);
        list.showPopup();
        QWindow* popup = list.view()->window()->windowHandle();
        ASSERT_NE(popup, nullptr);
        QTimer::singleShot(30, [popup] {
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        });
        win32::Sleep(150);
        for (int pass = 0; pass < 3; ++pass) {
            forms::DoEvents();
            win32::Sleep(30);
        }
        forms::DoEvents();
        // Chosen once: the press that follows Enter's override finds the list closed.
        EXPECT_EQ(chosen, std::vector<int>{1}) << "not the entry stepped to, or not once";
        EXPECT_FALSE(list.view()->isVisible());
        QCoreApplication::instance()->removeEventFilter(&relay);
    }
}

// Stands in for a screen reader behind the accessibility bridge: it is offered each key the
// window system delivers, keeps its own command (keypad 8) and sends the others on later.
class ScreenReader : public QObject {
public:
    std::vector<int> offered;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!event->spontaneous() || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        offered.push_back(key->key());
        if (key->key() != Qt::Key_8)
            QTimer::singleShot(10, receiver,
                               [receiver, copy = std::shared_ptr<QKeyEvent>(key->clone())] {
                                   QCoreApplication::postEvent(receiver, copy->clone());
                               });
        return true;
    }
};

// The screen reader is offered the keys made during a wait while the program waits, and what it
// keeps never reaches the game; what it lets through is delivered at the next DoEvents.
TEST_F(RealClock, AScreenReaderIsOfferedEachKeyBeforeTheWaitHoldsIt) {
    ScreenReader reader;
    QCoreApplication::instance()->installEventFilter(&reader);
    QTimer::singleShot(20, [&] {
        QTest::keyClick(button.windowHandle(), Qt::Key_8, Qt::KeypadModifier);
        QTest::keyClick(button.windowHandle(), Qt::Key_A);
    });
    win32::Sleep(150);
    EXPECT_EQ(reader.offered, (std::vector<int>{Qt::Key_8, Qt::Key_A}))
        << "the keys were not offered during the wait";
    happened.push_back("sleep returned");
    forms::DoEvents();
    QCoreApplication::instance()->removeEventFilter(&reader);
    EXPECT_EQ(happened, (std::vector<std::string>{"sleep returned", "key a"}));
}

TEST_F(RealClock, AControlWorkedWithoutInputRunsItsHandlerAfterTheWait) {
    // An assistive technology presses a button through its accessible action, not by input.
    QTimer::singleShot(30, [&] { button.click(); });
    win32::Sleep(100);
    happened.push_back("sleep returned");
    forms::DoEvents();
    EXPECT_EQ(happened, (std::vector<std::string>{"sleep returned", "click handler"}));
}

TEST_F(RealClock, AnIdleWaitSleepsInsteadOfSpinningAndLastsItsTime) {
    int turns = 0;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const auto counter = [&] { ++turns; };
    const auto awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, counter);
    const auto blocking =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, counter);
    QElapsedTimer timer;
    timer.start();
    win32::Sleep(250);
    const qint64 elapsed = timer.elapsed();
    QObject::disconnect(awake);
    QObject::disconnect(blocking);
    EXPECT_GE(elapsed, 250);
    // A loop that polls would turn thousands of times.
    EXPECT_LT(turns, 40);
    EXPECT_FALSE(forms::ServingWindowSystem());
}

// Notes the presses, releases and double clicks that reach it.
class ClickRecorder : public QWidget {
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            happened.push_back("press");
            break;
        case QEvent::MouseButtonRelease:
            happened.push_back("release");
            break;
        case QEvent::MouseButtonDblClick:
            happened.push_back("double click");
            break;
        default:
            break;
        }
        return QWidget::event(event);
    }
};

// A double click made during a wait on a window's empty part, under which a control is shown
// before the next DoEvents: its presses were aimed at no control and are dropped, and so are the
// release and the double click that belong to them. The toolkit would hand those to the control
// now under the pointer, which never saw a press.
TEST_F(RealClock, WhatFollowsADroppedPressIsDroppedWithIt) {
    QWidget window;
    window.setGeometry(300, 100, 120, 60);
    ClickRecorder control(&window);
    control.setGeometry(10, 10, 60, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto doubleClickDuringAWait = [&] {
        QTimer::singleShot(20, [&] {
            QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               QPoint(30, 20));
        });
        win32::Sleep(80);
    };

    // Shown all along, the control gets the whole double click.
    happened.clear();
    doubleClickDuringAWait();
    forms::DoEvents();
    EXPECT_NE(std::find(happened.begin(), happened.end(), "release"), happened.end());
    EXPECT_NE(std::find(happened.begin(), happened.end(), "double click"), happened.end());

    control.hide();
    forms::DoEvents();
    happened.clear();
    doubleClickDuringAWait();
    control.show();
    forms::DoEvents();
    EXPECT_EQ(happened, std::vector<std::string>{});
}

} // namespace
