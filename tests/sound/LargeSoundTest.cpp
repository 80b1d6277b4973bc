#include "shell/WaveFile.h"
#include "shell/qt/sound/SoundBackend.h"
#include "shell/qt/sound/SoundPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <memory>

#include "tests/sound/QuickRolls.h"
#include "tests/sound/TestSounds.h"

namespace {

constexpr int kStartTimeoutMs = 5000;

// The opens of one file, told by the kernel: the module reads a file through one descriptor, so
// each open is one decode.
class OpenCount {
public:
    explicit OpenCount(const QString& path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          // A close between two opens keeps the kernel from folding them into one event.
          m_watch(m_fd < 0 ? -1
                           : inotify_add_watch(m_fd, QFile::encodeName(path).constData(),
                                               IN_OPEN | IN_CLOSE_NOWRITE)) {}
    ~OpenCount() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    OpenCount(const OpenCount&) = delete;
    OpenCount& operator=(const OpenCount&) = delete;

    bool Watching() const { return m_watch >= 0; }
    int Opens() {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                m_opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_opens;
    }

private:
    int m_fd;
    int m_watch;
    int m_opens = 0;
};

// The largest click.wav allowed: 16-bit mono samples up to kMaxWaveFileBytes, a new sample value
// for each `fill` so that a rewrite differs.
QByteArray LargestWave(char fill) {
    const QByteArray header = Riff(Chunk("fmt ", FormatOf(16, 1, 22050, 16)) + Chunk("data", {}));
    return Riff(
        Chunk("fmt ", FormatOf(16, 1, 22050, 16)) +
        Chunk("data", QByteArray(static_cast<qsizetype>(kMaxWaveFileBytes) - header.size(), fill)));
}

// The module straight, as the window's player uses it (the player itself opens each file for its
// header check), with no sound server to reach, so that only the decoding is measured.
TEST(LargeSound, QuickRollsDecodeTheFileOnceUntilItChanges) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray previousServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath(QStringLiteral("none"))));
    const QString path = dir.filePath(QStringLiteral("click.wav"));
    ASSERT_TRUE(WriteFile(path, LargestWave('\x01')));
    ASSERT_EQ(QFileInfo(path).size(), static_cast<qint64>(kMaxWaveFileBytes));
    OpenCount opens(path);
    ASSERT_TRUE(opens.Watching());
    std::unique_ptr<SoundBackend> backend = LoadSoundBackend(
        QDir(QCoreApplication::applicationDirPath()).filePath(SoundBackendFileName()));
    ASSERT_NE(backend, nullptr);
    int started = 0;
    int failed = 0;
    const auto play = [&] {
        backend->Play(
            path, [&] { ++started; }, [&] { ++failed; });
    };

    ASSERT_TRUE(RollEvery(1, 300, play));
    EXPECT_TRUE(QTest::qWaitFor([&] { return started > 0; }, kStartTimeoutMs));
    EXPECT_EQ(opens.Opens(), 1);
    ASSERT_TRUE(WriteFile(path, LargestWave('\x02')));
    const int opensBefore = opens.Opens();  // the rewrite's own
    const int startedBefore = started;
    play();
    EXPECT_TRUE(QTest::qWaitFor([&] { return started > startedBefore; }, kStartTimeoutMs));
    EXPECT_EQ(opens.Opens(), opensBefore + 1);
    EXPECT_EQ(failed, 0);

    backend.reset();
    if (previousServer.isNull()) {
        qunsetenv("PULSE_SERVER");
    } else {
        qputenv("PULSE_SERVER", previousServer);
    }
}

}  // namespace
