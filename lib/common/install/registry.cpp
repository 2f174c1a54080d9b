// Registry and product database sources, and the registry file reader for Wine prefixes.
#include "common/install/registry.hpp"

#include <array>
#include <unordered_set>

#include "common/install/files.hpp"
#include "common/install/internal/text_codes.hpp"
#include "common/platform/text.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace krv::install {
namespace {

// The next line of the text at pos, without "\n" and one trailing "\r"; advances pos.
std::string_view next_line(std::string_view text, std::size_t& pos) {
  const std::size_t end = text.find('\n', pos);
  std::string_view line =
      text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
  pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The still-escaped key of a key line (one that begins with "["); empty without a closing "]".
std::string_view raw_key_of_line(std::string_view line) {
  const std::size_t close = line.rfind(']');
  if (close == std::string_view::npos) return {};
  return line.substr(1, close - 1);
}

// Decodes a registry file string's escapes, handing each output byte to the sink until it
// returns false. Returns false when the sink stopped early.
template <typename Sink>
bool decode_reg_string(std::string_view text, Sink&& sink) {
  char32_t held_high = 0;  // a high surrogate waiting for its low half; 0 when none
  auto emit = [&sink](char32_t cp) { return internal::encode_utf8(cp, sink); };
  auto flush_held = [&] {
    const char32_t held = held_high;
    held_high = 0;
    return held == 0 || emit(held);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\') {
      if (!flush_held() || !sink(c)) return false;
      continue;
    }
    if (i + 1 >= text.size()) return flush_held() && sink('\\');
    const char e = text[++i];
    if (e != 'x') {
      char out = e;
      switch (e) {
        case '0':
          out = '\0';
          break;
        case 'n':
          out = '\n';
          break;
        case 'r':
          out = '\r';
          break;
        case 't':
          out = '\t';
          break;
        default:
          break;
      }
      if (!flush_held() || !sink(out)) return false;
      continue;
    }
    char32_t unit = 0;
    for (int digits = 0; digits < 4 && i + 1 < text.size(); ++digits) {
      const int h = internal::hex_digit(text[i + 1]);
      if (h < 0) break;
      unit = unit * 16 + static_cast<char32_t>(h);
      ++i;
    }
    if (held_high != 0 && unit >= 0xDC00 && unit <= 0xDFFF) {
      const char32_t pair = held_high * 1024 + unit - 0x35FDC00;
      held_high = 0;
      if (!emit(pair)) return false;
      continue;
    }
    if (!flush_held()) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      held_high = unit;
    } else if (!emit(unit)) {
      return false;
    }
  }
  return flush_held();
}

// True when the decoded text equals want (or, with longer, begins with it and goes on), ASCII
// case ignored. Decodes only as far as the first difference: registry files hold many thousands
// of keys and each question walks all of them.
bool decoded_matches(std::string_view text, std::string_view want, bool longer) {
  std::size_t at = 0;
  const bool whole = decode_reg_string(text, [&](char c) {
    if (at >= want.size()) {
      ++at;  // longer than want
      return false;
    }
    return ascii_lower(c) == ascii_lower(want[at++]);
  });
  if (longer) return at > want.size();
  return whole && at == want.size();
}

#ifdef _WIN32
void append_unique_nocase(std::vector<std::string>& list, std::string name) {
  for (const std::string& have : list) {
    if (ascii_iequals(have, name)) return;
  }
  list.push_back(std::move(name));
}
#endif

// A bounds-checked reader of protocol-buffer wire format fields.
class WireReader {
 public:
  explicit WireReader(std::string_view bytes) : bytes_(bytes) {}

  struct Field {
    std::uint64_t number = 0;
    std::string_view bytes;  // the payload of a length-delimited field
    bool delimited = false;
  };

  // The next field, or nothing at the end or at the first malformed field.
  std::optional<Field> next() {
    if (pos_ >= bytes_.size()) return std::nullopt;
    const std::optional<std::uint64_t> key = varint();
    if (!key) return stop();
    Field field;
    field.number = *key >> 3;
    switch (*key & 7) {
      case 0:
        if (!varint()) return stop();
        break;
      case 1:
        if (!skip(8)) return stop();
        break;
      case 5:
        if (!skip(4)) return stop();
        break;
      case 2: {
        const std::optional<std::uint64_t> length = varint();
        if (!length || *length > bytes_.size() - pos_) return stop();
        field.bytes = bytes_.substr(pos_, static_cast<std::size_t>(*length));
        field.delimited = true;
        pos_ += static_cast<std::size_t>(*length);
        break;
      }
      default:
        return stop();
    }
    return field;
  }

