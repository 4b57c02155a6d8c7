// The stage: pictures composed into the hidden WorkPicture, the window cut to the union of their
// outlines and given the composition's bounding box in one copy. The expected images are built
// from the pictures and records pixel by pixel, as a full clear and the composition give them,
// so they also hold the clears that touch only what was drawn to the same result.

#include "tests/support/FakeNativeFrame.h"
#include "tests/support/RegionTesting.h"

#include "rgn/mod_RGN_Data.h"
#include "rgn/mod_RGN_Proc.h"
#include "rgn/mod_RGN_StageTag.h"
#include "rgn/mod_RGN_UserFunction.h"

#include "platform/win32/Win32.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace region_testing;
using rgn::AddRGNStagePicture;
using rgn::MakeRGNStage;
using rgn::ShowRGNStage;

constexpr win32::COLORREF StageBackground = win32::RGB(0, 96, 160);
// The same colour for the expected images. Both constants must change together.
const QColor StageBackgroundColour(0, 96, 160);

// A picture at a place on the stage, in pixels.
struct Placed {
    int pictureNumber;
    QPoint at;
};

// Add drives the code under test, while Composition, Outline and Shown work out from the same list
// of pictures what it should have produced. A test passes one list to both sides and compares the
// results.
class Stage : public testing::Test {
protected:
    void SetUp() override {
        // Add turns pixels into twips with a fixed factor of 15, so at another scale the positions
        // in every test would be off. The fixture stops here in that case.
        ASSERT_EQ(forms::Screen::TwipsPerPixelX(), 15.0f);
        ASSERT_EQ(forms::Screen::TwipsPerPixelY(), 15.0f);
        stage.SetBackColor(StageBackground);
        // The expected outlines are read from the store, some before the stage is made.
        rgn::EnsureRegionData();
    }

    // Usable only after MakeRGNStage, which creates the WorkPicture. Before that there is no such
    // control to refer to.
    forms::PictureBox& Work() { return *stage.PictureBoxNamed(QStringLiteral("WorkPicture")); }

    // Positions are passed in twips: pixel (100, 200) becomes (1500, 3000). Without a fill colour
    // the choice is left to the stage.
    void Add(const Placed& placed, std::optional<win32::COLORREF> fillColour = std::nullopt) {
        AddRGNStagePicture(placed.pictureNumber, stage, float(placed.at.x() * 15),
                           float(placed.at.y() * 15), fillColour);
    }
    // The order of the list counts, because a later picture is painted over an earlier one.
    void Add(const std::vector<Placed>& pictures) {
        for (const Placed& placed : pictures)
            Add(placed);
    }

    // The WorkPicture after a clear to black and the pictures painted in order.
    QImage Composition(const std::vector<Placed>& pictures) const {
        // Takes the size the stage has now, so call it after MakeRGNStage has resized the window.
        QImage image = Filled(stage.size(), Qt::black);
        for (const Placed& placed : pictures)
            Stamp(image, placed.pictureNumber, placed.at);
        return image;
    }

    // A plain union: unlike in Composition, the order of the pictures makes no difference, and a
    // picture listed twice adds nothing.
    static QRegion Outline(const std::vector<Placed>& pictures) {
        QRegion outline;
        for (const Placed& placed : pictures)
            outline |= PictureOutline(placed.pictureNumber, placed.at);
        return outline;
    }

    // The window after a show: a full clear, then the outline's bounding box of the composition.
    QImage Shown(const QImage& composition, const QRegion& outline) const {
        QImage image = Filled(stage.size(), StageBackgroundColour);
        // The copy takes the whole bounding box, not just the outline. Black from between the
        // pictures therefore lands in the window too, where the mask keeps it out of sight.
        CopyRect(image, composition, outline.boundingRect());
        return image;
    }

    // Destroyed after each test together with its WorkPicture and its shape.
    forms::Form stage{QStringLiteral("frmStage")};
};

