// Fuzzes the Wine registry file reader and the registry search over it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/install/registry.hpp"
#include "common/install/wine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte splits the rest into the "user.reg" and "system.reg" texts.
  const std::string_view rest = bytes.empty() ? bytes : bytes.substr(1);
  const std::size_t cut =
      bytes.empty() ? 0 : (static_cast<unsigned char>(bytes[0]) * rest.size()) / 255;
  const krv::install::WineRegistry registry(rest.substr(0, cut), rest.substr(cut));
  krv::install::search_registry(
      [&](krv::install::Hive h, std::string_view key, std::string_view name) {
        return registry.read_value(h, key, name);
      },
      [&](krv::install::Hive h, std::string_view key) { return registry.list_subkeys(h, key); },
      [](std::string_view text) -> std::optional<std::filesystem::path> {
        return std::filesystem::path(std::string(text));
      },
      "", [](const std::filesystem::path&, std::string) {});
  (void)registry.list_subkeys(krv::install::Hive::current_user, "");
  // The one-pass index answers as the line-by-line reader does.
  const std::string_view user = rest.substr(0, cut);
  for (const std::string_view key :
       {std::string_view(""), krv::install::kGameKey, std::string_view("a")}) {
    for (const std::string_view name : {"InstallPath", "", "a"}) {
      if (registry.read_value(krv::install::Hive::current_user, key, name) !=
          krv::install::reg_file_value(user, key, name)) {
        __builtin_trap();
      }
    }
    if (registry.list_subkeys(krv::install::Hive::current_user, key) !=
        krv::install::reg_file_subkeys(user, key)) {
      __builtin_trap();
    }
  }
  (void)krv::install::reg_file_subkeys(rest, "Software");
  (void)krv::install::unescape_reg_string(rest);
  (void)krv::install::reg_quoted(rest);
  (void)krv::install::exe_folder_of(rest);
  (void)krv::install::trim_install_path(rest);
  (void)krv::install::parse_scalar(rest);
  return 0;
}
