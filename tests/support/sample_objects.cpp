// Sample object tables: the object groups and the objects rows that room population reads.
#include <string>
#include <vector>

#include "support/sample_install.hpp"
#include "support/tables.hpp"

namespace krv::test {

namespace {

const std::string kExcel = "data\\global\\excel\\";

void add_table(SampleFiles& files, const std::string& name, const std::vector<std::string>& header,
               const std::vector<std::vector<std::string>>& rows) {
  files.data.push_back({kExcel + name + ".txt", to_bytes(make_tsv(header, rows))});
}

}  // namespace

void add_sample_objects(SampleFiles& files) {
  std::vector<std::string> group_header = {"Name", "Offset"};
  for (const char* word : {"ID", "DENSITY", "PROB"}) {
    for (int m = 0; m < 8; ++m) group_header.push_back(word + std::to_string(m));
  }
  std::vector<std::string> group(group_header.size(), "0");
  group[0] = "Barrels";
  group[1] = "2";
  group[2] = "5";
  group[10] = "300";
  group[18] = "40";
  std::vector<std::string> first = group;
  first[0] = "Chests";
  first[1] = "0";
  add_table(files, "objgroup", group_header, {first, group});
  add_table(files, "objects", {"Name", "Id", "SubClass"},
            {{"Barrel", "5", "1"}, {"Shrine", "26", ""}, {"Well", "121", "258"}});
}

}  // namespace krv::test
