#pragma once

#include "log/RollRecord.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class SessionJournal;
class Settings;

// "Keep Session Logs": while it is on, the session's rolls go to a journal of its own in the
// sessions folder (SessionJournal.h) as they are made. The choice is remembered between runs
// (`remembered::kKeepSessionLogs` of the window's Settings), on by default. The folder is pruned
// to its bounds on a thread of its own when first needed: at the session's first roll, or as the
// View menu first opens, so that a start-up costs nothing; the journal starts once the settings
// have been read. A disk that takes nothing turns the journal off with one message for the rest
// of the run.
class SessionKeeper final : public QObject, private RollLogObserver {
public:
    // `tell` shows the one message of a journal that turned off; `settings` may be nullptr, and
    // then the choice is on and not remembered.
    SessionKeeper(RollLog& log, Settings* settings, std::function<void(const QString&)> tell,
                  QObject* parent = nullptr);
    ~SessionKeeper() override;
    SessionKeeper(const SessionKeeper&) = delete;
    SessionKeeper& operator=(const SessionKeeper&) = delete;

    // The first opening of the View menu is a first need.
    void LoadWith(QMenu& menu);
    // Prunes the folder and starts the journal once the settings are read, unless that is under
    // way or done.
    void Load();
    // The user's choice: kept for the rest of the run and remembered.
    void SetKeeping(bool keep);
    bool Keeping() const { return m_keep; }
    // Whether the remembered choice was read (it is taken as on until then).
    bool Ready() const { return m_ready; }

    // The folder of the sessions, and the current session's file in it.
    const QString& Folder() const { return m_folder; }
    QString CurrentFile() const;
    // nullptr before the first roll is kept, and when there is no folder.
    SessionJournal* Journal() const { return m_journal.get(); }

private:
    struct Shared;

    void RollAdded(const RollRecord& record) override;
    void RollLogDestroyed() override;
    void Loaded();
    void Apply();
    void JournalFailed(const QString& why);

    RollLog* m_log;  // nullptr once the log is gone
    Settings* m_settings;
    std::function<void(const QString&)> m_tell;
    LocalTime m_started;
    QString m_folder;
    QString m_fileName;
    bool m_keep = true;
    bool m_loading = false;
    bool m_ready = false;
    bool m_failed = false;
    std::unique_ptr<SessionJournal> m_journal;
    std::shared_ptr<Shared> m_shared;  // with the threads, which may outlive the keeper
};
