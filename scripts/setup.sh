# Sourced by run and test: installs what a bare Debian 12 lacks, then configures and builds.
set -euo pipefail

TARVEX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

TARVEX_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev qt6-qpa-plugins
    fonts-liberation
    pulseaudio pulseaudio-utils
    desktop-file-utils appstream
    clang libclang-rt-14-dev
    valgrind
    # Spoken results: Qt TextToSpeech with its speech-dispatcher engine and flite as the fallback;
    # its CMake files need the QML integration's.
    qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin qt6-speech-flite-plugin
    # The screen-reader tests: the window read over the accessibility bus in a virtual desktop.
    python3-pyatspi at-spi2-core dbus-x11 xvfb xdotool
)

tarvex_install_missing() {
    local missing=()
    local package
    for package in "${TARVEX_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures and builds one preset: default, asan or release.
tarvex_build() {
    local preset=$1
    cmake --preset "$preset" -S "$TARVEX_ROOT" >/dev/null
    cmake --build --preset "$preset"
}
