#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

// For the life of the object the sessions' journals and the settings the window keeps
// (XDG_STATE_HOME, XDG_CONFIG_HOME) go to a fresh folder of the process's own under TMPDIR, never
// to the home of whoever runs the tests or the benchmarks. Made before the application object.
class OwnStateFolders {
public:
    OwnStateFolders() {
        if (m_folder.isValid()) {
            const QString config = m_folder.filePath(QStringLiteral("config"));
            KeepSoundServerInReach(config);
            qputenv("XDG_STATE_HOME",
                    QFile::encodeName(m_folder.filePath(QStringLiteral("state"))));
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        }
    }
    bool Made() const { return m_folder.isValid(); }

private:
    // Without XDG_RUNTIME_DIR a sound client finds its server through the entries of the config
    // folder's "pulse" (a real folder of the user's alone, or the client refuses it): the
    // user's own entries stay in reach, or every sound test would skip.
    static void KeepSoundServerInReach(const QString& config) {
        QString userConfig = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (userConfig.isEmpty()) {
            userConfig = QDir::homePath() + QStringLiteral("/.config");
        }
        const QDir user(userConfig + QStringLiteral("/pulse"));
        const QString own = config + QStringLiteral("/pulse");
        if (!user.exists() || !QDir().mkpath(own)) {
            return;
        }
        QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The server's runtime link is copied, not linked to: the client follows one link only.
        for (const QFileInfo& entry : user.entryInfoList(QDir::AllEntries | QDir::System |
                                                         QDir::Hidden | QDir::NoDotAndDotDot)) {
            QFile::link(entry.isSymLink() ? entry.symLinkTarget() : entry.filePath(),
                        own + QLatin1Char('/') + entry.fileName());
        }
    }

    QTemporaryDir m_folder;
};
