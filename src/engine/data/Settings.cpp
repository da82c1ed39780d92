/*
 * Keeps parsed TOML tables as a stack of layers and answers a lookup from the topmost layer that
 * has the dotted path, so an override replaces single keys and leaves the others to the base.
 * load() stacks the base, then the override, and then checks a few size settings against fixed
 * ranges. The typed getters share Impl::find and require an exact type, logging a mismatch and
 * returning the caller's default. A process-wide pointer, which owns nothing, selects the instance
 * that current() returns.
 */
#include "engine/data/Settings.h"

#include "engine/data/BoundedFile.h"

#include <toml++/toml.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/data/DataError.h"

namespace shelf {

struct Settings::Impl {
  struct Layer {
    std::string file;
    toml::table table;
  };
  std::vector<Layer> layers;  // later layers win

  struct Found {
    const toml::node* node = nullptr;
    const Layer* layer = nullptr;
  };
  // Walks from the last layer to the first: with window.width 1280 in the base and 800 in the
  // override, the node holding 800 is returned. Both pointers reach into `layers`, so don't keep
  // them across a push_back.
  Found find(std::string_view key) const {
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
      const toml::node* n = it->table.at_path(key).node();
      if (n) return {n, &*it};
    }
    // Both pointers are null here, so callers test `node` before they touch `layer`.
    return {};
  }
};

namespace {

const char* typeName(const toml::node& n) {
  switch (n.type()) {
    case toml::node_type::string: return "a string";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a number";
    case toml::node_type::boolean: return "a boolean";
    case toml::node_type::array: return "an array";
    case toml::node_type::table: return "a table";
    default: return "a date or time";
  }
}

// Needs a found node. `found` replaces the node's own type name when the caller can be more exact,
// as for one bad array element.
void reportWrongType(const Settings::Impl::Found& f, std::string_view key, const char* expected,
                     const std::string& found = {}) {
  logError("{}:{}: setting '{}': expected {}, found {}; using the default", f.layer->file, f.node->source().begin.line,
           key, expected, found.empty() ? typeName(*f.node) : found);
}

// Lists override keys that the base file does not have: most likely a typing error.
void warnUnknownKeys(const toml::table& table, const Settings::Impl& impl, const std::string& file,
                     const std::string& prefix) {
  // Recursion follows only tables that the base also has. A wholly unknown table gives one warning
  // for its own path, not one for each key inside it.
  for (const auto& [k, node] : table) {
    const std::string path = prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
    if (!impl.find(path).node) {
      logWarn("{}:{}: setting '{}' is not in the base settings (a typing error?)", file, node.source().begin.line,
              path);
    } else if (const toml::table* sub = node.as_table()) {
      warnUnknownKeys(*sub, impl, file, path);
    }
  }
}

toml::table parseToml(std::string_view text, const std::string& file) {
  try {
    return toml::parse(text, file);
  } catch (const toml::parse_error& e) {
    throw DataError(file, static_cast<int>(e.source().begin.line), static_cast<int>(e.source().begin.column),
                    fmt::format("expected valid TOML: {}", e.description()));
  }
}

// Far more than any settings file needs; a device or a wrong file is refused at it.
constexpr size_t kSettingsMaxBytes = 1024 * 1024;

std::string readFile(const std::filesystem::path& path) {
  std::string error;
  const std::optional<std::string> text = readBoundedFile(path, kSettingsMaxBytes, error);
  if (!text) throw DataError(path.string(), 0, 0, "cannot read the settings file: " + error);
  // Copied into a new string because the view points into `text`, which is destroyed on return.
  return std::string(withoutByteOrderMark(*text));
}

// Settings that size something the game allocates or draws: a value outside its range is a
// mistake, refused at start and by --check-assets alike.
struct Bound {
  // Both limits are inclusive.
  const char* key;
  double lo, hi;
};
constexpr Bound kBounds[] = {
    {"render.shadow_map_size", 256, 8192},
    {"render.msaa_samples", -1, 16},
    {"window.width", 320, 16384},
    {"window.height", 240, 16384},
};

}  // namespace

