#pragma once

#include "shell/WaveFile.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The sound module's decoder: wave files decoded off the caller's thread, one at a time, each
// kept while its file is unchanged, so that a sound played at every roll is read and decoded
// once, however fast the rolls come.

// What the file system tells of a file's contents without reading them: a file rewritten,
// replaced or touched since has another stamp.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file that `path` names now; nullopt when it has none to give.
std::optional<FileStamp> StampOf(const std::string& path);

// A file as it was read: the stamp of what was read, and its samples (nullopt when DecodeWave
// refuses them).
struct LoadedWave {
    FileStamp stamp;
    std::optional<WavePcm> pcm;
};

// Reads the file at `path` through one descriptor and decodes it; nullopt when it cannot be
// opened. A file over kMaxWaveFileBytes is refused unread.
std::optional<LoadedWave> LoadWaveFile(const std::string& path);

class WaveDecoder {
public:
    // A decoded sound, shared with the streams that play it; null for a file that cannot be
    // decoded.
    using Sound = std::shared_ptr<const WavePcm>;
    using Loader = std::function<std::optional<LoadedWave>(const std::string& path)>;
    // Called on a decoding thread, once for each request that is still the latest when a decode
    // is free to take it.
    using Deliver = std::function<void(std::uint64_t ticket, Sound sound)>;

    // The sounds kept: the program plays two.
    static constexpr std::size_t kKeptSounds = 2;
    // A decode that has not returned by then is taken for stuck (a hung file system): the next
    // request gets a thread of its own, within the start bound of the sound it is for.
    static constexpr std::chrono::milliseconds kStuckAfter{1000};
    // Decodes given up on that may still be held in a read, each with its buffer.
    static constexpr int kMaxStuck = 2;

    // `load` reads and decodes a file that is not kept or has changed (tests count through it).
    explicit WaveDecoder(Deliver deliver, Loader load = LoadWaveFile,
                         std::chrono::milliseconds stuckAfter = kStuckAfter);
    // Returns at once: a decode still running delivers nothing after this.
    ~WaveDecoder();
    WaveDecoder(const WaveDecoder&) = delete;
    WaveDecoder& operator=(const WaveDecoder&) = delete;

    // The sound of the file at `path`, delivered with `ticket`. A request made while a decode runs
    // replaces any request still waiting: only the latest is delivered.
    void Request(const std::string& path, std::uint64_t ticket);

private:
    struct State;
    static void Work(const std::shared_ptr<State>& state, std::uint64_t generation);
    static void WaitForTurn(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_pState;
};
