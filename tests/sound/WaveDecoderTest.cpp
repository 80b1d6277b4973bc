#include "shell/WaveDecoder.h"
#include "tests/support/RowName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tests/sound/TestSounds.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kDeliveryTimeout = 5s;
// Long enough that no decode of a test is given up on unless the test means it to be.
constexpr auto kNeverStuck = std::chrono::milliseconds(std::chrono::hours(1));

std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

std::vector<std::uint8_t> SamplesOf(const QByteArray& file) {
    const std::optional<WavePcm> pcm =
        DecodeWave(std::span(reinterpret_cast<const std::uint8_t*>(file.constData()),
                             static_cast<std::size_t>(file.size())));
    return pcm ? pcm->samples : std::vector<std::uint8_t>{};
}

QByteArray Wave(int frames, std::uint32_t bits = 16) {
    return Riff(Chunk("fmt ", FormatOf(16, 1, 22050, bits)) +
                Chunk("data", Samples(1, bits, frames)));
}

// The decoder on real files, with its loader counted, and held at a gate where a test wants a
// decode to take its time or never end. Shared with the decoder's threads, which may outlive a
// test that fails.
struct Probe {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::uint64_t, WaveDecoder::Sound> delivered;
    std::vector<std::uint64_t> order;  // the tickets as delivered
    std::vector<std::string> log;      // "enter PATH", "exit PATH"
    std::set<std::string> held;        // loads of these wait until released
    int loads = 0;
    int inside = 0;
    int mostInside = 0;

    template <class Condition>
    bool WaitFor(Condition condition) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kDeliveryTimeout, [&] { return condition(); });
    }
    void Release(const std::string& path) {
        const std::lock_guard lock(mutex);
        held.erase(path);
        changed.notify_all();
    }
    void ReleaseAll() {
        const std::lock_guard lock(mutex);
        held.clear();
        changed.notify_all();
    }
};

class WaveDecoderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Lets every held load return, so that no decoding thread outlives the test's files.
    void TearDown() override {
        m_probe->ReleaseAll();
        m_pDecoder.reset();
        EXPECT_TRUE(m_probe->WaitFor([this] { return m_probe->inside == 0; }));
    }

    void MakeDecoder(std::chrono::milliseconds stuckAfter = kNeverStuck) {
        const std::shared_ptr<Probe> probe = m_probe;
        m_pDecoder = std::make_unique<WaveDecoder>(
            [probe](std::uint64_t ticket, WaveDecoder::Sound sound) {
                const std::lock_guard lock(probe->mutex);
                probe->delivered[ticket] = std::move(sound);
                probe->order.push_back(ticket);
                probe->changed.notify_all();
            },
            [probe](const std::string& path) {
                std::unique_lock lock(probe->mutex);
                ++probe->loads;
                probe->mostInside = std::max(probe->mostInside, ++probe->inside);
                probe->log.push_back("enter " + path);
                probe->changed.notify_all();
                probe->changed.wait(lock, [&] { return probe->held.count(path) == 0; });
                lock.unlock();
                std::optional<LoadedWave> loaded = LoadWaveFile(path);
                lock.lock();
                --probe->inside;
                probe->log.push_back("exit " + path);
                probe->changed.notify_all();
                return loaded;
            },
            stuckAfter);
    }

    std::string Write(const char* name, const QByteArray& bytes) {
        const QString path = QDir(m_dir.path()).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(WriteFile(path, bytes));
        return Local(path);
    }

    // Requests the sound and waits for it; nullopt when it is not delivered in time.
    std::optional<WaveDecoder::Sound> Play(const std::string& path) {
        const std::uint64_t ticket = ++m_ticket;
        m_pDecoder->Request(path, ticket);
        std::optional<WaveDecoder::Sound> sound;
        m_probe->WaitFor([&] {
            const auto found = m_probe->delivered.find(ticket);
            if (found != m_probe->delivered.end()) {
                sound = found->second;
            }
            return sound.has_value();
        });
        return sound;
    }

    int Loads() {
        const std::lock_guard lock(m_probe->mutex);
        return m_probe->loads;
    }

    bool Delivered(std::uint64_t ticket) {
        return m_probe->WaitFor([&] { return m_probe->delivered.count(ticket) != 0; });
    }

    bool Entered(const std::string& path) {
        return m_probe->WaitFor([&] {
            return std::count(m_probe->log.begin(), m_probe->log.end(), "enter " + path) > 0;
        });
    }

    QTemporaryDir m_dir;
    std::shared_ptr<Probe> m_probe = std::make_shared<Probe>();
    std::unique_ptr<WaveDecoder> m_pDecoder;
    std::uint64_t m_ticket = 0;
};

