// What keeps a program file from starting: scripts, ELF programs and files that are neither.
#include "program_check.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using krv::launcher::StartProblem;
using krv::test::write_file;

void put(std::string& bytes, std::size_t at, unsigned width, std::uint64_t value, bool big) {
  if (bytes.size() < at + width) bytes.resize(at + width, '\0');
  for (unsigned i = 0; i < width; ++i) {
    bytes[at + (big ? width - 1 - i : i)] = static_cast<char>((value >> (8 * i)) & 0xff);
  }
}

// The head of an ELF program with one program header naming the loader.
std::string elf_with_loader(const std::string& loader, bool wide, bool big, std::uint64_t phnum = 1) {
  std::string bytes = std::string("\x7f" "ELF", 4) + char(wide ? 2 : 1) + char(big ? 2 : 1) + char(1);
  const std::size_t header = wide ? 64 : 52;
  const std::size_t entry = wide ? 56 : 32;
  const std::size_t name_at = header + entry;
  put(bytes, wide ? 32 : 28, wide ? 8 : 4, header, big);  // e_phoff
  put(bytes, wide ? 54 : 42, 2, entry, big);              // e_phentsize
  put(bytes, wide ? 56 : 44, 2, phnum, big);              // e_phnum
  put(bytes, header, 4, 3, big);                          // PT_INTERP
  put(bytes, header + (wide ? 8 : 4), wide ? 8 : 4, name_at, big);
  put(bytes, header + (wide ? 32 : 16), wide ? 8 : 4, loader.size() + 1, big);
  bytes.resize(name_at);
  bytes += loader + '\0';
  bytes.resize(std::max<std::size_t>(bytes.size(), 128), '\0');
  return bytes;
}

TEST(ProgramStartProblem, SaysWhatTheProgramLacks) {
  krv::test::TempDir dir;
  const fs::path helper = write_file(dir / "helper", "#!/bin/sh\n");
  fs::permissions(helper, fs::perms::owner_all, fs::perm_options::replace);
  write_file(dir / "plain-file", "not executable");
  fs::create_directories(dir / "folder");
  struct Case {
    const char* name;
    std::string bytes;  // empty: the file is not written
    bool executable;
    StartProblem problem;
    std::string helper;
  };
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
      {"ELF 64 LE, loader missing", elf_with_loader("/nonexistent/ld-linux.so.2", true, false), true,
       StartProblem::loader_missing, "/nonexistent/ld-linux.so.2"},
      {"ELF 32 BE, loader missing", elf_with_loader("/lib/ld.so.1-missing", false, true), true,
       StartProblem::loader_missing, "/lib/ld.so.1-missing"},
      {"ELF with its loader there", elf_with_loader(helper.string(), true, false), true, StartProblem::none, ""},
      {"ELF loader not executable", elf_with_loader((dir / "plain-file").string(), true, false), true,
       StartProblem::loader_not_executable, (dir / "plain-file").string()},
      {"ELF claiming 65535 headers", elf_with_loader("/nonexistent/ld", true, false, 65535), true, StartProblem::none,
       ""},
      {"ELF cut in its header", std::string("\x7f" "ELF\x02\x01", 6), true, StartProblem::none, ""},
  };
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
