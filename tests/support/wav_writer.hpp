// Builders of small RIFF/WAVE files for the sound length code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace krv::test {

// "RIFF", a size of 0 (readers walk the chunks, not this field), "WAVE", then the chunks.
std::vector<std::uint8_t> wav_riff(std::initializer_list<std::vector<std::uint8_t>> chunks);
// A chunk header with the given size field followed by `body` zero bytes.
std::vector<std::uint8_t> wav_chunk(const char* id, std::uint32_t size, std::size_t body);
// A 16-byte PCM mono "fmt " chunk of 8-bit samples at `rate` (sample rate and byte rate).
std::vector<std::uint8_t> wav_fmt_chunk(std::uint32_t rate);
// A whole file: the format chunk, then `data_size` zero sample bytes.
std::vector<std::uint8_t> wav_bytes(std::uint32_t rate, std::uint32_t data_size);
// A whole 16-bit PCM file of `frames` frames of a rising tone, one to two channels, so that
// audio compression has real samples to work on.
std::vector<std::uint8_t> wav_tone(std::uint16_t channels, std::uint32_t rate,
                                   std::uint32_t frames);

}  // namespace krv::test
