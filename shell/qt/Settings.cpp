#include "shell/qt/Settings.h"

#include <QAction>
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace remembered {

Setting<bool> CompanionOpen(const std::string& name) {
    return {QStringLiteral("companions/%1/open").arg(QString::fromStdString(name)), false};
}

Setting<QRect> CompanionFrame(const std::string& name) {
    return {QStringLiteral("companions/%1/frame").arg(QString::fromStdString(name)), QRect()};
}

Setting<QRect> CompanionGeometry(const std::string& name) {
    return {QStringLiteral("companions/%1/geometry").arg(QString::fromStdString(name)), QRect()};
}

}  // namespace remembered

// Between the window and the file's thread. The thread never holds the lock while it waits on
// the disk, so the window never waits on the lock for longer than a copy.
struct Settings::Shared {
    std::mutex mutex;
    std::condition_variable wake;      // the thread: new changes, or the end
    std::condition_variable finished;  // the window at its end: all written
    QVariantMap pending;
    // Where the thread posts what it read; cleared by the window at its end.
    QObject* receiver = nullptr;
    bool busy = true;  // reading, or writing a batch
    bool end = false;
    bool done = false;
};

namespace {

using FileState = Settings::FileState;

// Each trouble with the file is told once a run.
class Teller {
public:
    explicit Teller(QString file) : m_file(std::move(file)) {}
    void Tell(const QString& what) {
        if (m_told.contains(what)) {
            return;
        }
        m_told << what;
        qWarning("Tarvex: the settings file %s %s", qUtf8Printable(m_file), qUtf8Printable(what));
    }

private:
    QString m_file;
    QStringList m_told;
};

bool IsUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}

// The file as it is on the disk: its values in `values` when it is sound.
FileState Inspect(const QString& file, Teller& teller, QVariantMap* values) {
    if (!QFileInfo::exists(file)) {
        return FileState::Missing;
    }
    QFile in(file);
    QByteArray bytes;
    if (in.open(QIODevice::ReadOnly)) {
        bytes = in.readAll();
    }
    if (!in.isOpen() || in.error() != QFileDevice::NoError) {
        teller.Tell(
            QStringLiteral("cannot be read (%1); it is left as it is").arg(in.errorString()));
        return FileState::Unreadable;
    }
    if (!IsUtf8(bytes)) {
        teller.Tell(QStringLiteral("is damaged (not UTF-8 text)"));
        return FileState::Damaged;
    }
    QSettings parsed(file, QSettings::IniFormat);
    const QStringList keys = parsed.allKeys();
    if (parsed.status() == QSettings::FormatError) {
        teller.Tell(QStringLiteral("is damaged (a line that is no setting)"));
        return FileState::Damaged;
    }
    if (values != nullptr) {
        for (const QString& key : keys) {
            values->insert(key, parsed.value(key));
        }
    }
    return FileState::Read;
}

// The file as last inspected. Qt keeps a file it has parsed, and parses it again only once its
// size or time has changed, telling of its damage only then: so the state found is kept for as
// long as the file is the same.
class Seen {
public:
    FileState Now(const QString& file, Teller& teller, QVariantMap* values = nullptr) {
        const Stamp stamp = StampOf(file);
        if (!m_stamp || stamp != *m_stamp || values != nullptr) {
            m_state = Inspect(file, teller, values);
            m_stamp = stamp;
        }
        return m_state;
    }
    // The file as this thread has just written it.
    void Wrote(const QString& file) {
        m_state = FileState::Read;
        m_stamp = StampOf(file);
    }

private:
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const QString& file) {
        const QFileInfo info(file);
        return {info.exists(), info.size(), info.lastModified()};
    }

    std::optional<Stamp> m_stamp;
    FileState m_state = FileState::NotRead;
};

// The damaged file renamed, as it is, to the first free name beside it.
bool SetAside(const QString& file, Teller& teller) {
    QString aside = file + QStringLiteral(".damaged");
    for (int n = 1; QFileInfo::exists(aside); ++n) {
        aside = file + QStringLiteral(".damaged.%1").arg(n);
    }
    if (!QFile::rename(file, aside)) {
        teller.Tell(QStringLiteral("is damaged and cannot be set aside; nothing is written"));
        return false;
    }
    teller.Tell(QStringLiteral("was damaged; it is kept as %1").arg(aside));
    return true;
}

// Every value set in this run, into the file as it is now.
void Write(const QString& file, const QVariantMap& values, Seen& seen, Teller& teller) {
    const QFileInfo info(file);
    if (info.exists() && !info.isFile()) {
        teller.Tell(QStringLiteral("is not a file; nothing is written there"));
        return;
    }
    switch (seen.Now(file, teller)) {
        case FileState::Unreadable:
            return;
        case FileState::Damaged:
            if (!SetAside(file, teller)) {
                return;
            }
            break;
        default:
            break;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        teller.Tell(QStringLiteral("has no folder that can be made; nothing is written"));
        return;
    }
    QSettings out(file, QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        out.setValue(it.key(), it.value());
    }
    out.sync();
    if (out.status() != QSettings::NoError) {
        teller.Tell(QStringLiteral("cannot be written; the changes are kept for the next try"));
        return;
    }
    seen.Wrote(file);
}

