#include "game/data/cof.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "common/log/log.hpp"
#include "common/mpq/stack.hpp"
#include "common/platform/byte_reader.hpp"
#include "common/platform/error.hpp"
#include "common/platform/text.hpp"
#include "game/data/game_data.hpp"
#include "game/data/unit_graphics.hpp"

namespace krv::game {

namespace {

constexpr std::uint64_t kHeaderSize = 28;
constexpr std::uint64_t kSpeedOffset = 24;
constexpr std::uint64_t kLayerSize = 9;

std::span<const std::uint8_t> take_or_throw(ByteReader& reader, std::uint64_t n,
                                            std::string_view message) {
  const auto bytes = reader.take(n);
  if (!bytes) throw krv::Error(std::string(message));
  return *bytes;
}

// The stem after the last back-slash, up to its last dot, in upper case.
std::string cof_name(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  std::string_view stem = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (const std::size_t dot = stem.rfind('.'); dot != std::string_view::npos) {
    stem = stem.substr(0, dot);
  }
  return ascii_upper(stem);
}

CofInfo info_of(const CofFile& file) {
  return {file.name,      file.anim_speed, file.anim_frames,   file.action_frame,
          file.cof_speed, file.cof_frames, file.cof_directions};
}

CofInfo make_info(const GameData& data, const CofFile& file) {
  CofInfo info = info_of(file);
  if (const auto it = data.anim_data.find(info.name); it != data.anim_data.end()) {
    info.anim_speed = static_cast<std::int32_t>(it->second.speed);
    info.anim_frames = static_cast<std::int32_t>(it->second.frames);
    info.action_frame = it->second.first_event;
  }
  return info;
}

// A float position in sub-tiles as the game's int cast gives it, saturating where that cast
// would be undefined.
std::int32_t saturated_sub_tile(float tiles) {
  // The product in float, as the game rounds it.
  const float v = tiles * 5.0f;
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (v < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// The weapon classes of the item graphics tokens; an armour entry gives none.
std::vector<AppearanceCode> appearance_codes(const GameData& data) {
  std::vector<AppearanceCode> codes;
  codes.reserve(data.gfx_tokens.size());
  for (const GfxToken& token : data.gfx_tokens) {
    codes.push_back({token.wclass, token.wclass_2h, token.armor_kind});
  }
  return codes;
}

bool in_token_tables(std::int32_t class_index, std::int32_t mode_index) {
  return class_index >= 0 && static_cast<std::size_t>(class_index) < char_class_tokens.size() &&
         mode_index >= 0 && static_cast<std::size_t>(mode_index) < char_mode_tokens.size();
}

}  // namespace

Cof read_cof(std::span<const std::uint8_t> bytes) {
  ByteReader reader(bytes);
  const auto header = take_or_throw(reader, kHeaderSize, kCofTruncatedHeader);
  Cof cof;
  cof.layer_count = header[0];
  cof.frames = header[1];
  cof.directions = header[2];
  cof.speed = header[kSpeedOffset];

  const auto layers = take_or_throw(reader, kLayerSize * cof.layer_count, kCofTruncatedLayers);
  cof.layers.reserve(cof.layer_count);
  for (std::size_t i = 0; i < cof.layer_count; ++i) {
    const auto l = layers.subspan(i * kLayerSize, kLayerSize);
    CofLayer layer{l[0], l[1], l[2] != 0, l[3] != 0, l[4], {}};
    for (std::size_t k = 5; k < kLayerSize && l[k] != 0; ++k) {
      layer.code.push_back(static_cast<char>(l[k]));
    }
    cof.layers.push_back(std::move(layer));
  }

  const auto events = take_or_throw(reader, cof.frames, kCofTruncatedEvents);
  cof.events.assign(events.begin(), events.end());
  // At most 255^3 bytes, so the product cannot overflow.
  const std::uint64_t priority_size = std::uint64_t{cof.directions} * cof.layer_count * cof.frames;
  const auto priority = take_or_throw(reader, priority_size, kCofTruncatedPriority);
  cof.priority.assign(priority.begin(), priority.end());
  return cof;
}

CofFile load_cof(mpq::Stack& stack, const std::string& path) {
  CofFile file;
  const auto bytes = stack.read(path, false);
  if (!bytes) return file;
  try {
    static_cast<Cof&>(file) = read_cof(std::span<const std::uint8_t>(*bytes));
  } catch (const std::exception& e) {
    log_warning("{}: {}", path, e.what());
    return CofFile{};
  }
  file.cof_speed = file.speed;
  file.cof_frames = file.frames;
  file.cof_directions = file.directions;
  file.name = cof_name(path);
  file.path = path;
  file.loaded = true;
  return file;
}

CofFile load_unit_cof(mpq::Stack& stack, const UnitGraphics& unit, std::string_view mode) {
  const std::string_view m = unit.folder == "monsters" && mode == "KB" ? "GH" : mode;
  return load_cof(stack, fmt::format("data\\global\\{}\\{}\\COF\\{}{}{}.cof", unit.folder,
                                     unit.token, unit.token, m, cof_weapon_class(unit, m)));
}

CofFile load_char_cof(mpq::Stack& stack, std::span<const AppearanceCode> items,
                      std::int32_t class_index, std::int32_t mode_index,
                      const std::uint8_t components[16]) {
  // Indexes come from callers' unit state; outside the tables there is no file to name.
  if (!in_token_tables(class_index, mode_index)) return CofFile{};
  const std::string_view t = char_class_tokens[static_cast<std::size_t>(class_index)];
  const std::string_view mode = char_mode_tokens[static_cast<std::size_t>(mode_index)];
  std::string_view w;
  if (!items.empty()) {
    w = hands_weapon_class(class_index, items, components[5], components[6], components[7]);
  }
  if (w.empty()) w = "hth";
  const auto path = [&](std::string_view weapon) {
    return fmt::format("data\\global\\CHARS\\{}\\COF\\{}{}{}.cof", t, t, mode, weapon);
  };
  CofFile file = load_cof(stack, path(w));
  if (file.loaded) return file;
  return load_cof(stack, path("hth"));
}

const CofInfo& unit_cof(const GameData& data, const UnitGraphics& unit, std::string_view mode) {
  std::string key =
      fmt::format("{}/{}/{}/{}", unit.folder, unit.token, mode, cof_weapon_class(unit, mode));
  for (const std::string& component : unit.components) {
    key.push_back('/');
    key += component;
  }
  if (const auto it = data.cof_cache.find(key); it != data.cof_cache.end()) return it->second;
  const CofFile file = load_unit_cof(*data.stack, unit, mode);
  return data.cof_cache.emplace(std::move(key), make_info(data, file)).first->second;
}

const CofInfo& cached_char_cof(const GameData& data, std::int32_t class_index,
                               std::int32_t mode_index, const std::uint8_t components[16]) {
  // A key byte would wrap an index past 255 onto a valid one, so those are never cached.
  if (!in_token_tables(class_index, mode_index)) {
    static const CofInfo kUnloaded = info_of(CofFile{});
    return kUnloaded;
  }
  CharCofKey key{};
  key[0] = static_cast<std::uint8_t>(class_index);
  key[1] = static_cast<std::uint8_t>(mode_index);
  std::copy(components, components + 16, key.begin() + 2);
  if (const auto it = data.char_cof_cache.find(key); it != data.char_cof_cache.end()) {
    return it->second;
  }
  const CofFile file =
      load_char_cof(*data.stack, appearance_codes(data), class_index, mode_index, components);
  return data.char_cof_cache.emplace(key, make_info(data, file)).first->second;
}

const CofInfo& GameData::char_cof(std::int32_t class_index, std::int32_t mode_index,
                                  const std::uint8_t components[16]) const {
  return cached_char_cof(*this, class_index, mode_index, components);
}

std::int32_t UnitGraphics::varied_mode_value(std::size_t mode_index) const {
  const std::uint32_t v = mode_index < frame_deltas.size() ? frame_deltas[mode_index] : 0;
  if (sync) return static_cast<std::int32_t>(v);
  rules::Rng seed = room_seed;
  if (bound) {
    if (override_mode >= 0 && static_cast<std::size_t>(override_mode) == mode_index) {
      return override_value;
    }
  } else {
    const auto sx = static_cast<std::uint32_t>(saturated_sub_tile(x));
    const auto sy = static_cast<std::uint32_t>(saturated_sub_tile(y));
    seed = rules::Rng(sx << 16 | sy, rules::Rng::kSeedHigh);
  }
  const std::uint32_t d = v >> 3;
  const std::uint32_t r = d == 0 ? 0 : rules::reduce_draw(seed.next(), d);
  return static_cast<std::int32_t>(std::min<std::uint32_t>(r + v - (v >> 4), 32767));
}

bool GameData::hand_is_bow(std::span<const std::uint8_t, 16> appearance,
                           std::int32_t class_index) const {
  if (gfx_tokens.empty()) return false;
  const std::vector<AppearanceCode> codes = appearance_codes(*this);
  const std::string_view w =
      hands_weapon_class(class_index, codes, appearance[5], appearance[6], appearance[7]);
  return w == "bow" || w == "xbw";
}

}  // namespace krv::game
