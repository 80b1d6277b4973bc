#include "shell/qt/speech/SpokenResults.h"

#include "shell/qt/ModuleFiles.h"
#include "shell/qt/speech/SpeechBackend.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

QStringList SpeechBackendDirs(const QString& executableDir) {
    return ModuleDirs(executableDir, QStringLiteral(TARVEX_SPEECH_BACKEND_FROM_BIN));
}

QString SpeechBackendFileName() {
    return QStringLiteral(TARVEX_SPEECH_BACKEND_FILE);
}

std::unique_ptr<SpeechBackend> LoadSpeechBackend(const QString& path, const QStringList& engines,
                                                 QString& whyNot) {
    if (path.isEmpty()) {
        whyNot =
            QStringLiteral("The speech module %1 is not installed").arg(SpeechBackendFileName());
        return nullptr;
    }
    const LoadedModule module = LoadModule(path, kSpeechBackendInterface);
    switch (module.refusal) {
        case LoadedModule::Refusal::None:
            break;
        case LoadedModule::Refusal::NoFile:
        case LoadedModule::Refusal::NotLoaded:
            whyNot = QStringLiteral("The speech module does not load: %1").arg(module.error);
            return nullptr;
        case LoadedModule::Refusal::OtherVersion:
            whyNot = QStringLiteral("The speech module %1 is of another version").arg(path);
            return nullptr;
        case LoadedModule::Refusal::NoFactory:
            whyNot = QStringLiteral("The speech module %1 has no speech").arg(path);
            return nullptr;
    }
    // The module stays loaded: the speech engines keep threads and state until the process ends.
    return std::unique_ptr<SpeechBackend>(module.As<SpeechBackendFactory>()(engines, whyNot));
}

SpokenResults::Loader SpokenResults::ModuleLoader() {
    // Looked for on the speech thread: the folders' files are not the window's to wait on.
    return [dir = QCoreApplication::applicationDirPath()](QString& whyNot) {
        const QString path = FindFileInDirs(SpeechBackendFileName(), SpeechBackendDirs(dir));
        return LoadSpeechBackend(path, kSpeechEngines, whyNot);
    };
}

SpokenResults::SpokenResults(Loader loader, SpeechBounds bounds)
    : m_loader(std::move(loader)), m_bounds(bounds) {}

SpokenResults::~SpokenResults() = default;

void SpokenResults::Bind(QMenu& menu, QAction& item) {
    m_item = &item;
    item.setChecked(false);
    // The reason for a disabled item shows as its tooltip.
    menu.setToolTipsVisible(true);
    QObject::connect(
        &menu, &QMenu::aboutToShow, &item, [this] { Start(); }, Qt::SingleShotConnection);
    QObject::connect(&item, &QAction::toggled, &item, [this](bool on) {
        if (on) {
            Start();
        }
        m_on = on && m_worker && m_worker->Current() != SpeechWorker::State::Unavailable;
        if (!on && m_worker) {
            m_worker->Stop();
        }
        Show();
    });
}

void SpokenResults::Start() {
    if (!m_worker) {
        m_worker = std::make_unique<SpeechWorker>(m_loader, m_bounds, [this] { Show(); });
    }
}

void SpokenResults::Show() {
    if (!m_worker || m_worker->Current() != SpeechWorker::State::Unavailable) {
        return;
    }
    const bool wasOn = m_on;
    m_on = false;
    // Said once: the item stays disabled from now on.
    if (m_item && m_item->isEnabled()) {
        const QString whyNot = m_worker->WhyNot().isEmpty()
                                   ? QStringLiteral("No speech engine is available")
                                   : m_worker->WhyNot();
        m_item->setEnabled(false);
        m_item->setToolTip(whyNot);
        m_item->setChecked(false);
        // A user who was listening hears why it went quiet.
        if (wasOn && m_givenUp) {
            m_givenUp(whyNot);
        }
    }
}

void SpokenResults::Speak(const QString& text) {
    if (m_on && m_worker) {
        // A new roll cuts off the one before, as a new sound does.
        m_worker->Say(text);
    }
}
