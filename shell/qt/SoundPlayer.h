#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QSoundEffect;

// Folders a bare sound file name is looked for in, in this order: the working directory, the
// executable's folder, and the installed sounds folder (<prefix>/share/tarvex/sounds when the
// executable sits in <prefix>/bin).
QStringList SoundSearchDirs(const QString& workingDir, const QString& executableDir);

// The first regular file that `fileName` names in `dirs`; empty when there is none. An absolute
// name is taken as it stands.
QString FindSoundFile(const QString& fileName, const QStringList& dirs);

// True when the file is a RIFF WAVE file with a PCM format chunk and then a data chunk that holds
// all its samples. The decoder reports most bad files, but waits without a word on a file cut
// short or one without its chunks, so those are caught here.
bool IsPlayableWave(const QString& path);

// PlaySound for the window: plays a wave file asynchronously, a new sound cutting off the one
// before. A file found nowhere, or one that cannot be decoded, gives the platform's alert instead.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    void Play(const QString& fileName);

    // Looks in these folders, in order, instead of SoundSearchDirs' (tests).
    void SetSearchDirs(const QStringList& dirs);

signals:
    // The file has been decoded and starts playing.
    void started(const QString& path);
    // The platform's alert stood in for `fileName`.
    void alerted(const QString& fileName);

private:
    void Stop();
    void Alert(const QString& fileName);

    QSoundEffect* m_pEffect = nullptr;
    QStringList m_searchDirs;
    bool m_bFixedDirs = false;
};
