// Text table builders.
#include "support/tables.hpp"

namespace krv::test {

std::string make_tsv(const std::vector<std::string>& header,
                     const std::vector<std::vector<std::string>>& rows) {
  std::string out;
  auto add_line = [&out](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out.push_back('\t');
      out += cells[i];
    }
    out += "\r\n";
  };
  add_line(header);
  for (const auto& row : rows) add_line(row);
  return out;
}

}  // namespace krv::test
