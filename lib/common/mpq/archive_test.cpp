// Archive: name normalisation, plain reads and their errors, ownership of the handle.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>

#include <StormLib.h>

#include "common/mpq/archive.hpp"
#include "common/mpq/crypt.hpp"
#include "common/platform/error.hpp"
#include "common/platform/regular_file.hpp"
#include "support/install_fixtures.hpp"
#include "support/mpq_writer.hpp"
#include "support/temp_dir.hpp"
#include "support/wav_writer.hpp"

namespace krv::mpq {
namespace {

using test::to_bytes;

std::string message_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(NormalizeName, LowersAsciiAndTurnsSlashes) {
  EXPECT_EQ(normalize_name("Data/Global/Excel/Levels.TXT"), "data\\global\\excel\\levels.txt");
  EXPECT_EQ(normalize_name("data\\local\\use"), "data\\local\\use");
  EXPECT_EQ(normalize_name("\xC4Z/"), "\xC4z\\");  // bytes above 127 are kept
  EXPECT_EQ(normalize_name(""), "");
}

TEST(Archive, ReadsStoredAndCompressedFiles) {
  test::TempDir dir;
  const Bytes big(100000, 'x');
  const auto path = test::mpq_with(dir / "a.mpq", {{"data\\packed.txt", big, true},
                                                   {"data\\stored.txt", to_bytes("stored"), false},
                                                   {"data\\empty.txt", {}, true}});
  const Archive archive(path);
  EXPECT_FALSE(archive.is_installer());
  EXPECT_EQ(archive.read_file("data\\packed.txt"), big);
  EXPECT_EQ(archive.read("data\\stored.txt"), to_bytes("stored"));
  // Plain lookups use StormLib's own name matching.
  EXPECT_EQ(archive.read("DATA\\STORED.TXT"), to_bytes("stored"));
  EXPECT_EQ(archive.read("data\\empty.txt"), Bytes{});
  EXPECT_EQ(archive.read("data\\absent.txt"), std::nullopt);
  EXPECT_EQ(archive.read_or_throw("data\\stored.txt"), to_bytes("stored"));
  EXPECT_EQ(message_of([&] { archive.read_or_throw("data\\absent.txt"); }),
            "MPQ file not found: data\\absent.txt");
}

TEST(Archive, OpenFailuresNameThePath) {
  test::TempDir dir;
  const auto missing = dir / "missing.mpq";
  const auto junk = test::write_file(dir / "junk.mpq", std::string(4096, 'j'));
  EXPECT_EQ(message_of([&] { Archive a(missing); }), "MPQ open failed: " + missing.string());
  EXPECT_EQ(message_of([&] { Archive a(junk); }), "MPQ open failed: " + junk.string());
}

TEST(Archive, FailedOpensAndNewArchivesLeaveOpenArchivesReadable) {
  test::TempDir dir;
  const auto path = test::mpq_with(dir / "a.mpq", {{"x", to_bytes("first")}});
  const Archive archive(path);
  const auto junk = test::write_file(dir / "junk.mpq", std::string(4096, 'j'));
  for (int round = 0; round < 3; ++round) {
    EXPECT_THROW(Archive(dir / "missing.mpq"), Error);
    EXPECT_THROW(Archive{junk}, Error);
    test::mpq_with(dir / "b.mpq", {{"x", to_bytes("second")}});
    const Archive other(dir / "b.mpq");
    EXPECT_EQ(other.read("x"), to_bytes("second"));
    EXPECT_EQ(archive.read("x"), to_bytes("first"));
  }
}

TEST(Archive, DamagedEntryThrowsOnRead) {
  test::TempDir dir;
  const auto path = test::mpq_with(
      dir / "a.mpq", {{"data\\bad.txt", Bytes(20000, 'b')}, {"data\\good.txt", to_bytes("fine")}});
  test::damage_mpq_entry(path, "data\\bad.txt");
  const Archive archive(path);
  EXPECT_EQ(message_of([&] { archive.read_file("data\\bad.txt"); }),
            "MPQ read failed: data\\bad.txt");
  EXPECT_EQ(archive.read("data\\good.txt"), to_bytes("fine"));
}

TEST(Archive, MoveTakesTheHandleAndEntries) {
  test::TempDir dir;
  const auto path = test::mpq_with(dir / "a.mpq", {{"x", to_bytes("1")}});
  Archive a(path);
  a.entries()["k"] = "t";
  void* handle = a.handle();
  Archive b(std::move(a));
  EXPECT_EQ(b.handle(), handle);
  EXPECT_EQ(a.handle(), nullptr);  // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(a.entries().empty());
  EXPECT_TRUE(b.is_installer());
  Archive c;
  c = std::move(b);
  EXPECT_EQ(c.handle(), handle);
  EXPECT_EQ(b.handle(), nullptr);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(message_of([&] { b.read_file("x"); }), "MPQ open failed: x");
}

// Text that compresses, over several 4 KiB sectors.
Bytes sector_text() {
  Bytes bytes;
  for (int i = 0; bytes.size() < 20000; ++i) {
    const std::string line = "row " + std::to_string(i * 7919 % 1000) + "\tcell\n";
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  return bytes;
}

const std::vector<test::MpqEntry> kSoundEntries = {
    {"data\\plain.txt", sector_text(), true},
    {"data\\secret.txt", sector_text(), true, MPQ_FILE_ENCRYPTED},
    {"data\\fixed.txt", sector_text(), true, MPQ_FILE_ENCRYPTED | MPQ_FILE_FIX_KEY},
    {"data\\unit.txt", sector_text(), true, MPQ_FILE_SINGLE_UNIT},
    {"data\\stored.txt", to_bytes("stored"), false},
    {"data\\bzip.txt", sector_text(), true, 0, MPQ_COMPRESSION_BZIP2},
    {"data\\bzip_secret.txt", sector_text(), true, MPQ_FILE_ENCRYPTED, MPQ_COMPRESSION_BZIP2},
    {"data\\bzip_unit.txt", sector_text(), true, MPQ_FILE_SINGLE_UNIT, MPQ_COMPRESSION_BZIP2},
};

TEST(ArchiveCheck, SoundArchivesReadInFull) {
  test::TempDir dir;
  const auto path = test::mpq_with(dir / "a.mpq", kSoundEntries);
  const Archive archive(path);
  for (const test::MpqEntry& e : kSoundEntries) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(archive.read_file(e.name), e.bytes);
  }
  // Names StormLib would take as block numbers are looked up as names.
  EXPECT_EQ(archive.read_file("File00000000.xxx"), std::nullopt);
}

TEST(ArchiveCheck, DamagedHeadersAreRefusedOnOpen) {
  using test::MpqHeaderField;
  struct Case {
    const char* name;
    MpqHeaderField field;
    std::uint32_t value;
  };
  // Each of these once crashed, hung or exhausted memory inside StormLib.
  const Case kCases[] = {
      {"sector size wraps to 0", MpqHeaderField::kSectorShift, 23},
      {"huge sectors", MpqHeaderField::kSectorShift, 16},
      {"block table count past the file", MpqHeaderField::kBlockTableSize, 0x07000000},
      {"block table past the file", MpqHeaderField::kBlockTablePos, 0x7FFFFFF0},
      {"hash table past the file", MpqHeaderField::kHashTablePos, 0x00FFFFF0},
      {"hash table size not a power of two", MpqHeaderField::kHashTableSize, 3},
      {"empty hash table", MpqHeaderField::kHashTableSize, 0},
      {"later format", MpqHeaderField::kFormatVersion, 3},
      {"header size", MpqHeaderField::kHeaderSize, 44},
      {"tables inside the header", MpqHeaderField::kBlockTablePos, 16},
  };
  test::TempDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto path = test::mpq_with(dir / "a.mpq", kSoundEntries);
    test::patch_mpq_header(path, c.field, c.value);
    EXPECT_EQ(message_of([&] { Archive a(path); }), "MPQ open failed: " + path.string());
  }
}

TEST(ArchiveCheck, DamagedEntriesAreRefusedOnRead) {
  using test::MpqBlockField;
  struct Case {
    const char* name;
    const char* entry;
    std::function<void(const std::filesystem::path&, const std::string&)> patch;
  };
  const auto block = [](MpqBlockField field, std::uint32_t value) {
    return [=](const std::filesystem::path& p, const std::string& n) {
      test::patch_mpq_block(p, n, field, value);
    };
  };
  const auto flags = [](std::uint32_t add) {
    return [=](const std::filesystem::path& p, const std::string& n) {
      test::patch_mpq_block(p, n, MpqBlockField::kFlags, test::mpq_entry_place(p, n).flags | add);
    };
  };
  const auto sector_offset = [](std::uint32_t index, std::uint32_t value) {
    return [=](const std::filesystem::path& p, const std::string& n) {
      test::patch_mpq_sector_offset(p, n, index, value);
    };
  };
  const auto method = [](std::uint32_t sector, std::uint8_t value) {
    return [=](const std::filesystem::path& p, const std::string& n) {
      test::patch_mpq_sector_method(p, n, sector, value);
    };
  };
  // The last sector's end moved back by `by` bytes, or to just after its method byte.
  const auto cut_last_sector = [](std::uint32_t by, bool keep_method_only = false) {
    return [=](const std::filesystem::path& p, const std::string& n) {
      test::patch_mpq_sector_table(p, n, [&](std::vector<std::uint32_t>& w) {
        const std::size_t last = w.size() - 1;
        w[last] = keep_method_only ? w[last - 1] + 1 : w[last] - by;
      });
    };
  };
  const auto unit_field = [](MpqBlockField field, std::int32_t change) {
    return [=](const std::filesystem::path& p, const std::string& n) {
      const test::MpqEntryPlace place = test::mpq_entry_place(p, n);
      const std::uint32_t was = field == MpqBlockField::kSize ? place.size : place.stored_size;
      test::patch_mpq_block(p, n, field, was + static_cast<std::uint32_t>(change));
    };
  };
  const char* plain = "data\\plain.txt";
  const char* secret = "data\\secret.txt";
  const Case kCases[] = {
      {"patch-file flag", plain, flags(MPQ_FILE_PATCH_FILE)},
      {"deletion marker", plain, flags(MPQ_FILE_DELETE_MARKER)},
      {"single unit with sector checksums", "data\\unit.txt", flags(MPQ_FILE_SECTOR_CRC)},
      {"implode and compress", plain, flags(MPQ_FILE_IMPLODE)},
      {"unknown flag", plain, flags(0x00000001)},
      {"stored size past the archive", plain, block(MpqBlockField::kStoredSize, 0x00800000)},
      {"offset past the archive", plain, block(MpqBlockField::kOffset, 0x7FFF0000)},
      {"claimed size of 1 GiB", plain, block(MpqBlockField::kSize, 1u << 30)},
      {"claimed size past 1 GiB", "data\\stored.txt", block(MpqBlockField::kSize, (1u << 30) + 1)},
      {"stored file larger than stored", "data\\stored.txt", block(MpqBlockField::kSize, 7)},
      {"single unit claiming too much", "data\\unit.txt", block(MpqBlockField::kSize, 0x3FFFFFFF)},
      {"first sector offset", plain, sector_offset(0, 0x30)},
      {"offsets not ascending", plain, sector_offset(2, 0x20)},
      {"sector past the stored size", plain, sector_offset(5, 0x00100000)},
      {"encrypted sector table", secret, sector_offset(1, 0xFFFFFF00)},
      {"unsupported method combination", plain, method(1, 0x03)},
      {"sparse and LZMA methods", plain, method(0, 0x12)},
      // StormLib's bzip2 decoding waits for the end of the stream for ever.
      {"bzip2 sector cut short", "data\\bzip.txt", cut_last_sector(8)},
      {"bzip2 sector holding only its method byte", "data\\bzip.txt", cut_last_sector(0, true)},
      {"encrypted bzip2 sector cut short", "data\\bzip_secret.txt", cut_last_sector(8)},
      {"bzip2 unit cut short", "data\\bzip_unit.txt", unit_field(MpqBlockField::kStoredSize, -8)},
      {"bzip2 unit longer than its size", "data\\bzip_unit.txt",
       unit_field(MpqBlockField::kSize, -100)},
      {"hash entry with high block bits", plain,
       [](const std::filesystem::path& p, const std::string& n) {
         test::patch_mpq_hash_block(p, n, 0x10000000 | test::mpq_entry_place(p, n).block_index);
       }},
  };
  test::TempDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto path = test::mpq_with(dir / "a.mpq", kSoundEntries);
    c.patch(path, c.entry);
    const Archive archive(path);
    EXPECT_EQ(message_of([&] { archive.read_file(c.entry); }),
              std::string("MPQ read failed: ") + c.entry);
    // The rest of the archive stays readable.
    EXPECT_EQ(archive.read_file("data\\fixed.txt"), sector_text());
  }
}

