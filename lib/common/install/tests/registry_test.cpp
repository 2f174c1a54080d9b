// Registry sources, the Wine registry file reader and the product database reader.
#include "common/install/registry.hpp"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

#include "support/install_fixtures.hpp"
#include "support/peak_memory.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using krv::install::Hive;
using krv::install::WineRegistry;

namespace {

using Offer = std::pair<std::string, std::string>;  // path text, source

// A registry stand-in: values by (hive, key, name) and subkeys by (hive, key).
struct FakeRegistry {
  std::map<std::tuple<Hive, std::string, std::string>, std::string> values;
  std::map<std::pair<Hive, std::string>, std::vector<std::string>> subkeys;

  krv::install::ValueReader reader() const {
    return
        [this](Hive h, std::string_view key, std::string_view name) -> std::optional<std::string> {
          auto it = values.find({h, std::string(key), std::string(name)});
          if (it == values.end()) return std::nullopt;
          return it->second;
        };
  }
  krv::install::SubkeyLister lister() const {
    return [this](Hive h, std::string_view key) {
      auto it = subkeys.find({h, std::string(key)});
      return it == subkeys.end() ? std::vector<std::string>{} : it->second;
    };
  }
};

std::vector<Offer> run_search(const krv::install::ValueReader& read,
                              const krv::install::SubkeyLister& list) {
  std::vector<Offer> offers;
  krv::install::search_registry(
      read, list,
      [](std::string_view text) -> std::optional<fs::path> { return fs::path(std::string(text)); },
      "P: ",
      [&](const fs::path& p, std::string source) {
        offers.emplace_back(p.string(), std::move(source));
      });
  return offers;
}

const std::string kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string kGame = "Software\\Quellmark Entertainment\\Korvan II";

}  // namespace

