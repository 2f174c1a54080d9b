// Extraction from the archive stack and the build of a new MPQ from the installer's list.
#include "packspill/packspill.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <unordered_set>
#include <utility>

#include <StormLib.h>
#include <fmt/core.h>

#include "common/platform/error.hpp"

namespace fs = std::filesystem;

namespace krv::packspill {
namespace {

// StormLib: also write a listfile, archive format version 1.
constexpr DWORD kCreateFlags = MPQ_CREATE_LISTFILE | MPQ_CREATE_ARCHIVE_V1;
constexpr DWORD kFileFlags = MPQ_FILE_REPLACEEXISTING | MPQ_FILE_COMPRESS;
constexpr DWORD kCompression = MPQ_COMPRESSION_ZLIB;
static_assert(kCreateFlags == 0x100000 && kFileFlags == 0x80000200 && kCompression == 0x02);

Outcome failure(int code, std::string message) { return Outcome{code, std::move(message), {}}; }

std::string system_message(int error) { return std::generic_category().message(error); }

std::string with_forward_slashes(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// The blanks of the C locale's isspace, which strtoul skips.
bool is_c_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether the entry exists with links followed; an Outcome when the query itself fails.
std::variant<bool, Outcome> query_exists(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return true;
  const int error = errno;
  if (error == ENOENT) return false;
  return failure(kExitFailure, fmt::format("packspill: cannot check {}: {}\n", path.string(),
                                           system_message(error)));
}

// Both paths canonical: every element of the base begins the inner path.
bool is_within(const fs::path& inner, const fs::path& base) {
  auto i = inner.begin();
  for (auto b = base.begin(); b != base.end(); ++b, ++i) {
    if (i == inner.end() || *i != *b) return false;
  }
  return true;
}

// Removes the scratch folder of a build and whatever is in it; errors are of no use here.
void remove_scratch(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
}

// Writes the bytes to a new file beside the target and renames it into place, so that an
// entry already there (a hard link to a file elsewhere, say) is replaced, never written
// through, and a failed write leaves no half file; 0, else the errno of the step that failed.
int write_target(const fs::path& target, const std::uint8_t* data, std::size_t size) {
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  // mkostemp creates the file private to the owner; extracted files get the usual mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  int error = 0;
  if (::fchmod(fd, 0666 & ~mask) != 0 || !write_all(fd, data, size)) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) == 0) return 0;
  if (error == 0) error = errno;
  ::unlink(temp.c_str());
  return error != 0 ? error : EIO;
}

// The names in list order, each once: a name listed again would only replace its own copy.
std::vector<std::string> unique_names(std::vector<std::string> names) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (std::string& name : names) {
    if (seen.insert(mpq::normalize_name(name)).second) out.push_back(std::move(name));
  }
  return out;
}

}  // namespace

std::string stdout_error(int error) {
  return fmt::format("packspill: can't write standard output: {}\n", system_message(error));
}

bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::uint32_t parse_byte_limit(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_c_space(text[i])) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') {
    throw Error(std::string(kBadByteCount) + std::string(text));
  }
  std::uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (value > 0xFFFFFFFFu) throw Error(std::string(kBadByteCount) + std::string(text));
  }
  return static_cast<std::uint32_t>(value);
}

std::variant<Settings, Outcome> parse_command_line(std::span<const std::string> args) {
  Settings settings;
  std::size_t at = 1;
  while (at + 1 < args.size() && (args[at] == "-d" || args[at] == "-n" || args[at] == "-p")) {
    const std::string& option = args[at];
    const std::string& value = args[at + 1];
    if (!value.empty() && value.front() == '-') {
      return failure(kExitCommandLine,
                     fmt::format("packspill: {} needs a value, not {}\n", option, value));
    }
    if (option == "-d") {
      settings.out_dir = value;
    } else if (option == "-p") {
      settings.output_archive = value;
    } else {
      settings.byte_limit = parse_byte_limit(value);
    }
    at += 2;
  }
  const std::size_t needed = settings.output_archive.empty() ? 2 : 1;
  if (args.size() < at + needed) return failure(kExitCommandLine, std::string(kUsage));
  settings.mpq_dir = args[at];
  settings.names.assign(args.begin() + static_cast<std::ptrdiff_t>(at + 1), args.end());
  return settings;
}