// Sounds as the game stores them: ADPCM after Huffman or PKWARE, plain or encrypted.
constexpr std::uint32_t kHuffman = MPQ_COMPRESSION_HUFFMANN;
constexpr std::uint32_t kStereo = MPQ_COMPRESSION_HUFFMANN | MPQ_COMPRESSION_ADPCM_STEREO;
constexpr std::uint32_t kMono = MPQ_COMPRESSION_HUFFMANN | MPQ_COMPRESSION_ADPCM_MONO;
constexpr std::uint32_t kPkwareMono = MPQ_COMPRESSION_PKWARE | MPQ_COMPRESSION_ADPCM_MONO;

const std::vector<test::MpqEntry> kSoundFiles = {
    {"data\\sfx\\stereo.wav", test::wav_tone(2, 22050, 9000), true, 0, kStereo},
    {"data\\sfx\\mono.wav", test::wav_tone(1, 22050, 15000), true, 0, kMono},
    {"data\\sfx\\pkware.wav", test::wav_tone(1, 11025, 9000), true, 0, kPkwareMono},
    {"data\\sfx\\huffman.txt", sector_text(), true, 0, kHuffman},
    {"data\\sfx\\secret.wav", test::wav_tone(2, 22050, 9000), true, MPQ_FILE_ENCRYPTED, kStereo},
    {"data\\plain.txt", sector_text(), true},
};