TEST_F(Stage, CoversTheScreenAboveTheTaskbarWithOneHiddenBlackWorkPicture) {
    // The window gets a shape and a place away from the corner first, so the checks can tell what
    // MakeRGNStage resets, the position, from what it keeps, the shape.
    rgn::MakeRGNWindow(14, stage, true);
    stage.Move(3000, 4500);
    MakeRGNStage(stage, 1);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen->availableGeometry();
    EXPECT_EQ(stage.pos(), QPoint(0, 0));
    // The height is the bottom edge of the work area measured from the top of the screen. A work
    // area that starts at 24 and is 1000 high gives 1024.
    EXPECT_EQ(stage.size(), QSize(screen->geometry().width(), work.top() + work.height()));
    EXPECT_EQ(stage.Height(), float(rgn::GetTaskbarTop()));
    EXPECT_TRUE(stage.AutoRedraw());
    // The first number is the handle of the pending outline, 0 while there is none, and the second
    // is the mode passed to MakeRGNStage.
    EXPECT_EQ(stage.Tag(), QStringLiteral("0,1"));
    EXPECT_EQ(stage.mask(), PictureOutline(14)) << "making the stage keeps the present shape";
    EXPECT_TRUE(PaintsImage(stage, Filled(stage.size(), StageBackgroundColour)));

    MakeRGNStage(stage, 1);
    const auto children = stage.findChildren<forms::PictureBox*>(QStringLiteral("WorkPicture"));
    ASSERT_EQ(children.size(), 1) << "a stage made again reuses its WorkPicture";
    forms::PictureBox& box = *children.front();
    EXPECT_EQ(box.parentWidget(), &stage);
    // The WorkPicture is hidden by its place, exactly one stage width to the left of the window,
    // and not by its Visible property, which stays true.
    EXPECT_EQ(box.geometry(), QRect(QPoint(-stage.width(), 0), stage.size()));
    EXPECT_EQ(box.BackColor(), 0u);
    EXPECT_EQ(box.GetBorderStyle(), forms::BorderStyle::None);
    EXPECT_EQ(box.GetAppearance(), forms::Appearance::Flat);
    EXPECT_TRUE(box.AutoRedraw());
    EXPECT_TRUE(box.Visible());
    EXPECT_TRUE(PaintsImage(box, Filled(stage.size(), Qt::black)));
}

TEST_F(Stage, OnlyTheFirstAddOfACompositionClearsTheWorkPicture) {
    MakeRGNStage(stage, 1);
    // Red all over, so any part the first add failed to clear would show up in the comparison.
    Daub(Work(), Work().rect(), Qt::red);
    const Placed first{14, {100, 200}};
    Add(first);
    QImage expected = Composition({first});
    EXPECT_TRUE(PaintsImage(Work(), expected));

    const QRect patch(400, 100, 20, 20);
    Daub(Work(), patch, Qt::blue);
    const Placed second{17, {200, 200}};
    Add(second);
    // The patch enters the expected image before the second picture, in the order both reached the
    // WorkPicture, so the result is right even where they overlap.
    FillRegion(expected, patch, Qt::blue);
    Stamp(expected, second.pictureNumber, second.at);
    EXPECT_TRUE(PaintsImage(Work(), expected)) << "a later add must not clear";

    ShowRGNStage(stage);
    // This patch was not drawn by an add, yet the clear after a show has to remove it along with
    // the first two pictures.
    Daub(Work(), patch, Qt::green);
    const Placed next{20, {300, 100}};
    Add(next);
    EXPECT_TRUE(PaintsImage(Work(), Composition({next})))
        << "the first add after a show starts from black";
}

TEST_F(Stage, ALaterPictureWinsInsideItsOutlineAndTheEarlierStaysOutside) {
    const std::vector<Placed> pictures{{17, {100, 200}}, {15, {104, 202}}};
    const QRegion earlier = PictureOutline(17, pictures[0].at);
    const QRegion later = PictureOutline(15, pictures[1].at);
    // Checks the test's own data: without a shared part and a part of the earlier picture left
    // over, the comparison below could not tell which picture wins.
    ASSERT_FALSE((earlier & later).isEmpty());
    ASSERT_FALSE((earlier - later).isEmpty());

    MakeRGNStage(stage, 1);
    Add(pictures);
    const QImage composition = Composition(pictures);
    EXPECT_TRUE(PaintsImage(Work(), composition));
    ShowRGNStage(stage);
    EXPECT_EQ(stage.mask(), earlier | later);
    EXPECT_TRUE(PaintsImage(stage, Shown(composition, earlier | later)));
}