// A sound played at every roll is read once, whether the rolls come one at a time or all at once,
// and so is one the decoder refuses.
struct RepeatRow {
    const char* name;
    QByteArray (*file)();
    bool playable;
};

class WaveDecoderRepeat : public WaveDecoderTest,
                          public ::testing::WithParamInterface<RepeatRow> {};

TEST_P(WaveDecoderRepeat, FileIsDecodedOnceForEveryRequest) {
    const RepeatRow& row = GetParam();
    const QByteArray bytes = row.file();
    const std::string path = Write("click.wav", bytes);
    MakeDecoder();
    const std::optional<WaveDecoder::Sound> first = Play(path);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first != nullptr, row.playable);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Play(path), first) << "request " << i;
    }
    for (int i = 0; i < 500; ++i) {
        m_pDecoder->Request(path, ++m_ticket);
    }
    ASSERT_TRUE(Delivered(m_ticket));
    EXPECT_EQ(Loads(), 1);
    if (row.playable) {
        EXPECT_EQ((*first)->samples, SamplesOf(bytes));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, WaveDecoderRepeat, ::testing::Values(
    RepeatRow{"Playable", [] { return Wave(2205); }, true},
    RepeatRow{"Refused", [] { return Riff(Chunk("fmt ", UnknownExtensibleFormatBody()) + Chunk("data", QByteArray(200, '\0'))); }, false}),
    RowName<RepeatRow>);
// clang-format on

// A file changed since it was decoded is decoded anew: the sound played is the file's as it is.
struct ChangeRow {
    const char* name;
    // Changes the file at `path`; `replacement` is what it holds afterwards.
    bool (*change)(const QString& path, const QByteArray& replacement);
    bool samplesChange;
};

// The file system's clock moves in ticks of a few milliseconds: a file rewritten within the tick
// it was written in, at the same size, cannot be told from the file before. A rewrite by hand
// comes ticks later; this one waits for the next tick.
bool Rewrite(const QString& path, const QByteArray& bytes) {
    const QString scratch = path + QStringLiteral(".tick");
    const auto modified = [](const QString& file) {
        struct stat info {};
        return stat(QFile::encodeName(file).constData(), &info) == 0
                   ? std::chrono::seconds(info.st_mtim.tv_sec) +
                         std::chrono::nanoseconds(info.st_mtim.tv_nsec)
                   : std::chrono::nanoseconds::zero();
    };
    const auto written = modified(path);
    const auto giveUp = std::chrono::steady_clock::now() + kDeliveryTimeout;
    while (WriteFile(scratch, "tick") && modified(scratch) <= written) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
    }
    return WriteFile(path, bytes);
}

bool ReplaceByRename(const QString& path, const QByteArray& bytes) {
    const QString temporary = path + QStringLiteral(".new");
    return WriteFile(temporary, bytes) && std::rename(QFile::encodeName(temporary).constData(),
                                                      QFile::encodeName(path).constData()) == 0;
}

bool TouchOnly(const QString& path, const QByteArray&) {
    const struct timespec times[2] = {{1, 0}, {1, 0}};
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

class WaveDecoderChange : public WaveDecoderTest,
                          public ::testing::WithParamInterface<ChangeRow> {};

TEST_P(WaveDecoderChange, ChangedFileIsDecodedAnew) {
    const ChangeRow& row = GetParam();
    const QByteArray before = Wave(2205, 16);
    // As long as the first, so that only the samples tell them apart.
    const QByteArray after = row.samplesChange ? Wave(4410, 8) : before;
    ASSERT_EQ(after.size(), before.size());
    const std::string path = Write("click.wav", before);
    MakeDecoder();
    ASSERT_NE(Play(path).value_or(nullptr), nullptr);
    ASSERT_TRUE(row.change(QString::fromStdString(path), after));
    const std::optional<WaveDecoder::Sound> second = Play(path);
    ASSERT_NE(second.value_or(nullptr), nullptr);
    EXPECT_EQ(Loads(), 2);
    EXPECT_EQ((*second)->samples, SamplesOf(after));
    EXPECT_EQ(Play(path), second);  // and kept again
    EXPECT_EQ(Loads(), 2);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Changes, WaveDecoderChange, ::testing::Values(
    ChangeRow{"RewrittenInPlace", Rewrite, true},
    ChangeRow{"ReplacedByRename", ReplaceByRename, true},
    ChangeRow{"ReplacedByTheSameBytes", ReplaceByRename, false},
    ChangeRow{"TouchedOnly", TouchOnly, false}),
    RowName<ChangeRow>);
// clang-format on

TEST_F(WaveDecoderTest, TheProgramsTwoSoundsAreBothKept) {
    const std::string click = Write("click.wav", Wave(2205));
    const std::string boom = Write("BOOM.wav", Wave(4410));
    MakeDecoder();
    const std::optional<WaveDecoder::Sound> clickSound = Play(click);
    const std::optional<WaveDecoder::Sound> boomSound = Play(boom);
    ASSERT_NE(clickSound.value_or(nullptr), nullptr);
    ASSERT_NE(boomSound.value_or(nullptr), nullptr);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Play(click), clickSound);
        EXPECT_EQ(Play(boom), boomSound);
    }
    EXPECT_EQ(Loads(), 2);
}

