#pragma once

// Speech servers (and a sound server) for the tests and benchmarks of spoken results, each with a
// socket and folders of its own. Each lives until End() or until the process that started it
// ends, whichever comes first, so that a window may end, and its process exit, while its server
// still hangs. Plain POSIX: the benchmarks link no toolkit.

#include <sys/types.h>

#include <filesystem>
#include <string>

// A folder of its own below TMPDIR (or /tmp), removed with everything in it when it goes.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The speech client library's settings for this process while it lives: it talks to `address`
// ("unix_socket:PATH") and never spawns a server of its own (its configuration, in `configHome`,
// forbids it). The environment before is restored when it goes.
class SpeechClientEnvironment {
public:
    SpeechClientEnvironment(const std::string& address, const std::filesystem::path& configHome);
    ~SpeechClientEnvironment();
    SpeechClientEnvironment(const SpeechClientEnvironment&) = delete;
    SpeechClientEnvironment& operator=(const SpeechClientEnvironment&) = delete;

private:
    struct Saved {
        const char* name;
        bool was;
        std::string value;
    };
    Saved m_saved[2];
};

// Takes every connection on a unix socket and never answers, nor reads: a speech server that
// hangs before its first reply. Runs in a child process.
class SilentSpeechServer {
public:
    explicit SilentSpeechServer(std::filesystem::path socket);
    SilentSpeechServer(const SilentSpeechServer&) = delete;
    SilentSpeechServer& operator=(const SilentSpeechServer&) = delete;

    // Empty once it listens; otherwise what went wrong.
    std::string Start();
    std::string Address() const { return "unix_socket:" + m_socket.string(); }
    void End();

private:
    std::filesystem::path m_socket;
    pid_t m_pid = -1;
};

// speech-dispatcher as Debian installs it, with its own copy of the system's configuration, its
// own socket, runtime folder and logs in `dir`, and no sound server to play on: the one it is
// pointed at does not exist.
class SpeechDispatcher {
public:
    // Empty when speech-dispatcher and its espeak-ng module are installed; otherwise which is
    // missing.
    static std::string Missing();

    explicit SpeechDispatcher(std::filesystem::path dir);
    SpeechDispatcher(const SpeechDispatcher&) = delete;
    SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

    // Empty once it answers on its socket; otherwise what went wrong.
    std::string Start();
    std::string Address() const { return "unix_socket:" + Socket().string(); }
    // SIGSTOP and SIGCONT: a server that hangs in the middle of anything, and one that goes on.
    void Pause();
    void Resume();
    void End();

private:
    std::filesystem::path Socket() const { return m_dir / "speechd.sock"; }

    std::filesystem::path m_dir;
    pid_t m_pid = -1;
};

// A PulseAudio server of its own in `dir` whose only output is a null sink.
class NullSoundServer {
public:
    // Empty when PulseAudio is installed; otherwise what is missing.
    static std::string Missing();

    explicit NullSoundServer(std::filesystem::path dir);
    NullSoundServer(const NullSoundServer&) = delete;
    NullSoundServer& operator=(const NullSoundServer&) = delete;

    // Empty once it takes connections on its socket; otherwise what went wrong.
    std::string Start();
    // For PULSE_SERVER.
    std::string Address() const { return "unix:" + Socket().string(); }
    void Pause();
    void Resume();
    void End();

private:
    std::filesystem::path Socket() const { return m_dir / "pulse.sock"; }

    std::filesystem::path m_dir;
    pid_t m_pid = -1;
};
