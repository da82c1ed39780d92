/*
 * Keeps channels and scheduled notifications in two vectors and mirrors both in one JSON file. The
 * constructor loads the file; from then on memory is the working copy, and save() rewrites the
 * whole file after a change. Ids come from m_nextId, which load() moves past the ids it read. An
 * empty path turns both load() and save() into no-ops.
 */
#include "sdk/notifications/NotificationSpool.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "sdk/notifications/JsonFile.h"

namespace shelf::sdk {
namespace {

const char* const kWhat = "notification spool";

// The keys must match those in scheduledFrom(), which reads the texts with at(): one missing key
// makes load() give up the whole file.
nlohmann::json toJson(const ScheduledNotification& s) {
  const Notification& n = s.notification;
  return {{"id", s.id},         {"channel", s.channel},      {"title", n.title},
          {"text", n.text},     {"small_icon", n.smallIcon}, {"large_icon", n.largeIcon},
          {"number", n.number}, {"fire_time", n.fireTime}};
}

ScheduledNotification scheduledFrom(const nlohmann::json& j) {
  ScheduledNotification s;
  // The upper limit leaves room for the s.id + 1 in load().
  s.id = jsonInt(j, "id", 0, std::numeric_limits<int>::max() - 1);
  s.channel = j.at("channel").get<std::string>();
  Notification& n = s.notification;
  n.title = j.at("title").get<std::string>();
  n.text = j.at("text").get<std::string>();
  n.smallIcon = j.at("small_icon").get<std::string>();
  n.largeIcon = j.at("large_icon").get<std::string>();
  n.number = jsonInt(j, "number", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  n.fireTime = jsonNumber(j, "fire_time");
  return s;
}

}  // namespace

NotificationSpool::NotificationSpool(std::filesystem::path file) : m_file(std::move(file)) { load(); }

void NotificationSpool::load() {
  if (m_file.empty()) return;
  const auto json = readJsonFile(m_file, kWhat);
  if (!json) return;
  // Filled apart from the members, so an error in the last entry cannot leave half a list behind.
  std::vector<NotificationChannel> channels;
  std::vector<ScheduledNotification> scheduled;
  try {
    // Importance is clamped to the enum's range: 7 becomes 2 (High) and -3 becomes 0 (Low).
    for (const auto& c : json->at("channels"))
      channels.push_back({c.at("id").get<std::string>(), c.at("name").get<std::string>(),
                          c.at("description").get<std::string>(),
                          static_cast<Importance>(std::clamp(jsonInt(c, "importance", -1000000, 1000000), 0, 2))});
    for (const auto& s : json->at("scheduled")) scheduled.push_back(scheduledFrom(s));
  } catch (const nlohmann::json::exception& e) {
    moveAside(m_file, kWhat, e.what());
    return;
  } catch (const JsonValueError& e) {
    moveAside(m_file, kWhat, e.what());
    return;
  }
  m_channels = std::move(channels);
  m_scheduled = std::move(scheduled);
  // Loaded ids 3 and 7 make the next one 8; with none loaded, numbering starts at 1.
  for (const auto& s : m_scheduled) m_nextId = std::max(m_nextId, s.id + 1);
}

void NotificationSpool::save() const {
  if (m_file.empty()) return;
  nlohmann::json channels = nlohmann::json::array();
  for (const auto& c : m_channels)
    channels.push_back({{"id", c.id},
                        {"name", c.name},
                        {"description", c.description},
                        {"importance", static_cast<int>(c.importance)}});
  nlohmann::json scheduled = nlohmann::json::array();
  for (const auto& s : m_scheduled) scheduled.push_back(toJson(s));
  writeJsonFile(m_file, {{"channels", channels}, {"scheduled", scheduled}});
}

// The result points into m_channels, so a putChannel() that adds a channel can invalidate it.
const NotificationChannel* NotificationSpool::channel(const std::string& id) const {
  for (const auto& c : m_channels)
    if (c.id == id) return &c;
  return nullptr;
}

void NotificationSpool::putChannel(const NotificationChannel& channel) {
  auto it = std::find_if(m_channels.begin(), m_channels.end(), [&](const auto& c) { return c.id == channel.id; });
  if (it == m_channels.end()) m_channels.push_back(channel);
  else *it = channel;
  save();
}

int NotificationSpool::add(const std::string& channel, const Notification& n) {
  const int id = m_nextId++;
  m_scheduled.push_back({id, channel, n});
  save();
  return id;
}

std::vector<ScheduledNotification> NotificationSpool::takeDue(double now) {
  std::vector<ScheduledNotification> due;
  // With now at 100, fire times 120, 100, 90, 130 become 120, 130 and then 100, 90. The second
  // group is due, a time equal to now included, and the sort below returns it as 90, 100.
  auto keep = std::stable_partition(m_scheduled.begin(), m_scheduled.end(),
                                    [now](const auto& s) { return s.notification.fireTime > now; });
  // The service polls every loop turn, so leaving here avoids a file write when nothing is due.
  if (keep == m_scheduled.end()) return due;
  due.assign(keep, m_scheduled.end());
  m_scheduled.erase(keep, m_scheduled.end());
  std::stable_sort(due.begin(), due.end(),
                   [](const auto& a, const auto& b) { return a.notification.fireTime < b.notification.fireTime; });
  save();
  return due;
}

// Channels and m_nextId are left alone, so the id of a notification still on the desktop is not
// given out again in this run.
void NotificationSpool::clear() {
  if (m_scheduled.empty()) return;
  m_scheduled.clear();
  save();
}

}  // namespace shelf::sdk
