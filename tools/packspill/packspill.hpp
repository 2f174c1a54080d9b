// packspill: extraction of files from the archive stack and the build of an MPQ from the
// patch installer's list.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/mpq/stack.hpp"

namespace krv::packspill {

inline constexpr std::string_view kUsage =
    "usage: packspill [-d <out dir> [-n <bytes>]] <mpq dir> <file>...\n";
inline constexpr char kInstallerVariable[] = "K7_PATCH_INSTALLER";
inline constexpr std::string_view kPatchArchive = "patch_k7.mpq";
// The layers below the patch layer, top down.
inline constexpr std::array<std::string_view, 8> kArchiveNames = {
    "k7exp.mpq",    "k7data.mpq", "k7char.mpq",   "k7xtalk.mpq",
    "k7speech.mpq", "k7sfx.mpq",  "k7xmusic.mpq", "k7music.mpq"};
inline constexpr std::string_view kPatchList = "patch.lst";
inline constexpr std::string_view kBadByteCount = "not a 32-bit byte count: ";

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitCommandLine = 2;
inline constexpr int kExitNotFound = 3;

// What one run was asked to do; empty paths mean the option was not given.
struct Settings {
  std::filesystem::path out_dir;
  std::filesystem::path output_archive;
  std::uint32_t byte_limit = 0;
  std::filesystem::path mpq_dir;
  std::vector<std::string> names;
};

// The end of a run: its exit code, the text for standard error and for standard output.
struct Outcome {
  int code = kExitOk;
  std::string error;
  std::string output;
};

// The bytes of one data file of the new archive by its name as "patch.lst" gives it.
using FileReader = std::function<std::optional<mpq::Bytes>(const std::string& name)>;

// The byte count as the C library's strtoul reads it (leading blanks and '+', digits up to the
// first other character); throws krv::Error "not a 32-bit byte count: <text>" when no digit leads
// or the number needs more than 32 bits.
std::uint32_t parse_byte_limit(std::string_view text);

// Options, archive folder and names from the whole argument list (program name first); an
// Outcome when the run ends here. Throws krv::Error for a bad -n value.
std::variant<Settings, Outcome> parse_command_line(std::span<const std::string> args);

// True when the name, with '\' read as '/', has a drive prefix, begins with a separator or has a
// ".." element.
bool lands_outside(std::string_view name);

// True when an existing part of out_dir/relative is a link that resolves outside out_dir, or one
// that cannot be resolved at all.
bool leaves_through_link(const std::filesystem::path& out_dir,
                         const std::filesystem::path& relative);

// The data file names of a "patch.lst": lines that begin "data\" or "Data\", cut at their first
// ';'.
std::vector<std::string> patch_list_names(std::span<const std::uint8_t> list);

// The layers top down: the patch layer (the installer with a build), then the archives of the
// folder that exist. An Outcome when a status query fails; throws when an archive does not open.
std::optional<Outcome> build_stack(mpq::Stack& stack, const Settings& settings,
                                   const std::optional<std::string>& installer);

// Writes the named files into a new MPQ, reading each as it is added; a file or empty folder
// already at the path is replaced only once the new archive is complete, and is left as it was
// on any failure.
Outcome write_archive(const std::filesystem::path& path, const std::vector<std::string>& names,
                      const FileReader& read);

// Reads every data file of the installer's list through the stack (a name listed again counts
// once) and writes the new archive.
Outcome build_patch_archive(const Settings& settings, mpq::Stack& stack,
                            const std::filesystem::path& installer);

// Writes each named file to the descriptor, or below the out dir when one is set.
Outcome extract(const Settings& settings, mpq::Stack& stack, int out_fd);

// One whole run from the argument list and the installer variable; may throw.
Outcome run(std::span<const std::string> args, const std::optional<std::string>& installer,
            int out_fd);

// The message for a failed write to standard output with the system's error number.
std::string stdout_error(int error);

// Writes every byte, retrying after interruptions; false with errno set on failure.
bool write_all(int fd, const std::uint8_t* data, std::size_t size);

}  // namespace krv::packspill
