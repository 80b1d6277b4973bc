#pragma once

#include "shell/qt/ModuleFiles.h"

#include <QString>
#include <QStringList>

// Speech through Qt TextToSpeech. It lives in a module of its own, loaded when spoken results are
// first asked for, so that the window starts without the speech libraries. A backend is made,
// called and destroyed on one thread, which runs an event loop for it (SpeechWorker); any call
// may block for as long as the engine's server takes.
class SpeechBackend {
public:
    SpeechBackend() = default;
    virtual ~SpeechBackend() = default;
    SpeechBackend(const SpeechBackend&) = delete;
    SpeechBackend& operator=(const SpeechBackend&) = delete;

    // The engine that speaks ("speechd", "flite", ...).
    virtual QString Engine() const = 0;
    // Speaks `text`; whatever it was still saying goes on until stopped.
    virtual void Say(const QString& text) = 0;
    virtual void Stop() = 0;
};

// The module's factory gives a backend on the first of `engines` that starts, which the caller
// owns; nullptr, with the reason in `whyNot`, when none does.
inline constexpr ModuleInterface kSpeechBackendInterface{"TarvexCreateSpeechBackend",
                                                         "TarvexSpeechModuleVersion", 1};
using SpeechBackendFactory = SpeechBackend* (*)(const QStringList& engines, QString& whyNot);

// The speech-dispatcher engine speaks with the voices the desktop has set up; flite needs no
// service and stands in for it.
inline const QStringList kSpeechEngines{QStringLiteral("speechd"), QStringLiteral("flite")};
