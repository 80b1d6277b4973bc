#pragma once

#include "shell/qt/speech/SpeechWorker.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class SpeechBackend;

// Folders the speech module is looked for in: the executable's folder, then the installed
// modules' folder (<prefix>/lib/tarvex beside <prefix>/bin); never the working directory.
QStringList SpeechBackendDirs(const QString& executableDir);
QString SpeechBackendFileName();

// The backend of the module at `path` on the first of `engines` that starts; nullptr, with the
// reason in `whyNot`, when the module cannot be loaded or no engine starts.
std::unique_ptr<SpeechBackend> LoadSpeechBackend(const QString& path, const QStringList& engines,
                                                 QString& whyNot);

// "Speak Results": off until the user turns it on; then each roll's summary is spoken, a new one
// cutting off the one before. The engine starts on a thread of its own (SpeechWorker) the first
// time the View menu opens or the item is turned on; while it starts, only the newest summary
// waits for it. Without an engine, or once the engine has stopped answering, the item is off and
// disabled, and its tooltip says why.
class SpokenResults final {
public:
    // Gives the backend, or nullptr with the reason (tests put a recording one here). It runs on
    // the speech thread, as do the backend's calls and its end.
    using Loader = SpeechWorker::Loader;
    // The module beside the executable, or the installed one, on the default engines.
    static Loader ModuleLoader();

    explicit SpokenResults(Loader loader = ModuleLoader(), SpeechBounds bounds = {});
    ~SpokenResults();
    SpokenResults(const SpokenResults&) = delete;
    SpokenResults& operator=(const SpokenResults&) = delete;

    // The item that turns speech on and off, in `menu`.
    void Bind(QMenu& menu, QAction& item);
    bool IsOn() const { return m_on; }
    // The engine's state; Starting also before it was first asked for.
    SpeechWorker::State EngineState() const {
        return m_worker ? m_worker->Current() : SpeechWorker::State::Starting;
    }
    // Speaks when on.
    void Speak(const QString& text);
    // Told once, with the reason, when the engine stops answering while speech is on.
    void OnGivenUp(std::function<void(const QString& why)> tell) { m_givenUp = std::move(tell); }

private:
    // Starts the engine once.
    void Start();
    // What the engine's state means for the item.
    void Show();

    Loader m_loader;
    SpeechBounds m_bounds;
    std::unique_ptr<SpeechWorker> m_worker;
    QPointer<QAction> m_item;
    std::function<void(const QString&)> m_givenUp;
    bool m_on = false;
};
