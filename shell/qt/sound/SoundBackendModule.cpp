// The sound module: the file decoded off the GUI thread (WaveDecoder, which keeps each sound while
// its file is unchanged), and its samples played on the sound server through a connection the
// module owns. Loaded by the player on its first sound; nothing else in the program links the
// sound server's client library.
//
// Why not the multimedia sound effect: its sample cache waits for ever on a file its decoder
// cannot finish, and the effect's destructor then blocks the GUI thread on that wait.
// Why not the multimedia audio output either (Qt 6.4): its connection to the server is a
// process-wide object, destroyed among the static destructors at exit without the lock its event
// thread works under, so a server event at that moment aborts or crashes the program; and an
// output stopped just as its stream ran dry is called back after its deletion.
// Here every call into the client library holds the connection's lock, every callback finds its
// stream alive (a stream's callbacks are cleared under that lock before it goes), the backend's
// destructor ends the connection and its thread, no call on the GUI thread waits for a file or
// for the server, and a sound that has not started within kStartBoundMs gives up with `failed`.
// The client library cannot end a stream that the server has not yet answered for: one cut off
// then is ended when the answer comes, and no other stream is asked for meanwhile, so that the
// server holds one or two of ours at most, however fast the sounds come and however late it
// answers.
#include "shell/WaveDecoder.h"
#include "shell/WaveFile.h"
#include "shell/qt/sound/SoundBackend.h"

#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace {

// From Play to the stream being ready on the server; a decode of the largest file allowed takes
// a small part of it.
constexpr int kStartBoundMs = 2000;
static_assert(WaveDecoder::kStuckAfter.count() < kStartBoundMs,
              "a decode given up on leaves time for the next sound's own");

pa_sample_spec SampleFormatOf(const WavePcm& pcm) {
    pa_sample_spec sample{};
    sample.format = pcm.bitsPerSample == 8    ? PA_SAMPLE_U8
                    : pcm.bitsPerSample == 16 ? PA_SAMPLE_S16LE
                                              : PA_SAMPLE_S32LE;
    sample.rate = pcm.sampleRate;
    sample.channels = static_cast<std::uint8_t>(pcm.channels);
    return sample;
}

// Holds the lock of the connection's event thread, as every call into the client library must.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : m_loop(loop) {
        pa_threaded_mainloop_lock(loop);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

class PulseBackend final : public SoundBackend {
public:
    PulseBackend() {
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(kStartBoundMs);
        QObject::connect(&m_deadline, &QTimer::timeout, &m_owner, [this] { Fail(); });
    }

    ~PulseBackend() override {
        m_pDecoder.reset();  // delivers nothing after this
        Stop();
        Disconnect();
        if (m_pLoop != nullptr) {
            // Unlocked: the thread ends under the lock. No callback runs after this.
            pa_threaded_mainloop_stop(m_pLoop);
            pa_threaded_mainloop_free(m_pLoop);
        }
    }

    void Play(const QString& path, std::function<void()> started,
              std::function<void()> failed) override {
        Stop();
        m_started = std::move(started);
        m_failed = std::move(failed);
        m_deadline.start();
        m_pDecoder->Request(QFile::encodeName(path).toStdString(), m_sound);
    }

    void Stop() override {
        ++m_sound;
        m_deadline.stop();
        m_started = nullptr;
        m_failed = nullptr;
        m_waiting.reset();
        CloseStream();
    }

private:
    // The sound on the server. Its callbacks run on the connection's thread, under its lock.
    struct Stream {
        PulseBackend* backend = nullptr;
        std::uint64_t sound = 0;
        pa_stream* stream = nullptr;
        pa_operation* drain = nullptr;
        WaveDecoder::Sound pcm;
        std::size_t written = 0;
    };

    // On a decoding thread, until the decoder goes.
    void Delivered(std::uint64_t sound, WaveDecoder::Sound pcm) {
        QMetaObject::invokeMethod(
            &m_owner, [this, sound, pcm = std::move(pcm)]() mutable { Decoded(sound, pcm); },
            Qt::QueuedConnection);
    }

    void Decoded(std::uint64_t sound, WaveDecoder::Sound& pcm) {
        if (sound != m_sound) {
            return;  // cut off meanwhile
        }
        if (!pcm) {
            Fail();
            return;
        }
        m_waiting = std::move(pcm);
        Connect();
    }

