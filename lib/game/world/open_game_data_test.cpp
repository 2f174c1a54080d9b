#include "game/world/open_game_data.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "common/log/log.hpp"
#include "game/data/string_table.hpp"
#include "game/data/utilities.hpp"
#include "support/mpq_writer.hpp"
#include "support/sample_install.hpp"
#include "support/tables.hpp"
#include "support/tbl_writer.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

namespace fs = std::filesystem;
using krv::test::MpqEntry;

// Every log line written while it lives, in order, without the time stamp. The process log file
// is opened once and read from where it stood when the object was made.
class LogLines {
 public:
  LogLines() : start_(fs::file_size(file())) {}

  std::vector<std::string> lines() const {
    std::ifstream in(file(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(start_));
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) out.push_back(line.substr(line.find(' ') + 1));
    return out;
  }

 private:
  static const fs::path& file() {
    static const fs::path path = [] {
      fs::path p = fs::temp_directory_path() / ("krv-game-data-log-" + std::to_string(::getpid()));
      krv::open_log_file(p, false);
      krv::set_log_level(krv::kLogInfo);
      return p;
    }();
    // Registered after the path exists, so it runs while the path still does.
    static const bool cleanup = std::atexit([] {
                                  std::error_code ec;
                                  fs::remove(file(), ec);
                                }) == 0;
    (void)cleanup;
    return path;
  }

  std::uintmax_t start_;
};

std::string text(const fs::path& p) { return p.string(); }

std::string loading(const fs::path& p) {
  return "  Loading: " + p.filename().string() + " " + std::to_string(fs::file_size(p)) + " bytes";
}

std::string media_warning(const char* name, const fs::path& dir) {
  return std::string("[WARNING] no ") + name + " in " + text(dir) +
         "; its sounds or videos are skipped";
}

std::string not_114d(const char* file, int expected) {
  return std::string("[WARNING] patch layer doesn't look like 1.14d: data\\global\\excel\\") +
         file + " has 0 rows, 1.14d's has " + std::to_string(expected) +
         " (a mod, or another version)";
}

// The timing figure of the last line varies; it is replaced by "N".
std::vector<std::string> without_ms(std::vector<std::string> lines) {
  for (auto& line : lines) {
    const auto open = line.rfind('(');
    const auto close = line.rfind(" ms)");
    if (open == std::string::npos || close == std::string::npos || close <= open + 1) continue;
    const std::string digits = line.substr(open + 1, close - open - 1);
    if (digits.find_first_not_of("0123456789") == std::string::npos) {
      line.replace(open + 1, digits.size(), "N");
    }
  }
  return lines;
}

std::string rows_of(int count) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < count; ++i) rows.push_back({"stat" + std::to_string(i), "1"});
  return krv::test::make_tsv({"Stat", "ID"}, rows);
}

// The game-data part of the sample, under the archive names given.
struct Folder {
  krv::test::TempDir dir;
  krv::test::SampleFiles files;

  Folder() { krv::test::add_sample_game_data(files); }

  fs::path write(const char* name, const std::vector<MpqEntry>& entries) {
    return krv::test::mpq_with(dir.path() / name, entries);
  }
};

