#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// For the life of the object the sessions' journals and the settings the window keeps
// (XDG_STATE_HOME, XDG_CONFIG_HOME) go to a fresh folder of the process's own under TMPDIR, never
// to the home of whoever runs the tests or the benchmarks. Made before the application object.
class OwnStateFolders {
public:
    OwnStateFolders() {
        if (m_folder.isValid()) {
            qputenv("XDG_STATE_HOME",
                    QFile::encodeName(m_folder.filePath(QStringLiteral("state"))));
            qputenv("XDG_CONFIG_HOME",
                    QFile::encodeName(m_folder.filePath(QStringLiteral("config"))));
        }
    }
    bool Made() const { return m_folder.isValid(); }

private:
    QTemporaryDir m_folder;
};
