#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class SoundBackend;

// Folders a bare sound file name is looked for in, in this order: the working directory, the
// executable's folder, and the installed sounds folder (<prefix>/share/tarvex/sounds when the
// executable sits in <prefix>/bin).
QStringList SoundSearchDirs(const QString& workingDir, const QString& executableDir);

// Folders the sound module is looked for in, in this order: the executable's folder, and the
// installed module's folder (<prefix>/lib/tarvex when the executable sits in <prefix>/bin). Never
// the working directory: no code is loaded from wherever the program was started.
QStringList SoundBackendDirs(const QString& executableDir);

// The file name of the sound module.
QString SoundBackendFileName();

// The backend of the module at `path`; nullptr, with a warning, when the file cannot be loaded,
// exports no factory, or the factory gives none. The module stays loaded for good: the sound
// server's client library keeps state of its own until the process ends.
std::unique_ptr<SoundBackend> LoadSoundBackend(const QString& path);

// The first regular file that `fileName` names in `dirs`; empty when there is none. An absolute
// name is taken as it stands.
QString FindSoundFile(const QString& fileName, const QStringList& dirs);

// True when the file is a RIFF WAVE file of at most kMaxWaveFileBytes with a PCM (or extensible)
// format chunk and then a data chunk of whole frames, all inside the file (ReadWaveLayout). Reads
// the headers only. The sound module refuses, later, an extensible sub-format it cannot decode.
bool IsPlayableWave(const QString& path);

// PlaySound for the window: plays a wave file asynchronously, a new sound cutting off the one
// before. A file found nowhere, or one that cannot be decoded or has not started within the
// module's bound, gives the platform's alert instead, as does every sound when the sound module
// cannot be loaded. The module is looked for and
// loaded once, on the first sound there is to play.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    void Play(const QString& fileName);

    // Looks in these folders, in order, instead of SoundSearchDirs' (tests).
    void SetSearchDirs(const QStringList& dirs);
    // Loads the sound module from this file instead of looking for it (tests).
    void SetBackendFile(const QString& path);

signals:
    // The file has been decoded and starts playing.
    void started(const QString& path);
    // The platform's alert stood in for `fileName`.
    void alerted(const QString& fileName);

private:
    SoundBackend* Backend();
    void Stop();
    void Alert(const QString& fileName);

    std::unique_ptr<SoundBackend> m_pBackend;
    QStringList m_searchDirs;
    QString m_backendFile;
    bool m_bFixedDirs = false;
    bool m_bBackendTried = false;
};
