/*
 * Hands out the version string that the build must define.
 */
#include "shell/Version.h"

#ifndef TARVEX_VERSION
#error "TARVEX_VERSION is set by the build, from the project's version"
#endif

std::string_view TarvexVersion() {
    return TARVEX_VERSION;
}
