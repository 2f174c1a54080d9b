// Why a program file that exists cannot be started, in words a user can act on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace krv::launcher {

enum class StartProblem {
  none,  // nothing seen; the system's own reason is all there is
  absent,
  not_a_file,
  not_executable,
  unreadable,
  no_interpreter_named,  // a script whose first line names no interpreter
  interpreter_missing,
  interpreter_not_executable,
  loader_missing,  // an ELF program whose loader is not on this system
  loader_not_executable,
  not_a_program,  // neither a script nor an ELF program
};

struct ProgramCheck {
  StartProblem problem = StartProblem::none;
  std::string helper;  // the interpreter or loader named by the program
};

// Looks at the program as the system's loader would, to say what keeps it from running.
ProgramCheck program_start_problem(const std::filesystem::path& program);

// What a program's bytes name to be run with: a script's interpreter or an ELF program's loader.
struct ProgramHelper {
  enum Kind { script, elf, other } kind = other;
  std::string name;  // empty when none is named (or an ELF program's headers do not say)
};
// Bytes of the program file at an offset; nothing when they are not all there.
using ReadProgramBytes = std::function<std::optional<std::string>(std::uint64_t offset, std::uint64_t size)>;
// From the file's first bytes (up to 4096) and, for an ELF program, its program headers.
ProgramHelper program_helper(std::string_view head, const ReadProgramBytes& read_at);

}  // namespace krv::launcher