 private:
  std::optional<Field> stop() {
    pos_ = bytes_.size();
    return std::nullopt;
  }

  std::optional<std::uint64_t> varint() {
    std::uint64_t value = 0;
    for (int i = 0; i < 10; ++i) {
      if (pos_ >= bytes_.size()) return std::nullopt;
      const auto b = static_cast<unsigned char>(bytes_[pos_++]);
      value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) return value;
    }
    return std::nullopt;
  }

  bool skip(std::size_t n) {
    if (n > bytes_.size() - pos_) return false;
    pos_ += n;
    return true;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string trim_install_path(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && (text[begin] == '"' || text[begin] == ' ')) ++begin;
  std::size_t end = text.size();
  while (end > begin) {
    const char c = text[end - 1];
    if (c != ' ' && c != '"' && c != '\\' && c != '/') break;
    --end;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string exe_folder_of(std::string_view text) {
  std::string_view path = text;
  if (!text.empty() && text.front() == '"') {
    path = text.substr(1);
    const std::size_t close = path.find('"');
    if (close != std::string_view::npos) path = path.substr(0, close);
  } else if (text.size() >= 4) {
    const std::string lowered = ascii_lower(text);
    const std::size_t exe = lowered.find(".exe");
    if (exe != std::string::npos) path = text.substr(0, exe + 4);
  }
  if (path.empty()) return {};
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash));
}

std::string wow6432_key(std::string_view key) {
  return "Software\\Wow6432Node\\" +
         std::string(key.size() > 9 ? key.substr(9) : std::string_view{});
}

void offer_install_path(const Resolver& resolve, std::string_view label_prefix, const Adder& add,
                        std::string_view text, std::string_view source) {
  const std::string trimmed = trim_install_path(text);
  if (trimmed.empty()) return;
  if (std::optional<fs::path> folder = resolve(trimmed)) {
    add(*folder, std::string(label_prefix) + std::string(source));
  }
}

void search_registry(const ValueReader& read_value, const SubkeyLister& list_subkeys,
                     const Resolver& resolve, std::string_view label_prefix, const Adder& add) {
  if (!read_value) return;
  auto offer = [&](std::string_view text, const std::string& source) {
    offer_install_path(resolve, label_prefix, add, text, source);
  };
  for (Hive hive : {Hive::current_user, Hive::local_machine}) {
    if (auto path = read_value(hive, kGameKey, "InstallPath"))
      offer(*path, "registry " + hive_label(hive));
  }
  if (!list_subkeys) return;
  for (Hive hive : {Hive::local_machine, Hive::current_user}) {
    for (const std::string& sub : list_subkeys(hive, kUninstallKey)) {
      const std::string key = std::string(kUninstallKey) + "\\" + sub;
      const std::optional<std::string> name = read_value(hive, key, "DisplayName");
      if (!name || name->size() < 9 || name->compare(0, 9, "Korvan II") != 0) continue;
      const std::string source = "uninstall " + hive_label(hive);
      if (auto location = read_value(hive, key, "InstallLocation");
          location && !trim_install_path(*location).empty()) {
        offer(*location, source);
      } else if (auto icon = read_value(hive, key, "DisplayIcon")) {
        offer(exe_folder_of(*icon), source);
      } else if (auto command = read_value(hive, key, "UninstallString")) {
        offer(exe_folder_of(*command), source);
      }
    }
  }
}

std::optional<std::pair<std::string_view, std::string_view>> reg_quoted(std::string_view text) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return std::make_pair(text.substr(1, i - 1), text.substr(i + 1));
    }
  }
  return std::nullopt;
}

std::string unescape_reg_string(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  decode_reg_string(text, [&out](char c) {
    out.push_back(c);
    return true;
  });
  return out;
}

