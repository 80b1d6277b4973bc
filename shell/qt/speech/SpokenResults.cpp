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
    return [](QString& whyNot) {
        const QString path = FindFileInDirs(
            SpeechBackendFileName(), SpeechBackendDirs(QCoreApplication::applicationDirPath()));
        return LoadSpeechBackend(path, kSpeechEngines, whyNot);
    };
}

SpokenResults::SpokenResults(Loader loader) : m_loader(std::move(loader)) {}

SpokenResults::~SpokenResults() = default;

void SpokenResults::Bind(QMenu& menu, QAction& item) {
    m_item = &item;
    item.setChecked(false);
    // The reason for a disabled item shows as its tooltip.
    menu.setToolTipsVisible(true);
    QObject::connect(
        &menu, &QMenu::aboutToShow, &item, [this] { Ready(); }, Qt::SingleShotConnection);
    QObject::connect(&item, &QAction::toggled, &item, [this](bool on) {
        if (on && !Ready()) {
            return;
        }
        m_on = on;
        if (!on && m_backend) {
            m_backend->Stop();
        }
    });
}

bool SpokenResults::Ready() {
    if (!m_tried) {
        m_tried = true;
        QString whyNot;
        m_backend = m_loader ? m_loader(whyNot) : nullptr;
        if (!m_backend && m_item) {
            m_item->setChecked(false);
            m_item->setEnabled(false);
            m_item->setToolTip(whyNot.isEmpty() ? QStringLiteral("No speech engine is available")
                                                : whyNot);
        }
    }
    return m_backend != nullptr;
}

void SpokenResults::Speak(const QString& text) {
    if (m_on && m_backend) {
        // A new roll cuts off the one before, as a new sound does.
        m_backend->Stop();
        m_backend->Say(text);
    }
}
