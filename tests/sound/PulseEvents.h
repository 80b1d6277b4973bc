#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

// Starts `events`' watch, or leaves the test: skipped where no sound server is reachable, failed
// where the run said it started one (TARVEX_TESTS_NEED_SOUND_SERVER), so that a server out of the
// tests' reach is never a run that passed without hearing a sound.
#define TARVEX_START_OR_SKIP(events)                                              \
    if (const QString whyNot = (events).Start(); !whyNot.isEmpty()) {             \
        if (qEnvironmentVariableIsSet("TARVEX_TESTS_NEED_SOUND_SERVER")) {        \
            FAIL() << "the run started a sound server: " << whyNot.toStdString(); \
        }                                                                         \
        GTEST_SKIP() << whyNot.toStdString();                                     \
    }

// Runs pactl to its end on the server this process would play on; the error text, or empty when
// it succeeded.
QString RunPactl(const QStringList& arguments, QByteArray* output = nullptr);

// Watches the playback streams of the PulseAudio server this process would play on, through
// `pactl subscribe`: a stream shorter than any polling interval still shows up.
class PulseEvents {
public:
    PulseEvents() = default;
    PulseEvents(const PulseEvents&) = delete;
    PulseEvents& operator=(const PulseEvents&) = delete;
    ~PulseEvents();

    // Empty once the watch is on; otherwise why there is no server to watch.
    QString Start();

    // The index of the next playback stream of this process opened within the time; -1 when none
    // is. The server may be shared: another process's stream still playing when it is looked up
    // is passed over; one already gone by then cannot be told, and is taken for this process's.
    int WaitForNewStream(int timeoutMs);
    // True when the stream closes within the time.
    bool WaitForStreamClosed(int index, int timeoutMs);
    // The most playback streams the server held at once since the watch began, of any process, as
    // far as it has told by the time of this call; -1 when it stopped telling.
    int MostStreamsAtOnce();

private:
    struct Event {
        QString kind;      // new, change, remove
        QString facility;  // sink-input, client, ...
        int index;
    };

    void ReadEvents();
    bool OwnedElsewhere(int streamIndex) const;
    // Removes and returns the first event that matches, or -1.
    int Take(const QString& kind, const QString& facility, int index = -1);

    // The server tells its events in order: those of a client that connects after this call are
    // told after every event before it.
    bool CatchUp();

    QProcess m_subscribe;
    QByteArray m_partialLine;
    QList<Event> m_events;
    QSet<int> m_streams;
    qsizetype m_mostStreams = 0;
};
