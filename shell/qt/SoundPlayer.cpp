/*
 * Plays a wave file through a sound backend taken from a library loaded at run time, and gives the
 * platform's alert when a step on the way fails. Play runs the steps in order: it stops the
 * current sound, finds the file, checks its chunks, gets the backend, then hands it the absolute
 * path and two callbacks, one for the start and one for a failure. The library is looked for once,
 * by the first sound that passes the file checks, and the result, good or bad, is kept for the
 * player's life.
 */
#include "shell/qt/SoundPlayer.h"

#include "shell/qt/SoundBackend.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QtDebug>

#include <array>
#include <cstdint>

namespace {

// Builds the value from the last byte down, so the first byte ends up lowest whatever the
// machine's own byte order: 44 AC 00 00 gives 0xAC44, which is 44100. The cast keeps a byte of
// 0x80 or more from being sign-extended over the others. At most four bytes fit.
std::uint32_t ReadLe(const char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

struct WaveFormat {
    std::uint32_t formatTag = 0;
    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t blockAlign = 0;
    std::uint32_t bitsPerSample = 0;

    // A zero block size has to fail here: IsPlayableWave asks for at least one block of samples,
    // and with a block of 0 an empty data chunk would pass.
    bool Playable() const {
        constexpr std::uint32_t kPcm = 1;
        constexpr std::uint32_t kExtensible = 0xFFFE;
        const bool knownBits =
            bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32;
        return (formatTag == kPcm || formatTag == kExtensible) && channels > 0 && sampleRate > 0 &&
               blockAlign > 0 && knownBits;
    }
};

}  // namespace

QStringList SoundSearchDirs(const QString& workingDir, const QString& executableDir) {
    return {workingDir, executableDir,
            QDir::cleanPath(QDir(executableDir).filePath(QStringLiteral(TARVEX_SOUNDS_FROM_BIN)))};
}

QStringList SoundBackendDirs(const QString& executableDir) {
    return {executableDir,
            QDir::cleanPath(
                QDir(executableDir).filePath(QStringLiteral(TARVEX_SOUND_BACKEND_FROM_BIN)))};
}

QString SoundBackendFileName() {
    return QStringLiteral(TARVEX_SOUND_BACKEND_FILE);
}

// Each failure ends in a warning and nullptr, which Play turns into the alert. The QLibrary object
// goes when the function returns, but the library stays loaded, since QLibrary unloads only when
// told to; the backend's code must stay mapped while the backend lives.
std::unique_ptr<SoundBackend> LoadSoundBackend(const QString& path) {
    if (path.isEmpty()) {
        qWarning("Sound module %s not found; sounds fall back to the alert",
                 qUtf8Printable(SoundBackendFileName()));
        return nullptr;
    }
    QLibrary module(path);
    if (!module.load()) {
        qWarning("Sound module not loaded (%s); sounds fall back to the alert",
                 qUtf8Printable(module.errorString()));
        return nullptr;
    }
    const auto factory =
        reinterpret_cast<SoundBackendFactory>(module.resolve(kSoundBackendFactoryName));
    if (factory == nullptr) {
        qWarning("Sound module %s exports no %s; sounds fall back to the alert",
                 qUtf8Printable(path), kSoundBackendFactoryName);
        module.unload();
        return nullptr;
    }
    std::unique_ptr<SoundBackend> backend(factory());
    if (!backend) {
        qWarning("Sound module %s has no backend; sounds fall back to the alert",
                 qUtf8Printable(path));
    }
    return backend;
}

QString FindSoundFile(const QString& fileName, const QStringList& dirs) {
    if (fileName.isEmpty()) {
        return {};
    }
    if (QDir::isAbsolutePath(fileName)) {
        return QFileInfo(fileName).isFile() ? fileName : QString();
    }
    for (const QString& dir : dirs) {
        const QString path = QDir(dir).filePath(fileName);
        // A folder of that name does not count, so the search goes on to the next place.
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return {};
}

bool IsPlayableWave(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    std::array<char, 16> bytes{};
    if (file.read(bytes.data(), 12) != 12 || QByteArray(bytes.data(), 4) != "RIFF" ||
        QByteArray(bytes.data() + 8, 4) != "WAVE") {
        return false;
    }
    // Walk the chunks up to the data; a format chunk must come first, as the decoder wants it.
    WaveFormat format;
    bool haveFormat = false;
    // Each round moves at least 8 bytes on, so the walk would end by itself; the limit keeps a
    // long file of tiny chunks from being read to its end.
    constexpr int kMaxChunks = 64;
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        if (file.read(bytes.data(), 8) != 8) {
            return false;
        }
        const QByteArray id(bytes.data(), 4);
        std::uint32_t size = ReadLe(bytes.data() + 4, 4);
        if (id == "fmt ") {
            if (size < 16 || file.read(bytes.data(), 16) != 16) {
                return false;
            }
            format.formatTag = ReadLe(bytes.data(), 2);
            format.channels = ReadLe(bytes.data() + 2, 2);
            format.sampleRate = ReadLe(bytes.data() + 4, 4);
            format.blockAlign = ReadLe(bytes.data() + 12, 2);
            format.bitsPerSample = ReadLe(bytes.data() + 14, 2);
            haveFormat = format.Playable();
            if (!haveFormat) {
                return false;
            }
            // Only the rest of the chunk is left to skip: a format chunk of 18 bytes leaves 2. As
            // 16 is even, the padding test below still sees the chunk's own parity.
            size -= 16;
        } else if (id == "data") {
            // The decoder waits for ever on samples cut short, so all of them must be there.
            return haveFormat && size >= format.blockAlign &&
                   file.size() - file.pos() >= static_cast<qint64>(size);
        }
        // Chunks are padded to an even length.
        const qint64 next = file.pos() + static_cast<qint64>(size) + (size & 1u);
        // A chunk of 5 bytes moves on by 6. The sum is 64-bit, so a size near the 32-bit limit
        // cannot wrap, and it is compared with the file's length because a seek past the end can
        // succeed.
        if (next > file.size() || !file.seek(next)) {
            return false;
        }
    }
    return false;
}

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer() {
    Stop();
}

// Even an empty list replaces the standard folders; only an absolute name is found then.
void SoundPlayer::SetSearchDirs(const QStringList& dirs) {
    m_searchDirs = dirs;
    m_bFixedDirs = true;
}

void SoundPlayer::SetBackendFile(const QString& path) {
    m_backendFile = path;
}

void SoundPlayer::Play(const QString& fileName) {
    // Stopped before the new file is looked for, so a name that is not found silences the old
    // sound too.
    Stop();
    const QString path = FindSoundFile(
        fileName, m_bFixedDirs ? m_searchDirs
                               : SoundSearchDirs(QDir::currentPath(),
                                                 QCoreApplication::applicationDirPath()));
    if (path.isEmpty() || !IsPlayableWave(path)) {
        Alert(fileName);
        return;
    }
    SoundBackend* backend = Backend();
    if (backend == nullptr) {
        Alert(fileName);
        return;
    }
    backend->Play(
        QFileInfo(path).absoluteFilePath(), [this, path] { emit started(path); },
        [this, fileName] { Alert(fileName); });
}

SoundBackend* SoundPlayer::Backend() {
    if (!m_bBackendTried) {
        // Set before the attempt, so that a failed load is not repeated for each sound. A path
        // from SetBackendFile therefore counts only when it is set before the first call.
        m_bBackendTried = true;
        m_pBackend = LoadSoundBackend(
            !m_backendFile.isEmpty()
                ? m_backendFile
                : FindSoundFile(SoundBackendFileName(),
                                SoundBackendDirs(QCoreApplication::applicationDirPath())));
    }
    return m_pBackend.get();
}

void SoundPlayer::Stop() {
    // Looks at the member and not at Backend(), so that stopping, in the destructor too, never
    // loads the library.
    if (m_pBackend) {
        m_pBackend->Stop();
    }
}

void SoundPlayer::Alert(const QString& fileName) {
    // The alert needs the GUI; without one there is nothing to sound it on.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QApplication::beep();
    }
    emit alerted(fileName);
}
