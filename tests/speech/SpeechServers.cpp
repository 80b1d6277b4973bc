/*
 * Runs the servers that the speech tests talk to, as child processes, and points this process's
 * speech client at one of them. Start() on a server object returns an empty string on success and
 * otherwise the reason as text. The installed programs are started by SpawnDyingWithParent and
 * then polled by WaitUntil until their socket answers, while the silent server is a plain forked
 * loop that needs no polling. The pid kept by Start() is what the pause, resume and end calls act
 * on, and it is -1 again once the child has been reaped by Kill or WaitUntil.
 */
#include "tests/speech/SpeechServers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSpeechDispatcher = "/usr/bin/speech-dispatcher";
constexpr const char* kSystemConfig = "/etc/speech-dispatcher";
constexpr const char* kEspeakModule = "/usr/lib/speech-dispatcher-modules/sd_espeak-ng";
constexpr const char* kPulseAudio = "/usr/bin/pulseaudio";
// A server spawns its output modules and lists their voices before it answers.
constexpr auto kStartWithin = std::chrono::seconds(20);
// Bounds the wait for one reply. WaitUntil looks at its deadline between probes, so a probe begun
// just before it can overrun the 20 seconds by about this much.
constexpr auto kReplyWithin = std::chrono::milliseconds(500);

// In a child just forked: it dies with the thread that forked it, which in the tests and
// benchmarks is the main thread, so with the process.
bool DieWithParent(pid_t parent) {
    // The death signal is not sent for a parent that was gone before prctl ran. Comparing
    // getppid() with the pid taken before the fork catches that case.
    return prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent;
}

