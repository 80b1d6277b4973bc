#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A PulseAudio server of the test's own, playing into a null sink, that the test may stop and
// continue as a hung server would be. While it runs, this process and the pactl it starts play on
// it and on nothing else (PULSE_SERVER), so every stream on it is the test's.
class PrivateSoundServer {
public:
    PrivateSoundServer() = default;
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;
    // Ends the server, stopped or not, and gives PULSE_SERVER back.
    ~PrivateSoundServer();

    // Empty once the server answers; otherwise why there is none.
    QString Start();
    void Stop();      // SIGSTOP: the server takes nothing more until it continues
    void Continue();  // SIGCONT
    // The playback streams on the server now; -1 when it does not answer.
    int Streams();

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QByteArray m_previousServer;
    bool m_bServerSet = false;
};
