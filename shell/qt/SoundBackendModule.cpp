// The sound module: the file decoded here, on a thread of its own, and its samples played on Qt
// Multimedia's audio output. Loaded by the player on its first sound; nothing else in the program
// links the multimedia libraries.
//
// Why not the multimedia sound effect: its sample cache waits for ever on a file its decoder
// cannot finish, and the effect's destructor then blocks the GUI thread on that wait. Here no
// call on the GUI thread waits for a file, a decode that has not led to a playing sound within
// kStartBoundMs gives up with `failed`, and nothing is waited for at exit.
#include "shell/qt/SoundBackend.h"
#include "shell/qt/WaveFile.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// From Play to the first samples reaching the output; a decode of the largest file allowed takes
// a small part of it.
constexpr int kStartBoundMs = 2000;

std::optional<WavePcm> DecodeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > static_cast<qint64>(kMaxWaveFileBytes)) {
        return std::nullopt;
    }
    // One byte over the limit tells a file that grew since its size was taken.
    const QByteArray bytes = file.read(static_cast<qint64>(kMaxWaveFileBytes) + 1);
    return DecodeWave(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size())));
}

QAudioFormat OutputFormat(const WavePcm& pcm) {
    QAudioFormat format;
    format.setChannelCount(pcm.channels);
    format.setSampleRate(static_cast<int>(pcm.sampleRate));
    format.setSampleFormat(pcm.bitsPerSample == 8    ? QAudioFormat::UInt8
                           : pcm.bitsPerSample == 16 ? QAudioFormat::Int16
                                                     : QAudioFormat::Int32);
    return format;
}

class SinkBackend final : public SoundBackend {
public:
    SinkBackend() {
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(kStartBoundMs);
        QObject::connect(&m_deadline, &QTimer::timeout, &m_owner, [this] { Fail(); });
        m_pMailbox->receiver = &m_owner;
    }

    ~SinkBackend() override {
        {
            const std::lock_guard lock(m_pMailbox->mutex);
            m_pMailbox->receiver = nullptr;
        }
        Stop();
    }

    void Play(const QString& path, std::function<void()> started,
              std::function<void()> failed) override {
        Stop();
        m_started = std::move(started);
        m_failed = std::move(failed);
        m_deadline.start();
        const std::uint64_t sound = m_sound;
        try {
            // Detached: a read that never returns (a hung file system) holds up nobody.
            std::thread([mailbox = m_pMailbox, path, sound, this] {
                auto pcm = std::make_shared<std::optional<WavePcm>>(DecodeFile(path));
                const std::lock_guard lock(mailbox->mutex);
                if (mailbox->receiver != nullptr) {
                    // Runs on the GUI thread, unless the backend (and so the receiver) is gone
                    // by then, which drops it.
                    QMetaObject::invokeMethod(
                        mailbox->receiver, [this, sound, pcm] { Decoded(sound, std::move(*pcm)); },
                        Qt::QueuedConnection);
                }
            }).detach();
        } catch (const std::system_error&) {
            QTimer::singleShot(0, &m_owner, [this, sound] { Decoded(sound, std::nullopt); });
        }
    }

    void Stop() override {
        ++m_sound;
        m_deadline.stop();
        m_started = nullptr;
        m_failed = nullptr;
        ReleaseSink();
    }

private:
    // Shared with the decode threads, which may outlive the backend.
    struct Mailbox {
        std::mutex mutex;
        QObject* receiver = nullptr;
    };

    void Decoded(std::uint64_t sound, std::optional<WavePcm> pcm) {
        if (sound != m_sound) {
            return;  // cut off meanwhile
        }
        if (!pcm) {
            Fail();
            return;
        }
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            // No output to hear it on: the file was good, so no alert, as ever without a server.
            Started();
            return;
        }
        QByteArray samples(reinterpret_cast<const char*>(pcm->samples.data()),
                           static_cast<qsizetype>(pcm->samples.size()));
        m_pSink = new QAudioSink(device, OutputFormat(*pcm), &m_owner);
        // The samples go with the output that reads them.
        auto* buffer = new QBuffer(m_pSink);
        buffer->setData(std::move(samples));
        buffer->open(QIODevice::ReadOnly);
        QObject::connect(m_pSink, &QAudioSink::stateChanged, &m_owner,
                         [this, sink = m_pSink](QAudio::State state) {
                             if (sink == m_pSink) {
                                 SinkState(state);
                             }
                         });
        m_pSink->start(buffer);
        if (m_pSink != nullptr) {
            SinkState(m_pSink->state());
        }
    }

    void SinkState(QAudio::State state) {
        if (m_pSink->error() != QAudio::NoError && m_started) {
            Fail();
        } else if (state == QAudio::ActiveState && m_started) {
            Started();
        } else if (state == QAudio::IdleState || m_pSink->error() != QAudio::NoError) {
            ReleaseSink();  // played to the end: the stream closes
        }
    }

    void Started() {
        m_deadline.stop();
        m_failed = nullptr;
        if (const std::function<void()> report = std::exchange(m_started, nullptr)) {
            report();
        }
    }

    void Fail() {
        const std::function<void()> report = m_failed;
        Stop();
        if (report) {
            report();
        }
    }

    void ReleaseSink() {
        if (m_pSink == nullptr) {
            return;
        }
        QAudioSink* sink = std::exchange(m_pSink, nullptr);
        sink->disconnect(&m_owner);
        sink->stop();
        // Later: this may run inside the output's own signal.
        sink->deleteLater();
    }

    // Parent of the outputs, so that those still waiting for their deletion go with the backend;
    // receiver of the decode threads' results.
    QObject m_owner;
    QTimer m_deadline;
    std::shared_ptr<Mailbox> m_pMailbox = std::make_shared<Mailbox>();
    // Counts the sounds asked for, so that a result for one cut off is known as such.
    std::uint64_t m_sound = 0;
    QAudioSink* m_pSink = nullptr;
    // Set while the current sound has not started yet.
    std::function<void()> m_started;
    std::function<void()> m_failed;
};

}  // namespace

extern "C" Q_DECL_EXPORT SoundBackend* TarvexCreateSoundBackend() {
    return new SinkBackend;
}

// The player calls it through this type.
[[maybe_unused]] static constexpr SoundBackendFactory kFactoryMatchesItsType =
    &TarvexCreateSoundBackend;
