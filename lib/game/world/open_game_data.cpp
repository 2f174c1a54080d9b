#include "game/world/open_game_data.hpp"

#include <fmt/core.h>

#include <exception>
#include <string>
#include <string_view>
#include <system_error>

#include "common/install/archives.hpp"
#include "common/install/files.hpp"
#include "common/log/log.hpp"
#include "common/platform/error.hpp"
#include "common/platform/text.hpp"
#include "game/data/string_table.hpp"
#include "game/data/text_table.hpp"

namespace krv::game {

namespace {

using install::kCharArchive;
using install::kDataArchive;
using install::kExpansionArchive;
constexpr std::string_view kPatchInstaller = "ASHPatch_114d.exe";
constexpr std::string_view kPatchArchive = "patch_k7.mpq";
constexpr std::string_view kSoundArchives[] = {"k7xtalk.mpq", "k7speech.mpq", "k7sfx.mpq"};
constexpr std::string_view kMediaArchives[] = {"k7xtalk.mpq",  "k7speech.mpq", "k7sfx.mpq",
                                               "k7xmusic.mpq", "k7music.mpq",  "k7xvideo.mpq",
                                               "k7video.mpq"};
constexpr std::string_view kLanguageFile = "data\\local\\use";

struct Expected114d {
  std::string_view file;
  std::size_t rows;
};
constexpr Expected114d kExpected114d[] = {
    {"data\\global\\excel\\ItemStatCost.txt", 359},
    {"data\\global\\excel\\UniqueItems.txt", 401},
    {"data\\global\\excel\\CubeMain.txt", 151},
};

std::string folder_text(const std::filesystem::path& folder) {
  return install::path_to_utf8(folder);
}

class Opener {
 public:
  Opener(const std::filesystem::path& folder, mpq::Stack& stack) : folder_(folder), stack_(stack) {}

  // The size is asked first, so a failed query leaves the stack as it was.
  void add_archive_logged(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw std::filesystem::filesystem_error("file_size", path, ec);
    stack_.add_mpq(path);
    log_info("  Loading: {} {} bytes", install::path_to_utf8(path.filename()), size);
  }

  void add_required_archive(std::string_view name) {
    const auto path = install::find_file_nocase(folder_, name);
    if (!path) throw krv::Error(fmt::format("no {} in {}", name, folder_text(folder_)));
    add_archive_logged(*path);
  }

  void add_patch_layer(const std::filesystem::path& path) {
    try {
      if (ascii_lower(install::path_to_utf8(path.extension())) == ".mpq") {
        add_archive_logged(path);
      } else {
        stack_.add_installer(path);
        log_info("  Loading: {} (1.14d patch installer)", install::path_to_utf8(path));
      }
      has_patch_ = true;
    } catch (const std::exception& e) {
      log_warning("{}", e.what());
    }
  }

  void add_default_patch(std::string_view name) {
    if (has_patch_) return;
    if (const auto path = install::find_file_nocase(folder_, name)) add_patch_layer(*path);
  }

  bool has_patch() const { return has_patch_; }

 private:
  const std::filesystem::path& folder_;
  mpq::Stack& stack_;
  bool has_patch_ = false;
};

StringTable read_string_table(mpq::Stack& stack, std::int32_t language, std::string_view file) {
  StringTable table;
  const auto bytes =
      stack.read(fmt::format("data\\local\\LNG\\{}\\{}", language_code(language), file));
  if (bytes) read_tbl(table, *bytes);
  return table;
}

std::optional<GameData> open_checked(const std::filesystem::path& folder,
                                     const std::filesystem::path& data_archive,
                                     const std::filesystem::path& patch, bool load_tile_graphics) {
  const std::int64_t t0 = millis_since_start();
  log_info("Initializing MPQs:");
  mpq::Stack stack;
  Opener opener(folder, stack);

  if (!patch.empty()) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(patch, ec);
    if (ec) throw std::filesystem::filesystem_error("exists", patch, ec);
    if (exists) {
      opener.add_patch_layer(patch);
    } else {
      log_warning("patch {} not found", install::path_to_utf8(patch));
    }
  }
  opener.add_default_patch(kPatchInstaller);
  opener.add_default_patch(kPatchArchive);
  if (!opener.has_patch()) {
    log_warning(
        "no 1.14d patch data (patch_k7.mpq or ASHPatch_114d.exe): using CD-era tables and strings");
  }

  const auto expansion = install::find_file_nocase(folder, kExpansionArchive);
  if (!expansion) {
    throw krv::Error(fmt::format("no {} in {}", kExpansionArchive, folder_text(folder)));
  }
  opener.add_archive_logged(*expansion);
  opener.add_archive_logged(data_archive);
  opener.add_required_archive(kCharArchive);

  for (const std::string_view name : kSoundArchives) {
    const auto path = install::find_file_nocase(folder, name);
    if (!path) continue;
    try {
      opener.add_archive_logged(*path);
    } catch (const std::exception& e) {
      log_warning("{}; its sounds are skipped", e.what());
    }
  }
  for (const std::string_view name : kMediaArchives) {
    if (!install::find_file_nocase(folder, name)) {
      log_warning("no {} in {}; its sounds or videos are skipped", name, folder_text(folder));
    }
  }

  if (opener.has_patch()) check_114d(stack);

  GameData game;
  game.load_tile_graphics = load_tile_graphics;
  const auto use = stack.read(kLanguageFile);
  if (use && !use->empty() && use->front() < 14) game.language = use->front();

  game.strings = read_string_table(stack, game.language, "string.tbl");
  game.patch_strings = read_string_table(stack, game.language, "patchstring.tbl");
  game.expansion_strings = read_string_table(stack, game.language, "expansionstring.tbl");
  log_info("Language {} ({}), font folder {}", game.language, language_code(game.language),
           font_folder(game.language));
  log_info("Opened the MPQs and strings ({} ms)", millis_since_start() - t0);

  game.has_patch = opener.has_patch();
  game.data_dir = folder;
  // Filled in place: the record's plain pointer keeps pointing at the same stack object.
  *game.owned_stack = std::move(stack);
  return std::optional<GameData>(std::move(game));
}

}  // namespace

void check_114d(mpq::Stack& stack) {
  for (const Expected114d& expected : kExpected114d) {
    const auto bytes = stack.read(expected.file);
    const std::size_t rows =
        bytes ? rules::TextTable(std::span<const std::uint8_t>(*bytes), false).row_count() : 0;
    if (rows != expected.rows) {
      log_warning(
          "patch layer doesn't look like 1.14d: {} has {} rows, 1.14d's has {} (a mod, or another "
          "version)",
          expected.file, rows, expected.rows);
    }
  }
}

std::optional<GameData> open_game_data(const std::filesystem::path& folder,
                                       const std::filesystem::path& patch,
                                       bool load_tile_graphics) {
  const auto data_archive = install::find_file_nocase(folder, kDataArchive);
  if (!data_archive) {
    log_error("open_game_data: no k7data.mpq in {}", folder_text(folder));
    return std::nullopt;
  }
  try {
    return open_checked(folder, *data_archive, patch, load_tile_graphics);
  } catch (const std::exception& e) {
    log_error("open_game_data: {}", e.what());
    return std::nullopt;
  }
}

}  // namespace krv::game