TEST(RegistryText, TrimAndExeFolder) {
  struct Case {
    std::string in, trimmed, exe_folder;
  };
  const Case kCases[] = {
      {"\" C:\\Games\\Korvan II\\\" ", "C:\\Games\\Korvan II", " C:\\Games\\Korvan II"},
      {"C:\\Games\\Korvan II\\Game.exe,0", "C:\\Games\\Korvan II\\Game.exe,0",
       "C:\\Games\\Korvan II"},
      {"\"C:\\Games\\Korvan II\\Game.exe\" -uninstall",
       "C:\\Games\\Korvan II\\Game.exe\" -uninstall", "C:\\Games\\Korvan II"},
      {"C:/Games/K2/UNINST.EXE /S", "C:/Games/K2/UNINST.EXE /S", "C:/Games/K2"},
      {"\"C:\\No\\Close", "C:\\No\\Close", "C:\\No"},
      {"\" \"", "", ""},
      {"Game.exe", "Game.exe", ""},
      {"\"\"", "", ""},
      {"", "", ""},
      {"a\\", "a", "a"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(krv::install::trim_install_path(c.in), c.trimmed);
    EXPECT_EQ(krv::install::exe_folder_of(c.in), c.exe_folder);
  }
  EXPECT_EQ(krv::install::wow6432_key(kGame),
            "Software\\Wow6432Node\\Quellmark Entertainment\\Korvan II");
  EXPECT_EQ(krv::install::wow6432_key("Soft"), "Software\\Wow6432Node\\");
}

TEST(RegistryText, QuotedAndUnescaped) {
  auto q = krv::install::reg_quoted("\"a\\\"b\"=rest");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->first, "a\\\"b");
  EXPECT_EQ(q->second, "=rest");
  EXPECT_FALSE(krv::install::reg_quoted("no quote"));
  EXPECT_FALSE(krv::install::reg_quoted("\"never closed\\\""));
  EXPECT_FALSE(krv::install::reg_quoted(""));

  struct Case {
    std::string in, out;
  };
  const Case kCases[] = {
      {"C:\\\\Games\\\\K2", "C:\\Games\\K2"},
      {"say \\\"hi\\\"", "say \"hi\""},
      {"\\n\\r\\t\\q", "\n\r\tq"},
      {"a\\0b", std::string("a\0b", 3)},
      {"\\x00e9", "\xC3\xA9"},
      {"\\xe9!", "\xC3\xA9!"},
      {"\\xd83d\\xde00", "\xF0\x9F\x98\x80"},
      {"\\xd83dx", "\xED\xA0\xBDx"},
      {"\\xd83d", "\xED\xA0\xBD"},
      {"\\xd83d\\xd83d\\xde00", "\xED\xA0\xBD\xF0\x9F\x98\x80"},
      {"\\xde00", "\xED\xB8\x80"},
      {"\\x41234",
       "\xE4\x84\xA3"
       "4"},
      {"\\xz", std::string("\0z", 2)},
      {"end\\", "end\\"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(krv::install::unescape_reg_string(c.in), c.out);
  }
}

TEST(RegistryFile, ValuesAndSubkeys) {
  const std::string text =
      "WINE REGISTRY Version 2\r\n"
      "[Software\\\\Quellmark Entertainment\\\\Korvan II] 1700000000\r\n"
      "#time=1d9\r\n"
      "@=\"default\"\r\n"
      "\"Number\"=dword:00000001\r\n"
      "\"InstallPath\"=str(2):\"C:\\\\Games\\\\Korvan II\"\r\n"
      "\"InstallPath\"=\"second, never read\"\r\n"
      "\"Short\"=str(2)\r\n"
      "\"Raw\"=hex:01,02\r\n"
      "\"Spaced\" = \"x\"\r\n"
      "\"Tail\"=\"ok\"junk\r\n"
      "\r\n"
      "[SOFTWARE\\\\MICROSOFT\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\K2] 1\n"
      "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Other\\\\Deep] 1\n"
      "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\k2\\\\Sub] 1\n"
      "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall] 1\n"
      "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\UninstallX\\\\Nope] 1\n"
      "[broken key line\n"
      "\"InstallPath\"=\"under an empty key\"\n";
  const std::string key = kGame;
  EXPECT_EQ(krv::install::reg_file_value(text, key, "installpath"), "C:\\Games\\Korvan II");
  EXPECT_EQ(krv::install::reg_file_value(text, "software\\quellmark entertainment\\korvan ii",
                                         "InstallPath"),
            "C:\\Games\\Korvan II");
  for (const char* absent : {"Number", "Short", "Raw", "Spaced", "Missing", ""}) {
    SCOPED_TRACE(absent);
    EXPECT_FALSE(krv::install::reg_file_value(text, key, absent));
  }
  EXPECT_EQ(krv::install::reg_file_value(text, key, "Tail"), "ok");
  EXPECT_EQ(krv::install::reg_file_value(text, "", "InstallPath"), "under an empty key");
  EXPECT_FALSE(krv::install::reg_file_value("", key, "InstallPath"));
  EXPECT_EQ(krv::install::reg_file_subkeys(text, kUninstall),
            (std::vector<std::string>{"K2", "Other"}));
  EXPECT_TRUE(krv::install::reg_file_subkeys(text, kGame).empty());
}

TEST(RegistryFile, KeysCompareInDecodedForm) {
  // Escaped key lines, keys that are a prefix of the asked one or go on past it.
  const std::string text =
      "[Software\\\\Caf\\x00e9] 1\n\"V\\x41\"=\"cafe\"\n"
      "[Software\\\\Caf\\x00e9\\\\Sub\\x31] 1\n"
      "[Software\\\\Quellmark Entertainment\\\\Korvan] 1\n\"InstallPath\"=\"short\"\n"
      "[Software\\\\Quellmark Entertainment\\\\Korvan II2] 1\n\"InstallPath\"=\"long\"\n"
      "[Software\\\\Quellmark Entertainment\\\\Korvan I\\x49] 1\n\"InstallPath\"=\"escaped\"\n";
  EXPECT_EQ(krv::install::reg_file_value(text, "SOFTWARE\\Caf\xC3\xA9", "va"), "cafe");
  EXPECT_EQ(krv::install::reg_file_value(text, kGame, "InstallPath"), "escaped");
  EXPECT_EQ(krv::install::reg_file_subkeys(text, "Software\\Caf\xC3\xA9"),
            std::vector<std::string>{"Sub1"});
  EXPECT_EQ(krv::install::reg_file_subkeys(text, "Software\\Quellmark Entertainment"),
            (std::vector<std::string>{"Korvan", "Korvan II2", "Korvan II"}));
}

TEST(WineRegistry, SystemHiveLooksAtWow6432NodeFirst) {
  const std::string system = krv::test::reg_file_text({
      {kGame, {{"InstallPath", "C:\\Native"}, {"Only", "native only"}}},
      {"Software\\Wow6432Node\\Quellmark Entertainment\\Korvan II", {{"InstallPath", "C:\\Wow"}}},
      {"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\B", {}},
      {kUninstall + "\\A", {}},
      {kUninstall + "\\b", {}},
  });
  const std::string user = krv::test::reg_file_text({{kGame, {{"InstallPath", "C:\\User"}}}});
  const WineRegistry registry(user, system);
  EXPECT_EQ(registry.read_value(Hive::local_machine, kGame, "InstallPath"), "C:\\Wow");
  EXPECT_EQ(registry.read_value(static_cast<Hive>(5), kGame, "InstallPath"), "C:\\Wow");
  EXPECT_EQ(registry.read_value(Hive::local_machine, kGame, "Only"), "native only");
  EXPECT_EQ(registry.read_value(Hive::current_user, kGame, "InstallPath"), "C:\\User");
  EXPECT_FALSE(registry.read_value(Hive::current_user, kGame, "Only"));
  EXPECT_EQ(registry.list_subkeys(Hive::local_machine, kUninstall),
            (std::vector<std::string>{"B", "A"}));
  EXPECT_TRUE(registry.list_subkeys(Hive::current_user, kUninstall).empty());
}

TEST(WineRegistry, ThousandsOfUninstallEntriesReadTheFileOnce) {
  // 10,000 matching entries, each asked up to four questions: answered from one pass.
  constexpr int kEntries = 10000;
  std::vector<krv::test::RegKey> keys;
  for (int i = 0; i < kEntries; ++i) {
    keys.push_back(
        {kUninstall + "\\K" + std::to_string(i),
         {{"DisplayName", "Korvan II " + std::to_string(i)}, {"DisplayIcon", "C:\\G\\k.exe"}}});
  }
  const std::string user = krv::test::reg_file_text(keys);
  const std::size_t bound = krv::test::memory_bound_mib(64);
  const krv::test::ChildRun run = krv::test::run_in_child(
      [&] {
        const WineRegistry registry(user, "");
        int offers = 0;
        krv::install::search_registry(
            [&](Hive h, std::string_view key, std::string_view name) {
              return registry.read_value(h, key, name);
            },
            [&](Hive h, std::string_view key) { return registry.list_subkeys(h, key); },
            [](std::string_view text) { return std::optional<fs::path>(std::string(text)); }, "",
            [&](const fs::path&, std::string) { ++offers; });
        if (offers != kEntries) throw std::runtime_error("offers " + std::to_string(offers));
      },
      bound);
  EXPECT_TRUE(run.ok);
  EXPECT_LE(run.growth_mib, bound);
}

TEST(SearchRegistry, GameKeyThenUninstallEntries) {
  FakeRegistry reg;
  reg.values[{Hive::current_user, kGame, "InstallPath"}] = "\"C:\\User\\K2\\\"";
  reg.values[{Hive::local_machine, kGame, "InstallPath"}] = "C:\\Machine\\K2";
  reg.subkeys[{Hive::local_machine, kUninstall}] = {"loc",  "quotes", "icon", "cmd",
                                                    "case", "short",  "none"};
  reg.subkeys[{Hive::current_user, kUninstall}] = {"user"};
  auto entry = [&](Hive h, const std::string& sub, const std::string& name,
                   const std::string& value) {
    reg.values[{h, kUninstall + "\\" + sub, name}] = value;
  };
  entry(Hive::local_machine, "loc", "DisplayName", "Korvan II - Ashmire");
  entry(Hive::local_machine, "loc", "InstallLocation", "D:\\Loc\\");
  entry(Hive::local_machine, "loc", "DisplayIcon", "D:\\Never\\Game.exe");
  entry(Hive::local_machine, "quotes", "DisplayName", "Korvan II");
  entry(Hive::local_machine, "quotes", "InstallLocation", "\" \"");
  entry(Hive::local_machine, "quotes", "DisplayIcon", "D:\\Icon\\Game.exe,0");
  entry(Hive::local_machine, "icon", "DisplayName", "Korvan IIx");
  entry(Hive::local_machine, "icon", "DisplayIcon", "Game.exe");  // no folder: offers nothing
  entry(Hive::local_machine, "icon", "UninstallString", "D:\\Never\\uninst.exe");
  entry(Hive::local_machine, "cmd", "DisplayName", "Korvan II");
  entry(Hive::local_machine, "cmd", "UninstallString", "\"D:\\Cmd\\unins000.exe\" /x");
  entry(Hive::local_machine, "case", "DisplayName", "KORVAN II");
  entry(Hive::local_machine, "case", "InstallLocation", "D:\\Case");
  entry(Hive::local_machine, "short", "DisplayName", "Korvan");
  entry(Hive::local_machine, "short", "InstallLocation", "D:\\Short");
  entry(Hive::local_machine, "none", "InstallLocation", "D:\\NoName");
  entry(Hive::current_user, "user", "DisplayName", "Korvan II");
  entry(Hive::current_user, "user", "InstallLocation", "E:\\User");

  const std::vector<Offer> want = {
      {"C:\\User\\K2", "P: registry HKCU"}, {"C:\\Machine\\K2", "P: registry HKLM"},
      {"D:\\Loc", "P: uninstall HKLM"},     {"D:\\Icon", "P: uninstall HKLM"},
      {"D:\\Cmd", "P: uninstall HKLM"},     {"E:\\User", "P: uninstall HKCU"},
  };
  EXPECT_EQ(run_search(reg.reader(), reg.lister()), want);
  // Without a subkey lister only the game's key is read; without a value reader nothing.
  EXPECT_EQ(run_search(reg.reader(), {}), std::vector<Offer>(want.begin(), want.begin() + 2));
  EXPECT_TRUE(run_search({}, reg.lister()).empty());
}

TEST(SearchRegistry, ResolverThatFailsAddsNothing) {
  FakeRegistry reg;
  reg.values[{Hive::local_machine, kGame, "InstallPath"}] = "C:\\K2";
  int added = 0;
  krv::install::search_registry(
      reg.reader(), reg.lister(),
      [](std::string_view) -> std::optional<fs::path> { return std::nullopt; }, "",
      [&](const fs::path&, std::string) { ++added; });
  EXPECT_EQ(added, 0);
}

TEST(ProductDb, EntriesFieldsAndTruncation) {
  const std::string two =
      krv::test::product_db_bytes({{"k2", "C:\\Games\\K2"}, {"k2u", "C:\\Games\\K2U"}});
  auto entries = krv::install::parse_product_db(two);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].product_code, "k2");
  EXPECT_EQ(entries[0].install_path, "C:\\Games\\K2");
  EXPECT_EQ(entries[1].install_path, "C:\\Games\\K2U");

  // A second entry cut off anywhere still leaves the first.
  const std::size_t first_size = krv::test::product_db_bytes({{"k2", "C:\\Games\\K2"}}).size();
  for (std::size_t cut = first_size; cut < two.size(); ++cut) {
    SCOPED_TRACE(cut);
    auto got = krv::install::parse_product_db(two.substr(0, cut));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].product_code, "k2");
  }

  // Unread fields of every wire type are skipped; later code and path fields win; an entry
  // without a path is left out.
  std::string db;
  db += std::string("\x08\x96\x01", 3);                 // field 1, varint
  db += std::string("\x11", 1) + std::string(8, '\7');  // field 2, 8 bytes
  db += std::string("\x1d", 1) + std::string(4, '\7');  // field 3, 4 bytes
  db += krv::test::product_db_bytes({{"nopath", ""}});
  std::string entry =
      "\x12\x01"
      "a"
      "\x12\x01"
      "b"
      "\x1a\x03\x0a\x01X"
      "\x1a\x05\x10\x01\x0a\x01Y"
      "\x1a\x02\x10\x01";
  db += "\x0a" + std::string(1, static_cast<char>(entry.size())) + entry;
  auto mixed = krv::install::parse_product_db(db);
  ASSERT_EQ(mixed.size(), 1u);
  EXPECT_EQ(mixed[0].product_code, "b");
  EXPECT_EQ(mixed[0].install_path, "Y");

  // What stops the reading: a group wire type, an 11-byte varint, a length past the end.
  const std::string good = krv::test::product_db_bytes({{"k2", "P"}});
  for (const std::string& tail :
       {std::string("\x0b"), std::string(10, '\xff') + "\x01",
        std::string("\x0a\xff\xff\xff\xff\x0f"), std::string("\x0a\x80")}) {
    auto got = krv::install::parse_product_db(good + tail + good);
    EXPECT_EQ(got.size(), 1u);
  }
  EXPECT_TRUE(krv::install::parse_product_db("").empty());
}

TEST(ProductDb, ReadOffersEveryProductAndHonoursTheCap) {
  krv::test::TempDir tmp;
  const fs::path db = krv::test::write_file(
      tmp / "product.db",
      krv::test::product_db_bytes({{"k2", "\"C:\\Games\\K2\\\""}, {"other", "D:\\X"}}));
  std::vector<Offer> offers;
  auto resolve = [](std::string_view t) -> std::optional<fs::path> {
    return fs::path(std::string(t));
  };
  auto add = [&](const fs::path& p, std::string s) {
    offers.emplace_back(p.string(), std::move(s));
  };
  krv::install::read_product_db(db, resolve, "L: ", add);
  EXPECT_EQ(offers, (std::vector<Offer>{{"C:\\Games\\K2", "L: product.db k2"},
                                        {"D:\\X", "L: product.db other"}}));

  offers.clear();
  krv::install::read_product_db(tmp / "missing.db", resolve, "", add);
  std::string big = krv::test::product_db_bytes({{"k2", "C:\\K2"}});
  big.resize(krv::install::kProductDbLimit + 1, '\0');
  krv::install::read_product_db(krv::test::write_file(tmp / "big.db", big), resolve, "", add);
  EXPECT_TRUE(offers.empty());
}