std::optional<std::string> reg_file_value(std::string_view text, std::string_view key,
                                          std::string_view name) {
  bool in_key = key.empty();  // lines above the first key line belong to the empty key
  for (std::size_t pos = 0; pos <= text.size();) {
    const std::string_view line = next_line(text, pos);
    if (line.empty()) continue;
    if (line.front() == '[') {
      in_key = decoded_matches(raw_key_of_line(line), key, false);
      continue;
    }
    if (!in_key) continue;
    const auto quoted_name = reg_quoted(line);
    if (!quoted_name || !decoded_matches(quoted_name->first, name, false)) continue;
    std::string_view rest = quoted_name->second;
    if (rest.empty() || rest.front() != '=') continue;
    rest.remove_prefix(1);
    if (rest.size() >= 7 && rest.substr(0, 7) == "str(2):") rest.remove_prefix(7);
    const auto value = reg_quoted(rest);
    if (!value) continue;
    return unescape_reg_string(value->first);
  }
  return std::nullopt;
}

namespace {

// The direct children of the key among decoded key texts, in order of first appearance.
std::vector<std::string> subkeys_among(const std::vector<std::string>& keys, std::string_view key) {
  const std::string prefix = ascii_lower(std::string(key) + "\\");
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const std::string& line_key : keys) {
    if (line_key.size() <= prefix.size() ||
        ascii_lower(line_key.substr(0, prefix.size())) != prefix) {
      continue;
    }
    const std::string_view rest = std::string_view(line_key).substr(prefix.size());
    std::string child(rest.substr(0, rest.find('\\')));
    if (seen.insert(ascii_lower(child)).second) out.push_back(std::move(child));
  }
  return out;
}

// One pass over a registry file: the same answers as reg_file_value and reg_file_subkeys.
WineRegistry::FileIndex index_reg_file(std::string_view text) {
  WineRegistry::FileIndex index;
  // Lines above the first key line belong to the empty key.
  auto* current = &index.values[std::string()];
  for (std::size_t pos = 0; pos <= text.size();) {
    const std::string_view line = next_line(text, pos);
    if (line.empty()) continue;
    if (line.front() == '[') {
      std::string key = unescape_reg_string(raw_key_of_line(line));
      current = &index.values[ascii_lower(key)];
      index.keys.push_back(std::move(key));
      continue;
    }
    const auto quoted_name = reg_quoted(line);
    if (!quoted_name) continue;
    std::string_view rest = quoted_name->second;
    if (rest.empty() || rest.front() != '=') continue;
    rest.remove_prefix(1);
    if (rest.size() >= 7 && rest.substr(0, 7) == "str(2):") rest.remove_prefix(7);
    const auto value = reg_quoted(rest);
    if (!value) continue;
    current->try_emplace(ascii_lower(unescape_reg_string(quoted_name->first)), value->first);
  }
  return index;
}

std::optional<std::string> indexed_value(const WineRegistry::FileIndex& index, std::string_view key,
                                         std::string_view name) {
  const auto in_key = index.values.find(ascii_lower(key));
  if (in_key == index.values.end()) return std::nullopt;
  const auto value = in_key->second.find(ascii_lower(name));
  if (value == in_key->second.end()) return std::nullopt;
  return unescape_reg_string(value->second);
}

}  // namespace

std::vector<std::string> reg_file_subkeys(std::string_view text, std::string_view key) {
  std::vector<std::string> keys;
  for (std::size_t pos = 0; pos <= text.size();) {
    const std::string_view line = next_line(text, pos);
    if (line.empty() || line.front() != '[') continue;
    keys.push_back(unescape_reg_string(raw_key_of_line(line)));
  }
  return subkeys_among(keys, key);
}

WineRegistry::WineRegistry(std::string_view user_reg, std::string_view system_reg)
    : user_(index_reg_file(user_reg)), system_(index_reg_file(system_reg)) {}

std::optional<std::string> WineRegistry::read_value(Hive hive, std::string_view key,
                                                    std::string_view name) const {
  if (hive == Hive::current_user) return indexed_value(user_, key, name);
  if (auto value = indexed_value(system_, wow6432_key(key), name)) return value;
  return indexed_value(system_, key, name);
}

