#pragma once

// What the program remembers between runs, in one file of Qt's settings (ini format):
// $XDG_CONFIG_HOME/tarvex/tarvex.conf, ~/.config when the variable is unset. The window keeps
// every value in memory; a thread of the file's own reads the file once the frame has first
// painted, and writes each change after it is made, so that the window never waits on the disk,
// not at start-up and not for a key press.
//
// The file is Qt's, except that it is never overwritten in a way that loses what it holds:
// - a file that is not valid UTF-8, or that Qt's reader finds a line in that is no setting, is
//   damaged: the run starts on the defaults, and before the first change is written the file
//   is renamed, byte for byte, to tarvex.conf.damaged (.damaged.1, .damaged.2, ... when that
//   exists), and a new file takes its place;
// - a file that cannot be read, or a path that is not a plain file, is left as it is: the run
//   starts on the defaults and writes nothing there;
// - each write reads the file again and changes only the keys set in this run (Qt's merge), so
//   that another copy of the program, or a hand edit, keeps its keys; the file is replaced
//   through a temporary file and a rename (Qt's atomic sync).
// Each of these is told on the standard error once, with the file's name.
//
// To remember something: one line in the list below (`remembered`), then Get, Set and Watch
// with it, or Bind for a checkable item. A value read before the file has arrived is its
// fallback; Watch (and Bind) hear the file's value when it arrives.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

class QAction;

// One remembered value: its key in the file ("group/name") and what it is while the file has
// none, or none of this type, or has not been read yet.
template <class T>
struct Setting {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, QString> ||
                      std::is_same_v<T, QRect>,
                  "a type the settings file keeps");
    QString key;
    T fallback{};
};

// Everything the program remembers, one line each.
namespace remembered {
// The user's own choice: when the engine gives up in a run, the item goes off but the choice
// stays, so that the next run tries again.
inline const Setting<bool> kSpeakResults{QStringLiteral("speech/speakResults"), false};
// Whether each session's rolls go to a journal of its own.
inline const Setting<bool> kKeepSessionLogs{QStringLiteral("session-log/keep"), true};
// The target's DCV as a number, empty for no target.
inline const Setting<QString> kTargetDcv{QStringLiteral("target/dcv"), QString()};
// The Attacks window's chosen character, by name.
inline const Setting<QString> kChosenCharacter{QStringLiteral("attacks/character"), QString()};
// A companion window, by the name the View menu keeps it under: whether it was open when the
// run ended, and where it was when it was last closed: its outer geometry (title bar and border
// included, `frameGeometry`) and its inner one (`geometry`), which tell its size without the
// window system's decorations.
Setting<bool> CompanionOpen(const std::string& name);
Setting<QRect> CompanionFrame(const std::string& name);
Setting<QRect> CompanionGeometry(const std::string& name);
}  // namespace remembered

class Settings final {
public:
    // What the reading found.
    enum class FileState { NotRead, Missing, Read, Damaged, Unreadable };

    // $XDG_CONFIG_HOME/tarvex/tarvex.conf; looks at the environment only, not at the disk.
    static QString DefaultFile();

    // Nothing is read before Load. At the end the window waits up to `endBound` for the writes
    // still open; a disk that takes longer is left to its thread, and the last changes with it.
    explicit Settings(QString file,
                      std::chrono::milliseconds endBound = std::chrono::milliseconds(2000));
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    const QString& File() const { return m_file; }
    // Starts the file's thread, which reads the file; once only.
    void Load();
    bool Loaded() const { return m_state != FileState::NotRead; }
    FileState State() const { return m_state; }
    // True while the file's thread reads the file, or has changes not yet written.
    bool Busy() const;

    template <class T>
    T Get(const Setting<T>& setting) const {
        return As(Raw(setting.key), setting.fallback);
    }
    // At once in memory and to the watchers, then written by the file's thread; a value equal to
    // the one held changes nothing.
    template <class T>
    void Set(const Setting<T>& setting, const T& value) {
        SetRaw(setting.key, QVariant::fromValue(value));
    }
    // `changed` runs on the window's thread with each new value, from Set or from the file,
    // while `context` lives.
    template <class T>
    void Watch(const Setting<T>& setting, QObject& context, std::function<void(const T&)> changed) {
        WatchRaw(setting.key, context,
                 [fallback = setting.fallback, last = Get(setting),
                  changed = std::move(changed)](const QVariant& raw) mutable {
                     T now = As(raw, fallback);
                     if (now != last) {
                         last = now;
                         changed(now);
                     }
                 });
    }
    // `then` runs on the window's thread once the file has been read (at once when it has),
    // while `context` lives.
    void WhenLoaded(QObject& context, std::function<void()> then);
    // A checkable item that shows the setting once the file is read, and stores each change the
    // user makes (its `triggered`); the program's own setChecked is not stored, and an item the
    // program has disabled is left as it is.
    void Bind(const Setting<bool>& setting, QAction& item);

    // Between the window and the file's thread.
    struct Shared;

private:
    struct Watcher {
        QString key;
        QPointer<QObject> context;
        std::function<void(const QVariant&)> changed;
    };

    // The file's text as the type asks, or the fallback when it is not one.
    template <class T>
    static T As(const QVariant& raw, const T& fallback) {
        if (!raw.isValid()) {
            return fallback;
        }
        if (raw.metaType() == QMetaType::fromType<T>()) {
            return raw.value<T>();
        }
        if constexpr (std::is_same_v<T, bool>) {
            const QString text = raw.toString();
            if (text == QLatin1String("true") || text == QLatin1String("false")) {
                return text == QLatin1String("true");
            }
        } else if constexpr (std::is_same_v<T, int>) {
            bool ok = false;
            const int value = raw.toString().toInt(&ok);
            if (ok) {
                return value;
            }
        }
        return fallback;
    }

    QVariant Raw(const QString& key) const;
    void SetRaw(const QString& key, const QVariant& value);
    void WatchRaw(const QString& key, QObject& context,
                  std::function<void(const QVariant&)> changed);
    void Tell(const QString& key, const QVariant& value);
    // On the window's thread: what the file's thread read.
    void Arrived(const QVariantMap& values, FileState state);

    QString m_file;
    std::chrono::milliseconds m_endBound;
    std::shared_ptr<Shared> m_shared;
    QVariantMap m_values;
    // Keys set in this run before the file arrived: the user's change outranks the file.
    QVariantMap m_setBeforeLoad;
    std::vector<Watcher> m_watchers;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_whenLoaded;
    FileState m_state = FileState::NotRead;
    bool m_started = false;
    std::thread m_thread;
    // What the file's thread posts its results to; it goes first at the end.
    std::unique_ptr<QObject> m_receiver;
};