bool lands_outside(std::string_view name) {
  const std::string slashed = with_forward_slashes(name);
  // This system's path library knows no drive letters, so "C:" is looked for by hand.
  if (slashed.size() >= 2 && is_ascii_letter(slashed[0]) && slashed[1] == ':') return true;
  const fs::path path(slashed);
  if (path.has_root_name() || path.has_root_directory()) return true;
  return std::any_of(path.begin(), path.end(), [](const fs::path& e) { return e == ".."; });
}

bool leaves_through_link(const fs::path& out_dir, const fs::path& relative) {
  std::optional<fs::path> base;
  fs::path prefix = out_dir;
  for (const fs::path& element : relative) {
    if (element.empty() || element == ".") continue;
    prefix /= element;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(prefix, ec);
    // Nothing more exists below here; what gets created is plain folders and the file.
    if (ec || !fs::exists(status)) return false;
    // A plain entry whose parents all stay inside stays inside too.
    if (!fs::is_symlink(status)) continue;
    const fs::path real = fs::canonical(prefix, ec);
    if (ec) return true;
    if (!base) {
      base = fs::canonical(out_dir, ec);
      if (ec) return true;
    }
    if (!is_within(real, *base)) return true;
  }
  return false;
}

std::vector<std::string> patch_list_names(std::span<const std::uint8_t> list) {
  const std::string_view text(reinterpret_cast<const char*>(list.data()), list.size());
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.size() < 5 || (line.substr(0, 5) != "data\\" && line.substr(0, 5) != "Data\\"))
      continue;
    names.emplace_back(line.substr(0, line.find(';')));
  }
  return names;
}

std::optional<Outcome> build_stack(mpq::Stack& stack, const Settings& settings,
                                   const std::optional<std::string>& installer) {
  if (!settings.output_archive.empty()) {
    if (!installer) {
      return failure(kExitCommandLine, "packspill: -p needs $K7_PATCH_INSTALLER\n");
    }
    stack.add_installer(fs::path(*installer));
  } else {
    const fs::path patch = settings.mpq_dir / kPatchArchive;
    std::variant<bool, Outcome> exists = query_exists(patch);
    if (Outcome* stop = std::get_if<Outcome>(&exists)) return std::move(*stop);
    if (std::get<bool>(exists)) {
      stack.add_mpq(patch);
    } else if (installer) {
      stack.add_installer(fs::path(*installer));
    }
  }
  for (std::string_view name : kArchiveNames) {
    const fs::path path = settings.mpq_dir / name;
    std::variant<bool, Outcome> exists = query_exists(path);
    if (Outcome* stop = std::get_if<Outcome>(&exists)) return std::move(*stop);
    if (std::get<bool>(exists)) stack.add_mpq(path);
  }
  return std::nullopt;
}

