// The MPQ name hash and table cipher, for reading an archive's tables before StormLib does.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace krv::mpq {

enum class HashType : std::uint32_t { kTableOffset = 0, kNameA = 1, kNameB = 2, kFileKey = 3 };

// The hash of a name as StormLib computes it: ASCII letters in upper case, other bytes as they are.
std::uint32_t hash_name(std::string_view name, HashType type);

// Decrypts or encrypts whole 32-bit words in place with the given key.
void decrypt_words(std::span<std::uint32_t> words, std::uint32_t key);

// Decrypts a run of words piece by piece, as decrypt_words does it whole: each word's key
// depends on all before it, so the pieces must come in order.
class WordDecryptor {
 public:
  explicit WordDecryptor(std::uint32_t key) : key_(key) {}
  void decrypt(std::span<std::uint32_t> words);

 private:
  std::uint32_t key_;
  std::uint32_t seed_ = 0xEEEEEEEE;
};
void encrypt_words(std::span<std::uint32_t> words, std::uint32_t key);

// The keys of the hash and block tables.
inline constexpr std::uint32_t kHashTableKey = 0xC3AF3770;
inline constexpr std::uint32_t kBlockTableKey = 0xEC83B3A3;

// The key of an encrypted file: the hash of its plain name, adjusted when the entry asks for it.
std::uint32_t file_key(std::string_view name, std::uint32_t offset, std::uint32_t size,
                       bool fix_key);

}  // namespace krv::mpq