Settings::Settings() : m_impl(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it. A
// moved-from Settings has no Impl, so assign to it before calling its getters.
Settings::~Settings() = default;
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(Settings&&) noexcept = default;

Settings Settings::load(const std::filesystem::path& base, const std::filesystem::path& overrideFile) {
  Settings s;
  s.addLayer(readFile(base), base.string());
  if (!overrideFile.empty()) {
    const std::string file = overrideFile.string();
    toml::table table = parseToml(readFile(overrideFile), file);
    // Must run before the override is pushed; afterwards find() would see the override's own keys
    // and nothing would be reported.
    warnUnknownKeys(table, *s.m_impl, file, "");
    s.m_impl->layers.push_back({file, std::move(table)});
  }
  // Runs on the stacked result, so only the winning value is judged: an override of 1024 hides an
  // out-of-range base value. A missing key passes, and layers added later through addLayer are not
  // checked.
  for (const Bound& b : kBounds) {
    const Impl::Found f = s.m_impl->find(b.key);
    if (!f.node) continue;
    // No conversion takes place, so 1024.0 is refused as not a whole number, while a shadow map
    // size of 128 fails the lower limit of 256.
    const auto v = f.node->value_exact<int64_t>();
    if (!v || double(*v) < b.lo || double(*v) > b.hi) {
      throw DataError(f.layer->file, static_cast<int>(f.node->source().begin.line),
                      static_cast<int>(f.node->source().begin.column),
                      fmt::format("{} is {}; expected a whole number from {:g} to {:g}", b.key,
                                  v ? std::to_string(*v) : std::string("not a whole number"), b.lo, b.hi));
    }
  }
  return s;
}

void Settings::addLayer(std::string_view text, const std::string& file) {
  // Parsing finishes before the push, so a parse error leaves the existing layers unchanged.
  m_impl->layers.push_back({file, parseToml(text, file)});
}

bool Settings::has(std::string_view key) const { return m_impl->find(key).node != nullptr; }

int Settings::getInt(std::string_view key, int def) const {
  const Impl::Found f = m_impl->find(key);
  if (!f.node) return def;
  if (const auto v = f.node->value_exact<int64_t>()) {
    // Compared as 64-bit before narrowing: 3000000000 is above 2147483647, so it is reported and
    // the default returned instead of a wrapped number.
    if (*v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max()) return static_cast<int>(*v);
    reportWrongType(f, key, "an integer in the 32-bit range");
    return def;
  }
  reportWrongType(f, key, "an integer");
  return def;
}

double Settings::getFloat(std::string_view key, double def) const {
  const Impl::Found f = m_impl->find(key);
  if (!f.node) return def;
  if (const auto v = f.node->value_exact<double>()) return *v;
  // The exact lookup above does not accept integers, so a setting written as 2 is picked up here
  // and returned as 2.0.
  if (const auto v = f.node->value_exact<int64_t>()) return static_cast<double>(*v);
  reportWrongType(f, key, "a number");
  return def;
}

bool Settings::getBool(std::string_view key, bool def) const {
  const Impl::Found f = m_impl->find(key);
  if (!f.node) return def;
  if (const auto v = f.node->value_exact<bool>()) return *v;
  reportWrongType(f, key, "a boolean");
  return def;
}

std::string Settings::getString(std::string_view key, const std::string& def) const {
  const Impl::Found f = m_impl->find(key);
  if (!f.node) return def;
  if (const auto v = f.node->value_exact<std::string>()) return *v;
  reportWrongType(f, key, "a string");
  return def;
}

std::vector<std::string> Settings::getStringList(std::string_view key, const std::vector<std::string>& def) const {
  const Impl::Found f = m_impl->find(key);
  if (!f.node) return def;
  const toml::array* arr = f.node->as_array();
  if (!arr) {
    reportWrongType(f, key, "an array of strings");
    return def;
  }
  std::vector<std::string> out;
  // The first bad element discards what was collected: ["a", 3] reports "an integer at index 1"
  // and returns the default. An empty array is valid and gives an empty list, not the default.
  for (size_t i = 0; i < arr->size(); ++i) {
    const auto v = (*arr)[i].value_exact<std::string>();
    if (!v) {
      reportWrongType(f, key, "an array of strings", fmt::format("{} at index {}", typeName((*arr)[i]), i));
      return def;
    }
    out.push_back(*v);
  }
  return out;
}

std::string Settings::origin(std::string_view key) const {
  const Impl::Found f = m_impl->find(key);
  if (!f.node) return {};
  return fmt::format("{}:{}", f.layer->file, f.node->source().begin.line);
}

namespace {
// The slot is returned by reference so setCurrent can assign through it; being a local static, it
// is also ready for use during static initialisation.
const Settings*& currentSlot() {
  static const Settings* slot = nullptr;
  return slot;
}
}  // namespace

const Settings& Settings::current() {
  static const Settings empty;
  const Settings* cur = currentSlot();
  return cur ? *cur : empty;
}

// Only the pointer is stored, so the caller keeps the instance alive while it is installed and can
// pass the returned pointer back later to restore the previous one.
const Settings* Settings::setCurrent(const Settings* instance) {
  const Settings* previous = currentSlot();
  currentSlot() = instance;
  return previous;
}

}  // namespace shelf
