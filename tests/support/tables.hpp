// Builders for the game's tab-separated text tables.
#pragma once

#include <string>
#include <vector>

namespace krv::test {

// Header row and rows joined with tabs, each line ending in "\r\n" as the game's files do.
std::string make_tsv(const std::vector<std::string>& header,
                     const std::vector<std::vector<std::string>>& rows);

}  // namespace krv::test
