// What the program remembers between runs, run after run on a settings file of the test's own:
// the companion windows where they were, Speak Results as the user left it, a damaged file kept,
// and a disk that does not answer never holding the window.
#include "tests/gui/WindowFixture.h"
#include "tests/support/Eventually.h"

#include "log/Target.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/Settings.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/odds/OddsCompanion.h"
#include "tests/support/RowName.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>
#include <string>
#include <thread>

namespace {

class Remembered : public WindowFixture {
protected:
    void SetUp() override {
        SetOddsModuleFile(QStringLiteral(TARVEX_ODDS_MODULE_PATH));
        WindowFixture::SetUp();
    }

    Settings& Store() const { return *m_frontEnd->GetSettings(); }
    ViewMenu& Items() const { return *m_frontEnd->GetViewMenu(); }
    QAction& SpeakResults() const { return *Items().Action("ID_VIEW_SPEAK_RESULTS"); }
    QWidget* Shown(const char* action, const std::string& companion) const {
        Items().Action(action)->trigger();
        QWidget* window = Items().Companion(companion);
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(window != nullptr && QTest::qWaitForWindowExposed(window));
        return window;
    }
    // Before SetUp, or before a Restart.
    void WriteSettings(const QByteArray& bytes) const {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsFile()).absolutePath()));
        QFile file(SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray Bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QRect Room() const { return Window().screen()->availableGeometry(); }
};

struct ReopenCase {
    const char* name;
    bool closeOddsFirst;  // the user closes the Odds window before the end of the run
};

class Reopen : public Remembered, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(Reopen, TheWindowsOpenAtTheEndComeBackWhereTheyWere) {
    const ReopenCase& c = GetParam();
    QWidget* odds = Shown("ID_VIEW_ODDS", "odds");
    QWidget* log = Shown("ID_VIEW_SESSION_LOG", "session-log");
    ASSERT_TRUE(odds != nullptr && log != nullptr);
    // Somewhere no placement of its own would put it.
    const QRect room = Room();
    const QSize size = log->frameGeometry().size();
    const QPoint corner(room.left() + std::max(0, room.width() - size.width()) / 3,
                        room.bottom() - size.height() - 23);
    log->move(corner);
    ASSERT_EVENTUALLY_EQ(log->frameGeometry().topLeft(), corner);
    // Smaller, and off the place it was given.
    const QRect given = odds->frameGeometry();
    odds->resize(odds->size() - QSize(40, 30));
    odds->move(given.topLeft() + QPoint(13, 11));
    ASSERT_EVENTUALLY_EQ(odds->frameGeometry(),
                         QRect(given.topLeft() + QPoint(13, 11), given.size() - QSize(40, 30)));
    const QRect logPlace = log->frameGeometry();
    const QRect oddsPlace = odds->frameGeometry();
    if (c.closeOddsFirst) {
        odds->close();
    }

    Restart();
    ASSERT_EVENTUALLY(Store().Loaded());
    ASSERT_EVENTUALLY(Items().Companion("session-log") != nullptr &&
                      Items().Companion("session-log")->isVisible());
    EXPECT_EQ(Items().Companion("session-log")->frameGeometry(), logPlace);
    // Behind the frame, which keeps the keys.
    EXPECT_EQ(QApplication::activeWindow(), &Window());
    // The sheet itself starts as ever.
    ExpectSameAsTwin("a start with windows to open again");
    if (c.closeOddsFirst) {
        EXPECT_EQ(Items().Companion("odds"), nullptr);
        // Opened again by the user, it goes where it was when it closed.
        QWidget* again = Shown("ID_VIEW_ODDS", "odds");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->frameGeometry(), oddsPlace);
    } else {
        ASSERT_EVENTUALLY(Items().Companion("odds") != nullptr &&
                          Items().Companion("odds")->isVisible());
        EXPECT_EQ(Items().Companion("odds")->frameGeometry(), oddsPlace);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Runs, Reopen, ::testing::Values(
    ReopenCase{"BothOpenAtTheEnd", false},
    ReopenCase{"OddsClosedBeforeTheEnd", true}),
    RowName<ReopenCase>);
// clang-format on

TEST_F(Remembered, APlaceOffEveryScreenLeavesTheWindowBesideTheFrame) {
    // Where this run puts it, with nothing remembered.
    const QRect besideTheFrame = Shown("ID_VIEW_ODDS", "odds")->frameGeometry();
    Items().Companion("odds")->close();
    ASSERT_EVENTUALLY(!Store().Busy());
    const QRect room = Room();
    WriteSettings(QStringLiteral("[companions]\nodds\\open=true\nodds\\frame=@Rect(%1 %2 400 "
                                 "300)\n")
                      .arg(room.right() + 5000)
                      .arg(room.bottom() + 5000)
                      .toUtf8());

    Restart();
    ASSERT_EVENTUALLY(Items().Companion("odds") != nullptr &&
                      Items().Companion("odds")->isVisible());
    EXPECT_EQ(Items().Companion("odds")->frameGeometry(), besideTheFrame);
}

