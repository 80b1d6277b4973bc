// Modules the player must refuse: built once without the factory, once with a factory that gives
// no backend, and once of another version than the program's.
#include "shell/qt/sound/SoundBackend.h"

#include <QtGlobal>

#ifdef TARVEX_TEST_OTHER_VERSION
extern "C" Q_DECL_EXPORT int TarvexSoundModuleVersion() {
    return kSoundBackendInterface.expected + 1;
}
#else
extern "C" Q_DECL_EXPORT int TarvexSoundModuleVersion() {
    return kSoundBackendInterface.expected;
}
#endif

// The module of another version has one too, so that only its version refuses it.
#if defined(TARVEX_TEST_FACTORY_GIVES_NONE) || defined(TARVEX_TEST_OTHER_VERSION)
extern "C" Q_DECL_EXPORT SoundBackend* TarvexCreateSoundBackend() {
    return nullptr;
}
#endif
