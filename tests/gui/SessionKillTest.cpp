// The program itself killed with SIGKILL after 50 rolls made by its keys: its session's journal
// holds all 50, and once the window is up again "Open Session..." shows them. The program runs on
// an X server of the test's own (Xvfb, on TARVEX_TEST_DISPLAY + 5 to + 9) with its own
// XDG_STATE_HOME, and gets its keys through xdotool; without them the test skips.
#include "tests/gui/WindowFixture.h"

#include "log/LogJson.h"
#include "log/SessionJournal.h"
#include "shell/MainFrame.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/sessionlog/SessionLogModel.h"
#include "shell/qt/sessionlog/SessionLogWindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::uint32_t kKilledSeed = 4711;
constexpr int kRolls = 50;

// A process the test started, ended by its own pid when the test ends.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Kill(); }
    // Asks it to end, as an X server must to take its lock and socket away; killed if it does
    // not.
    void End() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10'000)) {
                Kill();
            }
        }
    }
    bool Start(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
        m_process.setProgram(program);
        m_process.setArguments(args);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        return m_process.waitForStarted(10'000);
    }
    qint64 Pid() const { return m_process.processId(); }
    bool Running() const { return m_process.state() == QProcess::Running; }
    void Kill() {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
            m_process.waitForFinished(10'000);
        }
    }
    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
};

// Runs a tool to its end; its standard output, or nullopt when it failed.
std::optional<QString> RunTool(const QString& program, const QStringList& args,
                               const QProcessEnvironment& env, int timeoutMs = 30'000) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

int FirstDisplay() {
    bool ok = false;
    const int base = qEnvironmentVariableIntValue("TARVEX_TEST_DISPLAY", &ok);
    return (ok ? base : 140) + 5;
}

class SessionKill : public WindowFixture {
protected:
    // An X server on a display no one else has; false when there is none to be had.
    bool StartXServer() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            m_skip = "no Xvfb";
            return false;
        }
        for (int display = FirstDisplay(); display < FirstDisplay() + 5; ++display) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)) ||
                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display))) {
                continue;
            }
            if (!m_xServer.Start(xvfb,
                                 {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"),
                                  QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                  QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                                 QProcessEnvironment::systemEnvironment())) {
                continue;
            }
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
            if (QTest::qWaitFor([&] { return QFile::exists(socket) || !m_xServer.Running(); },
                                10'000) &&
                m_xServer.Running()) {
                m_display = QStringLiteral(":%1").arg(display);
                return true;
            }
            m_xServer.End();
        }
        m_skip = "no free X display to start Xvfb on";
        return false;
    }

    // The program's environment: the test's X server, state and settings, no sound server, no
    // accessibility bus, no session bus.
    QProcessEnvironment ProgramEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), m_home.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("PULSE_SERVER"), m_home.filePath(QStringLiteral("no-sound")));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        return env;
    }

    QString SessionsFolder() const {
        return m_home.filePath(QStringLiteral("state/tarvex/sessions"));
    }
    // The one session file, and how many whole lines it holds.
    QString SessionFile() const {
        const QStringList files =
            QDir(SessionsFolder()).entryList({QStringLiteral("session-*.jsonl")}, QDir::Files);
        return files.size() == 1 ? QDir(SessionsFolder()).filePath(files.front()) : QString();
    }
    static int WholeLines(const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? static_cast<int>(in.readAll().count('\n')) : 0;
    }

    void TearDown() override {
        m_xServer.End();
        WindowFixture::TearDown();
    }

    QTemporaryDir m_home;
    Child m_xServer;
    QString m_display;
    std::string m_skip;
};

TEST_F(SessionKill, TheJournalHoldsAllFiftyRollsAndOpenSessionShowsThemAfterARestart) {
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) {
        GTEST_SKIP() << "no xdotool";
    }
    if (!StartXServer()) {
        GTEST_SKIP() << m_skip;
    }
    const QProcessEnvironment env = ProgramEnvironment();
    Child program;
    ASSERT_TRUE(program.Start(QStringLiteral(TARVEX_WINDOW_PROGRAM),
                              {QStringLiteral("--seed"), QString::number(kKilledSeed)}, env));

    // Its frame, once it shows, gets the keyboard.
    const std::optional<QString> found = RunTool(
        xdotool,
        {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
         QStringLiteral("--pid"), QString::number(program.Pid())},
        env);
    ASSERT_TRUE(found && !found->trimmed().isEmpty()) << "the window never showed";
    const QString window = found->trimmed().split(u'\n').front();
    ASSERT_TRUE(
        RunTool(xdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, env));

    QStringList keys{QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                     QStringLiteral("--delay"), QStringLiteral("30")};
    for (int roll = 0; roll < kRolls; ++roll) {
        keys << QStringLiteral("ctrl+r");
    }
    ASSERT_TRUE(RunTool(xdotool, keys, env, 60'000));
    // Every roll made is in the file as soon as it can be: the kill comes right after the 50th.
    ASSERT_TRUE(QTest::qWaitFor([this] { return WholeLines(SessionFile()) >= kRolls + 1; }, 30'000))
        << WholeLines(SessionFile()) << " lines";
    ASSERT_TRUE(program.Running());
    program.Kill();
    EXPECT_EQ(program.Process().exitStatus(), QProcess::CrashExit);

    const QString file = SessionFile();
    const SessionRead read = ReadSessionFile(QFile::encodeName(file).toStdString());
    EXPECT_EQ(read.error, "");
    EXPECT_TRUE(read.skippedLines.empty()) << read.SkipNote();
    EXPECT_EQ(read.seed, kKilledSeed);
    ASSERT_EQ(read.records.size(), static_cast<std::size_t>(kRolls));

    // The same 50 rolls as the program makes on the in-memory form from the same seed.
    Twin twin(kKilledSeed);
    for (int roll = 0; roll < kRolls; ++roll) {
        twin.sheet.Frame().TranslateAccelerator('R', keymod::Control);
    }
    const RollLog& made = twin.sheet.App().Rolls();
    ASSERT_EQ(made.Size(), static_cast<std::size_t>(kRolls));
    for (std::size_t roll = 0; roll < made.Size(); ++roll) {
        EXPECT_EQ(read.records[roll].number, roll + 1);
        EXPECT_EQ(RollSummary(read.records[roll]), RollSummary(made.Records()[roll]));
        EXPECT_EQ(read.records[roll].results.Written(), made.Records()[roll].results.Written());
    }

    // The window up again: "Open Session..." shows the killed session from its file.
    SessionLogWindow* log = OpenSessionLog();
    ASSERT_NE(log, nullptr);
    log->OpenSessionFile(file);
    ASSERT_TRUE(QTest::qWaitFor([log] { return !log->OpeningSession(); }, 10'000));
    SessionLogWindow* earlier = log->OpenedSession();
    ASSERT_NE(earlier, nullptr);
    const SessionLogModel& model = earlier->Model();
    ASSERT_EQ(model.rowCount(), kRolls);
    ASSERT_NE(model.Log(), nullptr);
    EXPECT_EQ(model.Log()->StartSeed(), kKilledSeed);
    for (int row = 0; row < kRolls; ++row) {
        const RollRecord* record = model.RecordAt(model.index(row, 0));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(RollJson(*record), RollJson(read.records[static_cast<std::size_t>(row)]));
    }
}

}  // namespace