struct SpeechCase {
    const char* name;
    int turns;           // how often the user clicks Speak Results
    bool engineGivesUp;  // in the first run
    bool onInTheNextRun;
};

class SpeakResultsRemembered : public Remembered, public ::testing::WithParamInterface<SpeechCase> {
protected:
    void SetUp() override {
        if (GetParam().engineGivesUp) {
            WithoutSpeech(QStringLiteral("no speech server"));
        }
        Remembered::SetUp();
    }
};

TEST_P(SpeakResultsRemembered, AsTheUserLeftIt) {
    const SpeechCase& c = GetParam();
    ASSERT_EVENTUALLY(Store().Loaded());
    for (int turn = 0; turn < c.turns; ++turn) {
        SpeakResults().trigger();
    }
    if (c.engineGivesUp) {
        ASSERT_EVENTUALLY(!SpeakResults().isEnabled());
        EXPECT_FALSE(SpeakResults().isChecked());
    }
    ASSERT_EVENTUALLY(!Store().Busy());

    m_speech->missing.clear();
    Restart();
    ASSERT_EVENTUALLY(Store().Loaded());
    EXPECT_EQ(SpeakResults().isChecked(), c.onInTheNextRun);
    ExpectSameAsTwin("a start with Speak Results remembered");
    if (c.onInTheNextRun) {
        OnWindow(Click(IDC_ROLL));
        ASSERT_EVENTUALLY(m_speech->Calls().filter(QStringLiteral("say ")).size() == 1);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Runs, SpeakResultsRemembered, ::testing::Values(
    SpeechCase{"NeverTurnedOn", 0, false, false},
    SpeechCase{"TurnedOn", 1, false, true},
    SpeechCase{"TurnedOnAndOffAgain", 2, false, false},
    SpeechCase{"TurnedOnWhileTheEngineGaveUp", 1, true, true}),
    RowName<SpeechCase>);
// clang-format on

// The target's DCV as the user left it, or as the file holds it; a value the file holds that is
// no target's DCV leaves none.
struct TargetCase {
    const char* name;
    const char* file;  // written before the next run, nullptr for the program's own
    std::optional<int> set;
    bool thenNone;  // the user clears the target again
    std::optional<int> next;
};

class TargetRemembered : public Remembered, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetRemembered, InTheNextRun) {
    const TargetCase& c = GetParam();
    const auto target = [this] { return m_frontEnd->GetViewMenu()->Sheet().target; };
    ASSERT_EVENTUALLY(Store().Loaded());
    EXPECT_EQ(target()->Dcv(), std::nullopt);
    if (c.set) {
        ASSERT_TRUE(target()->Set(*c.set));
    }
    if (c.thenNone) {
        ASSERT_TRUE(target()->Set(std::nullopt));
    }
    ASSERT_EVENTUALLY(!Store().Busy());
    if (c.file != nullptr) {
        WriteSettings(c.file);
    }
    Restart();
    ASSERT_EVENTUALLY(Store().Loaded());
    ASSERT_EVENTUALLY_EQ(target()->Dcv(), c.next);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Runs, TargetRemembered, ::testing::Values(
    TargetCase{.name = "NeverSet",           .file = nullptr,                 .set = std::nullopt, .thenNone = false, .next = std::nullopt},
    TargetCase{.name = "Set",                .file = nullptr,                 .set = 7,            .thenNone = false, .next = 7},
    TargetCase{.name = "SetBelowZero",       .file = nullptr,                 .set = -4,           .thenNone = false, .next = -4},
    TargetCase{.name = "SetThenNone",        .file = nullptr,                 .set = 5,            .thenNone = true,  .next = std::nullopt},
    TargetCase{.name = "FromTheFile",        .file = "[target]\ndcv=12\n",   .set = std::nullopt, .thenNone = false, .next = 12},
    TargetCase{.name = "OutOfRangeInTheFile", .file = "[target]\ndcv=500\n", .set = std::nullopt, .thenNone = false, .next = std::nullopt},
    TargetCase{.name = "NoNumberInTheFile",  .file = "[target]\ndcv=high\n", .set = std::nullopt, .thenNone = false, .next = std::nullopt}),
    RowName<TargetCase>);
// clang-format on

struct DamagedCase {
    const char* name;
    const char* bytes;
    qsizetype size;  // of `bytes`, which may hold a zero
};

template <std::size_t N>
constexpr DamagedCase Damaged(const char* name, const char (&bytes)[N]) {
    return {name, bytes, static_cast<qsizetype>(N - 1)};
}

class DamagedFile : public Remembered, public ::testing::WithParamInterface<DamagedCase> {
protected:
    void SetUp() override {
        WriteSettings(Damage());
        Remembered::SetUp();
    }
    QByteArray Damage() const { return {GetParam().bytes, GetParam().size}; }
};