TEST(OpenGameData, OpensTheArchivesInOrderWithTheirLogLines) {
  Folder f;
  f.files.patch.push_back(
      {"data\\global\\excel\\ItemStatCost.txt", krv::test::to_bytes(rows_of(359))});
  const fs::path patch = f.write("PATCH_K7.MPQ", f.files.patch);
  const fs::path exp = f.write("K7EXP.MPQ", f.files.exp);
  const fs::path data = f.write("K7DATA.MPQ", f.files.data);
  const fs::path chr = f.write("K7CHAR.MPQ", {{"data\\global\\chars\\x.txt", {1}}});
  f.write("K7MUSIC.MPQ", {{"music.txt", {1}}});
  krv::test::write_file(f.dir.path() / "k7sfx.mpq", std::string("not an archive"));

  LogLines log;
  auto game = open_game_data(f.dir.path(), {}, true);
  ASSERT_TRUE(game);
  const fs::path& d = f.dir.path();
  const std::vector<std::string> want = {
      "Initializing MPQs:",
      loading(patch),
      loading(exp),
      loading(data),
      loading(chr),
      "[WARNING] " + std::string(krv::mpq::kMpqOpenFailed) + text(d / "k7sfx.mpq") +
          "; its sounds are skipped",
      media_warning("k7xtalk.mpq", d),
      media_warning("k7speech.mpq", d),
      media_warning("k7xmusic.mpq", d),
      media_warning("k7xvideo.mpq", d),
      media_warning("k7video.mpq", d),
      not_114d("UniqueItems.txt", 401),
      not_114d("CubeMain.txt", 151),
      "Language 0 (ENG), font folder Latin",
      "Opened the MPQs and strings (N ms)",
  };
  EXPECT_EQ(without_ms(log.lines()), want);

  EXPECT_TRUE(game->has_patch);
  EXPECT_TRUE(game->load_tile_graphics);
  EXPECT_EQ(game->language, 0);
  EXPECT_EQ(game->data_dir, d);
  EXPECT_EQ(game->stack, game->owned_stack.get());
  ASSERT_EQ(game->stack->sources().size(), 4u);
  EXPECT_EQ(game->stack->sources()[0].path, patch);
  EXPECT_EQ(game->stack->sources()[3].path, chr);

  // Texts by key and by string id across the patch, expansion and base tables.
  EXPECT_EQ(lookup_text(*game, "Frost Reach"), std::u16string_view(u"Frost Reach (patched)"));
  EXPECT_EQ(lookup_text(*game, "Velmoor"), std::u16string_view(u"Velmoor"));
  EXPECT_EQ(lookup_text(*game, "Ashen Moor"), std::u16string_view(u"Ashen Moor"));
  EXPECT_EQ(string_by_id(*game, 2), "Frost Reach");
  EXPECT_EQ(string_by_id(*game, 10000), "Frost Reach (patched)");
  EXPECT_EQ(string_by_id(*game, 20000), "Velmoor");
  EXPECT_EQ(string_by_id(*game, 20001), "");
}

TEST(OpenGameData, SampleInstallationOpens) {
  krv::test::TempDir dir;
  krv::test::write_sample_install(dir.path());
  const auto game = open_game_data(dir.path(), {}, false);
  ASSERT_TRUE(game);
  EXPECT_TRUE(game->has_patch);
  EXPECT_FALSE(game->strings.by_key.empty());
  EXPECT_FALSE(game->patch_strings.by_key.empty());
  EXPECT_FALSE(game->expansion_strings.by_key.empty());
}

TEST(OpenGameData, FailuresGiveAnErrorLineAndNoRecord) {
  struct Case {
    const char* name;
    bool data;
    bool exp;
    bool chr;
    bool chr_is_folder;  // a folder named "k7char.mpq" stands in the archive's place
    std::vector<std::uint8_t> string_tbl;
    std::string error;  // after "open_game_data: "; "{}" stands for the folder
  };
  // clang-format off
  const Case kCases[] = {
      {"no base archive", false, true, true, false, {}, "no k7data.mpq in {}"},
      {"no expansion archive", true, false, true, false, {}, "no k7exp.mpq in {}"},
      {"no character archive", true, true, false, false, {}, "no k7char.mpq in {}"},
      {"character archive is a folder", true, true, false, true, {},
       "filesystem error: file_size: Is a directory [{}/k7char.mpq]"},
      {"truncated string table header", true, true, true, false, std::vector<std::uint8_t>(20, 0),
       "TBL: truncated header"},
      {"truncated string table body", true, true, true, false,
       [] {
         auto b = krv::test::tbl_bytes({{0, "k", "v"}});
         b.resize(30);
         return b;
       }(),
       "TBL: truncated body"},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Folder f;
    std::vector<MpqEntry> data = {{"data\\local\\use", {0}}};
    if (!c.string_tbl.empty()) data.push_back({"data\\local\\LNG\\ENG\\string.tbl", c.string_tbl});
    if (c.data) f.write("k7data.mpq", data);
    if (c.exp) f.write("k7exp.mpq", f.files.exp);
    if (c.chr) f.write("k7char.mpq", {{"x", {1}}});
    if (c.chr_is_folder) fs::create_directory(f.dir.path() / "k7char.mpq");
    LogLines log;
    EXPECT_FALSE(open_game_data(f.dir.path(), {}, false));
    std::string error = c.error;
    if (const auto at = error.find("{}"); at != std::string::npos) {
      error.replace(at, 2, text(f.dir.path()));
    }
    const auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "[ERROR] open_game_data: " + error);
    int errors = 0;
    for (const auto& line : lines) errors += line.rfind("[ERROR]", 0) == 0;
    EXPECT_EQ(errors, 1);
  }
}

