// Install records: labels, VirtualStore folders and ranking.
#include "common/install/records.hpp"

#include <gtest/gtest.h>

using krv::install::Environment;
using krv::install::Hive;
using krv::install::Install;

TEST(InstallRecords, HiveLabels) {
  EXPECT_EQ(krv::install::hive_label(Hive::current_user), "HKCU");
  EXPECT_EQ(krv::install::hive_label(Hive::local_machine), "HKLM");
  EXPECT_EQ(krv::install::hive_label(static_cast<Hive>(7)), "HKLM");
}

TEST(InstallRecords, VirtualStoreFolder) {
  Environment env;
  EXPECT_TRUE(krv::install::virtual_store_folder(env, "/opt/Korvan II").empty());
  env.local_app_data = "/home/me/local";
  EXPECT_EQ(krv::install::virtual_store_folder(env, "/opt/Program Files (x86)/Korvan II"),
            std::filesystem::path("/home/me/local/VirtualStore/opt/Program Files (x86)/Korvan II"));
  EXPECT_EQ(krv::install::virtual_store_folder(env, "games/k2"),
            std::filesystem::path("/home/me/local/VirtualStore/games/k2"));
}

TEST(InstallRecords, UsableAndRank) {
  struct Case {
    const char* name;
    int kind;
    bool expansion;
    int version_status;
    bool usable;
    int rank;
  };
  const Case kCases[] = {
      {"remaster 1.14d", 1, true, 0, false, 3},
      {"remaster unknown", 1, false, 3, false, 3},
      {"classic 1.14d", 0, true, 0, true, 0},
      {"classic other 1.14", 0, true, 1, true, 1},
      {"classic older", 0, true, 2, true, 1},
      {"classic no Game.exe", 0, true, 3, true, 1},
      {"no expansion 1.14d", 0, false, 0, false, 2},
      {"no expansion unknown", 0, false, 3, false, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Install install;
    install.kind = c.kind;
    install.has_expansion = c.expansion;
    install.version_status = c.version_status;
    EXPECT_EQ(krv::install::is_usable(install), c.usable);
    EXPECT_EQ(krv::install::is_usable_install(install), c.usable);
    EXPECT_EQ(krv::install::install_rank(install), c.rank);
  }
}
