// Spoken results on the real speech module against speech servers that hang: one that takes the
// connection and never answers, a real speech-dispatcher stopped with SIGSTOP, and a real one
// without a sound server, which stops answering from its third text on. In each the window
// answers every key, Speak Results turns itself off once with the reason, and the window ends.
// The server still hangs when the test's process exits, with the engine's thread inside it:
// ctest runs each test in a process of its own, so a hang or a crash at that exit fails it.
#include "sheet/Resource.h"
#include "shell/TarvexApp.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/QtFrontEnd.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/speech/SpeechBackend.h"
#include "shell/qt/speech/SpokenResults.h"
#include "tests/speech/SpeechServers.h"
#include "tests/support/NoMessageBoxes.h"
#include "tests/support/RowName.h"

#include <QAction>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

// gtest shows a QString as its text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace std::chrono_literals;

const QString kModule = QStringLiteral(TARVEX_TEST_SPEECH_MODULE);
// Enough for any of the servers to be given up on, a roll at a time.
constexpr int kMostRolls = 300;
constexpr int kBetweenRollsMs = 200;

enum class Server { Silent, Stopped, WithoutSound };

struct HungServer {
    const char* name;
    Server server;
    SpeechBounds bounds;
    const char* whyNot;
};

bool SpeechdEngineInstalled() {
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                             QStringLiteral("/texttospeech/libqtexttospeech_speechd.so"));
}

class SpeechServerWindow : public ::testing::TestWithParam<HungServer> {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        if (!SpeechdEngineInstalled()) {
            GTEST_SKIP() << "Qt TextToSpeech's speech-dispatcher engine is not installed "
                            "(the package qt6-speech-speechd-plugin)";
        }
        std::string address;
        std::string error;
        if (GetParam().server == Server::Silent) {
            m_silent.emplace(m_dir.Path() / "silent.sock");
            error = m_silent->Start();
            address = m_silent->Address();
        } else {
            if (const std::string missing = SpeechDispatcher::Missing(); !missing.empty()) {
                GTEST_SKIP() << missing;
            }
            m_dispatcher.emplace(m_dir.Path() / "server");
            error = m_dispatcher->Start();
            address = m_dispatcher->Address();
            if (GetParam().server == Server::Stopped) {
                m_dispatcher->Pause();
            }
        }
        ASSERT_EQ(error, "");
        m_client.emplace(address, m_dir.Path() / "client-config");

        m_frontEnd = std::make_unique<QtFrontEnd>(m_boxes, [](const QString&) {});
        m_frontEnd->SetSpeechLoader(
            [](QString& whyNot) {
                return LoadSpeechBackend(kModule, {QStringLiteral("speechd")}, whyNot);
            },
            GetParam().bounds);
        m_app = std::make_unique<CTarvexApp>(*m_frontEnd);
        ASSERT_TRUE(m_app->InitInstance());
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    }

    void TearDown() override {
        m_app.reset();
        m_frontEnd.reset();
        m_client.reset();
    }

    FrameWindow& Window() const { return *m_frontEnd->Window(); }
    QAction* Item() const { return m_frontEnd->GetViewMenu()->Action("ID_VIEW_SPEAK_RESULTS"); }

    // Ctrl+R as the window's event loop delivers it; true once the window has rolled.
    bool RollAnswered() {
        const std::uint64_t next = m_app->Rolls().NextNumber();
        QTimer::singleShot(0, &Window(), [this] {
            QTest::keyClick(Window().windowHandle(), Qt::Key_R, Qt::ControlModifier);
        });
        return QTest::qWaitFor([&] { return m_app->Rolls().NextNumber() == next + 1; });
    }

    // Alt+V opens the View menu, where the engine is started; Escape closes it again.
    void OpenAndCloseViewMenu() {
        QMenu& menu = m_frontEnd->GetViewMenu()->Menu();
        QTimer::singleShot(0, &Window(), [this] {
            QTest::keyClick(Window().windowHandle(), Qt::Key_V, Qt::AltModifier);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
        QTest::keyClick(&menu, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }));
        // The offscreen platform leaves the menu bar with the keyboard; the window takes it back.
        QTest::keyClick(Window().menuBar(), Qt::Key_Escape);
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    }

    ScratchDir m_dir{"tarvex-speech-test"};
    // Left to the end of the process: they hang on while the window ends and the process exits.
    std::optional<SilentSpeechServer> m_silent;
    std::optional<SpeechDispatcher> m_dispatcher;
    std::optional<SpeechClientEnvironment> m_client;
    NoMessageBoxes m_boxes;
    std::unique_ptr<QtFrontEnd> m_frontEnd;
    std::unique_ptr<CTarvexApp> m_app;
};

TEST_P(SpeechServerWindow, KeepsAnsweringTurnsSpeechOffWithTheReasonAndEnds) {
    const HungServer& row = GetParam();
    OpenAndCloseViewMenu();
    QAction* item = Item();
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(item->isChecked());
    int rolls = 0;
    while (item->isEnabled() && rolls < kMostRolls) {
        ASSERT_TRUE(RollAnswered()) << "roll " << rolls + 1;
        ++rolls;
        // Time for the engine to hear the roll, or to be given up on.
        (void)QTest::qWaitFor([&] { return !item->isEnabled(); }, kBetweenRollsMs);
    }
    ASSERT_FALSE(item->isEnabled()) << "still on after " << rolls << " rolls";
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(item->toolTip(), QString::fromUtf8(row.whyNot));
    // It stays off, and the window goes on: more rolls, and the menu once more.
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    for (int roll = 0; roll < 3; ++roll) {
        ASSERT_TRUE(RollAnswered());
    }
    OpenAndCloseViewMenu();
    EXPECT_EQ(item->toolTip(), QString::fromUtf8(row.whyNot));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, SpeechServerWindow, ::testing::Values(
    HungServer{"ServerThatNeverAnswers", Server::Silent, {.start = 2s, .call = 2s, .end = 2s}, "The speech engine did not start within 2 seconds"},
    HungServer{"StoppedSpeechDispatcher", Server::Stopped, {.start = 2s, .call = 2s, .end = 2s}, "The speech engine did not start within 2 seconds"},
    HungServer{"SpeechDispatcherWithoutSoundServer", Server::WithoutSound, {.start = 40s, .call = 2s, .end = 2s}, "The speech engine speechd stopped answering"}),
    RowName<HungServer>);
// clang-format on

}  // namespace