TEST_F(WaveDecoderTest, MissingFileIsLookedForAgain) {
    const std::string path = Local(QDir(m_dir.path()).filePath(QStringLiteral("click.wav")));
    MakeDecoder();
    const std::optional<WaveDecoder::Sound> missing = Play(path);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(*missing, nullptr);
    Write("click.wav", Wave(2205));
    const std::optional<WaveDecoder::Sound> found = Play(path);
    ASSERT_NE(found.value_or(nullptr), nullptr);
    EXPECT_EQ((*found)->samples, SamplesOf(Wave(2205)));
}

// Requests while a decode runs wait for it, the latest replacing the others: one decode at a time,
// and of those waiting only the latest is delivered.
TEST_F(WaveDecoderTest, RequestsDuringADecodeWaitAndOnlyTheLatestIsDelivered) {
    const std::string click = Write("click.wav", Wave(2205));
    const std::string boom = Write("BOOM.wav", Wave(4410));
    m_probe->held.insert(click);
    MakeDecoder();
    m_pDecoder->Request(click, 1);
    ASSERT_TRUE(Entered(click));
    for (std::uint64_t ticket = 2; ticket <= 100; ++ticket) {
        m_pDecoder->Request(ticket % 2 == 0 ? boom : click, ticket);
    }
    m_probe->Release(click);
    ASSERT_TRUE(Delivered(100));
    const std::lock_guard lock(m_probe->mutex);
    EXPECT_EQ(m_probe->order, (std::vector<std::uint64_t>{1, 100}));
    EXPECT_EQ(m_probe->mostInside, 1);
    EXPECT_EQ(m_probe->loads, 2);
    ASSERT_NE(m_probe->delivered[100], nullptr);
    EXPECT_EQ(m_probe->delivered[100]->samples, SamplesOf(Wave(4410)));
}

// A decode that does not return (a hung file system) is passed over once it is taken for stuck,
// but only so many times: the decodes held in a read stay few, whatever comes.
TEST_F(WaveDecoderTest, StuckDecodesArePassedOverUpToALimit) {
    std::vector<std::string> stuck;
    for (int i = 0; i <= WaveDecoder::kMaxStuck + 1; ++i) {
        stuck.push_back(Write(("stuck" + std::to_string(i) + ".wav").c_str(), Wave(2205)));
        m_probe->held.insert(stuck.back());
    }
    const std::string click = Write("click.wav", Wave(2205));
    MakeDecoder(20ms);
    m_pDecoder->Request(stuck[0], ++m_ticket);
    ASSERT_TRUE(Entered(stuck[0]));
    // Delivered once the first is given up on.
    EXPECT_NE(Play(click).value_or(nullptr), nullptr);
    for (std::size_t i = 1; i < stuck.size(); ++i) {
        m_pDecoder->Request(stuck[i], ++m_ticket);
        if (i <= static_cast<std::size_t>(WaveDecoder::kMaxStuck)) {
            ASSERT_TRUE(Entered(stuck[i]));
        }
    }
    // The last waits for one of those held to return.
    m_probe->Release(stuck[0]);
    ASSERT_TRUE(Entered(stuck.back()));
    const std::lock_guard lock(m_probe->mutex);
    const auto at = [&](const std::string& entry) {
        return std::find(m_probe->log.begin(), m_probe->log.end(), entry) - m_probe->log.begin();
    };
    EXPECT_LT(at("exit " + stuck[0]), at("enter " + stuck.back()));
    EXPECT_EQ(m_probe->mostInside, WaveDecoder::kMaxStuck + 1);
}

}  // namespace
