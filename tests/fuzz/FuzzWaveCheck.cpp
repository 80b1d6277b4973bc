// Arbitrary bytes as a user's own wave file. Whatever the reader accepts must be what the player
// and the decoder rely on: a format it can play, data of whole frames inside the file under a
// data chunk's header, read without touching the samples; and a file cut short inside its samples
// must be refused.
#include "shell/WaveFile.h"
#include "tests/fuzz/FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>

namespace {

std::uint32_t Le32(std::span<const std::uint8_t> bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

void CheckLayout(std::span<const std::uint8_t> file, const WaveLayout& layout) {
    const std::string where = " (" + std::to_string(file.size()) + "-byte file)";
    const unsigned bits = layout.bitsPerSample;
    FuzzExpect(bits == 8 || bits == 16 || bits == 24 || bits == 32, "sample size" + where);
    FuzzExpect(layout.channels > 0 && layout.sampleRate > 0, "channels or rate of 0" + where);
    FuzzExpect(layout.blockAlign == layout.channels * (bits / 8), "block align" + where);
    FuzzExpect(layout.dataBytes > 0 && layout.dataBytes % layout.blockAlign == 0,
               "data not whole frames" + where);
    FuzzExpect(layout.dataOffset >= 8 && layout.dataOffset <= file.size() &&
                   layout.dataBytes <= file.size() - layout.dataOffset,
               "data outside the file" + where);
    const auto header = file.subspan(layout.dataOffset - 8, 8);
    FuzzExpect(
        std::memcmp(header.data(), "data", 4) == 0 && Le32(header.subspan(4)) == layout.dataBytes,
        "data not under its chunk header" + where);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    // The reader as the player uses it on a file, every read recorded.
    bool readOutside = false;
    std::uint64_t lastByteRead = 0;
    const std::optional<WaveLayout> layout = ReadWaveLayout(size, [&](std::uint64_t offset,
                                                                      std::span<std::uint8_t> out) {
        if (offset > size || out.size() > size - offset) {
            readOutside = true;
            return false;
        }
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        lastByteRead = std::max<std::uint64_t>(lastByteRead, offset + out.size());
        return true;
    });
    FuzzExpect(!readOutside, "read outside the file");
    const std::optional<WaveLayout> inMemory = ReadWaveLayout(file);
    FuzzExpect(layout.has_value() == inMemory.has_value(), "file and memory readings differ");
    const std::optional<WavePcm> pcm = DecodeWave(file);
    if (!layout) {
        FuzzExpect(!pcm, "decoded a refused file");
        return 0;
    }
    CheckLayout(file, *layout);
    FuzzExpect(lastByteRead <= layout->dataOffset, "a header read reached into the samples");
    FuzzExpect(pcm.has_value() == layout->pcm, "decoded whatever is not PCM, or refused PCM");
    if (pcm) {
        const auto samples = file.subspan(layout->dataOffset, layout->dataBytes);
        if (layout->bitsPerSample == 24) {
            FuzzExpect(pcm->bitsPerSample == 32 && pcm->samples.size() == samples.size() / 3 * 4,
                       "24-bit samples not widened");
            for (std::size_t i = 0; i + 3 <= samples.size(); i += 3) {
                const std::size_t out = i / 3 * 4;
                FuzzExpect(
                    pcm->samples[out] == 0 &&
                        std::equal(samples.begin() + static_cast<std::ptrdiff_t>(i),
                                   samples.begin() + static_cast<std::ptrdiff_t>(i + 3),
                                   pcm->samples.begin() + static_cast<std::ptrdiff_t>(out + 1)),
                    "24-bit sample moved");
            }
        } else {
            FuzzExpect(pcm->bitsPerSample == layout->bitsPerSample &&
                           std::equal(samples.begin(), samples.end(), pcm->samples.begin(),
                                      pcm->samples.end()),
                       "samples changed");
        }
    }
    // The same file with its last sample byte gone is a file cut short.
    const std::uint64_t end = layout->dataOffset + layout->dataBytes;
    FuzzExpect(!ReadWaveLayout(file.first(static_cast<std::size_t>(end - 1))),
               "file cut short inside its samples accepted");
    return 0;
}
