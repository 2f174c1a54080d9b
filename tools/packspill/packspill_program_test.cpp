// Whole-program runs of the built packspill on archives made for each case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <StormLib.h>

#include "common/mpq/archive.hpp"
#include "packspill/packspill.hpp"
#include "support/delta_encoder.hpp"
#include "support/installer_writer.hpp"
#include "support/mpq_writer.hpp"
#include "support/peak_memory.hpp"
#include "support/run_program.hpp"
#include "support/sample_install.hpp"
#include "support/temp_dir.hpp"
#include "support/wav_writer.hpp"

namespace fs = std::filesystem;

namespace krv::test {
namespace {

const std::string kUsage = "usage: packspill [-d <out dir> [-n <bytes>]] <mpq dir> <file>...\n";
// The archives of a folder in stack order below the patch layer.
const std::vector<std::string> kLayers = {"patch_k7.mpq", "k7exp.mpq",    "k7data.mpq",
                                          "k7char.mpq",   "k7xtalk.mpq",  "k7speech.mpq",
                                          "k7sfx.mpq",    "k7xmusic.mpq", "k7music.mpq"};

std::string system_text(int error) { return std::strerror(error); }

// Bytes that zlib cannot shrink, so archive sizes follow the data size.
std::vector<std::uint8_t> noise(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return bytes;
}

std::string text_of(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Overwrites bytes in the middle of a file.
void overwrite(const fs::path& path, std::streamoff at, std::size_t count) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(at);
  const std::string junk(count, '\xA5');
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  ASSERT_TRUE(f.good());
}

std::vector<std::string> folder_entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PackspillProgram : public ::testing::Test {
 protected:
  RunResult run(const std::vector<std::string>& args, RunOptions options = {}) {
    if (!installer_set_) options.env.emplace_back("K7_PATCH_INSTALLER", std::nullopt);
    for (const auto& e : env_) options.env.push_back(e);
    return run_program(KRV_PACKSPILL, args, options);
  }
  void set_installer(const fs::path& path) {
    installer_set_ = true;
    env_.emplace_back("K7_PATCH_INSTALLER", path.string());
  }
  std::string mpq_dir() const { return (tmp_ / "mpq").string(); }
  fs::path archive(const std::string& name) const { return tmp_ / "mpq" / name; }
  std::string out_dir() const { return (tmp_ / "out").string(); }

  TempDir tmp_;
  bool installer_set_ = false;
  std::vector<std::pair<std::string, std::optional<std::string>>> env_;
};

// Archive k holds "level\j" for every j <= k, so each name's top layer is its own archive.
TEST_F(PackspillProgram, PrintsFilesFromTheTopLayerInArgumentOrder) {
  for (std::size_t k = 0; k < kLayers.size(); ++k) {
    std::vector<MpqEntry> entries;
    for (std::size_t j = 0; j <= k; ++j)
      entries.push_back({"level\\" + std::to_string(j), to_bytes(kLayers[k] + ";")});
    write_mpq(archive(kLayers[k]), entries);
  }
  std::vector<std::string> args{mpq_dir()};
  std::string expected;
  for (std::size_t j = kLayers.size(); j-- > 0;) {
    args.push_back((j % 2 == 0 ? "level\\" : "LEVEL\\") + std::to_string(j));
    expected += kLayers[j] + ";";
  }
  const RunResult r = run(args);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, expected);
}

// Every file of the sample installation comes out as its top layer holds it.
TEST_F(PackspillProgram, ExtractsTheSampleInstallation) {
  write_sample_install(tmp_ / "mpq");
  const SampleFiles sample = sample_files();
  std::vector<std::string> names;
  std::vector<std::string> keys;
  std::vector<std::string> expected;
  for (const auto* layer : {&sample.patch, &sample.exp, &sample.data, &sample.chr}) {
    for (const MpqEntry& e : *layer) {
      const std::string key = mpq::normalize_name(e.name);
      if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
      keys.push_back(key);
      names.push_back(e.name);
      expected.push_back(text_of(e.bytes));
    }
  }
  ASSERT_FALSE(names.empty());
  std::vector<std::string> args{"-d", out_dir(), mpq_dir()};
  args.insert(args.end(), names.begin(), names.end());
  const RunResult to_folder = run(args);
  EXPECT_EQ(to_folder.err, "");
  EXPECT_EQ(to_folder.exit_code, 0);
  std::string all;
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    std::string relative = names[i];
    std::replace(relative.begin(), relative.end(), '\\', '/');
    EXPECT_EQ(read_file(tmp_ / "out" / relative), expected[i]);
    all += expected[i];
  }
  args.erase(args.begin(), args.begin() + 2);
  const RunResult to_stdout = run(args);
  EXPECT_EQ(to_stdout.exit_code, 0);
  EXPECT_EQ(to_stdout.out, all);
}

