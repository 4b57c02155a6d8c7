// The engine's services: waiting, the taskbar's top, twips, the settings file, unloading.

#include "tests/support/QtPrinters.h"
#include "tests/support/VirtualClock.h"

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include "platform/forms/Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Twips are a fifteenth of a pixel here. The bottom edge is taken as top plus height because
// QRect::bottom() gives the last row inside, one pixel less: a work area from 0 with height 1040
// gives 15600.
TEST(Services, TheTaskbarTopIsTheWorkAreasBottomInTwips) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(rgn::GetTaskbarTop(), (work.top() + work.height()) * 15);
    EXPECT_EQ(rgn::PixelsToTwipsY(1), 15);
    // A fraction is rounded after the scaling, not before: 2.5 pixels are 37.5 twips, which
    // becomes 38.
    EXPECT_EQ(rgn::PixelsToTwipsY(2.5), 38);
}

// Each zero timer notes the virtual time when it fires, so the list shows whether events ran
// before or after the sleep of the same wait. The first fires at 0, ahead of its 250 ms sleep; the
// last fires at 252, ahead of its 4 ms sleep, which is why 256 never appears.
TEST(Services, WaitHandlesEventsFirstThenSleeps) {
    testing_support::VirtualClock clock;
    std::vector<std::uint64_t> handledAt;
    for (const double milliseconds : {250.0, 0.0, 2.5, 3.5}) {
        QTimer::singleShot(0, qApp, [&] { handledAt.push_back(clock.now()); });
        rgn::WaitMs(milliseconds);
    }
    EXPECT_EQ(handledAt, (std::vector<std::uint64_t>{0, 250, 250, 252}));
    // Halves round to the even number: 2.5 sleeps 2 and 3.5 sleeps 4. A wait of 0 still reaches
    // the clock as a sleep of 0.
    EXPECT_EQ(clock.sleeps(), (std::vector<win32::DWORD>{250, 0, 2, 4}));
}

// One row of the path table. The folder ends in a separator only when it is a root, the case where
// joining must not add a second one.
struct PathCase {
    const char* name;
    const char* folder;
    const char* separator;
    const char* path;
};
// Names the row in test listings.
void PrintTo(const PathCase& row, std::ostream* out) {
    *out << row.name;
}

class SettingsPath : public testing::TestWithParam<PathCase> {};