    // Opens the connection unless it is open or opening; the sound waiting for it goes out once
    // it is ready.
    void Connect() {
        if (m_pLoop == nullptr) {
            m_pLoop = pa_threaded_mainloop_new();
            if (m_pLoop == nullptr || pa_threaded_mainloop_start(m_pLoop) < 0) {
                if (m_pLoop != nullptr) {
                    pa_threaded_mainloop_free(m_pLoop);
                    m_pLoop = nullptr;
                }
                NoOutput();
                return;
            }
        }
        pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
        {
            const LoopLock lock(m_pLoop);
            if (m_pContext == nullptr) {
                m_pContext = pa_context_new(pa_threaded_mainloop_get_api(m_pLoop), "Tarvex");
                if (m_pContext == nullptr) {
                    state = PA_CONTEXT_FAILED;
                } else {
                    pa_context_set_state_callback(m_pContext, &PulseBackend::ContextChanged, this);
                    // Starting a server would wait for it here, on the GUI thread.
                    if (pa_context_connect(m_pContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) <
                        0) {
                        state = PA_CONTEXT_FAILED;
                    }
                }
            }
            if (state != PA_CONTEXT_FAILED) {
                state = pa_context_get_state(m_pContext);
            }
        }
        if (state == PA_CONTEXT_READY) {
            OpenStream();
        } else if (!PA_CONTEXT_IS_GOOD(state)) {
            Disconnect();
            NoOutput();
        }
        // Otherwise the connection is on its way: ContextChanged goes on from there.
    }