TEST_F(PackspillProgram, StopsAtTheFirstMissingNameWithoutAnOutDir) {
  write_mpq(archive("k7data.mpq"), {{"data\\a.txt", to_bytes("alpha")},
                                    {"data\\bad.bin", std::vector<std::uint8_t>(20000, 'b')}});
  // A damaged third file would log a warning if it were read.
  overwrite(archive("k7data.mpq"), 100, 64);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  const Case kCases[] = {
      {"second missing",
       {"data\\a.txt", "data\\gone", "data\\bad.bin"},
       "alpha",
       "packspill: data\\gone not found\n"},
      {"-d after the folder is a name", {"-d", "out"}, "", "packspill: -d not found\n"},
      {"no check without out dir", {"../x"}, "", "packspill: ../x not found\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{mpq_dir()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run(args);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(PackspillProgram, ReportsADamagedFileAfterTheStackWarning) {
  std::vector<std::uint8_t> big(20000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>('a' + i * 7 % 26);
  write_mpq(archive("k7data.mpq"), {{"data\\bad.bin", big}, {"data\\ok.txt", to_bytes("ok")}});
  // Past the header and sector table: inside the first compressed sector.
  overwrite(archive("k7data.mpq"), 64, 64);
  for (const bool to_folder : {false, true}) {
    SCOPED_TRACE(to_folder ? "out dir" : "standard output");
    std::vector<std::string> args;
    if (to_folder) args = {"-d", out_dir()};
    args.insert(args.end(), {mpq_dir(), "DATA\\Bad.bin", "data\\ok.txt"});
    const RunResult r = run(args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(
        r.err.find(
            "[WARNING] MPQ read failed: DATA\\Bad.bin. A damaged MPQ? Run Verify files in the "
            "launcher. Not read again this run.\n"),
        std::string::npos)
        << r.err;
    const std::string tail = "packspill: DATA\\Bad.bin is there but won't read\n";
    ASSERT_GE(r.err.size(), tail.size());
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
    EXPECT_FALSE(fs::exists(tmp_ / "out" / "data" / "ok.txt"));
  }
}

// An archive found by fuzzing whose "patch.lst" is a Huffman unit that crashes StormLib's decoder.
TEST_F(PackspillProgram, ArchiveThatCrashedTheHuffmanDecoderEndsAsADamagedFile) {
  fs::create_directories(tmp_ / "mpq");
  fs::copy_file(fuzz_corpus_file("fuzz_mpq_archive", "huffman_unit_crash.mpq"),
                archive("k7data.mpq"));
  for (const bool to_folder : {false, true}) {
    SCOPED_TRACE(to_folder ? "out dir" : "standard output");
    std::vector<std::string> args;
    if (to_folder) args = {"-d", out_dir()};
    args.insert(args.end(), {mpq_dir(), "patch.lst"});
    const RunResult r = run(args);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    const std::string warning =
        "[WARNING] MPQ read failed: patch.lst. A damaged MPQ? Run Verify files in the launcher. "
        "Not read again this run.\n";
    const std::string tail = "packspill: patch.lst is there but won't read\n";
    // The time stamp of the warning line, then nothing but the two lines.
    ASSERT_GE(r.err.size(), warning.size() + tail.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - warning.size() - tail.size()), warning + tail);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - tail.size() - 1) << r.err;
  }
}

TEST_F(PackspillProgram, ExtractsHuffmanAndAdpcmSoundsAsStormLibDecodesThem) {
  const std::vector<MpqEntry> sounds = {
      {"data\\sfx\\stereo.wav", wav_tone(2, 22050, 9000), true, 0,
       MPQ_COMPRESSION_HUFFMANN | MPQ_COMPRESSION_ADPCM_STEREO},
      {"data\\sfx\\mono.wav", wav_tone(1, 22050, 9000), true, MPQ_FILE_ENCRYPTED,
       MPQ_COMPRESSION_HUFFMANN | MPQ_COMPRESSION_ADPCM_MONO}};
  write_mpq(archive("k7sfx.mpq"), sounds);
  const RunResult r = run({"-d", out_dir(), mpq_dir(), sounds[0].name, sounds[1].name});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  for (const MpqEntry& e : sounds) {
    SCOPED_TRACE(e.name);
    std::string relative = e.name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    std::ifstream in(tmp_ / "out" / relative, std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), {});
    const std::string want = text_of(stormlib_read(archive("k7sfx.mpq"), e.name));
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);
  }
}

