#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// The RIFF WAVE reader behind the player's file check and the sound module's decoder. Plain C++,
// so that a fuzzer can drive it without a toolkit. A user's own sound is outside input: every size
// in a header is checked against the file before it is believed.

// No sound of the program comes near this; a larger file is refused before anything is read.
inline constexpr std::uint64_t kMaxWaveFileBytes = 16 * 1024 * 1024;

struct WaveLayout {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;  // 8, 16, 24 or 32, as stored
    std::uint16_t blockAlign = 0;     // channels * bytes per sample
    // False for an extensible format whose sub-format is not PCM: well formed, but no samples
    // this reader can decode.
    bool pcm = false;
    std::uint64_t dataOffset = 0;  // where the samples start in the file
    std::uint32_t dataBytes = 0;   // a whole number of frames, all of them inside the file
};

// Reads exactly `out.size()` bytes at `offset`; false when they are not all there.
using WaveReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

// The layout of a file of `fileSize` bytes, read through `readAt`: a "fmt " chunk of PCM (or
// extensible) samples of 8 to 32 bits, then a data chunk of whole frames; other chunks before,
// between or after are skipped, odd ones with their pad byte. Nullopt for anything else, and for
// a file larger than kMaxWaveFileBytes. Only headers are read, never the samples.
std::optional<WaveLayout> ReadWaveLayout(std::uint64_t fileSize, const WaveReadAt& readAt);
std::optional<WaveLayout> ReadWaveLayout(std::span<const std::uint8_t> file);

// Samples as a sound output takes them, interleaved, little-endian: 8-bit unsigned, 16-bit
// signed, or 32-bit signed (24-bit samples are widened to 32).
struct WavePcm {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;  // 8, 16 or 32
    std::vector<std::uint8_t> samples;
};

// The samples of a whole file held in memory; nullopt when ReadWaveLayout refuses it or its
// samples are not PCM.
std::optional<WavePcm> DecodeWave(std::span<const std::uint8_t> file);
