// Bytes of Steam's binary key-value form, record by record, for shortcut file fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace krv::test {

// A map record: its key and the records of its children, closed by 0x08.
std::string vdf_map(const std::string& key, const std::vector<std::string>& children);
std::string vdf_string(const std::string& key, const std::string& value);
std::string vdf_int(const std::string& key, std::uint32_t value);
// A record of any type with its value bytes as given (type 3 and 7 values, broken records).
std::string vdf_raw(std::uint8_t type, const std::string& key, const std::string& value);
// A whole file: the top-level records and their closing 0x08.
std::string vdf_file(const std::vector<std::string>& records);

}  // namespace krv::test