TEST_F(PackspillProgram, FailedStandardOutputIsAnErrorNotASignal) {
  write_mpq(archive("k7data.mpq"), {{"data\\a.txt", to_bytes("alpha")}});
  struct Case {
    const char* name;
    RunOptions options;
    int error;
  };
  RunOptions closed;
  closed.stdout_closed_pipe = true;
  RunOptions full;
  full.stdout_file = "/dev/full";
  const Case kCases[] = {{"closed pipe", closed, EPIPE}, {"full disk", full, ENOSPC}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run({mpq_dir(), "data\\a.txt", "data\\a.txt"}, c.options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "packspill: can't write standard output: " + system_text(c.error) + "\n");
  }
}

TEST_F(PackspillProgram, WritesBelowTheOutDirAndSkipsMissingNames) {
  write_mpq(archive("k7data.mpq"), {{"data\\global\\a.txt", to_bytes("alpha")},
                                    {"data\\b.txt", to_bytes("beta")},
                                    {"c.txt", to_bytes("gamma")},
                                    {"a/./b", to_bytes("dot")},
                                    {"..x", to_bytes("dots")}});
  const RunResult r = run({"-d", out_dir(), mpq_dir(), "data\\global\\a.txt", "data\\gone",
                           "Data\\B.txt", "c.txt", "a/./b", "..x"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exit_code, 0);
  const fs::path out = tmp_ / "out";
  EXPECT_EQ(read_file(out / "data" / "global" / "a.txt"), "alpha");
  EXPECT_EQ(read_file(out / "Data" / "B.txt"), "beta");
  EXPECT_EQ(read_file(out / "c.txt"), "gamma");
  EXPECT_EQ(read_file(out / "a" / "b"), "dot");
  EXPECT_EQ(read_file(out / "..x"), "dots");
  EXPECT_FALSE(fs::exists(out / "data" / "gone"));
}

TEST_F(PackspillProgram, ByteLimitCutsOnlyLargerFiles) {
  write_mpq(archive("k7data.mpq"), {{"f", to_bytes("abcd")}});
  struct Case {
    std::vector<std::string> limit;
    std::string bytes;
  };
  const Case kCases[] = {
      {{"-n", "0"}, "abcd"}, {{"-n", "4"}, "abcd"}, {{"-n", "10"}, "abcd"}, {{"-n", "3"}, "abc"},
      {{"-n", "1zz"}, "a"},  {{"-n", " +2"}, "ab"}, {{}, "abcd"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.limit.empty() ? "none" : c.limit[1]);
    std::vector<std::string> args = c.limit;
    args.insert(args.end(), {"-d", out_dir(), mpq_dir(), "f"});
    const RunResult r = run(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(tmp_ / "out" / "f"), c.bytes);
  }
  // Without an out dir the limit does nothing.
  const RunResult r = run({"-n", "1", mpq_dir(), "f"});
  EXPECT_EQ(r.out, "abcd");
}

TEST_F(PackspillProgram, RefusesNamesAndLinksThatLeaveTheOutDir) {
  write_mpq(archive("k7data.mpq"), {{"../x", to_bytes("1")},
                                    {"link\\x", to_bytes("2")},
                                    {"dangling", to_bytes("3")},
                                    {"inside\\x", to_bytes("4")}});
  const fs::path out = tmp_ / "out";
  const fs::path away = tmp_ / "away";
  fs::create_directories(out / "real");
  fs::create_directories(away);
  fs::create_directory_symlink(away, out / "link");
  fs::create_symlink("../away/planted", out / "dangling");
  fs::create_directory_symlink("real", out / "inside");
  const char* const kRefused[] = {"../x", "a\\..\\b", "C:x", "\\x", "/x", "link\\x", "dangling"};
  for (const char* name : kRefused) {
    SCOPED_TRACE(name);
    const RunResult r = run({"-d", out_dir(), mpq_dir(), "inside\\x", name, "inside\\x"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, std::string("packspill: ") + name + " would land outside " + out_dir() + "\n");
  }
  EXPECT_TRUE(fs::is_empty(away));
  EXPECT_EQ(read_file(out / "real" / "x"), "4");
}

TEST_F(PackspillProgram, ReportsTargetsThatCannotBeWritten) {
  write_mpq(archive("k7data.mpq"),
            {{"dir", to_bytes("x")}, {"big", noise(100000, 1)}, {"file\\x", to_bytes("y")}});
  fs::create_directories(tmp_ / "out" / "dir");
  test::write_file(tmp_ / "out" / "file", "plain");
  RunOptions limited;
  limited.file_size_limit = 4096;
  const RunResult is_dir = run({"-d", out_dir(), mpq_dir(), "dir"});
  EXPECT_EQ(is_dir.exit_code, 1);
  EXPECT_EQ(is_dir.err, "packspill: can't write " + out_dir() + "/dir: Is a directory\n");
  // Past the file-size limit the write fails: no signal, the reason, no hidden half file.
  const RunResult too_big = run({"-d", out_dir(), mpq_dir(), "big"}, limited);
  EXPECT_EQ(too_big.signal, 0);
  EXPECT_EQ(too_big.exit_code, 1);
  EXPECT_EQ(too_big.err, "packspill: can't write " + out_dir() + "/big: File too large\n");
  EXPECT_EQ(folder_entries(tmp_ / "out"), (std::vector<std::string>{"dir", "file"}));
  // A file where a folder is needed: the standard library's file-system error.
  const RunResult no_folder = run({"-d", out_dir(), mpq_dir(), "file\\x"});
  EXPECT_EQ(no_folder.exit_code, 1);
  EXPECT_NE(no_folder.err.find(out_dir() + "/file"), std::string::npos) << no_folder.err;
  EXPECT_EQ(read_file(tmp_ / "out" / "file"), "plain");
}

TEST_F(PackspillProgram, CommandLineErrors) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const Case kCases[] = {
      {"nothing", {}, 2, kUsage},
      {"folder only", {"dir"}, 2, kUsage},
      {"-d eats the folder", {"-d", "dir"}, 2, kUsage},
      {"dash value", {"-d", "-x", "dir", "a"}, 2, "packspill: -d needs a value, not -x\n"},
      {"-p without installer",
       {"-p", "new.mpq", "dir"},
       2,
       "packspill: -p needs $K7_PATCH_INSTALLER\n"},
      {"bad byte count", {"-n", "many", "dir", "a"}, 1, "not a 32-bit byte count: many\n"},
      {"byte count too large",
       {"-n", "4294967296", "dir"},
       1,
       "not a 32-bit byte count: 4294967296\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run(c.args);
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(PackspillProgram, EmptyOutDirMeansStandardOutput) {
  write_mpq(archive("k7data.mpq"), {{"f", to_bytes("abcd")}});
  const RunResult r = run({"-d", "", "-n", "1", mpq_dir(), "f"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "abcd");
}

TEST_F(PackspillProgram, FailedStatusQueriesAndArchivesThatDoNotOpen) {
  fs::create_directories(tmp_ / "mpq");
  const std::string loop = system_text(ELOOP);
  struct Case {
    const char* name;
    const char* archive;
    bool directory;  // else a link to itself
    std::string err;
  };
  const Case kCases[] = {
      {"patch layer", "patch_k7.mpq", false,
       "packspill: cannot check " + archive("patch_k7.mpq").string() + ": " + loop + "\n"},
      {"lowest layer", "k7music.mpq", false,
       "packspill: cannot check " + archive("k7music.mpq").string() + ": " + loop + "\n"},
      {"not an archive", "k7data.mpq", true,
       "MPQ open failed: " + archive("k7data.mpq").string() + "\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path path = archive(c.archive);
    if (c.directory) {
      fs::create_directories(path);
    } else {
      fs::create_symlink(c.archive, path);
    }
    const RunResult r = run({mpq_dir(), "x"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, c.err);
    fs::remove(path);
  }
  // A folder of a file: the query fails rather than finding nothing.
  test::write_file(tmp_ / "file", "x");
  const RunResult r = run({(tmp_ / "file").string(), "x"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "packspill: cannot check " + (tmp_ / "file" / "patch_k7.mpq").string() + ": " +
                       system_text(ENOTDIR) + "\n");
}

TEST_F(PackspillProgram, InstallerIsThePatchLayerOnlyWithoutPatchArchive) {
  const std::vector<std::uint8_t> base = to_bytes("the base text of a game table, long enough");
  const std::vector<std::uint8_t> patched = to_bytes("the base text of a GAME table, long enough!");
  write_mpq(archive("k7data.mpq"), {{"data\\t.txt", base}, {"data\\w.txt", to_bytes("old")}});
  const fs::path installer = installer_with(
      tmp_ / "patch.exe", {
                              {"data\\t.txt", "d1", encode_delta(base, patched)},
                              {"data\\w.txt", "d2", whole_file_entry(to_bytes("new"))},
                          });
  set_installer(installer);
  RunResult r = run({mpq_dir(), "data\\t.txt", "data\\w.txt"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, text_of(patched) + "new");

  write_mpq(archive("patch_k7.mpq"), {{"data\\w.txt", to_bytes("mpq")}});
  r = run({mpq_dir(), "data\\t.txt", "data\\w.txt"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, text_of(base) + "mpq");
}

TEST_F(PackspillProgram, InstallerThatDoesNotOpenEndsTheRun) {
  write_mpq(archive("k7data.mpq"), {{"f", to_bytes("x")}});
  const fs::path plain = mpq_with(tmp_ / "plain.exe", {{"f", to_bytes("x")}});
  struct Case {
    fs::path installer;
    std::vector<std::string> args;
    std::string err;
  };
  const Case kCases[] = {
      {plain, {mpq_dir(), "f"}, "not a patch installer: " + plain.string() + "\n"},
      {plain,
       {"-p", (tmp_ / "new.mpq").string(), mpq_dir()},
       "not a patch installer: " + plain.string() + "\n"},
      {tmp_ / "none.exe",
       {mpq_dir(), "f"},
       "MPQ open failed: " + (tmp_ / "none.exe").string() + "\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.err);
    RunOptions options;
    options.env.emplace_back("K7_PATCH_INSTALLER", c.installer.string());
    const RunResult r = run_program(KRV_PACKSPILL, c.args, options);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

// Reads every name from the built archive; all must be there with these bytes.
void expect_archive_holds(
    const fs::path& path,
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files) {
  const mpq::Archive built(path);
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const std::optional<mpq::Bytes> got = built.read(name);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, bytes);
  }
}

TEST_F(PackspillProgram, BuildsAnArchiveOfEveryListedDataFile) {
  const std::vector<std::uint8_t> base = noise(9000, 7);
  std::vector<std::uint8_t> patched = base;
  patched[100] ^= 0x55;
  patched.insert(patched.end(), {'e', 'n', 'd'});
  write_mpq(archive("k7data.mpq"), {{"data\\t.bin", base},
                                    {"data\\plain.txt", to_bytes("below")},
                                    {"Data\\w.txt", to_bytes("old")}});
  // Without -p this would be the patch layer; with it only the installer is.
  write_mpq(archive("patch_k7.mpq"), {{"Data\\w.txt", to_bytes("mpq")}});
  const std::string list =
      "data\\t.bin;d1;1\r\nData\\w.txt;d2;1\ndata\\plain.txt\nDATA\\t.bin;d1\ndata/t.bin;d1\n "
      "data\\t.bin;d1\n"
      "data\\empty;d3;1";
  write_installer_archive(tmp_ / "patch.exe", {{"patch.lst", to_bytes(list)},
                                               {"d1", encode_delta(base, patched)},
                                               {"d2", whole_file_entry(to_bytes("new"))},
                                               {"d3", whole_file_entry({})}});
  set_installer(tmp_ / "patch.exe");
  const fs::path built = tmp_ / "new.mpq";
  test::write_file(built, "an older archive");
  const RunResult r = run({"-p", built.string(), mpq_dir(), "ignored"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, built.string() + ": 4 files\n");
  expect_archive_holds(built, {{"data\\t.bin", patched},
                               {"Data\\w.txt", to_bytes("new")},
                               {"data\\plain.txt", to_bytes("below")},
                               {"data\\empty", {}}});
  const mpq::Archive check(built);
  EXPECT_FALSE(check.read("DATA\\t.bin;d1").has_value());
  EXPECT_EQ(folder_entries(tmp_.path()), (std::vector<std::string>{"mpq", "new.mpq", "patch.exe"}));
}

TEST_F(PackspillProgram, BuildsAnEmptyArchiveFromAListWithoutDataLines) {
  write_installer_archive(tmp_ / "patch.exe",
                          {{"patch.lst", to_bytes("DATA\\x;y;1\nreadme.txt;r;1\n")}});
  set_installer(tmp_ / "patch.exe");
  const fs::path built = tmp_ / "out" / "new.mpq";
  fs::create_directories(built.parent_path());
  const RunResult r = run({"-p", built.string(), mpq_dir()});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, built.string() + ": 0 files\n");
  EXPECT_NO_THROW(mpq::Archive{built});
}

// Every failure of a build leaves the file already at the output path as it was.
TEST_F(PackspillProgram, FailedBuildsKeepTheExistingArchive) {
  const std::vector<std::uint8_t> base = to_bytes("base of the delta entry, some bytes");
  write_mpq(archive("k7data.mpq"),
            {{"data\\big.bin", noise(60000, 3)}, {"data\\small.bin", noise(3000, 4)}});
  const fs::path installer = tmp_ / "patch.exe";
  const fs::path out = tmp_ / "out";
  const fs::path built = out / "new.mpq";
  struct Case {
    const char* name;
    std::string list;
    std::uint64_t file_size_limit;
    fs::path output;
    std::string err;
  };
  const Case kCases[] = {
      {"delta without base", "data\\small.bin\ndata\\nobase.txt;nb;1\n", 0, built,
       "packspill: data\\nobase.txt not readable from the installer or the MPQs below it\n"},
      {"name in no layer", "data\\small.bin\ndata\\nowhere\n", 0, built,
       "packspill: data\\nowhere not readable from the installer or the MPQs below it\n"},
      {"missing folder", "data\\small.bin\n", 0, out / "none" / "new.mpq",
       "packspill: can't create " + (out / "none" / "new.mpq").string() + "\n"},
      {"data does not fit", "data\\small.bin\ndata\\big.bin\n", 20000, built,
       "packspill: can't add data\\big.bin\n"},
      {"tables do not fit", "data\\small.bin\n", 3200, built,
       "packspill: can't finish " + built.string() + "\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    write_installer_archive(installer,
                            {{"patch.lst", to_bytes(c.list)},
                             {"nb", encode_delta(base, to_bytes("base of the delta entry"))}});
    fs::remove_all(out);
    test::write_file(built, "an older archive");
    RunOptions options;
    options.env.emplace_back("K7_PATCH_INSTALLER", installer.string());
    options.file_size_limit = c.file_size_limit;
    const RunResult r = run_program(KRV_PACKSPILL, {"-p", c.output.string(), mpq_dir()}, options);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.signal, 0);
    const std::string tail = c.err;
    ASSERT_GE(r.err.size(), tail.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(built), "an older archive");
    EXPECT_EQ(folder_entries(out), std::vector<std::string>{"new.mpq"});
  }
}

TEST_F(PackspillProgram, BuildOntoAFolderFailsAndLeavesNothingBehind) {
  write_mpq(archive("k7data.mpq"), {{"data\\a", to_bytes("a")}});
  write_installer_archive(tmp_ / "patch.exe", {{"patch.lst", to_bytes("data\\a\n")}});
  set_installer(tmp_ / "patch.exe");
  const fs::path built = tmp_ / "out" / "new.mpq";
  fs::create_directories(built / "inside");
  const RunResult r = run({"-p", built.string(), mpq_dir()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find(built.string()), std::string::npos) << r.err;
  EXPECT_EQ(folder_entries(tmp_ / "out"), std::vector<std::string>{"new.mpq"});
  EXPECT_TRUE(fs::exists(built / "inside"));
}

TEST_F(PackspillProgram, ExtractionReplacesLinksToOutsideFilesInsteadOfWritingThrough) {
  write_mpq(archive("k7data.mpq"), {{"linked", to_bytes("new")}});
  const fs::path outside = test::write_file(tmp_ / "outside.txt", "keep me");
  fs::create_directories(tmp_ / "out");
  fs::create_hard_link(outside, tmp_ / "out" / "linked");
  const RunResult r = run({"-d", out_dir(), mpq_dir(), "linked"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(read_file(outside), "keep me");
  EXPECT_EQ(read_file(tmp_ / "out" / "linked"), "new");
  // The temporary beside the target is gone.
  EXPECT_EQ(folder_entries(tmp_ / "out"), std::vector<std::string>{"linked"});
}

TEST_F(PackspillProgram, BuildReplacesAnEmptyFolderAndAddsRepeatedNamesOnce) {
  write_mpq(archive("k7data.mpq"), {{"data\\a", to_bytes("a")}});
  write_installer_archive(tmp_ / "patch.exe",
                          {{"patch.lst", to_bytes("data\\a;w\nData\\A;w\ndata\\a;w\n")},
                           {"w", whole_file_entry(to_bytes("whole"))}});
  set_installer(tmp_ / "patch.exe");
  const fs::path built = tmp_ / "out" / "new.mpq";
  fs::create_directories(built);
  const RunResult r = run({"-p", built.string(), mpq_dir()});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, built.string() + ": 1 files\n");
  expect_archive_holds(built, {{"data\\a", to_bytes("whole")}});
  EXPECT_EQ(folder_entries(tmp_ / "out"), std::vector<std::string>{"new.mpq"});
}

TEST_F(PackspillProgram, BuildHoldsOneFileInMemoryAtATime) {
  // Eight 16 MiB files, listed twice each: collecting them all would take 128 MiB or more.
  constexpr std::size_t kSize = 16u << 20;
  std::vector<MpqEntry> files;
  std::string list;
  for (int i = 0; i < 8; ++i) {
    std::vector<std::uint8_t> bytes(kSize, static_cast<std::uint8_t>('a' + i));
    files.push_back({"data\\f" + std::to_string(i), std::move(bytes)});
    list += "data\\f" + std::to_string(i) + "\n";
  }
  write_mpq(archive("k7data.mpq"), files);
  files.clear();
  write_installer_archive(tmp_ / "patch.exe", {{"patch.lst", to_bytes(list + list)}});
  const fs::path built = tmp_ / "new.mpq";
  const std::vector<std::string> args = {"packspill", "-p", built.string(), mpq_dir()};
  const std::size_t bound = memory_bound_mib(96);
  const ChildRun run = run_in_child(
      [&] {
        const packspill::Outcome out = packspill::run(args, (tmp_ / "patch.exe").string(), 1);
        if (out.code != 0 || out.output != built.string() + ": 8 files\n")
          throw std::runtime_error(out.error);
      },
      bound);
  EXPECT_TRUE(run.ok);
  EXPECT_LE(run.growth_mib, bound);
}

}  // namespace
}  // namespace krv::test
