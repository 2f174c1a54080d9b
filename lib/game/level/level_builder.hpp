// The state level builds share: their mutex, their own archive stack and the tables they read.
#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "common/mpq/stack.hpp"
#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "game/level/level.hpp"
#include "game/vore/level_tables.hpp"

namespace krv::game {

// No copy and no move: builds and the main thread reach it through the game data's pointer.
struct GameData::LevelBuilder {
  LevelBuilder() = default;
  LevelBuilder(const LevelBuilder&) = delete;
  LevelBuilder& operator=(const LevelBuilder&) = delete;

  std::mutex mutex;                 // held by a build from its start to its end
  std::optional<mpq::Stack> stack;  // reopened from the game's stack by the first build
  std::unique_ptr<LevelTables> tables;
  rules::TextTable objects;
  rules::TextTable levels;                                   // a second copy of the Levels table
  rules::TextTable sounds;                                   // SoundEnviron
  std::unordered_map<std::string, std::size_t> object_rows;  // objects "Id" text to row; first wins
  std::map<std::int32_t, std::future<std::unique_ptr<Level>>> pending;
};

// Reads the objects, Levels and SoundEnviron tables into the builder and indexes the objects
// rows by their "Id" text.
void read_builder_tables(GameData::LevelBuilder& builder, mpq::Stack& stack);

}  // namespace krv::game