bool FillAddress(const fs::path& socketPath, sockaddr_un& address) {
    const std::string path = socketPath.string();
    // The path and its closing zero must both fit, hence >= and the copy of size() + 1 bytes
    // below. With Linux's 108-byte sun_path, 107 characters pass and 108 are refused rather than
    // cut short.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A client's connection to the server on `socketPath`; -1 when none is made.
int ConnectTo(const fs::path& socketPath) {
    sockaddr_un address{};
    if (!FillAddress(socketPath, address)) {
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    // The caller owns the descriptor and has to close it.
    return fd;
}

// True when a server on `socketPath` takes a client's name as the protocol says (208).
bool AnswersHello(const fs::path& socketPath) {
    const int fd = ConnectTo(socketPath);
    if (fd < 0) {
        return false;
    }
    bool answered = false;
    constexpr char kHello[] = "SET self CLIENT_NAME tarvex:test:main\r\n";
    // sizeof - 1 leaves the closing zero out of the message. MSG_NOSIGNAL turns a connection the
    // server has dropped into a failed send, where SIGPIPE would end the test process.
    if (send(fd, kHello, sizeof kHello - 1, MSG_NOSIGNAL) ==
        static_cast<ssize_t>(sizeof kHello - 1)) {
        pollfd readable{fd, POLLIN, 0};
        char reply[64] = {};
        // A server may have its connection made by the kernel long before it reads, so recv alone
        // could block for good. The buffer starts zeroed and one byte is held back, which keeps
        // the reply terminated for strncmp.
        if (poll(&readable, 1, static_cast<int>(kReplyWithin.count())) == 1 &&
            recv(fd, reply, sizeof reply - 1, 0) > 0) {
            answered = std::strncmp(reply, "208", 3) == 0;
        }
    }
    constexpr char kQuit[] = "QUIT\r\n";
    (void)send(fd, kQuit, sizeof kQuit - 1, MSG_NOSIGNAL);
    close(fd);
    return answered;
}

// The last 600 bytes of a log, for an error message: a 1000-byte file gives bytes 400 to 999. A
// file that cannot be opened gives an empty string.
std::string Tail(const fs::path& file) {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::size_t kKept = 600;
    return text.size() > kKept ? text.substr(text.size() - kKept) : text;
}

// SIGKILL also ends a child that is stopped. Waiting for it leaves no zombie, and the reset to -1
// keeps a later call from signalling a number the system may have given to another process.
void Kill(pid_t& pid) {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

// The environment of a server of its own in `dir`: its home, runtime and configuration folders,
// and a sound server that is not there. The process's own speech client settings are left out.
std::vector<std::string> ServerEnvironment(const fs::path& dir) {
    std::error_code ignored;
    for (const char* sub : {"home", "config", "cache"}) {
        fs::create_directories(dir / sub, ignored);
    }
    fs::create_directories(dir / "run", ignored);
    // The XDG rules want the runtime folder open to its owner alone, mode 0700.
    fs::permissions(dir / "run", fs::perms::owner_all, ignored);
    const std::vector<std::pair<std::string, std::string>> own{
        {"HOME", (dir / "home").string()},
        {"XDG_RUNTIME_DIR", (dir / "run").string()},
        {"XDG_CONFIG_HOME", (dir / "config").string()},
        {"XDG_CACHE_HOME", (dir / "cache").string()},
        {"PULSE_SERVER", "unix:" + (dir / "no-sound-server").string()},
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view line(*entry);
        bool replaced = line.rfind("SPEECHD_", 0) == 0;
        for (const auto& [name, value] : own) {
            // The "=" makes the whole name match: for HOME, the entry HOME=/root is dropped and
            // HOMEDIR=/x stays.
            replaced = replaced || line.rfind(name + "=", 0) == 0;
        }
        if (!replaced) {
            environment.emplace_back(line);
        }
    }
    // Added after the inherited entries of the same names were dropped, so that no name appears
    // twice with two values.
    for (const auto& [name, value] : own) {
        environment.push_back(name + "=" + value);
    }
    return environment;
}

// Starts `arguments` in a child that dies with this process, its output in `output`; -1, with
// `why`, when it cannot.
pid_t SpawnDyingWithParent(std::vector<std::string> arguments, const fs::path& dir,
                           const fs::path& output, std::string& why) {
    // Everything the child needs is made before the fork.
    std::vector<std::string> environment = ServerEnvironment(dir);
    // argv and envp point into the strings of `arguments` and `environment`, so neither vector may
    // change before execve. Both arrays end in a null pointer, as execve requires.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::error_code ignored;
    fs::create_directories(output.parent_path(), ignored);
    // The descriptor itself closes at the exec, but the copies dup2 makes on stdout and stderr do
    // not carry O_CLOEXEC and stay open for the server. O_TRUNC keeps an earlier run's output out
    // of the messages.
    const int outputFd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (outputFd < 0) {
        why = "cannot write " + output.string();
        return -1;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!DieWithParent(parent) || dup2(outputFd, STDOUT_FILENO) < 0 ||
            dup2(outputFd, STDERR_FILENO) < 0) {
            // _exit skips the exit handlers and stdio buffers copied from the parent, which would
            // otherwise run or be written twice. The parent sees this failure later, as a child
            // that ended before it answered.
            _exit(127);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(outputFd);
    if (pid < 0) {
        why = std::string("fork failed: ") + std::strerror(errno);
    }
    return pid;
}

// Waits until `ready`, or until the child ends or kStartWithin has passed (then `why` says which,
// and the child is ended).
template <class Ready>
bool WaitUntil(pid_t& pid, Ready ready, const fs::path& output, std::string& why) {
    const auto deadline = Clock::now() + kStartWithin;
    while (Clock::now() < deadline) {
        int status = 0;
        // Looking for the child's end on each round reports a server that fails at startup at
        // once, not after the full wait. This waitpid has already reaped it, so the pid is cleared
        // without Kill.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            why = "ended before it answered: " + Tail(output);
            return false;
        }
        if (ready()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Kill(pid);
    // The 20 is written out here and has to follow kStartWithin.
    why = "did not answer within 20 s: " + Tail(output);
    return false;
}

// Proves that something listens on the socket, not that it answers; AnswersHello is the stricter
// probe.
bool Connects(const fs::path& socketPath) {
    const int fd = ConnectTo(socketPath);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

void Signal(pid_t pid, int signal) {
    if (pid > 0) {
        kill(pid, signal);
        if (signal == SIGSTOP) {
            int status = 0;
            // kill returns before the child has necessarily stopped. WUNTRACED makes waitpid
            // report the stop as well as an end, so after Pause() the server no longer runs.
            waitpid(pid, &status, WUNTRACED);
        }
    }
}

}  // namespace

ScratchDir::ScratchDir(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        (tmp != nullptr && *tmp != '\0' ? std::string(tmp) : std::string("/tmp")) + "/" + prefix +
        "-XXXXXX";
    // mkdtemp replaces the six X's in place and creates the folder. On failure m_path stays empty,
    // which callers can test and which makes the destructor remove nothing.
    if (mkdtemp(pattern.data()) != nullptr) {
        m_path = pattern;
    }
}

ScratchDir::~ScratchDir() {
    if (!m_path.empty()) {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
}

SpeechClientEnvironment::SpeechClientEnvironment(const std::string& address,
                                                 const fs::path& configHome)
    : m_saved{{"SPEECHD_ADDRESS", false, {}}, {"XDG_CONFIG_HOME", false, {}}} {
    for (Saved& saved : m_saved) {
        if (const char* value = std::getenv(saved.name)) {
            // Tells a variable that was set to an empty value from one that was not set; the
            // destructor restores the first and unsets the second.
            saved.was = true;
            saved.value = value;
        }
    }
    std::error_code ignored;
    fs::create_directories(configHome / "speech-dispatcher", ignored);
    // With DisableAutoSpawn a client's attempt to spawn a server by itself comes to nothing, which
    // leaves it with the one at `address`.
    std::ofstream(configHome / "speech-dispatcher" / "speechd.conf") << "DisableAutoSpawn\n";
    setenv("SPEECHD_ADDRESS", address.c_str(), 1);
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
}

SpeechClientEnvironment::~SpeechClientEnvironment() {
    for (const Saved& saved : m_saved) {
        if (saved.was) {
            setenv(saved.name, saved.value.c_str(), 1);
        } else {
            unsetenv(saved.name);
        }
    }
}

SilentSpeechServer::SilentSpeechServer(fs::path socket) : m_socket(std::move(socket)) {}

// The socket listens before the fork, so clients can connect as soon as this returns. bind needs a
// path that does not exist yet, and End() leaves the socket's file behind, so a path serves for
// one start.
std::string SilentSpeechServer::Start() {
    sockaddr_un address{};
    if (!FillAddress(m_socket, address)) {
        return "the socket's path is too long: " + m_socket.string();
    }
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 ||
        bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 64) != 0) {
        // Taken before close, which may overwrite errno.
        const std::string why = std::strerror(errno);
        if (listener >= 0) {
            close(listener);
        }
        return "cannot listen on " + m_socket.string() + ": " + why;
    }
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        if (!DieWithParent(parent)) {
            _exit(0);
        }
        // Every connection is kept open and never read; only system calls from here on.
        for (;;) {
            (void)accept(listener, nullptr, nullptr);
        }
    }
    // With the parent's copy closed, the child holds the listener alone, and connections are
    // refused once it is killed.
    close(listener);
    return m_pid > 0 ? std::string() : std::string("fork failed: ") + std::strerror(errno);
}

void SilentSpeechServer::End() {
    Kill(m_pid);
}

std::string SpeechDispatcher::Missing() {
    if (access(kSpeechDispatcher, X_OK) != 0) {
        return "speech-dispatcher is not installed (the package speech-dispatcher)";
    }
    if (access(kEspeakModule, X_OK) != 0) {
        return "speech-dispatcher has no espeak-ng module (the package "
               "speech-dispatcher-espeak-ng)";
    }
    if (!fs::is_directory(kSystemConfig)) {
        return std::string("speech-dispatcher's configuration is missing: ") + kSystemConfig;
    }
    return {};
}

SpeechDispatcher::SpeechDispatcher(fs::path dir) : m_dir(std::move(dir)) {}

std::string SpeechDispatcher::Start() {
    if (std::string missing = Missing(); !missing.empty()) {
        return missing;
    }
    std::error_code error;
    for (const char* sub : {"home", "config", "cache", "log"}) {
        fs::create_directories(m_dir / sub, error);
    }
    // This call sets `error` anew, so the check below concerns the copy and not the folders above.
    // Files already in conf make it fail, so the folder has to be a fresh one.
    fs::copy(kSystemConfig, m_dir / "conf", fs::copy_options::recursive, error);
    if (error) {
        return "cannot copy " + std::string(kSystemConfig) + ": " + error.message();
    }
    const fs::path output = m_dir / "log" / "server.out";
    std::string why;
    // -s keeps the server in the foreground, so the forked pid is the server's own and can be
    // stopped or killed. -t 0 turns off its exit when no client is connected.
    m_pid = SpawnDyingWithParent(
        {kSpeechDispatcher, "-s", "-t", "0", "-C", (m_dir / "conf").string(), "-S",
         Socket().string(), "-L", (m_dir / "log").string(), "-P", (m_dir / "speechd.pid").string()},
        m_dir, output, why);
    if (m_pid < 0) {
        return why;
    }
    return WaitUntil(
               m_pid, [this] { return AnswersHello(Socket()); }, output, why)
               ? std::string()
               : "speech-dispatcher " + why + Tail(m_dir / "log" / "speech-dispatcher.log");
}

// The kernel still completes connections to a stopped server's listening socket, so clients get in
// and then wait for an answer.
void SpeechDispatcher::Pause() {
    Signal(m_pid, SIGSTOP);
}

void SpeechDispatcher::Resume() {
    Signal(m_pid, SIGCONT);
}

void SpeechDispatcher::End() {
    Kill(m_pid);
}

std::string NullSoundServer::Missing() {
    return access(kPulseAudio, X_OK) == 0 ? std::string()
                                          : "PulseAudio is not installed (the package pulseaudio)";
}

NullSoundServer::NullSoundServer(fs::path dir) : m_dir(std::move(dir)) {}

std::string NullSoundServer::Start() {
    if (std::string missing = Missing(); !missing.empty()) {
        return missing;
    }
    const fs::path output = m_dir / "pulse.log";
    std::string why;
    // -n skips the default startup script, leaving the null sink and the socket module named here.
    // --daemonize=no keeps the forked pid the server's own, and logging to stderr puts the reason
    // for a failed start where WaitUntil reads it.
    m_pid = SpawnDyingWithParent(
        {kPulseAudio, "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit=yes",
         "--load=module-null-sink sink_name=tarvex_null",
         "--load=module-native-protocol-unix auth-anonymous=1 socket=" + Socket().string(),
         "--log-target=stderr"},
        m_dir, output, why);
    if (m_pid < 0) {
        return why;
    }
    return WaitUntil(
               m_pid, [this] { return Connects(Socket()); }, output, why)
               ? std::string()
               : "pulseaudio " + why;
}

void NullSoundServer::Pause() {
    Signal(m_pid, SIGSTOP);
}

void NullSoundServer::Resume() {
    Signal(m_pid, SIGCONT);
}

void NullSoundServer::End() {
    Kill(m_pid);
}
