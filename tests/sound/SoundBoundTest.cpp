#include "shell/qt/sound/SoundBackend.h"
#include "shell/qt/sound/SoundPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "tests/sound/TestSounds.h"

namespace {

constexpr int kBoundAndMarginMs = 5000;

// The module straight, on a file whose read never returns: a FIFO without a writer, as a hung
// file system would be. The window's player never hands it one (it plays regular files only),
// but it is the one file that a decode cannot finish.
class SoundBound : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_fifo = QDir(m_dir.path()).filePath(QStringLiteral("click.wav"));
        ASSERT_EQ(mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
        m_backend = LoadSoundBackend(
            QDir(QCoreApplication::applicationDirPath()).filePath(SoundBackendFileName()));
        ASSERT_NE(m_backend, nullptr);
    }
    // Lets the decode that waits on the FIFO end, so that no thread outlives the test's files.
    void TearDown() override {
        const int writer = open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            close(writer);
        }
    }
    void Play(const QString& path) {
        m_backend->Play(
            path, [this] { ++m_started; }, [this] { ++m_failed; });
    }

    QTemporaryDir m_dir;
    QString m_fifo;
    std::unique_ptr<SoundBackend> m_backend;
    int m_started = 0;
    int m_failed = 0;
};

TEST_F(SoundBound, DecodeThatNeverEndsFailsInBoundAndTheNextSoundStarts) {
    Play(m_fifo);
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_failed == 1; }, kBoundAndMarginMs));
    EXPECT_EQ(m_started, 0);
    Play(ShippedSound("click.wav"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_started == 1; }, kBoundAndMarginMs));
    EXPECT_EQ(m_failed, 1);
}

TEST_F(SoundBound, SoundCutOffWhileItsDecodeWaitsReportsNothing) {
    Play(m_fifo);
    Play(ShippedSound("click.wav"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_started == 1; }, kBoundAndMarginMs));
    m_backend->Stop();
    EXPECT_EQ(m_failed, 0);
}

TEST_F(SoundBound, BackendGoesWhileADecodeWaits) {
    Play(m_fifo);
    m_backend.reset();  // returns: nothing waits for the decode
    EXPECT_EQ(m_failed, 0);
}

}  // namespace
