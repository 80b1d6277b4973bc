// The sound module: playback on Qt Multimedia's sound effect. Loaded by the player on its first
// sound; nothing else in the program links the multimedia libraries.
#include "shell/qt/SoundBackend.h"

#include <QObject>
#include <QSoundEffect>
#include <QUrl>

#include <utility>

namespace {

class EffectBackend final : public SoundBackend {
public:
    ~EffectBackend() override { Stop(); }

    void Play(const QString& path, std::function<void()> started,
              std::function<void()> failed) override {
        Stop();
        m_pEffect = new QSoundEffect(&m_owner);
        QSoundEffect* effect = m_pEffect;
        QObject::connect(effect, &QSoundEffect::statusChanged, &m_owner,
                         [this, effect, started = std::move(started), failed = std::move(failed)] {
                             if (effect != m_pEffect) {
                                 return;
                             }
                             if (effect->status() == QSoundEffect::Ready) {
                                 started();
                             } else if (effect->status() == QSoundEffect::Error) {
                                 const std::function<void()> report = failed;
                                 Stop();
                                 report();
                             }
                         });
        effect->setSource(QUrl::fromLocalFile(path));
        effect->play();  // held back by the effect until the file is decoded
    }

    void Stop() override {
        if (m_pEffect == nullptr) {
            return;
        }
        QSoundEffect* effect = m_pEffect;
        m_pEffect = nullptr;
        effect->disconnect(&m_owner);
        effect->stop();
        // Later: this may run inside the effect's own signal.
        effect->deleteLater();
    }

private:
    // Parent of the effects, so that those still waiting for their deletion go with the backend.
    QObject m_owner;
    QSoundEffect* m_pEffect = nullptr;
};

}  // namespace

extern "C" Q_DECL_EXPORT SoundBackend* TarvexCreateSoundBackend() {
    return new EffectBackend;
}

// The player calls it through this type.
[[maybe_unused]] static constexpr SoundBackendFactory kFactoryMatchesItsType =
    &TarvexCreateSoundBackend;
