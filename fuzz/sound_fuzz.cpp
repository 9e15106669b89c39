// Sound files: the kind by the leading bytes, then the length as each reader finds it; every
// reader meets every input, not only the one its kind would choose.
#include <cmath>
#include <span>

#include "engine/audio/audio_format.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace Audio = Engine::AudioFormat;
    const std::span<const std::uint8_t> bytes(data, size);
    Audio::Sniff(bytes);
    for (auto reader : {Audio::WavSeconds, Audio::OggSeconds, Audio::MidiSeconds}) {
        std::string error;
        if (auto seconds = reader(bytes, error))
            Fuzz::Require(std::isfinite(*seconds) && *seconds >= 0, "a length in seconds");
        else
            Fuzz::Require(!error.empty(), "refused sound has a reason");
    }
    return 0;
}
