#include "game/level/level_builder.hpp"

namespace krv::game {

void read_builder_tables(GameData::LevelBuilder& builder, mpq::Stack& stack) {
  builder.objects = rules::read_excel_table(stack, "objects");
  builder.levels = rules::read_excel_table(stack, "Levels");
  builder.sounds = rules::read_excel_table(stack, "SoundEnviron");
  builder.object_rows.clear();
  const auto id = builder.objects.column("Id");
  for (std::size_t row = 0; row < builder.objects.row_count(); ++row) {
    builder.object_rows.emplace(std::string(builder.objects.cell(row, id)), row);
  }
}

}  // namespace krv::game