TEST_P(SettingsPath, JoinsFolderAndBaseNameWithOneSeparator) {
    const PathCase& row = GetParam();
    EXPECT_EQ(rgn::SettingsFilePath(QString::fromUtf8(row.folder), QStringLiteral("zivo"),
                                    QString::fromUtf8(row.separator)),
              QString::fromUtf8(row.path));
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Folders, SettingsPath,
    testing::Values(PathCase{"LinuxRoot", "/", "/", "/zivo.ini"},
                    PathCase{"LinuxFolder", "/usr/games", "/", "/usr/games/zivo.ini"},
                    PathCase{"DriveRoot", "C:\\", "\\", "C:\\zivo.ini"},
                    PathCase{"DriveFolder", "C:\\Toys", "\\", "C:\\Toys\\zivo.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

// The path is state of the whole process, so the test ends with it unset for the tests that
// follow.
TEST(Services, TheProgramsFolderHasNoTrailingSeparatorButAtTheRoot) {
    forms::App::SetPath(QStringLiteral("/tmp/zivo/"));
    EXPECT_EQ(forms::App::Path(), QStringLiteral("/tmp/zivo"));
    forms::App::SetPath(QStringLiteral("/"));
    // The root keeps its slash, since stripping it would leave no path at all.
    EXPECT_EQ(forms::App::Path(), QStringLiteral("/"));
    // Unset: the folder the program stands in (this test's, in the build tree).
    forms::App::SetPath(QString());
    // canonicalFilePath resolves symbolic links and gives an empty string when the folder does not
    // exist.
    EXPECT_EQ(forms::App::Path(),
              QFileInfo(QStringLiteral(ZIVO_BINARY_DIR "/tests")).canonicalFilePath());
    EXPECT_EQ(forms::App::Title(), QStringLiteral("ZIVO"));
}

// Points the program's folder at a temporary directory, so reads and writes of settings meet a
// fresh file in each test.
class SettingsFile : public testing::Test {
protected:
    SettingsFile() { forms::App::SetPath(folder.path()); }
    // The body runs before the members are destroyed, so the program's path is reset while the
    // temporary folder still exists.
    ~SettingsFile() override { forms::App::SetPath(QString()); }

    // Builds the path the settings functions are expected to use, from the program's folder and
    // its EXEName.
    QString file() const {
        return folder.path() + QStringLiteral("/") + forms::App::EXEName() + QStringLiteral(".ini");
    }
    // A file that cannot be opened gives the same empty array as an empty file, so a test for
    // absence has to ask QFile::exists.
    QByteArray contents() const {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Replaces the whole file and leaves line breaks as given, because text mode is not set. A
    // failed open ends only this helper, not the calling test.
    void write(const QByteArray& bytes) const {
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    QTemporaryDir folder;
};

// A read must not create the file. The file made by the first write uses CR LF line breaks.
TEST_F(SettingsFile, MissingFileReadsEmptyAndTheFirstWriteCreatesIt) {
    EXPECT_EQ(rgn::ReadIniString(QStringLiteral("Clear"), QStringLiteral("Level1")), QString());
    EXPECT_FALSE(QFile::exists(file()));
    rgn::WriteIniString(QStringLiteral("Clear"), QStringLiteral("Level1"), QStringLiteral("Clear"));
    EXPECT_EQ(contents(), QByteArray("[Clear]\r\nLevel1=Clear\r\n"));
    EXPECT_EQ(rgn::ReadIniString(QStringLiteral("Clear"), QStringLiteral("Level1")),
              QStringLiteral("Clear"));
}

// The 600-byte value loses its last 90 bytes, and blanks around a value go on both sides. A key
// absent from an existing section reads as empty.
TEST_F(SettingsFile, ValuesComeBackTrimmedAndCutTo510Bytes) {
    const QByteArray longValue(600, 'x');
    write("[Clear]\r\nLevel1=   spaced out  \r\nLevel2=" + longValue + "\r\n");
    EXPECT_EQ(rgn::ReadIniString(QStringLiteral("Clear"), QStringLiteral("Level1")),
              QStringLiteral("spaced out"));
    EXPECT_EQ(rgn::ReadIniString(QStringLiteral("Clear"), QStringLiteral("Level2")),
              QString::fromLatin1(longValue.left(510)));
    EXPECT_EQ(rgn::ReadIniString(QStringLiteral("Clear"), QStringLiteral("Level3")), QString());
}

// The new key goes at the end of its section and takes the file's own LF line break, not the CR LF
// of a new file.
TEST_F(SettingsFile, AWriteKeepsTheRestOfTheFile) {
    write("; my notes\n[Other]\nkey=1\n[Clear]\nLevel2=Clear\n");
    rgn::WriteIniString(QStringLiteral("Clear"), QStringLiteral("Level3"), QStringLiteral("Clear"));
    EXPECT_EQ(contents(),
              QByteArray("; my notes\n[Other]\nkey=1\n[Clear]\nLevel2=Clear\nLevel3=Clear\n"));
}

// Logs its name when it unloads and can then unload a second form. The log is held by reference
// and must outlive the form.
class CountingForm : public forms::Form {
public:
    CountingForm(const QString& name, std::vector<QString>& log, forms::Form* alsoUnload = nullptr)
        : Form(name), log_(log), alsoUnload_(alsoUnload) {}

protected:
    void OnUnload() override {
        log_.push_back(Name());
        if (alsoUnload_ != nullptr)
            alsoUnload_->Unload();
    }

private:
    std::vector<QString>& log_;
    forms::Form* alsoUnload_;
};

TEST(UnloadOtherForms, UnloadsEveryOtherWindowOnce) {
    std::vector<QString> log;
    auto* last = new CountingForm(QStringLiteral("c"), log);
    // "a" unloads "c" from its own unload handler: the walk must not meet "c" again.
    new CountingForm(QStringLiteral("a"), log, last);
    new CountingForm(QStringLiteral("keep"), log);
    new CountingForm(QStringLiteral("b"), log);
    rgn::UnloadOtherForms(QStringLiteral("keep"));
    // The walk follows the order of creation. "c" goes first, so when "a" logs itself and calls
    // Unload on "c" again, no second entry appears.
    EXPECT_EQ(
        log, (std::vector<QString>{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_EQ(forms::LoadedForms().size(), 1u);
    EXPECT_EQ(forms::LoadedForms().front()->Name(), QStringLiteral("keep"));

    // A name that no form bears spares nothing, so "keep" goes as well.
    rgn::UnloadOtherForms(QStringLiteral("nobody"));
    EXPECT_TRUE(forms::LoadedForms().empty());
    forms::DoEvents();
}

TEST(UnloadOtherForms, ComparesNamesWithCase) {
    std::vector<QString> log;
    new CountingForm(QStringLiteral("frmMenu"), log);
    new CountingForm(QStringLiteral("FRMMENU"), log);
    rgn::UnloadOtherForms(QStringLiteral("frmMenu"));
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("FRMMENU")}));
    // Neither form has an empty name, so this also unloads the spared "frmMenu" and leaves no form
    // to the next test.
    rgn::UnloadOtherForms(QString());
    forms::DoEvents();
}

} // namespace
