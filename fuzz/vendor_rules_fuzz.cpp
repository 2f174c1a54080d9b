// Prices, repair, gambling, sockets and hireling rolls over item tables whose numbers come from
// the input, as a hostile installation's tables would give them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/items/durability.hpp"
#include "game/items/hirelings.hpp"
#include "game/items/vendor_rules.hpp"
#include "support/fuzz_input.hpp"
#include "support/item_fixture.hpp"

namespace {

using krv::game::ItemTables;

std::int32_t value(krv::test::FuzzInput& in) { return krv::test::fuzz_table_value(in); }

void mutate(ItemTables& items, krv::test::FuzzInput& in) {
  for (auto& [code, s] : items.base_item_stats) {
    for (std::int32_t* field : {&s.minac, &s.maxac, &s.cost, &s.durability, &s.minstack,
                                &s.maxstack, &s.gemsockets, &s.level, &s.gamble_cost})
      *field = value(in);
    s.stackable = (in.byte() & 1) != 0;
    s.nodurability = (in.byte() & 1) != 0;
  }
  for (auto& [code, t] : items.item_types) {
    for (std::int32_t* field : {&t.max_sock1, &t.max_sock25, &t.max_sock40}) *field = value(in);
    t.repair = (in.byte() & 1) != 0;
  }
  for (auto& [code, base] : items.base_items) {
    base.invwidth = value(in);
    base.invheight = value(in);
  }
  for (auto* table : {&items.magic_prefix_costs, &items.magic_suffix_costs,
                      &items.unique_item_costs, &items.set_item_costs, &items.auto_magic_costs})
    table->assign(in.byte() % 4, {value(in), value(in)});
  items.skill_costs.assign(in.byte() % 8, {value(in), value(in)});
  items.skill_levels.assign(in.byte() % 8, {value(in), value(in)});
  items.stat_encodings.assign(256,
                              {value(in), value(in), static_cast<std::int32_t>(in.byte() % 5)});
  krv::game::NpcTrade npc;
  for (std::int32_t* field : {&npc.sell_mult, &npc.buy_mult, &npc.rep_mult}) *field = value(in);
  for (std::size_t i = 0; i < 3; ++i) {
    npc.quest_flags[i] = value(in);
    npc.quest_sell_mult[i] = value(in);
    npc.quest_buy_mult[i] = value(in);
    npc.quest_rep_mult[i] = value(in);
    npc.max_buy[i] = value(in);
  }
  items.npc_trade["v"] = npc;
  items.hirelings.clear();
  for (int i = in.byte() % 6; i > 0; --i) {
    krv::game::HirelingRow r;
    // clang-format off
    for (std::int32_t* field :
         {&r.version, &r.id, &r.act, &r.difficulty, &r.level, &r.gold, &r.exp_per_level, &r.life,
          &r.life_per_level, &r.defense, &r.defense_per_level, &r.strength, &r.strength_per_level,
          &r.dexterity, &r.dexterity_per_level, &r.damage_min, &r.damage_max,
          &r.damage_per_level, &r.attack_rating, &r.attack_rating_per_level, &r.resist,
          &r.resist_per_level})
      *field = value(in);
    // clang-format on
    r.version = (r.version & 1) != 0 ? 100 : 0;
    items.hirelings.push_back(r);
  }
}

krv::game::Item item_from(krv::test::FuzzInput& in, const std::string& code) {
  krv::game::Item item;
  item.code = code;
  item.quality = in.byte() % 10;
  item.identified = (in.byte() & 1) != 0;
  item.ethereal = (in.byte() & 1) != 0;
  for (std::int32_t* field : {&item.quantity, &item.durability, &item.max_durability, &item.defence,
                              &item.prefix, &item.suffix, &item.set_row, &item.unique_row,
                              &item.automagic, &item.item_level, &item.flags})
    *field = value(in);
  for (auto& a : item.rare_affixes) a = value(in);
  item.seed = in.word();
  for (int i = in.byte() % 5; i > 0; --i)
    item.stats.push_back({static_cast<std::int32_t>(in.byte()), value(in), value(in)});
  return item;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  krv::test::FuzzInput in{data, size};
  static const ItemTables base = krv::test::make_item_tables();
  ItemTables items = base;
  mutate(items, in);
  krv::game::HeroQuestFlags quests;
  quests.status = {static_cast<std::int8_t>(in.byte()), static_cast<std::int8_t>(in.byte()), 0};
  for (auto& b : quests.difficulties[0].bytes) b = in.byte();
  const krv::game::TradeContext trade{"v", &quests, value(in)};
  std::vector<krv::game::Item> worn;
  for (const auto& [code, row] : items.base_items) {
    krv::game::Item item = item_from(in, code);
    if ((in.byte() & 1) != 0) item.socketed_items.push_back(item_from(in, "gsv"));
    (void)krv::game::item_price(items, item, trade, false);
    (void)krv::game::item_price(items, item, trade, true);
    (void)krv::game::repair_cost(items, item, trade);
    (void)krv::game::add_sockets(items, item);
    (void)krv::game::needs_repair(items, item);
    (void)krv::game::gamble_price(items, code, value(in), value(in));
    krv::rules::Rng rng(in.word());
    (void)krv::game::gamble_upgrade(items, code, value(in), {value(in), 0, 0, value(in), value(in)},
                                    rng);
    krv::game::Item repaired = item;
    (void)krv::game::repair_item(items, repaired);
    item.storage = 1;
    worn.push_back(item);
  }
  (void)krv::game::repair_all_cost(items, trade, worn);
  krv::rules::Rng rng(in.word());
  const auto slots = krv::game::roll_hireling_list(value(in) % 64, rng);
  for (const auto& slot : slots) {
    const auto hired = krv::game::roll_hireling(items, (in.byte() & 1) != 0, value(in), value(in),
                                                value(in), slot);
    if (hired) (void)krv::game::hireling_stats(items, hired->id, hired->experience);
  }
  (void)krv::game::add_merc_experience(in.word(),
                                       static_cast<std::int64_t>(in.word()) << (in.byte() % 33),
                                       (in.byte() & 1) != 0, value(in), value(in));
  (void)krv::game::hireling_revive_price(value(in));
  return 0;
}
