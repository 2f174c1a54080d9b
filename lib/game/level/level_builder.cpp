#include "game/level/level_builder.hpp"

#include "game/data/utilities.hpp"

namespace krv::game {

void read_builder_tables(GameData::LevelBuilder& builder, mpq::Stack& stack) {
  builder.objects = rules::read_excel_table(stack, "objects");
  builder.levels = rules::read_excel_table(stack, "Levels");
  builder.sounds = rules::read_excel_table(stack, "SoundEnviron");
  builder.object_rows = make_row_index(builder.objects);
}

}  // namespace krv::game
