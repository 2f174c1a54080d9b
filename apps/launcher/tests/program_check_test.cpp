// What keeps a program file from starting: scripts, ELF programs and files that are neither.
#include "program_check.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/elf_head.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using krv::launcher::StartProblem;
using krv::test::write_file;

TEST(ProgramStartProblem, SaysWhatTheProgramLacks) {
  krv::test::TempDir dir;
  const fs::path helper = write_file(dir / "helper", "#!/bin/sh\n");
  fs::permissions(helper, fs::perms::owner_all, fs::perm_options::replace);
  write_file(dir / "plain-file", "not executable");
  fs::create_directories(dir / "folder");
  struct Case {
    const char* name;
    std::string bytes;  // the program file
    bool executable;
    StartProblem problem;
    std::string helper;
  };
  // clang-format off
  const Case kCases[] = {
      {"script with a missing interpreter", "#!/nonexistent/interpreter -x\necho\n", true,
       StartProblem::interpreter_missing, "/nonexistent/interpreter"},
      {"script with blanks before its interpreter", "#!  \t/bin/sh -e\n", true, StartProblem::none, ""},
      {"script naming no interpreter", "#!   \nexit\n", true, StartProblem::no_interpreter_named, ""},
      {"script without a line end", "#!/nonexistent/sh", true, StartProblem::interpreter_missing, "/nonexistent/sh"},
      {"interpreter beside it", "#!helper\n", true, StartProblem::none, ""},
      {"interpreter not executable", "#!" + (dir / "plain-file").string() + "\n", true,
       StartProblem::interpreter_not_executable, (dir / "plain-file").string()},
      {"interpreter is a folder", "#!" + (dir / "folder").string() + "\n", true, StartProblem::interpreter_missing,
       (dir / "folder").string()},
      {"not marked executable", "#!/bin/sh\n", false, StartProblem::not_executable, ""},
      {"neither script nor ELF", "MZ\x90\x00 a program of another system", true, StartProblem::not_a_program, ""},
      {"empty file", std::string(), true, StartProblem::not_a_program, ""},
      {"ELF 64 LE, loader missing", krv::test::elf_head_with_loader("/nonexistent/ld-linux.so.2", true, false), true,
       StartProblem::loader_missing, "/nonexistent/ld-linux.so.2"},
      {"ELF 32 BE, loader missing", krv::test::elf_head_with_loader("/lib/ld.so.1-missing", false, true), true,
       StartProblem::loader_missing, "/lib/ld.so.1-missing"},
      {"ELF with its loader there", krv::test::elf_head_with_loader(helper.string(), true, false), true,
       StartProblem::none, ""},
      {"ELF loader not executable", krv::test::elf_head_with_loader((dir / "plain-file").string(), true, false), true,
       StartProblem::loader_not_executable, (dir / "plain-file").string()},
      {"ELF claiming 65535 headers", krv::test::elf_head_with_loader("/nonexistent/ld", true, false, 65535), true,
       StartProblem::none,
       ""},
      {"ELF cut in its header", std::string("\x7f" "ELF\x02\x01", 6), true, StartProblem::none, ""},
  };
  // clang-format on
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path program = dir / ("krv-" + std::to_string(n++));
    write_file(program, c.bytes);
    fs::permissions(program, c.executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    const krv::launcher::ProgramCheck check = krv::launcher::program_start_problem(program);
    EXPECT_EQ(check.problem, c.problem);
    EXPECT_EQ(check.helper, c.helper);
  }
  EXPECT_EQ(krv::launcher::program_start_problem(dir / "absent").problem, StartProblem::absent);
  EXPECT_EQ(krv::launcher::program_start_problem(dir / "folder").problem, StartProblem::not_a_file);
  // A program of this system starts as it is.
  EXPECT_EQ(krv::launcher::program_start_problem("/bin/sh").problem, StartProblem::none);
}

}  // namespace
