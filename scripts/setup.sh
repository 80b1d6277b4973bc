# Sourced by run and test: installs what a bare Debian 12 lacks, then configures and builds.
set -euo pipefail

TARVEX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

TARVEX_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    # the tests' independent reader of JSON, the judge of the program's own writer and reader
    nlohmann-json3-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins
    # the sound module's client of the sound server
    libpulse-dev
    # the Odds window's charts, in a module loaded when it first opens
    qt6-charts-dev
    fonts-liberation
    pulseaudio pulseaudio-utils
    desktop-file-utils appstream
    clang libclang-rt-14-dev
    valgrind
    clang-format  # the format check (check-format)
    # The man pages, and the Debian package with its checks (scripts/package, check-package).
    help2man gzip dpkg-dev file binutils lintian apt
    # Spoken results: Qt TextToSpeech with its speech-dispatcher engine and flite as the fallback;
    # its CMake files need the QML integration's.
    qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin qt6-speech-flite-plugin
    # The speech tests' own speech-dispatcher, with the voices it comes with on Debian.
    speech-dispatcher speech-dispatcher-espeak-ng
    # The screen-reader tests: the window read over the accessibility bus in a virtual desktop.
    python3-pyatspi at-spi2-core dbus-x11 xvfb xdotool
    # and heard through the screen reader Orca, in a desktop of the test's own with a window
    # manager, its speech written to a file by a speech server's module.
    orca speech-dispatcher openbox
    # The spreadsheet the session log's CSV is checked with, converting it without a window.
    libreoffice-calc-nogui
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

# Configures and builds one preset: default, asan or release; everything, or the targets named
# after the preset.
tarvex_build() {
    local preset=$1
    shift
    cmake --preset "$preset" -S "$TARVEX_ROOT" >/dev/null
    if [ $# -gt 0 ]; then
        cmake --build --preset "$preset" --target "$@"
    else
        cmake --build --preset "$preset"
    fi
}
