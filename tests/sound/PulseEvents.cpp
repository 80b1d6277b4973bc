/*
 * Turns the text that pactl prints into answers about playback streams. One long-running subscribe
 * process supplies events, which ReadEvents parses into a queue and a set of open streams; the
 * waiting methods poll it and take what they match out of the queue. Short pactl runs answer the
 * rest, such as which process owns a stream. Start comes first, since the other methods read from
 * the process it launches.
 */
#include "tests/sound/PulseEvents.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

#include <signal.h>
#include <sys/prctl.h>

namespace {

constexpr int kCommandTimeoutMs = 5000;

}  // namespace

// Launch and finish each get the full timeout, so a call can block for about twice that. On
// failure the output is left untouched and the text says which step failed.
QString RunPactl(const QStringList& arguments, QByteArray* output) {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), arguments);
    if (!pactl.waitForStarted(kCommandTimeoutMs)) {
        return QStringLiteral("pactl cannot be run (pulseaudio-utils missing?)");
    }
    if (!pactl.waitForFinished(kCommandTimeoutMs)) {
        pactl.kill();
        pactl.waitForFinished();
        return QStringLiteral("pactl did not answer");
    }
    if (pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0) {
        return QStringLiteral("no PulseAudio server is reachable: ") +
               QString::fromLocal8Bit(pactl.readAllStandardError()).trimmed();
    }
    if (output != nullptr) {
        *output = pactl.readAllStandardOutput();
    }
    return {};
}

PulseEvents::~PulseEvents() {
    if (m_subscribe.state() != QProcess::NotRunning) {
        m_subscribe.kill();
        m_subscribe.waitForFinished();
    }
}

QString PulseEvents::Start() {
    // Asking once up front tells a missing pactl or server apart from a subscription that stays
    // silent.
    if (QString error = RunPactl({QStringLiteral("info")}); !error.isEmpty()) {
        return error;
    }
    // A test that crashes or is killed takes its watch with it.
    m_subscribe.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_subscribe.start(QStringLiteral("pactl"), {QStringLiteral("subscribe")});
    if (!m_subscribe.waitForStarted(kCommandTimeoutMs)) {
        return QStringLiteral("pactl subscribe did not start");
    }
    // The subscription says nothing when it is in place; another client connecting is the first
    // event it reports.
    if (!CatchUp()) {
        return QStringLiteral("pactl subscribe reports no events");
    }
    // What was reported so far, including the probe clients of CatchUp, belongs to the time before
    // the watch. Streams already open are forgotten too, so the maximum counts those opened from
    // here on.
    m_events.clear();
    m_streams.clear();
    m_mostStreams = 0;
    return {};
}

// Each pactl info run connects as a new client, and its event serves as a marker: once it is read,
// everything the server told earlier has been read too. A marker sent before the subscription was
// in place never shows up, hence up to 20 attempts of 250 ms, about 5 s of waiting besides the
// pactl runs.
bool PulseEvents::CatchUp() {
    static const QRegularExpression kClient(QStringLiteral("Client Index: (\\d+)"));
    for (int attempt = 0; attempt < 20; ++attempt) {
        QByteArray info;
        if (!RunPactl({QStringLiteral("info")}, &info).isEmpty()) {
            return false;
        }
        const QRegularExpressionMatch match = kClient.match(QString::fromLocal8Bit(info));
        // If the output names no client index, -1 makes any new client do as the marker.
        const int client = match.hasMatch() ? match.captured(1).toInt() : -1;
        if (QTest::qWaitFor(
                [&] {
                    ReadEvents();
                    return client >= 0 ? Take("new", "client", client) >= 0
                                       : Take("new", "client") >= 0;
                },
                250)) {
            return true;
        }
    }
    return false;
}

// Catching up first matters: the maximum grows only as events are read, so without it recent
// streams could be left out.
int PulseEvents::MostStreamsAtOnce() {
    return CatchUp() ? static_cast<int>(m_mostStreams) : -1;
}

int PulseEvents::WaitForNewStream(int timeoutMs) {
    int index = -1;
    const bool opened = QTest::qWaitFor(
        [&] {
            ReadEvents();
            // Streams of other processes are taken from the queue as well and are not looked at
            // again by a later call.
            while ((index = Take("new", "sink-input")) >= 0) {
                if (!OwnedElsewhere(index)) {
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return opened ? index : -1;
}

bool PulseEvents::OwnedElsewhere(int streamIndex) const {
    QByteArray listing;
    if (!RunPactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}, &listing).isEmpty()) {
        return false;
    }
    // The pattern is anchored to a single line, so the listing is split and matched line by line.
    static const QRegularExpression kProcess(
        QStringLiteral("^\\s*application\\.process\\.id = \"(\\d+)\"$"));
    const QString header = QStringLiteral("Sink Input #%1").arg(streamIndex);
    bool inStream = false;
    for (const QByteArray& raw : listing.split('\n')) {
        const QString line = QString::fromLocal8Bit(raw);
        if (line.startsWith(QStringLiteral("Sink Input #"))) {
            // The whole header is compared, since a prefix test would take stream 12 for stream 1.
            inStream = line.trimmed() == header;
        } else if (const QRegularExpressionMatch match = kProcess.match(line);
                   inStream && match.hasMatch()) {
            return match.captured(1).toLongLong() != QCoreApplication::applicationPid();
        }
    }
    // Reached when the stream is gone from the listing or names no process id; it then counts as
    // this process's own.
    return false;
}

// A close that was read earlier, during another wait, is still in the queue and is found at once.
bool PulseEvents::WaitForStreamClosed(int index, int timeoutMs) {
    return QTest::qWaitFor([&] { return (ReadEvents(), Take("remove", "sink-input", index) >= 0); },
                           timeoutMs);
}

void PulseEvents::ReadEvents() {
    static const QRegularExpression kEvent(QStringLiteral("Event '(\\w+)' on ([\\w-]+) #(\\d+)"));
    // Output arrives in arbitrary pieces; an unfinished last line stays here until its newline
    // comes.
    m_partialLine += m_subscribe.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = m_partialLine.indexOf('\n')) >= 0) {
        const QString line = QString::fromLocal8Bit(m_partialLine.left(end));
        m_partialLine.remove(0, end + 1);
        const QRegularExpressionMatch match = kEvent.match(line);
        if (match.hasMatch()) {
            const Event event{match.captured(1), match.captured(2), match.captured(3).toInt()};
            m_events.append(event);
            if (event.facility == QStringLiteral("sink-input")) {
                if (event.kind == QStringLiteral("new")) {
                    m_streams.insert(event.index);
                } else if (event.kind == QStringLiteral("remove")) {
                    m_streams.remove(event.index);
                }
                // The peak is updated per event, not per read: new 7, new 8, remove 7 in one piece
                // leaves one stream open but a maximum of 2.
                m_mostStreams = std::max(m_mostStreams, m_streams.size());
            }
        }
    }
}

// The oldest match goes first and is removed, so the same event never satisfies two waits. A
// negative index matches any.
int PulseEvents::Take(const QString& kind, const QString& facility, int index) {
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        const Event& event = m_events.at(i);
        if (event.kind == kind && event.facility == facility &&
            (index < 0 || event.index == index)) {
            const int found = event.index;
            m_events.remove(i);
            return found;
        }
    }
    return -1;
}