std::vector<std::string> WineRegistry::list_subkeys(Hive hive, std::string_view key) const {
  if (hive == Hive::current_user) return subkeys_among(user_.keys, key);
  std::vector<std::string> out = subkeys_among(system_.keys, wow6432_key(key));
  std::unordered_set<std::string> seen;
  for (const std::string& name : out) seen.insert(ascii_lower(name));
  for (std::string& name : subkeys_among(system_.keys, key)) {
    if (seen.insert(ascii_lower(name)).second) out.push_back(std::move(name));
  }
  return out;
}

std::vector<ProductEntry> parse_product_db(std::string_view bytes) {
  std::vector<ProductEntry> out;
  std::vector<std::string_view> products;
  WireReader top(bytes);
  while (auto field = top.next()) {
    if (field->number == 1 && field->delimited) products.push_back(field->bytes);
  }
  for (std::string_view product : products) {
    ProductEntry entry;
    WireReader reader(product);
    while (auto field = reader.next()) {
      if (!field->delimited) continue;
      if (field->number == 2) {
        entry.product_code = std::string(field->bytes);
      } else if (field->number == 3) {
        WireReader settings(field->bytes);
        while (auto inner = settings.next()) {
          if (inner->number == 1 && inner->delimited)
            entry.install_path = std::string(inner->bytes);
        }
      }
    }
    if (!entry.install_path.empty()) out.push_back(std::move(entry));
  }
  return out;
}

void read_product_db(const fs::path& file, const Resolver& resolve, std::string_view label_prefix,
                     const Adder& add) {
  const std::optional<std::string> bytes = read_file_limited(file, kProductDbLimit);
  if (!bytes) return;
  for (const ProductEntry& entry : parse_product_db(*bytes)) {
    if (std::optional<fs::path> folder = resolve(trim_install_path(entry.install_path))) {
      add(*folder, std::string(label_prefix) + "product.db " + entry.product_code);
    }
  }
}

#ifdef _WIN32
namespace {

HKEY root_of(Hive hive) {
  return hive == Hive::current_user ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

}  // namespace

std::optional<std::string> read_windows_registry_value(Hive hive, std::string_view key,
                                                       std::string_view name) {
  const std::u16string wkey = to_utf16(key);
  const std::u16string wname = to_utf16(name);
  const auto* k = reinterpret_cast<const wchar_t*>(wkey.c_str());
  const auto* n = reinterpret_cast<const wchar_t*>(wname.c_str());
  for (DWORD view :
       {static_cast<DWORD>(RRF_SUBKEY_WOW6432KEY), static_cast<DWORD>(RRF_SUBKEY_WOW6464KEY)}) {
    DWORD size = 0;
    if (RegGetValueW(root_of(hive), k, n, RRF_RT_REG_SZ | view, nullptr, nullptr, &size) !=
            ERROR_SUCCESS ||
        size == 0) {
      continue;
    }
    std::u16string buffer(size / sizeof(char16_t) + 1, u'\0');
    if (RegGetValueW(root_of(hive), k, n, RRF_RT_REG_SZ | view, nullptr, buffer.data(), &size) !=
        ERROR_SUCCESS) {
      continue;
    }
    return to_utf8(std::u16string_view(buffer.c_str()));
  }
  return std::nullopt;
}

std::vector<std::string> list_windows_registry_subkeys(Hive hive, std::string_view key) {
  const std::u16string wkey = to_utf16(key);
  std::vector<std::string> out;
  for (REGSAM view : {static_cast<REGSAM>(KEY_WOW64_32KEY), static_cast<REGSAM>(KEY_WOW64_64KEY)}) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root_of(hive), reinterpret_cast<const wchar_t*>(wkey.c_str()), 0,
                      KEY_ENUMERATE_SUB_KEYS | view, &handle) != ERROR_SUCCESS) {
      continue;
    }
    for (DWORD index = 0;; ++index) {
      std::array<wchar_t, 256> name{};
      DWORD length = static_cast<DWORD>(name.size());
      const LONG result =
          RegEnumKeyExW(handle, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
      if (result == ERROR_MORE_DATA) continue;
      if (result != ERROR_SUCCESS) break;
      append_unique_nocase(out, to_utf8(std::u16string_view(
                                    reinterpret_cast<const char16_t*>(name.data()), length)));
    }
    RegCloseKey(handle);
  }
  return out;
}
#endif

}  // namespace krv::install
