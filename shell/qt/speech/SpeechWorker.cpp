#include "shell/qt/speech/SpeechWorker.h"

#include "shell/qt/speech/SpeechBackend.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How often the window looks at a request still open, and at the worker's end.
constexpr std::chrono::milliseconds kCheckEvery{100};
constexpr std::chrono::milliseconds kEndSlice{10};

// What a hung engine leaves: its thread may still be inside it, and its destructor may hang
// again or run while the process ends. Both are kept, reachable, to the end of the process.
struct LeftBehind {
    std::mutex mutex;
    std::vector<std::unique_ptr<SpeechBackend>> engines;
    std::vector<QThread*> threads;
};

LeftBehind& Abandoned() {
    // Never destroyed: a thread left to itself may come back to it while the process ends.
    static auto* const left = new LeftBehind;
    return *left;
}

QString Seconds(std::chrono::milliseconds bound) {
    return QString::number(static_cast<double>(bound.count()) / 1000.0);
}

}  // namespace

struct SpeechWorker::Shared {
    std::mutex mutex;
    State state = State::Starting;
    QString whyNot;
    QString engine;
    std::optional<QString> text;  // the newest text not yet handed to the engine
    bool stop = false;            // a stop not yet handed to the engine
    bool end = false;             // the window is done with the worker
    bool abandoned = false;       // and no longer waits for it
    bool woken = false;           // the worker was told of work it has not taken yet
    // Since when work has been open with no request done; empty while there is none.
    std::optional<Clock::time_point> openSince;
    // Since when the worker has been ending the engine.
    std::optional<Clock::time_point> endingSince;
    Desk* desk = nullptr;        // the worker's receiver, while its loop runs
    Watcher* watcher = nullptr;  // the window's, while it exists
};

// On the window's thread: the worker's news, and the timer that checks the bounds.
class SpeechWorker::Watcher final : public QObject {
public:
    explicit Watcher(SpeechWorker& worker) : m_worker(worker) {
        m_timer.setInterval(kCheckEvery);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { m_worker.Check(); });
    }
    // From the worker, the shared state locked.
    void Tell() {
        QMetaObject::invokeMethod(
            this, [this] { m_worker.Check(); }, Qt::QueuedConnection);
    }
    void Watch() {
        if (!m_timer.isActive()) {
            m_timer.start();
        }
    }
    void Rest() { m_timer.stop(); }

private:
    SpeechWorker& m_worker;
    QTimer m_timer;
};

// On the worker's thread: hands what the window left to the engine.
class SpeechWorker::Desk final : public QObject {
public:
    Desk(Shared& shared, SpeechBackend& backend, QEventLoop& loop)
        : m_shared(shared), m_backend(backend), m_loop(loop) {}

    // From the window, the shared state locked.
    void Wake() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!Serve()) {
                    m_loop.quit();
                }
            },
            Qt::QueuedConnection);
    }

    // Takes the requests until none is left; false once the worker is to end.
    bool Serve() {
        for (;;) {
            std::optional<QString> text;
            {
                std::lock_guard lock(m_shared.mutex);
                if (m_shared.end || m_shared.state != State::Ready) {
                    m_shared.woken = false;
                    return false;
                }
                text = std::exchange(m_shared.text, std::nullopt);
                const bool stop = std::exchange(m_shared.stop, false);
                if (!text && !stop) {
                    m_shared.woken = false;
                    m_shared.openSince.reset();
                    return true;
                }
            }
            m_backend.Stop();
            if (text) {
                m_backend.Say(*text);
            }
            std::lock_guard lock(m_shared.mutex);
            m_shared.openSince = Clock::now();
        }
    }

private:
    Shared& m_shared;
    SpeechBackend& m_backend;
    QEventLoop& m_loop;
};

SpeechWorker::SpeechWorker(Loader loader, SpeechBounds bounds, std::function<void()> changed)
    : m_shared(std::make_shared<Shared>()),
      m_bounds(bounds),
      m_changed(std::move(changed)),
      m_watcher(std::make_unique<Watcher>(*this)) {
    m_shared->watcher = m_watcher.get();
    m_shared->openSince = Clock::now();
    m_thread =
        QThread::create([shared = m_shared, loader = std::move(loader)] { Run(shared, loader); });
    m_thread->setObjectName(QStringLiteral("speech"));
    m_thread->start();
    m_watcher->Watch();
}

