// RIFF/WAVE builders.
#include "support/wav_writer.hpp"

#include "support/bytes.hpp"

namespace krv::test {

std::vector<std::uint8_t> wav_riff(std::initializer_list<std::vector<std::uint8_t>> chunks) {
  std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const auto& c : chunks) out.insert(out.end(), c.begin(), c.end());
  return out;
}

std::vector<std::uint8_t> wav_chunk(const char* id, std::uint32_t size, std::size_t body) {
  std::vector<std::uint8_t> out(id, id + 4);
  append_le32(out, size);
  out.resize(out.size() + body, 0);
  return out;
}

std::vector<std::uint8_t> wav_fmt_chunk(std::uint32_t rate) {
  auto out = wav_chunk("fmt ", 16, 16);
  put_le32(out, 8, 0x00010001);  // PCM, mono
  put_le32(out, 12, rate);
  put_le32(out, 16, rate);
  put_le32(out, 20, 0x00080001);  // one byte a frame, 8 bits
  return out;
}

std::vector<std::uint8_t> wav_bytes(std::uint32_t rate, std::uint32_t data_size) {
  std::vector<std::uint8_t> out =
      wav_riff({wav_fmt_chunk(rate), wav_chunk("data", data_size, data_size)});
  put_le32(out, 4, static_cast<std::uint32_t>(out.size() - 8));
  return out;
}

std::vector<std::uint8_t> wav_tone(std::uint16_t channels, std::uint32_t rate,
                                   std::uint32_t frames) {
  const std::uint32_t block = 2u * channels;
  auto fmt = wav_chunk("fmt ", 16, 16);
  put_le32(fmt, 8, 0x00000001u | std::uint32_t{channels} << 16);  // PCM
  put_le32(fmt, 12, rate);
  put_le32(fmt, 16, rate * block);
  put_le32(fmt, 20, block | 16u << 16);  // 16 bits
  const std::uint32_t data_size = frames * block;
  std::vector<std::uint8_t> out = wav_riff({fmt, wav_chunk("data", data_size, 0)});
  // A triangle wave whose period shortens as it goes, different on each channel.
  std::int32_t level = 0;
  std::int32_t step = 40;
  for (std::uint32_t f = 0; f < frames; ++f) {
    level += step;
    if (level > 20000 || level < -20000) {
      step = step > 0 ? -(step + 3) : -(step - 3);
      level += 2 * step;
    }
    for (std::uint16_t c = 0; c < channels; ++c) {
      const auto sample =
          static_cast<std::uint16_t>(static_cast<std::int16_t>(c == 0 ? level : -level / 2));
      out.push_back(static_cast<std::uint8_t>(sample));
      out.push_back(static_cast<std::uint8_t>(sample >> 8));
    }
  }
  put_le32(out, 4, static_cast<std::uint32_t>(out.size() - 8));
  return out;
}

}  // namespace krv::test
