/*
 * Turns a sound's file name into a playing sound or the platform's alert. Play resolves the name
 * to a path, checks the headers there on the calling thread, and then hands the path to a backend
 * that a separate module supplies. A missing file, a bad header, a module that does not load and a
 * later failure in the backend all end in Alert. The backend is kept between sounds and stopped
 * before each new one.
 */
#include "shell/qt/sound/SoundPlayer.h"

#include "shell/WaveFile.h"
#include "shell/qt/sound/SoundBackend.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

QStringList SoundSearchDirs(const QString& workingDir, const QString& executableDir) {
    return {workingDir, executableDir,
            QDir::cleanPath(QDir(executableDir).filePath(QStringLiteral(TARVEX_SOUNDS_FROM_BIN)))};
}

QStringList SoundBackendDirs(const QString& executableDir) {
    return ModuleDirs(executableDir, QStringLiteral(TARVEX_SOUND_BACKEND_FROM_BIN));
}

QString SoundBackendFileName() {
    return QStringLiteral(TARVEX_SOUND_BACKEND_FILE);
}

// Each refusal logs its own warning and gives nullptr, so the caller needs to test only the
// pointer.
std::unique_ptr<SoundBackend> LoadSoundBackend(const QString& path) {
    if (path.isEmpty()) {
        qWarning("Sound module %s not found; sounds fall back to the alert",
                 qUtf8Printable(SoundBackendFileName()));
        return nullptr;
    }
    const LoadedModule module = LoadModule(path, kSoundBackendInterface);
    switch (module.refusal) {
        case LoadedModule::Refusal::None:
            break;
        case LoadedModule::Refusal::NoFile:
        case LoadedModule::Refusal::NotLoaded:
            qWarning("Sound module not loaded (%s); sounds fall back to the alert",
                     qUtf8Printable(module.error));
            return nullptr;
        case LoadedModule::Refusal::OtherVersion:
            qWarning("Sound module %s is of another version; sounds fall back to the alert",
                     qUtf8Printable(path));
            return nullptr;
        case LoadedModule::Refusal::NoFactory:
            qWarning("Sound module %s exports no %s; sounds fall back to the alert",
                     qUtf8Printable(path), kSoundBackendInterface.factory);
            return nullptr;
    }
    // Reached only when nothing was refused. The factory hands over ownership, and its null passes
    // through as an empty pointer after the warning.
    std::unique_ptr<SoundBackend> backend(module.As<SoundBackendFactory>()());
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
        // A folder that bears the name is passed over and the search goes on in the next entry.
        const QString path = QDir(dir).filePath(fileName);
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
    // The size comes from the file system before a byte is read, so a huge file costs nothing.
    const qint64 size = file.size();
    // Headers are read through a block of the file at a time: a file of many small chunks is a
    // few reads, not one for each chunk.
    constexpr qint64 kBlockBytes = 64 * 1024;
    QByteArray block;
    qint64 blockStart = 0;
    const auto readAt = [&](std::uint64_t offset, std::span<std::uint8_t> out) {
        const auto start = static_cast<qint64>(offset);
        const auto count = static_cast<qint64>(out.size());
        // A read that runs past the block loads a new one from its own start: with bytes 0 to
        // 65535 held, 16 bytes at 65530 end at 65546, so the next block begins at 65530. The empty
        // block at first forces the first read in the same way.
        if (start < blockStart || start + count > blockStart + block.size()) {
            if (!file.seek(start)) {
                return false;
            }
            // A request larger than the block size is still read whole.
            block = file.read(std::max(kBlockBytes, count));
            blockStart = start;
            // The file ended early, perhaps cut short since its size was taken; copying would run
            // past the block.
            if (block.size() < count) {
                return false;
            }
        }
        std::memcpy(out.data(), block.constData() + (start - blockStart), out.size());
        return true;
    };
    // The check for a negative size comes first, since the cast would turn one into a huge length.
    return size >= 0 && ReadWaveLayout(static_cast<std::uint64_t>(size), readAt).has_value();
}

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

// Drops the backend's callbacks, which hold this object, while its members are still alive.
SoundPlayer::~SoundPlayer() {
    Stop();
}

void SoundPlayer::SetSearchDirs(const QStringList& dirs) {
    m_searchDirs = dirs;
    // A flag of its own, so that an empty list also replaces the default folders; a bare name is
    // then found nowhere.
    m_bFixedDirs = true;
}

void SoundPlayer::SetBackendFile(const QString& path) {
    m_backendFile = path;
}

void SoundPlayer::Play(const QString& fileName) {
    // Comes before the lookup, so even a name that is not found silences the sound before it.
    Stop();
    const QString path = FindSoundFile(
        fileName, m_bFixedDirs ? m_searchDirs
                               : SoundSearchDirs(QDir::currentPath(),
                                                 QCoreApplication::applicationDirPath()));
    // Tested before the backend is asked for, so a bad file never causes the module to be loaded.
    if (path.isEmpty() || !IsPlayableWave(path)) {
        Alert(fileName);
        return;
    }
    SoundBackend* backend = Backend();
    if (backend == nullptr) {
        Alert(fileName);
        return;
    }
    // The path is made absolute now because the backend opens the file later, on another thread.
    // The signals still carry the path as found and the name as given.
    backend->Play(
        QFileInfo(path).absoluteFilePath(), [this, path] { emit started(path); },
        [this, fileName] { Alert(fileName); });
}

SoundBackend* SoundPlayer::Backend() {
    if (!m_bBackendTried) {
        // Set before the attempt, so a failed load is not repeated and its warning comes once. A
        // backend file set after this has no effect.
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
    // Uses the member, not Backend(), so that stopping never loads the module.
    if (m_pBackend) {
        m_pBackend->Stop();
    }
}

void SoundPlayer::Alert(const QString& fileName) {
    // The alert needs the GUI; without one there is nothing to sound it on.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QApplication::beep();
    }
    // Sent even when no beep could be made.
    emit alerted(fileName);
}
