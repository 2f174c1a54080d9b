// Steam binary key-value records.
#include "support/vdf_writer.hpp"

namespace krv::test {
namespace {

std::string header(std::uint8_t type, const std::string& key) {
  return std::string(1, static_cast<char>(type)) + key + std::string(1, '\0');
}

std::string records(const std::vector<std::string>& children) {
  std::string out;
  for (const std::string& child : children) out += child;
  return out + '\x08';
}

}  // namespace

std::string vdf_map(const std::string& key, const std::vector<std::string>& children) {
  return header(0, key) + records(children);
}

std::string vdf_string(const std::string& key, const std::string& value) {
  return header(1, key) + value + std::string(1, '\0');
}

std::string vdf_int(const std::string& key, std::uint32_t value) {
  std::string bytes = header(2, key);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return bytes;
}

std::string vdf_raw(std::uint8_t type, const std::string& key, const std::string& value) {
  return header(type, key) + value;
}

std::string vdf_file(const std::vector<std::string>& top) { return records(top); }

}  // namespace krv::test