SpeechWorker::~SpeechWorker() {
    bool wait = false;
    {
        std::lock_guard lock(m_shared->mutex);
        Shared& shared = *m_shared;
        shared.watcher = nullptr;
        shared.end = true;
        shared.text.reset();
        shared.stop = false;
        // A hung engine is not waited for.
        wait = shared.state != State::Unavailable;
        if (shared.desk != nullptr && !shared.woken) {
            shared.woken = true;
            shared.desk->Wake();
        }
    }
    m_watcher.reset();
    // A request still open is waited for within its own bound, the engine's end within its.
    const Clock::time_point endBy = Clock::now() + m_bounds.end;
    bool ended = m_thread->isFinished();
    while (wait && !ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(EndDeadline(endBy) -
                                                                                Clock::now());
        if (left.count() <= 0) {
            break;
        }
        ended = m_thread->wait(QDeadlineTimer(std::min(left, kEndSlice).count()));
    }
    if (ended || m_thread->isFinished()) {
        delete m_thread;
        return;
    }
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->abandoned = true;
    }
    LeftBehind& left = Abandoned();
    std::lock_guard lock(left.mutex);
    left.threads.push_back(m_thread);
}

void SpeechWorker::Run(const std::shared_ptr<Shared>& shared, const Loader& loader) {
    QString whyNot;
    std::unique_ptr<SpeechBackend> backend = loader ? loader(whyNot) : nullptr;
    QEventLoop loop;
    std::optional<Desk> desk;
    {
        std::lock_guard lock(shared->mutex);
        // The window may have given up on the start, or be done with the worker already.
        if (shared->state == State::Starting && !shared->end) {
            if (backend) {
                shared->state = State::Ready;
                shared->engine = backend->Engine();
                desk.emplace(*shared, *backend, loop);
                shared->desk = &*desk;
            } else {
                shared->state = State::Unavailable;
                shared->whyNot =
                    whyNot.isEmpty() ? QStringLiteral("No speech engine is available") : whyNot;
                shared->openSince.reset();
            }
            if (shared->watcher != nullptr) {
                shared->watcher->Tell();
            }
        }
    }
    // What came while the engine started, then whatever comes.
    if (desk && desk->Serve()) {
        loop.exec();
    }
    bool keep = false;
    {
        std::lock_guard lock(shared->mutex);
        shared->desk = nullptr;
        shared->endingSince = Clock::now();
        keep = shared->abandoned || shared->state == State::Unavailable;
    }
    desk.reset();
    if (backend && keep) {
        LeftBehind& left = Abandoned();
        std::lock_guard lock(left.mutex);
        left.engines.push_back(std::move(backend));
    }
    backend.reset();
}

Clock::time_point SpeechWorker::EndDeadline(Clock::time_point endBy) const {
    std::lock_guard lock(m_shared->mutex);
    const Shared& shared = *m_shared;
    if (shared.endingSince) {
        return *shared.endingSince + m_bounds.end;
    }
    if (shared.openSince) {
        const std::chrono::milliseconds bound =
            shared.state == State::Starting ? m_bounds.start : m_bounds.call;
        return std::min(*shared.openSince + bound, endBy);
    }
    return endBy;
}

SpeechWorker::State SpeechWorker::Current() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->state;
}

QString SpeechWorker::WhyNot() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->whyNot;
}

void SpeechWorker::Say(const QString& text) {
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->state == State::Unavailable) {
        return;
    }
    m_shared->text = text;
    Wake();
}

void SpeechWorker::Stop() {
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->state == State::Unavailable) {
        return;
    }
    m_shared->text.reset();
    m_shared->stop = true;
    Wake();
}

void SpeechWorker::Wake() {
    Shared& shared = *m_shared;
    if (!shared.openSince) {
        shared.openSince = Clock::now();
    }
    // While the engine starts, the worker takes what waits as soon as it is ready.
    if (!shared.woken && shared.desk != nullptr) {
        shared.woken = true;
        shared.desk->Wake();
    }
    m_watcher->Watch();
}

void SpeechWorker::Check() {
    State state = State::Starting;
    bool open = false;
    {
        std::lock_guard lock(m_shared->mutex);
        Shared& shared = *m_shared;
        if (shared.state != State::Unavailable && shared.openSince) {
            const bool starting = shared.state == State::Starting;
            const std::chrono::milliseconds bound = starting ? m_bounds.start : m_bounds.call;
            if (Clock::now() - *shared.openSince > bound) {
                shared.state = State::Unavailable;
                shared.whyNot =
                    starting ? QStringLiteral("The speech engine did not start within %1 seconds")
                                   .arg(Seconds(bound))
                             : QStringLiteral("The speech engine %1 stopped answering")
                                   .arg(shared.engine);
                shared.text.reset();
                shared.stop = false;
            }
        }
        state = shared.state;
        open = state != State::Unavailable && shared.openSince.has_value();
    }
    if (open) {
        m_watcher->Watch();
    } else {
        m_watcher->Rest();
    }
    if (state != m_told) {
        m_told = state;
        if (m_changed) {
            m_changed();
        }
    }
}