Outcome write_archive(const fs::path& path, const std::vector<std::string>& names,
                      const FileReader& read) {
  const std::string cant_create = fmt::format("packspill: can't create {}\n", path.string());
  // The new archive is made in a private folder beside the target and renamed over it only when
  // complete, so a failed build never costs the user the archive already there.
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return failure(kExitFailure, cant_create);
  const fs::path scratch = pattern;
  const fs::path temp = scratch / "new.mpq";

  HANDLE mpq = nullptr;
  const auto max_files = static_cast<DWORD>(names.size() + 16);
  if (!SFileCreateArchive(temp.c_str(), kCreateFlags, max_files, &mpq)) {
    remove_scratch(scratch);
    return failure(kExitFailure, cant_create);
  }
  for (const std::string& name : names) {
    // One file in memory at a time: each is read again as it is added.
    const std::optional<mpq::Bytes> bytes = read(name);
    bool added = bytes.has_value();
    if (added) {
      const auto size = static_cast<DWORD>(bytes->size());
      HANDLE handle = nullptr;
      added = SFileCreateFile(mpq, name.c_str(), 0, size, 0, kFileFlags, &handle);
      if (added) {
        added = SFileWriteFile(handle, bytes->data(), size, kCompression);
        // Finishing also releases the file handle, so it runs after a failed write too.
        added = SFileFinishFile(handle) && added;
      }
    }
    if (!added) {
      SFileCloseArchive(mpq);
      remove_scratch(scratch);
      return failure(kExitFailure, fmt::format("packspill: can't add {}\n", name));
    }
  }
  if (!SFileCloseArchive(mpq)) {
    remove_scratch(scratch);
    return failure(kExitFailure, fmt::format("packspill: can't finish {}\n", path.string()));
  }
  std::error_code ec;
  // What stands at the path goes first, an empty folder included; a folder that still holds
  // files is the standard file-system error.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    fs::remove(path, ec);
    if (ec) {
      remove_scratch(scratch);
      return failure(kExitFailure,
                     std::string(fs::filesystem_error("remove", path, ec).what()) + "\n");
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    remove_scratch(scratch);
    return failure(kExitFailure,
                   std::string(fs::filesystem_error("rename", temp, path, ec).what()) + "\n");
  }
  remove_scratch(scratch);
  return Outcome{kExitOk, {}, fmt::format("{}: {} files\n", path.string(), names.size())};
}

Outcome build_patch_archive(const Settings& settings, mpq::Stack& stack,
                            const fs::path& installer) {
  mpq::Bytes list;
  {
    const mpq::Archive plain(installer);
    list = plain.read_or_throw(kPatchList);
  }
  const std::vector<std::string> names = unique_names(patch_list_names(list));
  // Every file must read before anything is written; none is kept, so memory holds one file.
  for (const std::string& name : names) {
    if (!stack.read(name, true)) {
      return failure(kExitFailure, fmt::format("packspill: {} not readable from the installer or "
                                               "the MPQs below it\n",
                                               name));
    }
  }
  return write_archive(settings.output_archive, names,
                       [&stack](const std::string& name) { return stack.read(name, true); });
}

Outcome extract(const Settings& settings, mpq::Stack& stack, int out_fd) {
  const bool to_folder = !settings.out_dir.empty();
  for (const std::string& name : settings.names) {
    const fs::path relative = with_forward_slashes(name);
    if (to_folder && (lands_outside(name) || leaves_through_link(settings.out_dir, relative))) {
      return failure(kExitFailure, fmt::format("packspill: {} would land outside {}\n", name,
                                               settings.out_dir.string()));
    }
    const std::optional<mpq::Bytes> bytes = stack.read(name, false);
    if (!bytes) {
      if (stack.bad_names().count(mpq::normalize_name(name)) != 0) {
        return failure(kExitFailure, fmt::format("packspill: {} is there but won't read\n", name));
      }
      if (to_folder) continue;
      return failure(kExitNotFound, fmt::format("packspill: {} not found\n", name));
    }
    if (!to_folder) {
      if (!write_all(out_fd, bytes->data(), bytes->size()))
        return failure(kExitFailure, stdout_error(errno));
      continue;
    }
    const fs::path target = settings.out_dir / relative;
    fs::create_directories(target.parent_path());
    std::size_t size = bytes->size();
    if (settings.byte_limit != 0 && settings.byte_limit < size) size = settings.byte_limit;
    if (const int error = write_target(target, bytes->data(), size)) {
      return failure(kExitFailure, fmt::format("packspill: can't write {}: {}\n", target.string(),
                                               system_message(error)));
    }
  }
  return Outcome{};
}

Outcome run(std::span<const std::string> args, const std::optional<std::string>& installer,
            int out_fd) {
  std::variant<Settings, Outcome> parsed = parse_command_line(args);
  if (Outcome* stop = std::get_if<Outcome>(&parsed)) return std::move(*stop);
  const Settings& settings = std::get<Settings>(parsed);
  mpq::Stack stack;
  if (std::optional<Outcome> stop = build_stack(stack, settings, installer))
    return std::move(*stop);
  if (!settings.output_archive.empty()) return build_patch_archive(settings, stack, *installer);
  return extract(settings, stack, out_fd);
}

}  // namespace krv::packspill
