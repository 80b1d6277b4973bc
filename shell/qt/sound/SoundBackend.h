#pragma once

#include "shell/qt/ModuleFiles.h"

#include <QString>

#include <functional>

// Playback of checked wave files, one at a time. It lives in a module of its own that the player
// loads on the first sound it has to play, so that the window starts without the sound server's
// client library.
class SoundBackend {
public:
    SoundBackend() = default;
    virtual ~SoundBackend() = default;
    SoundBackend(const SoundBackend&) = delete;
    SoundBackend& operator=(const SoundBackend&) = delete;

    // Plays the file at the absolute `path`, cutting off the one before. Later, from the event
    // loop: `started` once its samples are decoded and start playing, or `failed` when they cannot
    // be decoded or played, or have not started within a short bound. Neither is called for a
    // sound that was cut off or stopped. Never waits for the file on the calling thread; a file
    // played again while it is unchanged may be played from what was decoded the time before.
    virtual void Play(const QString& path, std::function<void()> started,
                      std::function<void()> failed) = 0;
    virtual void Stop() = 0;
};

// The module's factory gives a new backend that the caller owns, or nullptr when there is none to
// be had.
inline constexpr ModuleInterface kSoundBackendInterface{"TarvexCreateSoundBackend",
                                                        "TarvexSoundModuleVersion", 1};
using SoundBackendFactory = SoundBackend* (*)();