TEST(ArchiveCheck, HuffmanAndAdpcmUnitsReadAsStormLibDecodesThem) {
  test::TempDir dir;
  const auto path = test::mpq_with(dir / "a.mpq", kSoundFiles);
  const Archive archive(path);
  for (const test::MpqEntry& e : kSoundFiles) {
    SCOPED_TRACE(e.name);
    if ((e.extra_flags & MPQ_FILE_ENCRYPTED) == 0) {
      // The fixture holds the methods it names.
      const Bytes methods = test::mpq_unit_methods(path, e.name);
      EXPECT_NE(std::find(methods.begin(), methods.end(), e.compression), methods.end());
    }
    const std::optional<Bytes> bytes = archive.read_file(e.name);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, test::stormlib_read(path, e.name));
    if (e.compression == kHuffman || e.compression == MPQ_COMPRESSION_ZLIB) {
      EXPECT_EQ(*bytes, e.bytes);
    }
  }
}

// Tables that reach no file make no archive to open, judged from the tables alone; an archive
// that counts no block entry is empty, not damaged.
TEST(ArchiveCheck, TablesThatReachNoFileAreSaid) {
  using test::MpqBlockField;
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> change;
    ArchiveVerdict verdict;
  };
  const auto each_entry = [](MpqBlockField field, std::uint32_t value) {
    return [field, value](const std::filesystem::path& path) {
      for (const test::MpqEntry& e : kSoundEntries)
        test::patch_mpq_block(path, e.name, field, value);
      test::patch_mpq_block(path, "(listfile)", field, value);
    };
  };
  // clang-format off
  const Case kCases[] = {
      {"sound", [](const std::filesystem::path&) {}, ArchiveVerdict::kSound},
      {"tables zeroed", [](const std::filesystem::path& p) { test::overwrite_mpq_tables(p, test::TableFill::kZeros); },
       ArchiveVerdict::kReachesNoFile},
      {"tables garbage",
       [](const std::filesystem::path& p) { test::overwrite_mpq_tables(p, test::TableFill::kGarbage); },
       ArchiveVerdict::kReachesNoFile},
      {"no entry exists", each_entry(MpqBlockField::kFlags, 0), ArchiveVerdict::kReachesNoFile},
      {"every entry past the end", each_entry(MpqBlockField::kOffset, 0x7FFFFF00), ArchiveVerdict::kReachesNoFile},
      {"hash table past the end",
       [](const std::filesystem::path& p) { test::patch_mpq_header(p, test::MpqHeaderField::kHashTablePos, 0x00FFFFF0); },
       ArchiveVerdict::kNoArchive},
  };
  // clang-format on
  test::TempDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto path = test::mpq_with(dir / "a.mpq", kSoundEntries);
    c.change(path);
    const std::optional<RegularFile> file = RegularFile::open(path);
    ASSERT_TRUE(file.has_value());
    const TableLook look = look_at_tables(*file);
    EXPECT_EQ(look.verdict, c.verdict);
    EXPECT_EQ(opens_as_archive(path), c.verdict == ArchiveVerdict::kSound);
    if (c.verdict != ArchiveVerdict::kNoArchive) {
      EXPECT_GT(look.block_count, 0u);
    }
  }
  const auto empty = test::write_file(dir / "empty.mpq", test::mpq_stub_bytes());
  const std::optional<RegularFile> file = RegularFile::open(empty);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(look_at_tables(*file).verdict, ArchiveVerdict::kSound);
  EXPECT_EQ(look_at_tables(*file).block_count, 0u);
  const auto none = test::mpq_with(dir / "none.mpq", {});
  EXPECT_TRUE(opens_as_archive(none));
}

