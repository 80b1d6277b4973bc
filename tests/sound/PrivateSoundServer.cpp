/*
 * Runs a pulseaudio process as a child of the test, with its socket and state in a temporary
 * folder, and points PULSE_SERVER of this process at that socket. Start must succeed before Stop,
 * Continue or Streams is of use: the first two signal the child by its process id, and Streams
 * asks it through pactl, which inherits PULSE_SERVER. The destructor undoes both, the process
 * first and then the variable.
 */
#include "tests/sound/PrivateSoundServer.h"

#include <QDir>
#include <QTest>

#include <signal.h>
#include <sys/prctl.h>

#include "tests/sound/PulseEvents.h"

namespace {

// Bounds the launch and the wait for an answer separately, so Start can take about twice this
// long.
constexpr int kStartTimeoutMs = 10000;

}  // namespace

PrivateSoundServer::~PrivateSoundServer() {
    if (m_server.state() != QProcess::NotRunning) {
        m_server.kill();  // a stopped process dies of it too
        m_server.waitForFinished();
    }
    // Set only once Start has replaced the variable, so an earlier failure leaves the environment
    // alone. A null saved value means the variable was unset, and it is then removed rather than
    // set to an empty string.
    if (m_bServerSet) {
        if (m_previousServer.isNull()) {
            qunsetenv("PULSE_SERVER");
        } else {
            qputenv("PULSE_SERVER", m_previousServer);
        }
    }
}

QString PrivateSoundServer::Start() {
    if (!m_dir.isValid()) {
        return QStringLiteral("no temporary folder for the server");
    }
    const QDir dir(m_dir.path());
    const QString socket = dir.filePath(QStringLiteral("native"));
    // A runtime folder has to be accessible to its owner alone, while mkpath leaves the
    // permissions to the umask.
    if (!dir.mkpath(QStringLiteral("run")) ||
        !QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        return QStringLiteral("no runtime folder for the server");
    }
    // Its state and runtime files in the test's folder; no session of the machine is touched.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    environment.remove(QStringLiteral("PULSE_SERVER"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes or is killed takes its server with it.
    m_server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Without daemonizing, the child is the server itself, so its process id is the one to signal.
    // With -n the default startup script is skipped and just the two modules given here are
    // loaded; the idle time of -1 keeps the server up between clients.
    m_server.start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("--daemonize=no"), QStringLiteral("--use-pid-file=no"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit=yes"),
         QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
         QStringLiteral("--log-level=error"), QStringLiteral("-n"),
         QStringLiteral("--load=module-null-sink sink_name=tarvex_private"),
         QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    if (!m_server.waitForStarted(kStartTimeoutMs)) {
        return QStringLiteral("pulseaudio cannot be run (pulseaudio missing?)");
    }
    // Must come before the first RunPactl below, which would otherwise ask whatever server the
    // process used before.
    m_previousServer = qgetenv("PULSE_SERVER");
    m_bServerSet = true;
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
    QString error;
    if (!QTest::qWaitFor(
            [&] {
                // The socket appears some time after the process starts, so early failures are
                // expected and retried. A server that has exited ends the wait at once, which is
                // why the error is checked again afterwards.
                error = RunPactl({QStringLiteral("info")});
                return error.isEmpty() || m_server.state() == QProcess::NotRunning;
            },
            kStartTimeoutMs) ||
        !error.isEmpty()) {
        return QStringLiteral("the test's own sound server does not answer: ") + error;
    }
    return {};
}

// Needs a running server: processId is 0 without one, and kill with 0 signals the whole process
// group of the test.
void PrivateSoundServer::Stop() {
    kill(static_cast<pid_t>(m_server.processId()), SIGSTOP);
}

void PrivateSoundServer::Continue() {
    kill(static_cast<pid_t>(m_server.processId()), SIGCONT);
}

// The short listing has one line for each stream, so the newlines are the count and an empty
// listing gives 0. The -1 keeps a silent server from passing for one without streams.
int PrivateSoundServer::Streams() {
    QByteArray listing;
    if (!RunPactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")},
                  &listing)
             .isEmpty()) {
        return -1;
    }
    return static_cast<int>(listing.count('\n'));
}