TEST_P(DamagedFile, StartsOnTheDefaultsAndIsKeptByteForByte) {
    ASSERT_EVENTUALLY(Store().Loaded());
    EXPECT_EQ(Store().State(), Settings::FileState::Damaged);
    EXPECT_FALSE(SpeakResults().isChecked());
    EXPECT_EQ(Items().Companion("odds"), nullptr);
    EXPECT_EQ(Bytes(SettingsFile()), Damage());

    SpeakResults().trigger();
    ASSERT_EVENTUALLY(!Store().Busy());
    EXPECT_EQ(Bytes(SettingsFile() + QStringLiteral(".damaged")), Damage());

    Restart();
    ASSERT_EVENTUALLY(Store().Loaded());
    EXPECT_EQ(Store().State(), Settings::FileState::Read);
    EXPECT_TRUE(SpeakResults().isChecked());
    // Nothing of the damaged file came along into the new one.
    EXPECT_FALSE(Store().Get(remembered::CompanionOpen("odds")));
    EXPECT_EQ(Items().Companion("odds"), nullptr);
}

// Each would turn Speak Results on, or open the Odds window, if read as far as Qt reads it.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, DamagedFile, ::testing::Values(
    Damaged("ALineThatIsNoSetting", "[companions]\nodds\\open=true\n[speech]\nspeakResults=true\nthe cat sat here\n"),
    Damaged("ASectionNeverClosed", "[companions\nodds\\open=true\n"),
    Damaged("NotUtf8", "[speech]\nspeakResults=true\n[companions]\nodds\\open=true\xff\xfe\n"),
    Damaged("BinaryWithZeros", "[speech]\nspeakResults=true\n\x00\x01\x02\x7f\x80garbage\n")),
    RowName<DamagedCase>);
// clang-format on

TEST_F(Remembered, AFolderInTheFilesPlaceIsLeftAlone) {
    ASSERT_TRUE(QDir().mkpath(SettingsFile()));
    Restart();
    ASSERT_EVENTUALLY(Store().Loaded());
    EXPECT_EQ(Store().State(), Settings::FileState::Unreadable);
    SpeakResults().trigger();
    ASSERT_EVENTUALLY(!Store().Busy());
    EXPECT_TRUE(QFileInfo(SettingsFile()).isDir());
    EXPECT_FALSE(QFileInfo::exists(SettingsFile() + QStringLiteral(".damaged")));
    // The change holds for the run.
    EXPECT_TRUE(Store().Get(remembered::kSpeakResults));
}

// A settings file on a disk that answers only when the test lets it: each open of the pipe
// waits until this opens its other end, from the release on.
class StuckDisk {
public:
    explicit StuckDisk(QString path) : m_path(std::move(path)) {
        m_ready = ::mkfifo(m_path.toLocal8Bit().constData(), 0600) == 0;
    }
    ~StuckDisk() {
        m_stop = true;
        if (m_server.joinable()) {
            // Lets a server waiting for a reader see the stop.
            const int reader = ::open(m_path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
            m_server.join();
            if (reader >= 0) {
                ::close(reader);
            }
        }
    }
    StuckDisk(const StuckDisk&) = delete;
    StuckDisk& operator=(const StuckDisk&) = delete;

    bool Ready() const { return m_ready; }
    // From now on every read finds an empty file.
    void Release() {
        m_server = std::thread([this] {
            while (!m_stop) {
                const int writer = ::open(m_path.toLocal8Bit().constData(), O_WRONLY);
                if (writer >= 0) {
                    ::close(writer);
                }
            }
        });
    }

private:
    QString m_path;
    bool m_ready = false;
    std::atomic<bool> m_stop{false};
    std::thread m_server;
};

TEST_F(Remembered, ADiskThatDoesNotAnswerNeverHoldsTheWindow) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsFile()).absolutePath()));
    StuckDisk disk(SettingsFile());
    ASSERT_TRUE(disk.Ready());
    Restart();
    // The window paints, and the file's thread is held in the read.
    ASSERT_EVENTUALLY(Store().Busy());
    const std::size_t rolls = m_app->Rolls().Size();
    QTest::keyClick(Window().windowHandle(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(m_app->Rolls().Size(), rolls + 1);
    ASSERT_NE(Shown("ID_VIEW_SESSION_LOG", "session-log"), nullptr);
    SpeakResults().trigger();
    EXPECT_TRUE(SpeakResults().isChecked());
    // All of it done while the disk still holds the first read.
    EXPECT_FALSE(Store().Loaded());
    EXPECT_TRUE(Store().Busy());

    disk.Release();
    ASSERT_EVENTUALLY(Store().Loaded());
    // The user's change outranks the file that came late.
    EXPECT_TRUE(SpeakResults().isChecked());
    // A pipe is no file to write the settings over.
    ASSERT_EVENTUALLY(!Store().Busy());
    struct stat status {};
    ASSERT_EQ(::stat(SettingsFile().toLocal8Bit().constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(Remembered, ADiskStuckAtTheEndHoldsTheEndOnlyWithinItsBound) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsFile()).absolutePath()));
    StuckDisk disk(SettingsFile());
    ASSERT_TRUE(disk.Ready());
    Restart();
    ASSERT_EVENTUALLY(Store().Busy());
    SpeakResults().trigger();
    Window().close();
    // Returns, the change still waiting for the disk: the thread is left to it.
    m_app.reset();
    m_frontEnd.reset();
    // Once the disk answers, the thread ends on its own.
    disk.Release();
}

}  // namespace
