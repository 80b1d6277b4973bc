#include "shell/WaveDecoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <list>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

namespace {

FileStamp StampOfStat(const struct stat& info) {
    constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * kNsPerSecond + info.st_mtim.tv_nsec,
            static_cast<std::int64_t>(info.st_ctim.tv_sec) * kNsPerSecond + info.st_ctim.tv_nsec};
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return StampOfStat(info);
}

std::optional<LoadedWave> LoadWaveFile(const std::string& path) {
    const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || fstat(file.get(), &info) != 0) {
        return std::nullopt;
    }
    LoadedWave loaded{StampOfStat(info), std::nullopt};
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > kMaxWaveFileBytes) {
        return loaded;
    }
    // One byte over the size tells a file that grew since: it is being written, and its next
    // stamp differs. Left uninitialised, a buffer that a read never fills costs no memory.
    const auto capacity = static_cast<std::size_t>(info.st_size) + 1;
    const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    std::size_t got = 0;
    while (got < capacity) {
        const ssize_t count = read(file.get(), bytes.get() + got, capacity - got);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        got += static_cast<std::size_t>(count);
    }
    if (got < capacity) {
        loaded.pcm = DecodeWave(std::span<const std::uint8_t>(bytes.get(), got));
    }
    return loaded;
}

struct WaveDecoder::State {
    struct Request {
        std::string path;
        std::uint64_t ticket = 0;
    };
    struct Kept {
        std::string path;
        FileStamp stamp;
        Sound sound;
    };

    std::mutex mutex;
    std::condition_variable changed;
    Deliver deliver;  // emptied when the decoder goes
    const Loader load;
    const std::chrono::milliseconds stuckAfter;
    std::optional<Request> next;
    // The worker is the thread of this generation; one given up on finds a newer one here.
    std::uint64_t generation = 0;
    bool working = false;
    std::chrono::steady_clock::time_point jobStarted;
    bool waiting = false;  // a thread waits to take the next request
    int stuck = 0;         // workers given up on that have not returned yet
    std::list<Kept> kept;  // the latest first

    State(Deliver d, Loader l, std::chrono::milliseconds s)
        : deliver(std::move(d)), load(std::move(l)), stuckAfter(s) {}

    const Kept* Find(const std::string& path, const FileStamp& stamp) const {
        const auto found = std::find_if(kept.begin(), kept.end(), [&](const Kept& entry) {
            return entry.path == path && entry.stamp == stamp;
        });
        return found != kept.end() ? &*found : nullptr;
    }
    void Forget(const std::string& path) {
        kept.remove_if([&](const Kept& entry) { return entry.path == path; });
    }
    void Keep(const std::string& path, const FileStamp& stamp, Sound sound) {
        Forget(path);
        kept.push_front({path, stamp, std::move(sound)});
        if (kept.size() > kKeptSounds) {
            kept.pop_back();
        }
    }
};

WaveDecoder::WaveDecoder(Deliver deliver, Loader load, std::chrono::milliseconds stuckAfter)
    : m_pState(std::make_shared<State>(std::move(deliver), std::move(load), stuckAfter)) {}

WaveDecoder::~WaveDecoder() {
    const std::lock_guard lock(m_pState->mutex);
    m_pState->deliver = nullptr;
    m_pState->next.reset();
    // The worker ends after the decode it is in; a waiting thread, at once.
    ++m_pState->generation;
    m_pState->changed.notify_all();
}

void WaveDecoder::Request(const std::string& path, std::uint64_t ticket) {
    const std::shared_ptr<State>& state = m_pState;
    const std::lock_guard lock(state->mutex);
    state->next = State::Request{path, ticket};
    // Detached threads, both: a read that never returns holds up nobody.
    if (!state->working) {
        try {
            std::thread(&WaveDecoder::Work, state, ++state->generation).detach();
            state->working = true;
            state->jobStarted = std::chrono::steady_clock::now();
        } catch (const std::system_error&) {
            if (state->waiting) {
                state->changed.notify_all();  // the waiting thread takes it
            } else {
                state->next.reset();
                if (state->deliver) {
                    state->deliver(ticket, nullptr);
                }
            }
        }
    } else if (!state->waiting) {
        try {
            std::thread(&WaveDecoder::WaitForTurn, state).detach();
            state->waiting = true;
        } catch (const std::system_error&) {
            // The worker takes the request once it is done.
        }
    }
}

void WaveDecoder::Work(const std::shared_ptr<State>& state, std::uint64_t generation) {
    std::unique_lock lock(state->mutex);
    while (state->generation == generation && state->next) {
        const State::Request request = std::move(*state->next);
        state->next.reset();
        state->jobStarted = std::chrono::steady_clock::now();
        lock.unlock();
        const std::optional<FileStamp> stamp = StampOf(request.path);
        lock.lock();
        Sound sound;
        if (const State::Kept* kept = stamp ? state->Find(request.path, *stamp) : nullptr) {
            sound = kept->sound;
        } else {
            // The old samples go before the new ones are read, unless a stream still plays them.
            state->Forget(request.path);
            lock.unlock();
            std::optional<LoadedWave> loaded = state->load(request.path);
            if (loaded && loaded->pcm) {
                sound = std::make_shared<const WavePcm>(std::move(*loaded->pcm));
            }
            lock.lock();
            if (loaded) {
                state->Keep(request.path, loaded->stamp, sound);
            }
        }
        // Under the lock, so that a decoder that goes meanwhile is told nothing after.
        if (state->deliver) {
            state->deliver(request.ticket, std::move(sound));
        }
    }
    if (state->generation == generation) {
        state->working = false;
    } else if (state->stuck > 0) {
        --state->stuck;
    }
    state->changed.notify_all();
}

void WaveDecoder::WaitForTurn(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    while (state->next && state->deliver) {
        const auto stuckAt = state->jobStarted + state->stuckAfter;
        const bool stuck = std::chrono::steady_clock::now() >= stuckAt;
        if (!state->working || (stuck && state->stuck < kMaxStuck)) {
            if (state->working) {
                ++state->stuck;  // the worker is given up on
            }
            state->working = true;
            state->waiting = false;
            state->jobStarted = std::chrono::steady_clock::now();
            const std::uint64_t generation = ++state->generation;
            lock.unlock();
            Work(state, generation);
            return;
        }
        if (stuck) {
            state->changed.wait(lock);  // as many are stuck as are let be: wait for one
        } else {
            state->changed.wait_until(lock, stuckAt);
        }
    }
    state->waiting = false;
}
