#pragma once
// Small JSON files the device services keep in the data dir: written whole through a
// temporary file and a rename (a crash leaves the old file or the new one, never half of
// one); a file that cannot be parsed is moved aside, never deleted.
#include <filesystem>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>

namespace shelf::sdk {

/// The file's JSON; nullopt if it does not exist. A damaged file is renamed to
/// `<name>.damaged-<unix seconds>` and reported with `what` in the error log, then nullopt.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, const std::string& what);
/// Moves a file whose contents make no sense aside, as readJsonFile does with unparsable ones.
void moveAside(const std::filesystem::path& file, const std::string& what, const std::string& why);
/// Writes `value` to `file`; false (and an error log naming the file) when it cannot.
bool writeJsonFile(const std::filesystem::path& file, const nlohmann::json& value);

}  // namespace shelf::sdk