TEST_F(Stage, TheSamePictureTwiceLeavesTheOutlineUnchanged) {
    const Placed figure{14, {100, 200}};
    MakeRGNStage(stage, 1);
    Add(figure);
    // Copied out of the store, because the next add deletes this region. The handle is read from
    // the tag again afterwards for the same reason.
    const QRegion once = *win32::RegionOf(rgn::StageTag::Parse(stage.Tag()).handle());
    Add(figure);
    EXPECT_EQ(*win32::RegionOf(rgn::StageTag::Parse(stage.Tag()).handle()), once);
    ShowRGNStage(stage);
    EXPECT_EQ(stage.mask(), PictureOutline(14, figure.at));
    EXPECT_TRUE(PaintsImage(stage, Shown(Composition({figure}), once)));
}

// The tag names the one pending outline while the stage composes; each add replaces it with a
// new region and deletes the old one, and a show hands it to the window.
TEST_F(Stage, ThePendingOutlineIsOneRegionNamedInTheTag) {
    MakeRGNStage(stage, 1);
    EXPECT_EQ(stage.Tag(), QStringLiteral("0,1"));
    // Counted with the stage made and nothing pending, so each object above this number is a
    // pending outline or the window's shape.
    const int live = LiveGdiObjects();
    // A handle other than 0, written without leading zeros, followed by mode 1.
    const QRegularExpression composing(QStringLiteral("^[1-9][0-9]*,1$"));

    QRegion outline;
    // Starts as 0, which names no region, so the check for a deleted predecessor holds on the
    // first pass too.
    win32::HRGN previous = 0;
    for (int slot = 0; slot < 10; ++slot) {
        // Pictures 14 to 22 in turn, 24 pixels apart. The tenth, at x 236, is picture 14 again in
        // a new place, so it still enlarges the outline.
        const Placed figure{14 + slot % 9, {20 + 24 * slot, 300}};
        Add(figure);
        outline |= PictureOutline(figure.pictureNumber, figure.at);
        ASSERT_TRUE(composing.match(stage.Tag()).hasMatch()) << stage.Tag().toStdString();
        const win32::HRGN pending = rgn::StageTag::Parse(stage.Tag()).handle();
        ASSERT_NE(win32::RegionOf(pending), nullptr);
        EXPECT_EQ(*win32::RegionOf(pending), outline);
        EXPECT_EQ(win32::RegionOf(previous), nullptr) << "the previous pending outline is deleted";
        EXPECT_EQ(LiveGdiObjects(), live + 1) << "after add " << slot + 1;
        previous = pending;
    }
    ShowRGNStage(stage);
    EXPECT_EQ(stage.Tag(), QStringLiteral("0,1"));
    EXPECT_EQ(stage.mask(), outline);
    // The count does not rise with the show: the region that was pending is now owned by the
    // window.
    EXPECT_EQ(LiveGdiObjects(), live + 1) << "the window's shape";

    Add({{20, {500, 100}}, {6, {520, 100}}});
    // Two adds leave one region behind, since the second deletes the outline the first one made.
    EXPECT_EQ(LiveGdiObjects(), live + 2) << "the shape and the new pending outline";
    ShowRGNStage(stage);
    EXPECT_EQ(stage.Tag(), QStringLiteral("0,1"));
    EXPECT_EQ(LiveGdiObjects(), live + 1) << "the new shape replaced the old";
}

