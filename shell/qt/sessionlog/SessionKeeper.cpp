#include "shell/qt/sessionlog/SessionKeeper.h"

#include "log/SessionJournal.h"
#include "shell/qt/Settings.h"

#include <QFile>
#include <QMenu>
#include <QMetaObject>

#include <unistd.h>

#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

// What the keeper's threads reach it by: nothing once the keeper is gone. A call posted before
// that is dropped with the keeper, as Qt drops what is posted to an object it deletes.
struct SessionKeeper::Shared {
    std::mutex mutex;
    SessionKeeper* keeper = nullptr;

    // `call` with the keeper, on the window's thread.
    template <typename Call>
    void Post(Call call) {
        const std::scoped_lock lock(mutex);
        if (SessionKeeper* to = keeper) {
            QMetaObject::invokeMethod(
                to, [to, call = std::move(call)] { call(*to); }, Qt::QueuedConnection);
        }
    }
};

SessionKeeper::SessionKeeper(RollLog& log, Settings* settings,
                             std::function<void(const QString&)> tell, QObject* parent)
    : QObject(parent),
      m_log(&log),
      m_settings(settings),
      m_tell(std::move(tell)),
      m_started(SystemLocalTime()),
      m_folder(QFile::decodeName(SessionsFolder().c_str())),
      m_fileName(QString::fromStdString(
          SessionFileName(std::chrono::system_clock::now(), static_cast<long>(::getpid())))),
      m_shared(std::make_shared<Shared>()) {
    m_shared->keeper = this;
    m_log->AddObserver(this);
}

void SessionKeeper::Load() {
    if (m_loading) {
        return;
    }
    m_loading = true;
    const std::string folder = QFile::encodeName(m_folder).toStdString();
    const std::string current = m_fileName.toStdString();
    if (!folder.empty()) {
        try {
            std::thread([folder, current] { PruneSessions(folder, current); }).detach();
        } catch (const std::system_error&) {
            // Pruned in a later run.
        }
    }
    if (m_settings == nullptr) {
        Loaded();
        return;
    }
    // Read after the first frame anyway; a need before that reads it now.
    m_settings->Load();
    m_settings->WhenLoaded(*this, [this] { Loaded(); });
}

void SessionKeeper::RollAdded(const RollRecord& /*record*/) {
    // The journal, once there is one, catches up with this roll.
    Load();
}

void SessionKeeper::RollLogDestroyed() {
    m_log = nullptr;
}

SessionKeeper::~SessionKeeper() {
    if (m_log != nullptr) {
        m_log->RemoveObserver(this);
    }
    {
        const std::scoped_lock lock(m_shared->mutex);
        m_shared->keeper = nullptr;
    }
    m_journal.reset();
}

QString SessionKeeper::CurrentFile() const {
    return m_folder.isEmpty() ? QString() : m_folder + QLatin1Char('/') + m_fileName;
}

void SessionKeeper::LoadWith(QMenu& menu) {
    connect(&menu, &QMenu::aboutToShow, this, &SessionKeeper::Load);
}

void SessionKeeper::SetKeeping(bool keep) {
    Load();
    m_keep = keep;
    if (m_settings != nullptr) {
        m_settings->Set(remembered::kKeepSessionLogs, keep);
    }
    Apply();
}

void SessionKeeper::Loaded() {
    m_ready = true;
    // A choice made before the file came outranks the file's.
    if (m_settings != nullptr) {
        m_keep = m_settings->Get(remembered::kKeepSessionLogs);
    }
    Apply();
}

void SessionKeeper::Apply() {
    if (!m_ready || m_failed || m_folder.isEmpty() || m_log == nullptr) {
        return;
    }
    if (m_journal) {
        m_journal->SetKeeping(m_keep);
        return;
    }
    if (!m_keep) {
        return;
    }
    m_journal = std::make_unique<SessionJournal>(
        *m_log, JournalPlace{QFile::encodeName(CurrentFile()).toStdString()}, m_started,
        [shared = m_shared](const std::string& why) {
            shared->Post([reason = QString::fromStdString(why)](SessionKeeper& keeper) {
                keeper.JournalFailed(reason);
            });
        });
}

void SessionKeeper::JournalFailed(const QString& why) {
    if (m_failed) {
        return;
    }
    m_failed = true;
    if (m_tell) {
        m_tell(QStringLiteral("This session's log can no longer be kept: %1.\n\nThe session goes "
                              "on; Save As\u2026 in the Session Log window keeps its rolls.")
                   .arg(why));
    }
}