// The file's thread: the file read, then the changes written as they come, until the end.
void Run(const std::shared_ptr<Settings::Shared>& shared, const QString& file,
         const std::function<void(const QVariantMap&, FileState)>& arrived) {
    Teller teller(file);
    Seen seen;
    QVariantMap values;
    const FileState state = seen.Now(file, teller, &values);
    QVariantMap all;
    std::unique_lock lock(shared->mutex);
    if (shared->receiver != nullptr) {
        QMetaObject::invokeMethod(
            shared->receiver, [arrived, values, state] { arrived(values, state); },
            Qt::QueuedConnection);
    }
    for (;;) {
        shared->busy = false;
        shared->wake.wait(lock, [&shared] { return shared->end || !shared->pending.isEmpty(); });
        if (shared->pending.isEmpty()) {
            shared->done = true;
            shared->finished.notify_all();
            return;
        }
        all.insert(shared->pending);
        shared->pending.clear();
        shared->busy = true;
        lock.unlock();
        Write(file, all, seen, teller);
        lock.lock();
    }
}

}  // namespace

QString Settings::DefaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tarvex/tarvex.conf");
}

Settings::Settings(QString file, std::chrono::milliseconds endBound)
    : m_file(std::move(file)),
      m_endBound(endBound),
      m_shared(std::make_shared<Shared>()),
      m_receiver(std::make_unique<QObject>()) {}

Settings::~Settings() {
    // Changes made before the file was ever read are written all the same.
    if (!m_started && !m_shared->pending.isEmpty()) {
        Load();
    }
    if (!m_started) {
        return;
    }
    std::unique_lock lock(m_shared->mutex);
    m_shared->receiver = nullptr;
    m_shared->end = true;
    m_shared->wake.notify_all();
    const bool done =
        m_shared->finished.wait_for(lock, m_endBound, [this] { return m_shared->done; });
    lock.unlock();
    // A thread held by a stuck disk is left to it; it shares nothing with the window but
    // `Shared`, and ends on its own once the disk answers.
    if (done) {
        m_thread.join();
    } else {
        m_thread.detach();
    }
}

void Settings::Load() {
    if (m_started) {
        return;
    }
    m_started = true;
    m_shared->receiver = m_receiver.get();
    auto arrived = [this](const QVariantMap& values, FileState state) { Arrived(values, state); };
    m_thread = std::thread([shared = m_shared, file = m_file, arrived = std::move(arrived)] {
        Run(shared, file, arrived);
    });
}

bool Settings::Busy() const {
    if (!m_started) {
        return false;
    }
    const std::scoped_lock lock(m_shared->mutex);
    return m_shared->busy || !m_shared->pending.isEmpty();
}

void Settings::WhenLoaded(QObject& context, std::function<void()> then) {
    if (Loaded()) {
        then();
        return;
    }
    m_whenLoaded.emplace_back(&context, std::move(then));
}

void Settings::Bind(const Setting<bool>& setting, QAction& item) {
    const auto show = [&item](bool on) {
        if (item.isEnabled() && item.isChecked() != on) {
            item.setChecked(on);
        }
    };
    Watch<bool>(setting, item, show);
    if (Loaded()) {
        show(Get(setting));
    }
    QObject::connect(&item, &QAction::triggered, &item,
                     [this, setting](bool checked) { Set(setting, checked); });
}

QVariant Settings::Raw(const QString& key) const {
    return m_values.value(key);
}

void Settings::SetRaw(const QString& key, const QVariant& value) {
    // Only a change goes to the disk: a companion shown again writes nothing.
    if (m_values.value(key) == value) {
        return;
    }
    if (!Loaded()) {
        m_setBeforeLoad.insert(key, value);
    }
    m_values.insert(key, value);
    {
        const std::scoped_lock lock(m_shared->mutex);
        m_shared->pending.insert(key, value);
        m_shared->wake.notify_all();
    }
    Tell(key, value);
}

void Settings::WatchRaw(const QString& key, QObject& context,
                        std::function<void(const QVariant&)> changed) {
    m_watchers.push_back({key, &context, std::move(changed)});
}

void Settings::Tell(const QString& key, const QVariant& value) {
    std::erase_if(m_watchers, [](const Watcher& watcher) { return watcher.context.isNull(); });
    // A watcher may add watchers; those hear the next change.
    const std::vector<Watcher> watchers = m_watchers;
    for (const Watcher& watcher : watchers) {
        if (watcher.key == key && watcher.context) {
            watcher.changed(value);
        }
    }
}

void Settings::Arrived(const QVariantMap& values, FileState state) {
    m_state = state;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (m_setBeforeLoad.contains(it.key()) || m_values.value(it.key()) == it.value()) {
            continue;
        }
        m_values.insert(it.key(), it.value());
        Tell(it.key(), it.value());
    }
    m_setBeforeLoad.clear();
    auto whenLoaded = std::move(m_whenLoaded);
    m_whenLoaded.clear();
    for (auto& [context, then] : whenLoaded) {
        if (context) {
            then();
        }
    }
}