TEST_F(Stage, AnEmptyShowRemovesTheShapeAndCopiesNothing) {
    // Counted before the stage exists, so the test ends with neither a shape nor an outline left
    // over.
    const int live = LiveGdiObjects();
    MakeRGNStage(stage, 1);
    Add({14, {100, 200}});
    ShowRGNStage(stage);
    ASSERT_FALSE(stage.mask().isEmpty());

    MakeRGNStage(stage, 1);
    // If a show without pictures still copied something, this red would appear in the window.
    Daub(Work(), Work().rect(), Qt::red);
    ShowRGNStage(stage);
    EXPECT_TRUE(stage.mask().isEmpty());
    EXPECT_TRUE(PaintsImage(stage, Filled(stage.size(), StageBackgroundColour)));
    EXPECT_EQ(stage.Tag(), QStringLiteral("0,1"));
    EXPECT_EQ(LiveGdiObjects(), live);
}

// Shows of a growing line-up, then a composition far from it: every image is what a full clear
// of the WorkPicture and of the window and the composition give, whatever was drawn before.
TEST_F(Stage, EveryShowIsAFullClearPlusTheComposition) {
    MakeRGNStage(stage, 1);
    // The whole line-up is added again on each pass, so every show is a complete composition of
    // its own and not an addition to the last.
    std::vector<Placed> lineUp;
    for (int slot = 0; slot < 5; ++slot) {
        // Steps of four through nine pictures give 14, 18, 22, 17 and 21, a different picture in
        // each place.
        lineUp.push_back({14 + (slot * 4) % 9, {40 + 24 * slot, 400}});
        Add(lineUp);
        ShowRGNStage(stage);
        const QImage composition = Composition(lineUp);
        // Checked after the show, which must leave the composition in the WorkPicture as it was.
        ASSERT_TRUE(PaintsImage(Work(), composition)) << "line-up of " << slot + 1;
        ASSERT_TRUE(PaintsImage(stage, Shown(composition, Outline(lineUp))))
            << "line-up of " << slot + 1;
    }

    // Far from the line-up, so its old place has to be cleared in both the WorkPicture and the
    // window even though nothing new is drawn there.
    const std::vector<Placed> elsewhere{{6, {700, 40}}, {9, {720, 60}}};
    Add(elsewhere);
    ShowRGNStage(stage);
    const QImage composition = Composition(elsewhere);
    EXPECT_TRUE(PaintsImage(Work(), composition));
    EXPECT_TRUE(PaintsImage(stage, Shown(composition, Outline(elsewhere))));
    EXPECT_EQ(stage.mask(), Outline(elsewhere));
}

struct FillCase {
    const char* name;
    // Without a value the outlines are filled with the window's own background colour.
    std::optional<win32::COLORREF> fillColour;
    QColor expected;
};
void PrintTo(const FillCase& row, std::ostream* out) {
    *out << row.name;
}

// Adds a parameter to the Stage fixture, so the rows can use its helpers.
class FillStage : public Stage, public testing::WithParamInterface<FillCase> {};

TEST_P(FillStage, FillsTheOutlinesAndNeverClearsBetweenCompositions) {
    const FillCase& row = GetParam();
    MakeRGNStage(stage, 2);
    const int live = LiveGdiObjects();
    const Placed first{14, {100, 200}};
    const Placed second{17, {110, 200}};

    Add(first, row.fillColour);
    // Only the pending outline is left. A brush or region kept by each add would raise the count
    // with every picture.
    EXPECT_EQ(LiveGdiObjects(), live + 1) << "the brush and the fill region are deleted";
    ShowRGNStage(stage);
    QImage expected = Filled(stage.size(), Qt::black);
    // In mode 2 the outline is filled with one colour, and the picture's own pixels are not used.
    FillRegion(expected, PictureOutline(14, first.at), row.expected);
    EXPECT_TRUE(PaintsImage(stage, Shown(expected, PictureOutline(14, first.at))));

    Add(second, row.fillColour);
    ShowRGNStage(stage);
    // The expected image is carried on from the first composition, because in this mode the
    // earlier fill stays in the WorkPicture.
    FillRegion(expected, PictureOutline(17, second.at), row.expected);
    EXPECT_TRUE(PaintsImage(Work(), expected));
    // The window is cleared first, as in mode 1, and then gets the second outline's box. Whatever
    // part of the first fill lies within that box comes along.
    EXPECT_TRUE(PaintsImage(stage, Shown(expected, PictureOutline(17, second.at))));
    EXPECT_EQ(stage.mask(), PictureOutline(17, second.at));
    EXPECT_EQ(stage.Tag(), QStringLiteral("0,2"));
}

