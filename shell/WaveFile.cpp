/*
 * Checks a RIFF wave file and turns its samples into PCM for playback. ReadWaveLayout walks the
 * chunks through a read callback, so it needs only a size and a way to fetch bytes; the overload
 * for a span supplies that callback from memory. The walk needs a valid format chunk before the
 * data chunk and stops at the first data chunk. DecodeWave then copies the samples that the layout
 * points at, widening 24-bit ones to 32 bits.
 */
#include "shell/WaveFile.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::uint64_t kRiffHeaderBytes = 12;
constexpr std::uint64_t kChunkHeaderBytes = 8;
constexpr std::size_t kPlainFormatBytes = 16;
constexpr std::size_t kExtensibleFormatBytes = 40;
// The PCM sub-format's GUID as it lies in the file.
constexpr std::array<std::uint8_t, 16> kPcmSubFormat = {
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Little-endian: going from the last byte to the first puts the first byte lowest, so 44 AC 00 00
// gives 0xAC44, or 44100. The result holds four bytes at most.
std::uint32_t ReadLe(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) {
        value = (value << 8) | *byte;
    }
    return value;
}

std::uint16_t ReadLe16(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint16_t>(ReadLe(bytes.first(2)));
}

bool Is(std::span<const std::uint8_t> id, const char (&name)[5]) {
    return std::memcmp(id.data(), name, 4) == 0;
}

// The format chunk's body (its first 40 bytes at most) into `layout`; false when it describes
// nothing playable.
bool ReadFormat(std::span<const std::uint8_t> body, WaveLayout& layout) {
    if (body.size() < kPlainFormatBytes) {
        return false;
    }
    const std::uint16_t tag = ReadLe16(body.subspan(0));
    layout.channels = ReadLe16(body.subspan(2));
    layout.sampleRate = ReadLe(body.subspan(4, 4));
    layout.blockAlign = ReadLe16(body.subspan(12));
    layout.bitsPerSample = ReadLe16(body.subspan(14));
    if (tag == kFormatPcm) {
        layout.pcm = true;
    } else if (tag == kFormatExtensible && body.size() >= kExtensibleFormatBytes &&
               ReadLe16(body.subspan(16)) >= kExtensibleFormatBytes - 18) {
        // Another sub-format still gives a layout, with pcm false; it is DecodeWave that turns it
        // down.
        layout.pcm = std::equal(kPcmSubFormat.begin(), kPcmSubFormat.end(), body.begin() + 24);
    } else {
        return false;
    }
    const std::uint16_t bits = layout.bitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return false;
    }
    // A block align that disagrees leaves the decoder short of a frame at the end for ever.
    return layout.channels > 0 && layout.sampleRate > 0 &&
           layout.blockAlign == std::uint32_t{layout.channels} * (bits / 8u);
}

}  // namespace

std::optional<WaveLayout> ReadWaveLayout(std::uint64_t fileSize, const WaveReadAt& readAt) {
    if (fileSize > kMaxWaveFileBytes || fileSize < kRiffHeaderBytes) {
        return std::nullopt;
    }
    std::array<std::uint8_t, kExtensibleFormatBytes> bytes{};
    const std::span<const std::uint8_t> view(bytes);
    if (!readAt(0, std::span(bytes).first(kRiffHeaderBytes)) || !Is(view.subspan(0, 4), "RIFF") ||
        !Is(view.subspan(8, 4), "WAVE")) {
        return std::nullopt;
    }
    WaveLayout layout;
    bool haveFormat = false;
    // Every chunk takes at least its header, and the file is small: the walk ends.
    std::uint64_t pos = kRiffHeaderBytes;
    while (pos + kChunkHeaderBytes <= fileSize) {
        if (!readAt(pos, std::span(bytes).first(kChunkHeaderBytes))) {
            return std::nullopt;
        }
        const std::uint64_t size = ReadLe(view.subspan(4, 4));
        const std::uint64_t body = pos + kChunkHeaderBytes;
        // The loop condition keeps body within fileSize, so this subtraction can't wrap. A chunk
        // that claims more bytes than are left refuses the whole file.
        if (size > fileSize - body) {
            return std::nullopt;
        }
        if (Is(view.subspan(0, 4), "fmt ")) {
            // One format only: a second would leave the samples' meaning to the reader's choice.
            if (haveFormat) {
                return std::nullopt;
            }
            // The body overwrites the chunk header in the same buffer, which is fine because size
            // is already read. ReadFormat sees only the kept bytes, so a short chunk can't pick up
            // leftovers.
            const std::size_t kept = std::min<std::size_t>(size, kExtensibleFormatBytes);
            if (!readAt(body, std::span(bytes).first(kept)) ||
                !ReadFormat(view.first(kept), layout)) {
                return std::nullopt;
            }
            haveFormat = true;
        } else if (Is(view.subspan(0, 4), "data")) {
            // haveFormat comes first: ReadFormat accepts only a nonzero block align, so the
            // remainder never divides by zero.
            if (!haveFormat || size == 0 || size % layout.blockAlign != 0) {
                return std::nullopt;
            }
            layout.dataOffset = body;
            layout.dataBytes = static_cast<std::uint32_t>(size);
            return layout;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: a body at 20 of
        // size 5 puts the next header at 26.
        pos = body + size + (size & 1u);
    }
    return std::nullopt;
}

std::optional<WaveLayout> ReadWaveLayout(std::span<const std::uint8_t> file) {
    return ReadWaveLayout(file.size(), [file](std::uint64_t offset, std::span<std::uint8_t> out) {
        // Compares with the bytes left instead of adding offset and length, so a huge offset can't
        // wrap around.
        if (offset > file.size() || out.size() > file.size() - offset) {
            return false;
        }
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        return true;
    });
}

std::optional<WavePcm> DecodeWave(std::span<const std::uint8_t> file) {
    const std::optional<WaveLayout> layout = ReadWaveLayout(file);
    if (!layout || !layout->pcm) {
        return std::nullopt;
    }
    const auto samples = file.subspan(layout->dataOffset, layout->dataBytes);
    WavePcm pcm;
    pcm.channels = layout->channels;
    pcm.sampleRate = layout->sampleRate;
    if (layout->bitsPerSample != 24) {
        pcm.bitsPerSample = layout->bitsPerSample;
        pcm.samples.assign(samples.begin(), samples.end());
        return pcm;
    }
    // The output has no 24-bit samples: each goes into the top three bytes of a 32-bit one.
    pcm.bitsPerSample = 32;
    // Three bytes in, four out: 6 bytes become 8. The zero goes first, as the lowest byte, so 56
    // 34 12 becomes 00 56 34 12; the sign bit stays on top and the level relative to full scale is
    // unchanged.
    pcm.samples.resize(samples.size() / 3 * 4);
    for (std::size_t in = 0, out = 0; in + 3 <= samples.size(); in += 3, out += 4) {
        pcm.samples[out] = 0;
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(in), 3,
                    pcm.samples.begin() + static_cast<std::ptrdiff_t>(out + 1));
    }
    return pcm;
}
