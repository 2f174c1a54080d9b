// Looking at a program file the way the system's loader would, to say why it will not start.
#include "program_check.hpp"

#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/platform/regular_file.hpp"

namespace fs = std::filesystem;

namespace krv::launcher {
namespace {

constexpr std::size_t kHeadBytes = 4096;
constexpr std::uint64_t kMaxHeaders = 1 << 20;
constexpr std::uint64_t kMaxLoaderName = 4096;
constexpr std::uint32_t kProgramInterpreter = 3;  // PT_INTERP

std::optional<std::string> read_file_at(const RegularFile& file, std::uint64_t offset, std::uint64_t size) {
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!file.read_at(offset, bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

// An unsigned field of the ELF file in its byte order; nothing when it lies outside the bytes.
std::optional<std::uint64_t> field(std::string_view bytes, std::uint64_t at, unsigned width, bool big_endian) {
  if (at > bytes.size() || bytes.size() - at < width) return std::nullopt;
  std::uint64_t value = 0;
  for (unsigned i = 0; i < width; ++i) {
    const auto byte =
        static_cast<unsigned char>(bytes[static_cast<std::size_t>(at) + (big_endian ? i : width - 1 - i)]);
    value = (value << 8) | byte;
  }
  return value;
}

// The loader an ELF program names; empty when it names none or the headers do not say.
std::string elf_loader(std::string_view head, const ReadProgramBytes& read_at) {
  if (head.size() < 64) return {};
  const bool wide = head[4] == 2;
  const bool big = head[5] == 2;
  const std::optional<std::uint64_t> phoff = field(head, wide ? 32 : 28, wide ? 8 : 4, big);
  const std::optional<std::uint64_t> phentsize = field(head, wide ? 54 : 42, 2, big);
  const std::optional<std::uint64_t> phnum = field(head, wide ? 56 : 44, 2, big);
  if (!phoff || !phentsize || !phnum || *phentsize < (wide ? 56u : 32u)) return {};
  const std::uint64_t span = *phentsize * *phnum;
  if (span == 0 || span > kMaxHeaders) return {};
  const std::optional<std::string> headers = read_at(*phoff, span);
  if (!headers) return {};
  for (std::uint64_t i = 0; i < *phnum; ++i) {
    const std::uint64_t at = i * *phentsize;
    if (field(*headers, at, 4, big) != kProgramInterpreter) continue;
    const std::optional<std::uint64_t> offset = field(*headers, at + (wide ? 8 : 4), wide ? 8 : 4, big);
    const std::optional<std::uint64_t> size = field(*headers, at + (wide ? 32 : 16), wide ? 8 : 4, big);
    if (!offset || !size || *size == 0 || *size > kMaxLoaderName) return {};
    std::optional<std::string> name = read_at(*offset, *size);
    if (!name) return {};
    name->resize(name->find('\0') == std::string::npos ? name->size() : name->find('\0'));
    return *name;
  }
  return {};
}

// The interpreter a script's first line names; empty when it names none.
std::string script_interpreter(std::string_view head) {
  std::string_view line = head.substr(2, head.find('\n') == std::string_view::npos ? head.size() : head.find('\n') - 2);
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  line = line.substr(start);
  return std::string(line.substr(0, line.find_first_of(" \t\r")));
}

// What keeps the interpreter or loader from running the program; none when nothing does.
ProgramCheck check_helper(const fs::path& program, const std::string& named, StartProblem missing,
                          StartProblem not_executable) {
  fs::path helper(named);
  if (helper.is_relative()) helper = program.parent_path() / helper;
  std::error_code ec;
  if (!fs::is_regular_file(helper, ec)) return {missing, named};
  if (::access(helper.c_str(), X_OK) != 0) return {not_executable, named};
  return {};
}

}  // namespace

ProgramCheck program_start_problem(const fs::path& program) {
  std::error_code ec;
  const fs::file_status status = fs::status(program, ec);
  if (ec || !fs::exists(status)) return {StartProblem::absent, {}};
  if (!fs::is_regular_file(status)) return {StartProblem::not_a_file, {}};
  if (::access(program.c_str(), X_OK) != 0) return {StartProblem::not_executable, {}};
  // The name may stand for a pipe again by now; it is read only as a regular file.
  const std::optional<RegularFile> file = RegularFile::open(program);
  const std::optional<std::string> head = file ? file->read_up_to(0, kHeadBytes) : std::nullopt;
  if (!head) return {StartProblem::unreadable, {}};
  const ProgramHelper helper = program_helper(
      *head, [&file](std::uint64_t offset, std::uint64_t size) { return read_file_at(*file, offset, size); });
  switch (helper.kind) {
    case ProgramHelper::script:
      if (helper.name.empty()) return {StartProblem::no_interpreter_named, {}};
      return check_helper(program, helper.name, StartProblem::interpreter_missing,
                          StartProblem::interpreter_not_executable);
    case ProgramHelper::elf:
      if (helper.name.empty()) return {};
      return check_helper(program, helper.name, StartProblem::loader_missing, StartProblem::loader_not_executable);
    case ProgramHelper::other:
      break;
  }
  return {StartProblem::not_a_program, {}};
}

ProgramHelper program_helper(std::string_view head, const ReadProgramBytes& read_at) {
  head = head.substr(0, kHeadBytes);
  if (head.starts_with("#!")) return {ProgramHelper::script, script_interpreter(head)};
  if (head.starts_with("\x7f"
                       "ELF"))
    return {ProgramHelper::elf, elf_loader(head, read_at)};
  return {};
}

}  // namespace krv::launcher
