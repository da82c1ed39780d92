#pragma once
// Settings from TOML: assets/settings.toml, overridden key by key by a --settings FILE.
// Keys are dotted paths ("net.time_port"). A getter returns its default for a missing key and
// for a value of the wrong type, which it also reports as an error naming the file and line.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace shelf {

class Settings {
 public:
  Settings();
  ~Settings();
  Settings(Settings&&) noexcept;
  Settings& operator=(Settings&&) noexcept;

  /// Reads `base`, then `overrideFile` on top if non-empty. Throws DataError on a missing file
  /// or bad TOML ("file:line:column: message").
  static Settings load(const std::filesystem::path& base, const std::filesystem::path& overrideFile = {});
  /// Adds a layer from text on top of the existing ones (tests, tools). Throws DataError.
  void addLayer(std::string_view toml, const std::string& file);

  /// True if some layer has the key.
  bool has(std::string_view key) const;
  /// 32-bit integer setting.
  int getInt(std::string_view key, int def) const;
  /// Number setting (an integer value is accepted too).
  double getFloat(std::string_view key, double def) const;
  bool getBool(std::string_view key, bool def) const;
  std::string getString(std::string_view key, const std::string& def) const;
  /// Array of strings; one wrong element makes the whole value wrong.
  std::vector<std::string> getStringList(std::string_view key, const std::vector<std::string>& def) const;
  /// Where the value of `key` comes from, "file:line", or "" when missing.
  std::string origin(std::string_view key) const;

  /// The process-wide settings; empty (every getter returns its default) until setCurrent.
  static const Settings& current();
  /// Installs `instance` as current (nullptr restores the empty default); returns the previous.
  static const Settings* setCurrent(const Settings* instance);

  struct Impl;  // the parsed layers; keeps toml++ out of this header

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace shelf
