// The sound module under quick rolls of the largest click.wav allowed: the memory and threads
// they take. Writes a wave of kMaxWaveFileBytes, plays it ROLLS times INTERVAL_MS apart through
// the module (MODULE, or the one built beside the benchmarks), waits for the last sound to start
// and a second more, and reports one line:
//   baseline KiB peak KiB held KiB file KiB threads N started N alerts N
// baseline: resident before the first roll; peak: the most resident at any time; held: resident
// at the end; threads: the most at once, taken at every roll.
//
//   tarvex_sound_probe INTERVAL_MS ROLLS [MODULE]
#include "shell/WaveFile.h"
#include "shell/qt/sound/SoundBackend.h"
#include "shell/qt/sound/SoundPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

long long StatusField(const char* name) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(name) + ':';
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::atoll(line.c_str() + prefix.size());
        }
    }
    return 0;
}

bool WriteLargestWave(const QString& path) {
    const auto le = [](std::uint32_t value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i) {
            out.append(static_cast<char>((value >> (8 * i)) & 0xFFu));
        }
        return out;
    };
    constexpr std::uint32_t kRate = 22050;
    const QByteArray format =
        le(1, 2) + le(1, 2) + le(kRate, 4) + le(kRate * 2, 4) + le(2, 2) + le(16, 2);
    const auto dataBytes = static_cast<std::uint32_t>(kMaxWaveFileBytes - 44);
    const QByteArray header = QByteArray("RIFF") + le(dataBytes + 36, 4) + "WAVEfmt " + le(16, 4) +
                              format + "data" + le(dataBytes, 4);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size()) {
        return false;
    }
    // A quiet square wave, so that the pages are real ones and not a file system's holes.
    QByteArray block(64 * 1024, '\0');
    for (qsizetype i = 0; i < block.size(); i += 2) {
        block[i + 1] = (i / 200) % 2 == 0 ? '\x08' : '\xF8';
    }
    for (std::uint32_t written = 0; written < dataBytes;) {
        const auto count = std::min<std::uint32_t>(dataBytes - written, 64 * 1024);
        if (file.write(block.constData(), count) != count) {
            return false;
        }
        written += count;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s INTERVAL_MS ROLLS [MODULE]\n", argv[0]);
        return 2;
    }
    const int intervalMs = std::atoi(argv[1]);
    const int rolls = std::atoi(argv[2]);
    const QString module =
        argc > 3 ? QString::fromLocal8Bit(argv[3])
                 : QDir(QCoreApplication::applicationDirPath()).filePath(SoundBackendFileName());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("click.wav"));
    if (!dir.isValid() || !WriteLargestWave(path)) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
        return 1;
    }
    std::unique_ptr<SoundBackend> backend = LoadSoundBackend(module);
    if (!backend) {
        return 1;
    }
    const long long baseline = StatusField("VmRSS");
    long long threads = StatusField("Threads");
    int started = 0;
    int alerts = 0;
    int rolled = 0;
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        threads = std::max(threads, StatusField("Threads"));
        if (rolled == rolls) {
            timer.stop();
            // The last sound starts, or gives the alert, within its bound; then a second idle.
            QTimer::singleShot(3000, &loop, &QEventLoop::quit);
            return;
        }
        ++rolled;
        backend->Play(
            path, [&] { ++started; }, [&] { ++alerts; });
    });
    timer.start(intervalMs);
    loop.exec();
    std::printf("baseline %lld peak %lld held %lld file %llu threads %lld started %d alerts %d\n",
                baseline, StatusField("VmHWM"), StatusField("VmRSS"),
                static_cast<unsigned long long>(kMaxWaveFileBytes / 1024), threads, started,
                alerts);
    return 0;
}