TEST(OpenGameData, PatchLayerChoice) {
  struct Case {
    const char* name;
    const char* given;  // the patch argument, relative to the folder; empty for none
    bool given_exists;
    bool given_is_mpq;                     // written as an MPQ, else as junk
    bool folder_patch;                     // "patch_k7.mpq" in the folder
    std::vector<std::string> patch_lines;  // "{}" stands for the folder
    bool has_patch;
  };
  const Case kCases[] = {
      {"given MPQ in capitals", "mine.MPQ", true, true, true, {"  Loading: mine.MPQ"}, true},
      {"given path missing",
       "gone.mpq",
       false,
       false,
       true,
       {"[WARNING] patch {}/gone.mpq not found", "  Loading: patch_k7.mpq"},
       true},
      {"given installer that does not open",
       "junk.exe",
       true,
       false,
       true,
       {"[WARNING] *", "  Loading: patch_k7.mpq"},
       true},
      {"no patch at all",
       "",
       false,
       false,
       false,
       {"[WARNING] no 1.14d patch data (patch_k7.mpq or ASHPatch_114d.exe): using CD-era tables "
        "and strings"},
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Folder f;
    f.write("k7data.mpq", f.files.data);
    f.write("k7exp.mpq", f.files.exp);
    f.write("k7char.mpq", {{"x", {1}}});
    if (c.folder_patch) f.write("patch_k7.mpq", f.files.patch);
    fs::path given;
    if (*c.given) {
      given = f.dir.path() / c.given;
      if (c.given_exists && c.given_is_mpq) f.write(c.given, f.files.patch);
      if (c.given_exists && !c.given_is_mpq) krv::test::write_file(given, std::string("junk"));
    }
    LogLines log;
    const auto game = open_game_data(f.dir.path(), given, false);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->has_patch, c.has_patch);
    EXPECT_EQ(game->stack->sources().size(), c.has_patch ? 4u : 3u);
    // The patch lines follow "Initializing MPQs:"; sizes are left out of the comparison.
    const auto lines = log.lines();
    ASSERT_GT(lines.size(), c.patch_lines.size());
    EXPECT_EQ(lines[0], "Initializing MPQs:");
    for (std::size_t i = 0; i < c.patch_lines.size(); ++i) {
      std::string want = c.patch_lines[i];
      if (const auto at = want.find("{}"); at != std::string::npos) {
        want.replace(at, 2, text(f.dir.path()));
      }
      const std::string& got = lines[i + 1];
      if (want.back() == '*') {
        EXPECT_EQ(got.substr(0, want.size() - 1), want.substr(0, want.size() - 1));
      } else {
        EXPECT_EQ(got.substr(0, want.size()), want);
      }
    }
    if (c.has_patch) {
      EXPECT_EQ(string_by_id(*game, 10000), "Frost Reach (patched)");
    } else {
      EXPECT_EQ(string_by_id(*game, 10000), "");
      for (const auto& line : lines) EXPECT_EQ(line.find("1.14d:"), std::string::npos) << line;
    }
  }
}

TEST(OpenGameData, LanguageByte) {
  struct Case {
    std::uint8_t byte;
    const char* line;
    const char* folder;
  };
  const Case kCases[] = {
      {11, "Language 11 (RUS), font folder CYR", "RUS"},
      {20, "Language 0 (ENG), font folder Latin", "ENG"},
      {13, "Language 13 (ENG), font folder Latin", "ENG"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    Folder f;
    f.write("k7data.mpq", {{"data\\local\\use", {c.byte}},
                           {std::string("data\\local\\LNG\\") + c.folder + "\\string.tbl",
                            krv::test::tbl_bytes({{0, "k", c.folder}})}});
    f.write("k7exp.mpq", {{"y", {1}}});
    f.write("k7char.mpq", {{"x", {1}}});
    LogLines log;
    const auto game = open_game_data(f.dir.path(), {}, false);
    ASSERT_TRUE(game);
    EXPECT_EQ(string_by_id(*game, 0), c.folder);
    const auto lines = log.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], c.line);
  }
}

}  // namespace
}  // namespace krv::game
