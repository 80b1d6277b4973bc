#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QThread;
class SpeechBackend;

// How long the speech engine may take before it counts as hung.
struct SpeechBounds {
    // Started, with every voice listed: a server with many voices takes a few seconds, one that
    // has to be spawned first a few more.
    std::chrono::milliseconds start{15000};
    // One request: what is being said stopped and the next text handed over.
    std::chrono::milliseconds call{3000};
    // Ended at the program's end; the flite engine is let go quiet first, for up to 3.3 s.
    // A hung engine is not waited for at all.
    std::chrono::milliseconds end{4000};
};

// The speech engine on a thread of its own, which alone creates it, calls it and ends it: the
// engine may list thousands of voices or wait forever on a server that never answers, and the
// window only leaves requests and never waits. Requests never pile up: a text not yet handed to
// the engine is replaced by the next one. When the engine has not done a request within its bound,
// it is unavailable for good; its thread is left to itself and nothing waits for it again, the
// program's end included.
class SpeechWorker final {
public:
    using Loader = std::function<std::unique_ptr<SpeechBackend>(QString& whyNot)>;
    enum class State { Starting, Ready, Unavailable };

    // Starts the thread, which starts the engine through `loader`. `changed` runs on the
    // window's thread when the engine becomes ready or unavailable.
    SpeechWorker(Loader loader, SpeechBounds bounds, std::function<void()> changed);
    ~SpeechWorker();
    SpeechWorker(const SpeechWorker&) = delete;
    SpeechWorker& operator=(const SpeechWorker&) = delete;

    State Current() const;
    // Why the engine is unavailable: the loader's reason, or which bound it did not keep.
    QString WhyNot() const;

    // Stops what is being said and says `text`; while the engine is starting or busy, only the
    // newest text waits for it.
    void Say(const QString& text);
    // Drops the text not yet said and stops what is being said.
    void Stop();

private:
    struct Shared;
    class Desk;
    class Watcher;

    // The worker's thread: the engine started, then requests served until the window is done.
    static void Run(const std::shared_ptr<Shared>& shared, const Loader& loader);
    // On the window's thread, the shared state locked: the worker told of new work.
    void Wake();
    // On the window's thread: the bounds checked, and a new state told.
    void Check();
    // Until when the window waits for the worker at its end: a request still open within its own
    // bound, but not past `endBy` (the end bound from the window's end); then the engine's end
    // within the end bound from its start.
    std::chrono::steady_clock::time_point EndDeadline(
        std::chrono::steady_clock::time_point endBy) const;

    std::shared_ptr<Shared> m_shared;
    SpeechBounds m_bounds;
    std::function<void()> m_changed;
    std::unique_ptr<Watcher> m_watcher;
    QThread* m_thread = nullptr;  // deleted once it has ended; a hung one is left to itself
    State m_told = State::Starting;
};
