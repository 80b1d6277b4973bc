#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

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

    QProcess m_subscribe;
    QByteArray m_partialLine;
    QList<Event> m_events;
};
