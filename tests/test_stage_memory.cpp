// A stage's memory on a 3840 x 2160 screen: what it stores is bounded by what its pictures cover,
// not by the screen it spans; and on screen, every area the stage's shape gains is painted with
// the composition (read from the pictures the window puts onto its frame, as the display shows
// them).

#include "tests/support/FakeNativeFrame.h"

#include "rgn/frm_RGN_Picture.h"
#include "rgn/mod_RGN_Data.h"
#include "rgn/mod_RGN_Proc.h"
#include "rgn/mod_RGN_UserFunction.h"

#include "platform/win32/Win32.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

constexpr int Slots = 10;
const QSize FigureSize(32, 38);

QRegion outline(int pictureNumber, QPoint at) {
    const rgn::RGNDataRecord& record = rgn::PictureRGNData[pictureNumber];
    QRegion region;
    for (win32::DWORD i = 0; i < record.rdh.nCount; ++i) {
        const win32::RECT& r = record.rects[i];
        region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    return region.translated(at);
}

qsizetype storedBytes(forms::Canvas& canvas) {
    return win32::DeviceContextOf(canvas.hDC())->storedPixels().sizeInBytes();
}

class UhdStage : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(3840, 2160));
        rgn::EnsureRegionData();
        const int bottom = rgn::GetTaskbarTop() / 15;
        for (int slot = 0; slot < Slots; ++slot)
            places.push_back(
                QPoint((3840 - Slots * FigureSize.width()) / 2 + slot * FigureSize.width(),
                       bottom - FigureSize.height() + 1));
    }
    void Add(int pictureNumber, QPoint at) {
        rgn::AddRGNStagePicture(pictureNumber, stage, float(at.x() * 15), float(at.y() * 15));
    }
    forms::PictureBox& Work() { return *stage.PictureBoxNamed(QStringLiteral("WorkPicture")); }

    forms::Form stage{QStringLiteral("uhdStage")};
    std::vector<QPoint> places;
};

TEST_F(UhdStage, StoresWhatItsPicturesCoverNotTheScreen) {
    rgn::MakeRGNStage(stage, 1);
    ASSERT_EQ(stage.width(), 3840);
    EXPECT_EQ(storedBytes(stage) + storedBytes(Work()), 0) << "a made stage stores nothing";
    const qsizetype lineUp = qsizetype(Slots * FigureSize.width() * FigureSize.height() * 4);
    for (int frame = 0; frame < 3; ++frame) {
        for (int slot = 0; slot < Slots; ++slot)
            Add(14 + (slot + frame) % 9, places[size_t(slot)]);
        rgn::ShowRGNStage(stage);
        EXPECT_LE(storedBytes(stage), lineUp) << "frame " << frame;
        EXPECT_LE(storedBytes(Work()), lineUp) << "frame " << frame;
    }
    // A row of smoke on the same stage, then a clear: back to nothing.
    for (int slot = 0; slot < Slots; ++slot)
        Add(6, places[size_t(slot)]);
    rgn::ShowRGNStage(stage);
    EXPECT_LE(storedBytes(stage) + storedBytes(Work()), 2 * lineUp);
    stage.Cls();
    Work().Cls();
    EXPECT_EQ(storedBytes(stage) + storedBytes(Work()), 0);
}

TEST_F(UhdStage, EveryAreaAddedToTheShapeIsPainted) {
    rgn::MakeRGNStage(stage, 1);
    stage.Show();
    QRegion shown;
    for (int step = 0; step < Slots; ++step) {
        // As the game's line-up does: every step adds again all the places shown so far.
        for (int slot = 0; slot <= step; ++slot)
            Add(14 + slot % 9, places[size_t(slot)]);
        rgn::ShowRGNStage(stage);
        QCoreApplication::processEvents();
        shown += outline(14 + step % 9, places[size_t(step)]);
        ASSERT_EQ(stage.mask(), shown);
        const QImage shownPicture = testing_support::Frame().Picture(stage);
        ASSERT_FALSE(shownPicture.isNull());
        const QImage* screen = &shownPicture;
        for (int slot = 0; slot <= step; ++slot) {
            const QImage& picture = rgn::PictureHolder().pPicture(14 + slot % 9);
            const QPoint at = places[size_t(slot)];
            int wrong = 0;
            for (const QRect& r : outline(14 + slot % 9, at))
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        wrong += (screen->pixel(x, y) & 0xFFFFFF) !=
                                 (picture.pixel(QPoint(x, y) - at) & 0xFFFFFF);
            EXPECT_EQ(wrong, 0) << "slot " << slot << " after step " << step;
        }
    }
}

} // namespace