    // On the connection's thread. The GUI thread reads the state itself when the news arrives,
    // so that news of a connection since replaced finds the current one.
    static void ContextChanged(pa_context* context, void* userdata) {
        auto* self = static_cast<PulseBackend*>(userdata);
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state)) {
            QMetaObject::invokeMethod(
                &self->m_owner, [self] { self->ContextNews(); }, Qt::QueuedConnection);
        }
    }

    void ContextNews() {
        if (m_pContext == nullptr) {
            return;
        }
        pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
        {
            const LoopLock lock(m_pLoop);
            state = pa_context_get_state(m_pContext);
        }
        if (state == PA_CONTEXT_READY) {
            if (m_waiting && !m_pStream) {
                OpenStream();
            }
        } else if (!PA_CONTEXT_IS_GOOD(state)) {
            // Gone, or never there: the next sound connects anew.
            CloseStream();
            Disconnect();
            if (m_waiting) {
                NoOutput();
            }
        }
    }

    void OpenStream() {
        if (!m_waiting || m_pStream) {
            return;
        }
        const pa_sample_spec sample = SampleFormatOf(*m_waiting);
        if (pa_sample_spec_valid(&sample) == 0) {
            Fail();  // a rate or channel count no output takes
            return;
        }
        bool opened = false;
        {
            const LoopLock lock(m_pLoop);
            if (!m_closing.empty()) {
                return;  // one still being created: Closed goes on once it is ended
            }
            auto pending = std::make_unique<Stream>();
            pending->backend = this;
            pending->sound = m_sound;
            pending->pcm = std::move(m_waiting);
            m_waiting.reset();
            pending->stream = pa_stream_new(m_pContext, "Tarvex sound", &sample, nullptr);
            if (pending->stream != nullptr) {
                pa_stream_set_state_callback(pending->stream, &PulseBackend::StreamChanged,
                                             pending.get());
                pa_stream_set_write_callback(pending->stream, &PulseBackend::StreamWants,
                                             pending.get());
                opened = pa_stream_connect_playback(pending->stream, nullptr, nullptr,
                                                    PA_STREAM_NOFLAGS, nullptr, nullptr) >= 0;
            }
            m_pStream = std::move(pending);
        }
        if (!opened) {
            Fail();
        }
        // Otherwise StreamChanged reports it ready, or failed.
    }

    // On the connection's thread, for a stream that is still the backend's.
    static void StreamChanged(pa_stream* stream, void* userdata) {
        auto* self = static_cast<Stream*>(userdata);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state != PA_STREAM_READY && PA_STREAM_IS_GOOD(state)) {
            return;
        }
        const int error =
            state == PA_STREAM_READY ? PA_OK : pa_context_errno(pa_stream_get_context(stream));
        PulseBackend* backend = self->backend;
        const std::uint64_t sound = self->sound;
        QMetaObject::invokeMethod(
            &backend->m_owner,
            [backend, sound, ready = state == PA_STREAM_READY, error] {
                backend->StreamState(sound, ready, error);
            },
            Qt::QueuedConnection);
    }

    // On the connection's thread: the server takes `bytes` more. Once all samples are written, the
    // drain starts playback of a sound shorter than the server's buffer and tells its end.
    static void StreamWants(pa_stream* stream, std::size_t bytes, void* userdata) {
        auto* self = static_cast<Stream*>(userdata);
        const std::vector<std::uint8_t>& samples = self->pcm->samples;
        const std::size_t count = std::min(bytes, samples.size() - self->written);
        // Copied into the server's memory: the samples stay the decoder's.
        if (count > 0 && pa_stream_write(stream, samples.data() + self->written, count, nullptr, 0,
                                         PA_SEEK_RELATIVE) == 0) {
            self->written += count;
        }
        if (self->written == samples.size() && self->drain == nullptr) {
            self->drain = pa_stream_drain(stream, &PulseBackend::StreamDrained, self);
        }
    }

    static void StreamDrained(pa_stream*, int, void* userdata) {
        auto* self = static_cast<Stream*>(userdata);
        PulseBackend* backend = self->backend;
        const std::uint64_t sound = self->sound;
        QMetaObject::invokeMethod(
            &backend->m_owner, [backend, sound] { backend->StreamEnded(sound); },
            Qt::QueuedConnection);
    }

    void StreamState(std::uint64_t sound, bool ready, int error) {
        if (sound != m_sound || !m_pStream) {
            return;  // cut off meanwhile
        }
        if (ready) {
            Started();
        } else if (error == PA_ERR_NOENTITY && m_started) {
            CloseStream();
            NoOutput();  // a server without a sink
        } else if (m_started) {
            Fail();
        } else {
            CloseStream();
        }
    }

    void StreamEnded(std::uint64_t sound) {
        if (sound == m_sound) {
            CloseStream();  // played to the end: the stream closes
        }
    }

    void CloseStream() {
        if (!m_pStream) {
            return;
        }
        std::unique_ptr<Stream> stream = std::move(m_pStream);
        const LoopLock lock(m_pLoop);
        if (stream->drain != nullptr) {
            if (pa_operation_get_state(stream->drain) == PA_OPERATION_RUNNING) {
                pa_operation_cancel(stream->drain);
            }
            pa_operation_unref(stream->drain);
            stream->drain = nullptr;
        }
        if (stream->stream == nullptr) {
            return;
        }
        pa_stream_set_write_callback(stream->stream, nullptr, nullptr);
        if (pa_stream_get_state(stream->stream) == PA_STREAM_CREATING) {
            // Refused until the server has answered: ClosingChanged ends it then.
            pa_stream_set_state_callback(stream->stream, &PulseBackend::ClosingChanged,
                                         stream.get());
            stream->pcm.reset();
            m_closing.push_back(std::move(stream));
            return;
        }
        pa_stream_set_state_callback(stream->stream, nullptr, nullptr);
        pa_stream_disconnect(stream->stream);
        pa_stream_unref(stream->stream);
    }

    // On the connection's thread, for a stream cut off while it was being created.
    static void ClosingChanged(pa_stream* stream, void* userdata) {
        auto* self = static_cast<Stream*>(userdata);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_CREATING) {
            return;
        }
        // An answer that came too late for the client library may still come to the server,
        // which then holds a stream we know nothing of: only a new connection is sure to end it.
        const bool lost = state == PA_STREAM_FAILED &&
                          pa_context_errno(pa_stream_get_context(stream)) == PA_ERR_TIMEOUT;
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        if (state == PA_STREAM_READY) {
            pa_stream_disconnect(stream);
        }
        pa_stream_unref(stream);
        PulseBackend* backend = self->backend;
        backend->m_closing.remove_if(
            [self](const std::unique_ptr<Stream>& s) { return s.get() == self; });
        QMetaObject::invokeMethod(
            &backend->m_owner, [backend, lost] { backend->Closed(lost); }, Qt::QueuedConnection);
    }

    // A stream cut off while it was being created is ended: the sound waiting goes out.
    void Closed(bool connectionLost) {
        if (connectionLost) {
            CloseStream();
            Disconnect();
        }
        if (m_waiting) {
            Connect();
        }
    }

    void Disconnect() {
        if (m_pContext == nullptr) {
            return;
        }
        const LoopLock lock(m_pLoop);
        // Their server side ends with the connection.
        for (const std::unique_ptr<Stream>& stream : m_closing) {
            pa_stream_set_state_callback(stream->stream, nullptr, nullptr);
            pa_stream_unref(stream->stream);
        }
        m_closing.clear();
        pa_context_set_state_callback(m_pContext, nullptr, nullptr);
        pa_context_disconnect(m_pContext);
        pa_context_unref(m_pContext);
        m_pContext = nullptr;
    }

    // No output to hear it on: the file was good, so no alert, as ever without a server.
    void NoOutput() {
        m_waiting.reset();
        Started();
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

    // Receiver of the decoder's results and of the connection's news.
    QObject m_owner;
    QTimer m_deadline;
    std::unique_ptr<WaveDecoder> m_pDecoder = std::make_unique<WaveDecoder>(
        [this](std::uint64_t sound, WaveDecoder::Sound pcm) { Delivered(sound, std::move(pcm)); });
    // Counts the sounds asked for, so that a result for one cut off is known as such.
    std::uint64_t m_sound = 0;
    // Made on the first sound there is to play, kept until the backend goes.
    pa_threaded_mainloop* m_pLoop = nullptr;
    pa_context* m_pContext = nullptr;
    // Decoded, waiting for the connection, or for the stream before it to be ended.
    WaveDecoder::Sound m_waiting;
    std::unique_ptr<Stream> m_pStream;
    // Cut off while being created; touched under the connection's lock only.
    std::list<std::unique_ptr<Stream>> m_closing;
    // Set while the current sound has not started yet.
    std::function<void()> m_started;
    std::function<void()> m_failed;
};

}  // namespace

extern "C" Q_DECL_EXPORT int TarvexSoundModuleVersion() {
    return kSoundBackendInterface.expected;
}

extern "C" Q_DECL_EXPORT SoundBackend* TarvexCreateSoundBackend() {
    return new PulseBackend;
}

// The player calls it through this type.
[[maybe_unused]] static constexpr SoundBackendFactory kFactoryMatchesItsType =
    &TarvexCreateSoundBackend;