INSTANTIATE_TEST_SUITE_P(
    Colours, FillStage,
    testing::Values(FillCase{"GivenColour", win32::RGB(0, 200, 0), QColor(0, 200, 0)},
                    FillCase{"WindowBackground", std::nullopt, StageBackgroundColour}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Stage, AnotherModeOnlyCutsTheWindow) {
    MakeRGNStage(stage, 3);
    // Different colours in the window and the WorkPicture make a clear of either one, or a copy
    // between them, visible.
    Daub(stage, QRect(50, 50, 300, 300), Qt::red);
    Daub(Work(), QRect(60, 60, 300, 300), Qt::blue);
    // A deep copy, so later painting cannot change the image kept for comparison.
    const QImage windowBefore = testing_support::Painted(stage).copy();
    const QImage workBefore = testing_support::Painted(Work()).copy();

    const std::vector<Placed> pictures{{14, {100, 200}}, {17, {300, 100}}};
    Add(pictures);
    ShowRGNStage(stage);
    // The adds still collect the outline in this mode, and the show still hands it to the window.
    // Only the painting is left out.
    EXPECT_EQ(stage.mask(), Outline(pictures));
    EXPECT_TRUE(PaintsImage(stage, windowBefore));
    EXPECT_TRUE(PaintsImage(Work(), workBefore));
    EXPECT_EQ(stage.Tag(), QStringLiteral("0,3"));
}

TEST_F(Stage, MakingTheStageAgainDeletesAPendingOutline) {
    MakeRGNStage(stage, 1);
    const int live = LiveGdiObjects();
    Add({{14, {100, 200}}, {17, {130, 200}}});
    ASSERT_EQ(LiveGdiObjects(), live + 1);
    // The tag goes back to 0 here. It is the one place that names the outline, so a region not
    // deleted before that could no longer be reached.
    MakeRGNStage(stage, 1);
    EXPECT_EQ(LiveGdiObjects(), live);
    EXPECT_EQ(stage.Tag(), QStringLiteral("0,1"));
}

TEST(StageWindow, UnloadingAStageMidCompositionFreesItsRegions) {
    const int live = LiveGdiObjects();
    // The QPointer turns null when the form is destroyed, which lets the test see that Unload led
    // to a real deletion.
    QPointer<forms::Form> stage = new forms::Form(QStringLiteral("frmUnloaded"));
    MakeRGNStage(*stage, 1);
    AddRGNStagePicture(14, *stage, 1500, 3000);
    ShowRGNStage(*stage);
    // An add after the show starts a second composition, so the window owns one region while the
    // tag names another. Unloading has to free both.
    AddRGNStagePicture(17, *stage, 1800, 3000);
    ASSERT_EQ(LiveGdiObjects(), live + 2) << "the shape and the pending outline";

    stage->Unload();
    // No event loop runs in this test, so a deletion put off until later happens only when its
    // event is sent from here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(stage.isNull());
    EXPECT_EQ(LiveGdiObjects(), live);
}

// Ownership passes to the window only if it accepts the shape. After a refusal the region still
// belongs to ShowRGNStage, which must delete it and reset the tag.
TEST(StageWindow, ARefusedShapeIsDeletedWithoutAMessage) {
    RefusingForm stage(QStringLiteral("frmRefusingStage"));
    MakeRGNStage(stage, 1);
    const int live = LiveGdiObjects();
    AddRGNStagePicture(14, stage, 1500, 3000);
    ASSERT_EQ(LiveGdiObjects(), live + 1);

    // Set up just before the show, so the texts it collects come from that call.
    MessageBoxRecorder messageBoxes;
    ShowRGNStage(stage);
    EXPECT_TRUE(messageBoxes.texts.isEmpty())
        << messageBoxes.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(LiveGdiObjects(), live);
    EXPECT_TRUE(stage.mask().isEmpty());
    EXPECT_EQ(stage.Tag(), QStringLiteral("0,1"));
}

TEST(StageStore, MakingTheFirstStageFillsThePictureStoreOnce) {
    // The store is shared by the whole process, and the Stage fixture fills it in SetUp. A process
    // of its own starts with an empty store and keeps the change to picture 14 away from the other
    // tests.
    InFreshProcess([] {
        EXPECT_FALSE(rgn::RegionDataReady);
        forms::Form stage(QStringLiteral("frmFirstStage"));
        MakeRGNStage(stage, 1);
        EXPECT_TRUE(rgn::RegionDataReady);
        EXPECT_EQ(rgn::PictureRGNData[14].rdh.nCount, 34u);

        // Were the store filled again, the record would get all its rectangles back.
        rgn::PictureRGNData[14].rdh.nCount = 1;
        // This call finds the store filled and must leave it alone. The window shape made next
        // from record 14 then consists of its first rectangle only.
        MakeRGNStage(stage, 1);
        rgn::MakeRGNWindow(14, stage, false);
        const win32::RECT& first = rgn::PictureRGNData[14].rects[0];
        EXPECT_EQ(stage.mask(), QRegion(first.left, first.top, first.right - first.left,
                                        first.bottom - first.top));
    });
}

TEST(StageDeathTest, APictureWithoutRegionDataEndsTheProcess) {
    forms::Form stage(QStringLiteral("frmDyingStage"));
    MakeRGNStage(stage, 1);
    // The call runs in a child process, which must end with exit code 1 and have written the
    // message to its error output.
    EXPECT_EXIT(AddRGNStagePicture(23, stage, 0, 0), testing::ExitedWithCode(1),
                "message box: It failed in reading of region data\\.");
}

// The tag's numbers are written and read by a quick path for whole numbers and the general one
// for the rest: both must give what the general one alone gives.
TEST(StageTagNumbers, WrittenAsTheGeneralFormWritesThem) {
    // The values lie on both sides of the point where 15 digits stop being enough: 999999999999999
    // is the largest whole number written out in full, and 1e15 already needs an exponent.
    // Negative zero and fractions are included because a conversion to an integer would lose the
    // sign or the part after the point.
    for (const double value :
         {0.0, -0.0, 1.0, 2.0, -3.0, 123456789.0, 999999999999999.0, 1e15, -1e15, 1.5, -0.25, 1e20})
        EXPECT_EQ(rgn::NumberText(value), QString::number(value, 'g', 15)) << value;
}

TEST(StageTagNumbers, ReadAsTheLeadingNumberOfTheField) {
    // Reading skips blanks and tabs in front and stops at the first character that does not belong
    // to the number, so "3,1" gives 3 and "12abc" gives 12. A field without any digits gives 0.
    // The row with sixteen digits is still below 2 to the power of 53, so a double holds it
    // exactly.
    const struct {
        const char* field;
        double value;
    } cases[] = {{"0", 0},     {"17", 17},  {" 7 ", 7},   {"+5", 5},
                 {"-12", -12}, {"007", 7},  {"1.5", 1.5}, {"12abc", 12},
                 {"", 0},      {"abc", 0},  {"-", 0},     {"1234567890123456", 1234567890123456.0},
                 {"3,1", 3},   {"\t42", 42}};
    for (const auto& row : cases)
        EXPECT_EQ(rgn::StageTag::NumberOf(QString::fromLatin1(row.field)), row.value) << row.field;
    // Needs its own check, because -0.0 == 0.0 is true and the comparison above would accept a
    // lost sign.
    EXPECT_TRUE(std::signbit(rgn::StageTag::NumberOf(QStringLiteral("-0"))));
}

} // namespace
