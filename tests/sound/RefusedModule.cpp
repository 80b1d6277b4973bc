// Modules the player must refuse: built once without the factory, and once with a factory that
// gives no backend.
#include "shell/qt/sound/SoundBackend.h"

#include <QtGlobal>

#ifdef TARVEX_TEST_FACTORY_GIVES_NONE
extern "C" Q_DECL_EXPORT SoundBackend* TarvexCreateSoundBackend() {
    return nullptr;
}
#else
extern "C" Q_DECL_EXPORT int TarvexSoundModuleVersion() {
    return 1;
}
#endif