// The one file the tables reach may lie anywhere: past the first pieces of the hash table, at the
// highest block index, behind entries that do not exist.
TEST(ArchiveCheck, AFileReachedLateInTheTablesIsFound) {
  std::vector<test::MpqEntry> entries;
  for (int i = 0; i < 600; ++i) {
    entries.push_back(
        {"data\\f" + std::to_string(i) + ".txt", to_bytes("file " + std::to_string(i)), false});
  }
  test::TempDir dir;
  const auto path = test::mpq_with(dir / "a.mpq", entries);
  // A file whose hash entry lies in the table's second half, and a late block entry.
  HANDLE handle = nullptr;
  ASSERT_TRUE(SFileOpenArchive(path.c_str(), 0, MPQ_OPEN_READ_ONLY, &handle));
  DWORD slots = 0;
  SFileGetFileInfo(handle, SFileMpqHashTableSize, &slots, sizeof(slots), nullptr);
  SFileCloseArchive(handle);
  ASSERT_GE(slots, 1024u);
  std::string kept;
  for (int i = 599; kept.empty() && i >= 500; --i) {
    const std::string name = "data\\f" + std::to_string(i) + ".txt";
    if ((hash_name(name, HashType::kTableOffset) & (slots - 1)) >= slots / 2) kept = name;
  }
  ASSERT_FALSE(kept.empty());
  test::keep_only_mpq_entry(path, kept);
  EXPECT_TRUE(opens_as_archive(path));
  EXPECT_EQ(Archive(path).read_file(kept), to_bytes("file " + kept.substr(6, kept.size() - 10)));
  test::patch_mpq_block(path, kept, test::MpqBlockField::kFlags, 0);
  EXPECT_FALSE(opens_as_archive(path));
}

