// The MPQ name hash and table cipher.
#include "common/mpq/crypt.hpp"

#include <array>

namespace krv::mpq {
namespace {

using Table = std::array<std::uint32_t, 0x500>;

Table make_table() {
  Table table{};
  std::uint32_t seed = 0x00100001;
  for (std::uint32_t first = 0; first < 0x100; ++first) {
    std::uint32_t index = first;
    for (int i = 0; i < 5; ++i, index += 0x100) {
      seed = (seed * 125 + 3) % 0x2AAAAB;
      const std::uint32_t high = (seed & 0xFFFF) << 16;
      seed = (seed * 125 + 3) % 0x2AAAAB;
      table[index] = high | (seed & 0xFFFF);
    }
  }
  return table;
}

const Table& table() {
  static const Table kTable = make_table();
  return kTable;
}

std::uint32_t upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  return c;
}

std::uint32_t next_key(std::uint32_t key) { return ((~key << 0x15) + 0x11111111) | (key >> 0x0B); }

}  // namespace

std::uint32_t hash_name(std::string_view name, HashType type) {
  const Table& t = table();
  const std::uint32_t base = static_cast<std::uint32_t>(type) << 8;
  std::uint32_t seed1 = 0x7FED7FED;
  std::uint32_t seed2 = 0xEEEEEEEE;
  for (const char c : name) {
    const std::uint32_t ch = upper(static_cast<unsigned char>(c));
    seed1 = t[base + ch] ^ (seed1 + seed2);
    seed2 = ch + seed1 + seed2 + (seed2 << 5) + 3;
  }
  return seed1;
}

void WordDecryptor::decrypt(std::span<std::uint32_t> words) {
  const Table& t = table();
  std::uint32_t key = key_;
  std::uint32_t seed = seed_;
  for (std::uint32_t& word : words) {
    seed += t[0x400 + (key & 0xFF)];
    const std::uint32_t plain = word ^ (key + seed);
    key = next_key(key);
    seed = plain + seed + (seed << 5) + 3;
    word = plain;
  }
  key_ = key;
  seed_ = seed;
}

void decrypt_words(std::span<std::uint32_t> words, std::uint32_t key) {
  WordDecryptor(key).decrypt(words);
}

void encrypt_words(std::span<std::uint32_t> words, std::uint32_t key) {
  const Table& t = table();
  std::uint32_t seed = 0xEEEEEEEE;
  for (std::uint32_t& word : words) {
    seed += t[0x400 + (key & 0xFF)];
    const std::uint32_t plain = word;
    word = plain ^ (key + seed);
    key = next_key(key);
    seed = plain + seed + (seed << 5) + 3;
  }
}

std::uint32_t file_key(std::string_view name, std::uint32_t offset, std::uint32_t size,
                       bool fix_key) {
  const std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::uint32_t key = hash_name(name, HashType::kFileKey);
  if (fix_key) key = (key + offset) ^ size;
  return key;
}

}  // namespace krv::mpq
