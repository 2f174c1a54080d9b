// Why a program file that exists cannot be started, in words a user can act on.
#pragma once

#include <filesystem>
#include <string>

namespace krv::launcher {

enum class StartProblem {
  none,                        // nothing seen; the system's own reason is all there is
  absent,
  not_a_file,
  not_executable,
  unreadable,
  no_interpreter_named,        // a script whose first line names no interpreter
  interpreter_missing,
  interpreter_not_executable,
  loader_missing,              // an ELF program whose loader is not on this system
  loader_not_executable,
  not_a_program,               // neither a script nor an ELF program
};

struct ProgramCheck {
  StartProblem problem = StartProblem::none;
  std::string helper;  // the interpreter or loader named by the program
};

// Looks at the program as the system's loader would, to say what keeps it from running.
ProgramCheck program_start_problem(const std::filesystem::path& program);

}  // namespace krv::launcher