TEST(ArchiveCheck, OnlyRegularFilesAreOpened) {
  test::TempDir dir;
  const auto fifo = dir / "k7data.mpq";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO would block an ordinary open for ever.
  EXPECT_EQ(message_of([&] { Archive a(fifo); }), "MPQ open failed: " + fifo.string());
  std::filesystem::create_directory(dir / "folder.mpq");
  EXPECT_EQ(message_of([&] { Archive a(dir / "folder.mpq"); }),
            "MPQ open failed: " + (dir / "folder.mpq").string());
}

TEST(ArchiveCheck, ArchiveBehindAProgramIsFoundOnA512ByteBoundary) {
  test::TempDir dir;
  const auto inner = test::mpq_with(dir / "inner.mpq", kSoundEntries);
  std::string bytes(1024, 'p');
  bytes += test::read_file(inner);
  const auto program = test::write_file(dir / "setup.exe", bytes);
  const Archive archive(program);
  EXPECT_EQ(archive.read_file("data\\secret.txt"), sector_text());
  // A user-data header in front is not what the game's archives carry.
  std::string with_user_data = "MPQ\x1B" + std::string(1020, 'u') + test::read_file(inner);
  const auto odd = test::write_file(dir / "odd.exe", with_user_data);
  EXPECT_EQ(message_of([&] { Archive a(odd); }), "MPQ open failed: " + odd.string());
}

}  // namespace
}  // namespace krv::mpq
