// The speech module: Qt TextToSpeech's engines. Loaded on the first use of spoken results;
// nothing else in the program links the speech libraries.
#include "shell/qt/speech/SpeechBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextToSpeech>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

constexpr qint64 kEndWaitMs = 3000;
// Qt 6.4's flite engine crashes when it is stopped, given a new text or destroyed while it still
// synthesizes the last one, which it does for a moment after each say whatever its state shows.
// So the engine is left alone that long after a say: a text that comes sooner waits for it, and
// only the newest one waiting is spoken. It is also let go quiet before it is destroyed. The
// sanitizer build synthesizes several times slower, so its moment is longer.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSettleMs = 1500;
#else
constexpr int kSettleMs = 300;
#endif
constexpr qint64 kQuietMs = 300;

class TextToSpeechBackend final : public SpeechBackend {
public:
    explicit TextToSpeechBackend(std::unique_ptr<QTextToSpeech> speech)
        : m_speech(std::move(speech)) {
        m_sinceChange.start();
        m_sinceSay.start();
        QObject::connect(m_speech.get(), &QTextToSpeech::stateChanged, m_speech.get(),
                         [this] { m_sinceChange.restart(); });
        m_settle.setSingleShot(true);
        QObject::connect(&m_settle, &QTimer::timeout, m_speech.get(), [this] { SayPending(); });
    }

    ~TextToSpeechBackend() override {
        m_settle.stop();
        m_pending.reset();
        if (!m_said) {
            return;
        }
        QElapsedTimer waited;
        waited.start();
        while (m_sinceSay.elapsed() < kSettleMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
        while (!Quiet() && waited.elapsed() < kEndWaitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        if (!Quiet()) {
            // Better kept to the end of the process than torn down under the engine's feet.
            (void)m_speech.release();
        }
    }

    QString Engine() const override { return m_speech->engine(); }
    void Say(const QString& text) override {
        m_pending = text;
        if (!m_settle.isActive()) {
            SayPending();
        }
    }
    void Stop() override {
        m_pending.reset();
        if (m_settle.isActive()) {
            m_stopPending = true;
        } else if (m_said) {
            m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
        }
    }

private:
    void SayPending() {
        if (!m_pending) {
            if (m_stopPending && m_sinceSay.elapsed() >= kSettleMs) {
                m_stopPending = false;
                m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
            }
            return;
        }
        const qint64 settled = m_sinceSay.elapsed();
        if (m_said && settled < kSettleMs) {
            m_settle.start(static_cast<int>(kSettleMs - settled));
            return;
        }
        // A new text cuts off the one before.
        if (m_said) {
            m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
        }
        const QString text = *m_pending;
        m_pending.reset();
        m_stopPending = false;
        m_said = true;
        m_sinceSay.restart();
        m_speech->say(text);
        m_settle.start(kSettleMs);
    }

    bool Quiet() const {
        return m_speech->state() != QTextToSpeech::Speaking && m_sinceChange.elapsed() >= kQuietMs;
    }

    std::unique_ptr<QTextToSpeech> m_speech;
    QTimer m_settle;  // runs while the engine is left alone after a say
    QElapsedTimer m_sinceChange;
    QElapsedTimer m_sinceSay;
    std::optional<QString> m_pending;
    bool m_said = false;
    bool m_stopPending = false;  // a stop asked for while the engine was left alone
};

}  // namespace

extern "C" Q_DECL_EXPORT int TarvexSpeechModuleVersion() {
    return kSpeechBackendInterface.expected;
}

extern "C" Q_DECL_EXPORT SpeechBackend* TarvexCreateSpeechBackend(const QStringList& engines,
                                                                  QString& whyNot) {
    const QStringList installed = QTextToSpeech::availableEngines();
    QStringList tried;
    for (const QString& engine : engines) {
        if (!installed.contains(engine)) {
            continue;
        }
        auto speech = std::make_unique<QTextToSpeech>(engine);
        if (speech->state() != QTextToSpeech::Error) {
            return new TextToSpeechBackend(std::move(speech));
        }
        tried << engine + QStringLiteral(" (") + speech->errorString() + u')';
    }
    whyNot = tried.isEmpty()
                 ? QStringLiteral("No speech engine is installed (looked for: ") +
                       engines.join(QStringLiteral(", ")) + u')'
                 : QStringLiteral("No speech engine starts: ") + tried.join(QStringLiteral("; "));
    return nullptr;
}

// The window calls it through this type.
[[maybe_unused]] static constexpr SpeechBackendFactory kFactoryMatchesItsType =
    &TarvexCreateSpeechBackend;
