// Hit side effects (life tap, slow, burning, hit mode), the corpse explosion, the splash around a
// struck monster, returned damage, the charge's jump and the hero's base fighter values.
#include <gtest/gtest.h>

#include <cmath>

#include "game/fight/fight.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/fight_helpers.hpp"

#include "support/fight_fixture.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

using test::landing;

std::int64_t life_256(const Monster& m) { return std::int64_t{m.life} * 256 - m.life_frac; }

constexpr std::int32_t kTapSkill = 50;
constexpr std::int32_t kPetId = 77;

// A fight whose monster 'a' carries a life-tap curse healing 50 % of the tapped damage.
std::unique_ptr<test::FightFixture> tapped_fight() {
  test::FightSetup setup;
  rules::Skill tap = test::skill_row(kTapSkill, "tap", 0, 0);
  tap.auratargetstate = "lifetap";
  setup.skills = {tap};
  auto f = test::make_fight(setup);
  f->game.skills.rows[kTapSkill].calc[0] = f->formula("50");
  Monster& m = f->monster('a');
  m.curse_skill = kTapSkill;
  m.curse_level = 1;
  m.stats.life = 1000;
  m.life = 1000;
  f->hero.character.sheet[7] = 100 * 256;
  f->hero.character.sheet[6] = 50 * 256;
  Monster merc;
  merc.life = 10;
  merc.stats.life = 1000;
  f->hero.mercenary = merc;
  Fight::Hero::Pet pet;
  pet.monster.id = kPetId;
  pet.monster.life = 10;
  pet.monster.stats.life = 100;
  f->hero.pets.push_back(pet);
  return f;
}

TEST(HitMonster, LifeTapHealsEachReceiver) {
  enum class Who { kHero, kMerc, kPet, kDeadHero, kStranger };
  struct Case {
    const char* name;
    Who source;
    std::int32_t tapped;  // the hit's tapped damage, 1/256
    std::int64_t hero_life;
    std::int32_t merc_life;
    std::int32_t merc_frac;
    std::int32_t pet_life;
  };
  const Case cases[] = {
      // 50 % of 1000/256 on the hero's 1/256 life.
      {"hero", Who::kHero, 1000, 50 * 256 + 500, 10, 0, 10},
      // 2560 + 500 = 3060: 12 points with 12/256 missing.
      {"mercenary", Who::kMerc, 1000, 50 * 256, 12, 12, 10},
      {"pet", Who::kPet, 10, 50 * 256, 10, 0, 15},
      {"pet capped at its maximum", Who::kPet, 1000, 50 * 256, 10, 0, 100},
      {"dead hero", Who::kDeadHero, 1000, 50 * 256, 10, 0, 10},
      {"unknown source", Who::kStranger, 1000, 50 * 256, 10, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = tapped_fight();
    std::int32_t source = 12345;
    if (c.source == Who::kHero || c.source == Who::kDeadHero) source = f->fight.hero_source();
    if (c.source == Who::kMerc) source = f->fight.merc_source();
    if (c.source == Who::kPet) source = kPetId;
    if (c.source == Who::kDeadHero) f->hero.mode = 0;
    rules::HitResult h = landing(1);
    h.physical_256 = c.tapped;
    EXPECT_TRUE(f->fight.hit_monster(f->marker_index.at('a'), h, false, 40, source));
    EXPECT_EQ(f->hero.character.sheet[6], c.hero_life);
    EXPECT_EQ(f->hero.mercenary->life, c.merc_life);
    EXPECT_EQ(f->hero.mercenary->life_frac, c.merc_frac);
    EXPECT_EQ(f->hero.pets[0].monster.life, c.pet_life);
  }
}

TEST(HitMonster, SlowCapsByKind) {
  struct Case {
    const char* name;
    char marker;
    bool boss;
    std::int32_t slow;
    std::int32_t applied;
  };
  const Case cases[] = {
      {"plain", 'a', false, 95, 90},    {"plain below the cap", 'a', false, 30, 30},
      {"champion", 'b', false, 95, 50}, {"boss row", 'a', true, 95, 50},
      {"no slow", 'a', false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FightSetup setup;
    setup.picture = "....\n.h..\n.a.b\n....\n";
    setup.monster_classes[0].boss = c.boss;
    auto f = test::make_fight(setup);
    const std::size_t i = f->marker_index.at(c.marker);
    rules::HitResult h = landing(1);
    h.slow_percent = c.slow;
    f->fight.hit_monster(i, h, true, 1000, f->fight.hero_source());
    EXPECT_EQ(f->fight.monsters[i].slow_rate, c.applied);
  }
}

TEST(HitMonster, BurningAndHitMode) {
  auto f = test::make_fight({});
  const std::size_t i = f->marker_index.at('a');
  rules::HitResult h = landing(0);
  h.bleeding = 1;
  h.bleed_amount = 10240;
  f->fight.hit_monster(i, h, true, 1000, f->fight.hero_source());
  const Monster& m = f->fight.monsters[i];
  EXPECT_EQ(m.dot_end, 9000u);
  EXPECT_EQ(m.dot_rate, 1.0);
  EXPECT_EQ(m.dot_source, f->hero.unit_id);
  EXPECT_EQ(m.revive_mode, "NU");  // no hit-mode flag: the view is left alone

  // The hit-mode flag: the view becomes "hit"; a monster already recovering keeps a clear request.
  struct Case {
    const char* name;
    std::string_view mode;
    bool request_before;
    bool request_after;
  };
  const Case cases[] = {{"recovering, clear", "GH", false, false},
                        {"recovering, set", "GH", true, true},
                        {"standing", "NU", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = test::make_fight({});
    Monster& t = g->monster('a');
    t.mode = c.mode;
    t.get_hit_request = c.request_before;
    rules::HitResult k = landing(0);
    k.hit_mode = 1;
    g->fight.hit_monster(g->marker_index.at('a'), k, true, 40, g->fight.hero_source());
    EXPECT_EQ(g->monster('a').revive_mode, "hit");
    EXPECT_EQ(g->monster('a').get_hit_request, c.request_after);
  }
}

// The corpse 'a' at (7, 7); 'b' 5 sub-tiles right (inside the inner radius 5), 'c' 6 below
// (between the radii), 'd' 7 left (beyond the outer radius 6).
test::FightSetup explosion_setup() {
  test::FightSetup setup;
  setup.picture =
      "..............h\n"
      "...............\n"
      "...............\n"
      "...............\n"
      "...............\n"
      "...............\n"
      "...............\n"
      "d......a....b..\n"
      "...............\n"
      "...............\n"
      "...............\n"
      "...............\n"
      "...............\n"
      ".......c.......\n";
  setup.marker_monsters = {{'a', {0}}, {'b', {0}}, {'c', {0}}, {'d', {0}}};
  rules::Skill blast = test::skill_row(60, "explode", 0, 0);
  setup.skills = {blast};
  return setup;
}

TEST(CorpseExplosion, InnerOuterAndBeyond) {
  for (const bool fire : {false, true}) {
    SCOPED_TRACE(fire ? "all fire" : "all physical");
    auto f = test::make_fight(explosion_setup());
    rules::Skill& s = f->game.skills.rows[60];
    s.calc[0] = f->formula("10");
    s.calc[1] = f->formula("20");
    s.calc[2] = f->formula("100");
    s.aurarangecalc = f->formula("11");
    s.e_type = fire ? 0 : -1;
    const std::size_t corpse = f->marker_index.at('a');
    Monster& c = f->fight.monsters[corpse];
    c.life = 0;
    rules::Rng copy = c.rng;
    const std::int32_t base =
        rules::average_of_range(f->game, c.class_id, c.difficulty, c.stats.level);
    const std::int32_t amount = rules::roll_scaled_range(base, 10, 20, copy, c.stats.level, 1);
    ASSERT_GT(amount, 0);
    std::map<char, std::int64_t> before;
    for (char k : {'b', 'c', 'd'}) before[k] = life_256(f->monster(k));

    f->fight.skill_corpse_explosion(s, 1, corpse, 1, 0, 1000);

    EXPECT_TRUE(f->fight.monsters[corpse].corpse_used);
    EXPECT_EQ(f->fight.monsters[corpse].rng, copy);
    EXPECT_EQ(before['b'] - life_256(f->monster('b')), amount);
    // Between the radii only the fire share lands, but the hit is made either way.
    EXPECT_EQ(before['c'] - life_256(f->monster('c')), fire ? amount : 0);
    EXPECT_EQ(f->monster('c').last_attacker, f->fight.hero_source());
    EXPECT_EQ(life_256(f->monster('d')), before['d']);
    EXPECT_EQ(f->monster('d').last_attacker, -1);
  }
}

TEST(BlastAroundMonster, SplashesWithinTheRadius) {
  struct Case {
    const char* name;
    std::string radius;
    std::int32_t damage;
    bool hero_dead;
    std::int64_t loss;  // 1/256, on 'a' and 'b'
    bool touched;
  };
  const Case cases[] = {
      // 10 whole points at 50 %: 1280/256 on every monster within 6 sub-tiles.
      {"splash", "6", 10, false, 1280, true},
      {"no damage still hits", "6", 0, false, 0, true},
      {"no radius", "0", 10, false, 0, false},
      {"dead hero", "6", 10, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = test::make_fight(explosion_setup());
    rules::Skill& s = f->game.skills.rows[60];
    s.srvdofunc = 50;
    s.aurarangecalc = f->formula(c.radius);
    s.calc[0] = f->formula("50");
    if (c.hero_dead) f->hero.mode = 17;
    const std::size_t hit = f->marker_index.at('a');
    std::map<char, std::int64_t> before;
    for (char k : {'a', 'b', 'c', 'd'}) before[k] = life_256(f->monster(k));

    f->fight.blast_around_monster(s, hit, c.damage, 1000);

    for (char k : {'a', 'b', 'c'}) {
      EXPECT_EQ(before[k] - life_256(f->monster(k)), c.loss) << k;
      EXPECT_EQ(f->monster(k).last_attacker, c.touched ? f->fight.hero_source() : -1) << k;
    }
    EXPECT_EQ(life_256(f->monster('d')), before['d']);
    EXPECT_EQ(f->monster('d').last_attacker, -1);
  }
  // An index past the list does nothing.
  auto f = test::make_fight(explosion_setup());
  f->fight.blast_around_monster(f->game.skills.rows[60], f->fight.monsters.size(), 10, 0);
  EXPECT_EQ(f->monster('a').last_attacker, -1);
}

TEST(ReflectToHero, QueuesReturnedDamageLessReductions) {
  struct Case {
    const char* name;
    bool lands;
    std::int32_t returned;
    std::int32_t percent;
    std::int32_t flat;
    std::int64_t queued;
  };
  const Case cases[] = {
      {"20 % off 10 points", true, 10, 20, 0, 8 * 256},
      {"flat first, then the percent", true, 10, 50, 4, 3 * 256},
      {"flat above the damage", true, 10, 0, 20, 0},
      {"a miss returns nothing", false, 10, 0, 0, 0},
      {"nothing to return", true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = test::make_fight({});
    const std::size_t i = f->marker_index.at('a');
    f->fight.monsters[i].property_totals[5] = c.returned;
    f->hero.fighter.damage_reduction_percent = c.percent;
    f->hero.fighter.flat_damage_reduction = c.flat;
    f->hero.pending_self_damage = 7;
    rules::HitResult h = landing(1);
    h.hit = c.lands ? 1 : 0;
    const Monster before = f->fight.monsters[i];
    f->fight.hero_gain_exp(i, h);
    EXPECT_EQ(f->hero.pending_self_damage, 7 + c.queued);
    EXPECT_EQ(f->fight.monsters[i].life, before.life);
  }
}

TEST(HeroStrike, ChargeJumpsToItsStrikePart) {
  // Two lead frames, then two action frames; frames of 40 ms from tick 1000.
  static const std::array<SkillSequenceFrame, 5> frames = {
      {{0, 0, 3}, {0, 1, 3}, {0, 2, 1}, {0, 3, 0}, {0, 4, 1}}};
  struct Case {
    const char* name;
    std::string picture;
    std::uint32_t tick;
    bool jumps;
    bool strikes;
  };
  const Case cases[] = {
      {"target in reach during the lead", "h......a\n", 1040, true, false},
      {"target far during the lead", "h.........a\n", 1040, false, false},
      {"past the lead: a strike", "h......a\n", 1080, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FightSetup setup;
    setup.picture = c.picture;
    setup.skills = {test::skill_row(33, "charge", 0, 67)};
    auto f = test::make_fight(setup);
    Fight::Hero& h = f->hero;
    h.skill = 33;
    h.sequence = frames;
    h.frame_length = 40;
    h.motion.mode_start_tick = 1000;
    h.mode_end = 0xFFFFFFFFu;
    h.sequence_flags = {1, 1};
    h.target_index = static_cast<std::int32_t>(f->marker_index.at('a'));
    f->fight.hero_sequence_step(f->game.skills.rows[33], c.tick);
    if (c.jumps) {
      // The strike part starts at once: index 2 is reached, one action and two lead events.
      EXPECT_EQ(h.motion.mode_start_tick, c.tick - 80u);
      EXPECT_EQ(h.mode_end, c.tick + 3u * 40u);
      EXPECT_EQ(h.sequence_flags, (std::array<std::uint8_t, 2>{0, 0}));
      EXPECT_EQ(h.event_count, 1);
      EXPECT_EQ(h.sound_count, 2);
    } else {
      EXPECT_EQ(h.motion.mode_start_tick, 1000u);
      EXPECT_EQ(h.mode_end, 0xFFFFFFFFu);
      EXPECT_EQ(h.event_count, 0);
    }
    EXPECT_EQ(f->monster('a').last_attacker, c.strikes ? f->fight.hero_source() : -1);
  }
}

TEST(HeroFighter, BaseValuesTakeTheResultsCopies) {
  // A sword in each hand, boots and armour: the main sword's own stats leave the base values,
  // the other hand's rating stays in the second base rating.
  test::FightSetup setup;
  Item main = test::worn_item("ssd", 4, 1);
  main.stats = {{19, 0, 30}, {150, 0, 12}, {25, 0, 40}};
  Item other = test::worn_item("ssd", 5, 2);
  other.stats = {{19, 0, 50}};
  Item armour = test::worn_item("qui", 3, 3);
  armour.stats = {{19, 0, 7}};
  setup.items = {main, other, test::worn_item("lbt", 9, 4), armour};
  auto f = test::make_fight(setup);
  rules::Fighter result;
  rules::Fighter base;
  f->fight.hero_fighter(result, &base, nullptr, nullptr, nullptr, nullptr, false);
  EXPECT_EQ(result.rating_base - result.rating_base_plain, 30);
  EXPECT_EQ(base.rating_base, result.rating_base);
  EXPECT_EQ(base.rating_percent, result.rating_percent);
  EXPECT_EQ(base.attack_rating, result.attack_rating);
  EXPECT_EQ(result.slow_percent, 12);
  EXPECT_EQ(base.slow_percent, 12);
  EXPECT_EQ(base.kick_damage_percent, result.kick_damage_percent);

  // Without the boots there is no kick percent to copy.
  f->hero.character.items.erase(f->hero.character.items.begin() + 2);
  f->fight.hero_fighter(result, &base, nullptr, nullptr, nullptr, nullptr, false);
  EXPECT_EQ(result.kick_damage_percent, 0);
  EXPECT_EQ(base.kick_damage_percent, 0);
}

TEST(Auras, MercenarySourcesMergeWithTheHero) {
  test::FightSetup setup;
  setup.picture = "..........\n.h........\n..........\n";
  rules::Skill hero_aura = test::skill_row(10, "might", 0, 65);
  hero_aura.aurastate = "might";
  rules::Skill merc_aura = test::skill_row(11, "mightier", 0, 65);
  merc_aura.aurastate = "might";
  setup.skills = {hero_aura, merc_aura};
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{{10, 5}};
  struct Case {
    const char* name;
    std::string_view mode;
    std::int32_t life;
    std::array<std::int32_t, 2> levels;  // the aura in slots 1 and 4
    std::int32_t level;                  // of the one merged entry
    std::int32_t skill;
  };
  const Case cases[] = {
      {"the higher slot replaces the hero's", "NU", 10, {3, 6}, 6, 11},
      {"an equal level keeps the hero's", "NU", 10, {5, 2}, 5, 10},
      {"a dead mercenary gives none", "DT", 10, {3, 6}, 5, 10},
      {"no life gives none", "NU", 0, {3, 6}, 5, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = test::make_fight(setup);
    for (auto& row : f->game.skills.rows) {
      if (row.id >= 10) row.aurarangecalc = f->formula("10");
    }
    f->hero.aura_skill = 10;
    Monster merc;
    merc.life = c.life;
    merc.mode = c.mode;
    merc.aura_skill = 11;
    merc.motion = f->hero.motion;
    f->hero.mercenary = merc;
    f->hero.hireling_values.skills = {0, 11, 0, 0, 11, 0};
    f->hero.hireling_values.skill_levels = {0, c.levels[0], 0, 0, c.levels[1], 0};
    const auto auras = f->fight.auras_near(from_subtile_fixed(f->hero.motion.x),
                                           from_subtile_fixed(f->hero.motion.y));
    ASSERT_EQ(auras.size(), 1u);
    EXPECT_EQ(auras[0].level, c.level);
    EXPECT_EQ(auras[0].skill->id, c.skill);
  }
}

TEST(HeroFighter, WeaponChoiceAndOnlyHand) {
  // Which sword is the weapon shows in the second base rating: the weapon's own rating leaves it.
  Item slot4 = test::worn_item("ssd", 4, 1);
  slot4.stats = {{19, 0, 30}};
  Item slot5 = test::worn_item("ssd", 5, 2);
  slot5.stats = {{19, 0, 50}};
  Item flat_shield = test::worn_item("buc", 5, 3);
  struct Case {
    const char* name;
    std::vector<Item> items;
    bool only_slot4;
    std::int64_t rating_stat;  // stat 19 in the totals
    std::int32_t weapon_stat;  // the weapon's own stat 19
  };
  const Case cases[] = {
      {"slot 4 after slot 5 replaces it", {slot5, slot4}, false, 80, 30},
      {"slot 5 after slot 4 does not", {slot4, slot5}, false, 80, 30},
      {"only the slot-4 sword: the other adds nothing", {slot4, slot5}, true, 30, 30},
      {"a lone slot-5 sword is the weapon", {slot5}, false, 50, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FightSetup setup;
    setup.items = c.items;
    auto f = test::make_fight(setup);
    const Item* only = nullptr;
    if (c.only_slot4) {
      for (const Item& it : f->hero.character.items) {
        if (it.body_slot == 4) only = &it;
      }
    }
    rules::Fighter result;
    rules::Fighter base;
    Fight::StatBlock totals{};
    f->fight.hero_fighter(result, &base, nullptr, nullptr, &totals, only, false);
    EXPECT_EQ(totals[19], c.rating_stat);
    if (!c.only_slot4) {
      EXPECT_EQ(result.rating_base - result.rating_base_plain, c.weapon_stat);
    }
  }
  // A shield whose block is 0 is no shield: no block chance.
  test::FightSetup setup;
  setup.items = {slot4, flat_shield};
  auto f = test::make_fight(setup);
  f->game.items.base_item_stats["buc"].mindam = 3;
  f->game.items.base_item_stats["buc"].maxdam = 4;
  f->game.items.base_item_stats["buc"].block = 20;
  rules::Fighter with_block;
  f->fight.hero_fighter(with_block, nullptr, nullptr, nullptr, nullptr, nullptr, false);
  EXPECT_EQ(with_block.smite_min_damage, 3);
  f->game.items.base_item_stats["buc"].block = 0;
  rules::Fighter without;
  f->fight.hero_fighter(without, nullptr, nullptr, nullptr, nullptr, nullptr, false);
  EXPECT_EQ(without.smite_min_damage, 0);
}

TEST(HandItem, FirstItemOfTheSlotOnly) {
  Item broken = test::worn_item("ssd", 4, 1);
  broken.flags = 0x100;
  Item sword = test::worn_item("ssd", 4, 2);
  Item potion = test::worn_item("gpl", 5, 3);
  test::FightSetup setup;
  setup.items = {broken, sword, potion};
  auto f = test::make_fight(setup);
  EXPECT_EQ(f->fight.hand_item(4), nullptr);  // the broken first one hides the second
  EXPECT_EQ(f->fight.hand_item(5), nullptr);  // a throwing potion is no hand item
  f->hero.character.items[0].flags = 0;
  EXPECT_EQ(f->fight.hand_item(4), &f->hero.character.items[0]);
}

TEST(HeroStrike, LifeTapStrikeCanKillTheHero) {
  struct Case {
    const char* name;
    std::int64_t life;  // 1/256
    bool dies;
  };
  const Case cases[] = {{"survives", 100 * 256, false}, {"dies below one point", 600, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FightSetup setup;
    setup.picture = "h....a\n";
    setup.skills = {test::skill_row(34, "tap strike", 0, 64)};
    auto f = test::make_fight(setup);
    f->game.skills.rows[34].calc[1] = f->formula("50");
    Fight::Hero& h = f->hero;
    h.character.sheet[7] = 100 * 256;
    h.character.sheet[6] = c.life;
    rules::HitResult record = landing(2);
    record.physical_256 = 1024;
    f->aim_with_pending('a', 34, record);
    const std::int32_t life = f->monster('a').life;
    f->fight.hero_strike(40, 5.0f);
    EXPECT_EQ(f->fight.hero_dead(), c.dies);
    if (c.dies) {
      EXPECT_EQ(f->monster('a').life, life);
    } else {
      EXPECT_EQ(h.character.sheet[6], 100 * 256 - 512);
      EXPECT_EQ(f->monster('a').life, life - 2);
      EXPECT_TRUE(h.pending_attacks.empty());
    }
  }
}

TEST(HeroStrike, ConversionKeepsThePendingRecord) {
  test::FightSetup setup;
  setup.picture = "h....a\n";
  rules::Skill convert = test::skill_row(35, "turn", 0, 79);
  convert.auratargetstate = "turned";
  setup.skills = {convert};
  // A walking monster that may switch sides.
  setup.monster_classes[0].m_wl = true;
  setup.monster_classes[0].switchai = true;
  auto f = test::make_fight(setup);
  f->game.skills.rows[35].calc[0] = f->formula("100");
  f->game.skills.rows[35].auralencalc = f->formula("5");
  Fight::Hero& h = f->hero;
  f->aim_with_pending('a', 35, landing(2));
  rules::Rng copy = h.rng;
  f->fight.hero_strike(1000, 5.0f);
  copy.next();
  EXPECT_EQ(h.rng, copy);  // one draw for the roll
  EXPECT_EQ(f->monster('a').side, 2);
  EXPECT_EQ(h.conversions, 1u);
  ASSERT_EQ(f->monster('a').states.size(), 1u);
  EXPECT_EQ(f->monster('a').states[0].end_tick, 1200u);
  EXPECT_EQ(h.target_index, -1);
  EXPECT_EQ(h.pending_attacks.size(), 1u);
}

TEST(HeroStrike, AttackFighterByHand) {
  test::FightSetup setup;
  rules::Skill either = test::skill_row(36, "either", 0, 0);
  either.weapsel = 3;
  setup.skills = {either};
  auto f = test::make_fight(setup);
  static const std::array<SkillSequenceFrame, 2> frames = {{{0, 0, 1}, {0, 1, 1}}};
  Fight::Hero& h = f->hero;
  h.fighter.attack_rating = 1;
  h.first_hand.attack_rating = 11;
  h.second_hand.attack_rating = 22;
  const rules::Skill* s = &f->game.skills.rows[36];
  struct Case {
    const char* name;
    std::uint8_t dual;
    std::int32_t selector;
    bool with_skill;
    std::int32_t events;
    bool sequence;
    std::int32_t rating;
  };
  const Case cases[] = {
      {"not dual", 0, 1, true, 0, true, 1},
      {"selector 1 whatever the skill", 1, 1, false, 1, false, 22},
      {"selector 0", 1, 0, true, 0, true, 11},
      {"weapsel 3, even event", 1, -1, true, 2, true, 22},
      {"weapsel 3, odd event", 1, -1, true, 1, true, 11},
      {"weapsel 3 without a sequence", 1, -1, true, 2, false, 11},
      {"no skill", 1, -1, false, 2, true, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.dual = c.dual;
    h.hand_selector = c.selector;
    h.event_count = c.events;
    h.sequence = c.sequence ? std::span<const SkillSequenceFrame>(frames)
                            : std::span<const SkillSequenceFrame>();
    EXPECT_EQ(f->fight.hero_attack_fighter(c.with_skill ? s : nullptr).attack_rating, c.rating);
  }
}

TEST(HeroStrike, SpinTimingByAttackFrames) {
  struct Case {
    std::uint32_t attack_frames;
    std::uint32_t frames;
  };
  const Case cases[] = {{11, 4},  {12, 6},  {14, 6},  {15, 8},  {17, 8},  {18, 10}, {19, 10},
                        {20, 12}, {22, 12}, {23, 14}, {25, 14}, {26, 16}, {40, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attack_frames);
    test::FightSetup setup;
    setup.picture = "h.................................a\n";
    setup.skills = {test::skill_row(31, "spin", 0, 76)};
    setup.items = {test::worn_item("ssd", 4, 1)};
    auto f = test::make_fight(setup);
    f->game.items.base_item_stats["ssd"].wclass = "1hs";
    f->game.items.base_item_stats["ssd"].speed = 0;
    f->game.anim_data["AMA11HS"] = AnimData{256, c.attack_frames, -1};
    const rules::Skill& s = f->game.skills.rows[31];
    f->fight.hero_sequence_step(s, 1000);
    EXPECT_EQ(f->hero.spin_next, 1160u);
    f->fight.hero_sequence_step(s, 1160);
    EXPECT_EQ(f->hero.spin_next, 1160u + c.frames * 40u);
    // A late event counts from its own tick.
    f->fight.hero_sequence_step(s, 5000);
    EXPECT_EQ(f->hero.spin_next, 5000u + c.frames * 40u);
  }
}

TEST(HitMonster, StunDrawsFromTheSourcesGenerator) {
  enum class Who { kHero, kMerc, kPet, kMonster, kNobody };
  const Who sources[] = {Who::kHero, Who::kMerc, Who::kPet, Who::kMonster, Who::kNobody};
  for (const Who who : sources) {
    SCOPED_TRACE(static_cast<int>(who));
    test::FightSetup setup;
    setup.picture = "....\n.h..\n.a.b\n....\n";
    auto f = test::make_fight(setup);
    Monster merc;
    merc.life = 10;
    merc.rng = rules::Rng{11, 12};
    f->hero.mercenary = merc;
    Fight::Hero::Pet pet;
    pet.monster.id = kPetId;
    pet.monster.life = 10;
    pet.monster.rng = rules::Rng{13, 14};
    f->hero.pets.push_back(pet);
    const std::size_t champion = f->marker_index.at('b');
    const std::size_t other = f->marker_index.at('a');
    std::int32_t source = 424242;  // no unit: the hero's generator
    rules::Rng* drawn = &f->hero.rng;
    if (who == Who::kHero) source = f->fight.hero_source();
    if (who == Who::kMerc) {
      source = f->fight.merc_source();
      drawn = &f->hero.mercenary->rng;
    }
    if (who == Who::kPet) {
      source = kPetId;
      drawn = &f->hero.pets[0].monster.rng;
    }
    if (who == Who::kMonster) {
      source = f->fight.monsters[other].id;
      drawn = &f->fight.monsters[other].rng;
    }
    const rules::Rng hero = f->hero.rng;
    const rules::Rng mercenary = f->hero.mercenary->rng;
    const rules::Rng minion = f->hero.pets[0].monster.rng;
    const rules::Rng bystander = f->fight.monsters[other].rng;
    rules::Rng expected = *drawn;
    const std::uint32_t r = expected.next();
    rules::HitResult h = landing(0);
    h.stun_length = 10;
    f->fight.hit_monster(champion, h, false, 1000, source);
    EXPECT_EQ(*drawn, expected);
    // No other generator moves.
    const std::pair<const rules::Rng*, const rules::Rng*> others[] = {
        {&f->hero.rng, &hero},
        {&f->hero.mercenary->rng, &mercenary},
        {&f->hero.pets[0].monster.rng, &minion},
        {&f->fight.monsters[other].rng, &bystander}};
    for (const auto& [now, before] : others) {
      if (now != drawn) {
        EXPECT_EQ(*now, *before);
      }
    }
    EXPECT_EQ(f->fight.monsters[champion].stun_until == 1400u, r % 100 >= 90);
  }
}

TEST(HitMonster, ChillByColdEffectAndDivisor) {
  struct Case {
    const char* name;
    std::int32_t coldeffect;
    std::int32_t divisor;
    bool dead_col;
    std::uint32_t until;  // 0: no chill and no draw
  };
  const Case cases[] = {
      {"negative effect, divided", -50, 4, false, 1000 + 25 * 40},
      {"negative effect, no divisor", -50, 0, false, 1000 + 100 * 40},
      {"positive effect is not divided", 50, 4, false, 1000 + 100 * 40},
      {"no cold effect", 0, 4, false, 0},
      {"a row that never shatters", 50, 0, true, 1000 + 100 * 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FightSetup setup;
    setup.monster_classes[0].difficulty[0].coldeffect = c.coldeffect;
    auto f = test::make_fight(setup);
    f->game.monster_cold_divisor = {c.divisor, c.divisor, c.divisor};
    Monster& m = f->monster('a');
    m.graphics.dead_col = c.dead_col;
    m.cold_death = true;
    rules::Rng copy = m.rng;
    rules::HitResult h = landing(0);
    h.cold_length = 100;
    f->fight.hit_monster(f->marker_index.at('a'), h, true, 1000, f->fight.hero_source());
    if (c.until == 0) {
      EXPECT_EQ(f->monster('a').rng, copy);
      EXPECT_EQ(f->monster('a').chilled_until, 0u);
      continue;
    }
    const std::uint32_t r = copy.next();
    EXPECT_EQ(f->monster('a').rng, copy);
    EXPECT_EQ(f->monster('a').chilled_until, c.until);
    // Set or cleared on every chilling hit.
    EXPECT_EQ(f->monster('a').cold_death, r % 100 < 20 && !c.dead_col);
  }
}

TEST(MonsterLifeTick, BurningKillOfAPresentHeroKeepsTheCurrentHero) {
  auto f = test::make_fight({});
  Fight::Hero other;
  other.unit_id = 5;
  f->fight.heroes.push_back(&other);
  const std::size_t i = f->marker_index.at('a');
  Monster& m = f->fight.monsters[i];
  m.stats.regen = 0;
  m.dot_rate = 1000.0;
  m.dot_end = 100000;
  m.dot_source = 5;
  f->fight.monster_life_tick(1000, 1.0f);
  EXPECT_LE(f->fight.monsters[i].life, 0);
  EXPECT_EQ(f->fight.monsters[i].mode, "DT");
  EXPECT_EQ(f->fight.current_hero, &f->hero);
}

TEST(HeroStrike, SpinStrikesTwiceWithAMeleeWeaponInEachHand) {
  for (const bool both : {false, true}) {
    SCOPED_TRACE(both ? "two swords" : "one sword");
    test::FightSetup setup;
    setup.picture = "h.a.b\n";
    setup.marker_monsters = {{'a', {0}}, {'b', {0}}};
    setup.skills = {test::skill_row(31, "spin", 0, 76)};
    Item main = test::worn_item("ssd", 4, 1);
    main.in_use = true;
    setup.items = {main};
    if (both) setup.items.push_back(test::worn_item("ssd", 5, 2));
    auto f = test::make_fight(setup);
    // One-handed melee swords.
    f->game.items.base_item_stats["ssd"].wclass = "1hs";
    f->game.items.item_types["swor"].equiv2 = "mele";
    const rules::Skill& s = f->game.skills.rows[31];
    f->fight.hero_sequence_step(s, 1000);  // the first event strikes once
    EXPECT_EQ(f->monster('a').last_attacker, f->fight.hero_source());
    EXPECT_EQ(f->monster('b').last_attacker, -1);
    f->fight.hero_sequence_step(s, 1160);  // then once more per extra hand, the next target first
    EXPECT_EQ(f->monster('b').last_attacker, f->fight.hero_source());
    EXPECT_EQ(f->hero.target_index,
              static_cast<std::int32_t>(f->marker_index.at(both ? 'a' : 'b')));
  }
}

}  // namespace
}  // namespace krv::game
