#pragma once
// The device's list of notification channels and scheduled notifications, kept in a file in
// the data dir so that what the game scheduled survives its exit (the game clears it at its
// next start). Every change is written at once.
#include <filesystem>
#include <string>
#include <vector>

namespace shelf::sdk {

enum class Importance { Low, Default, High };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  Importance importance = Importance::Default;
};

/// What the game sends: the texts, the two icon resource names, the badge number and when.
struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  int number = 0;
  double fireTime = 0.0;  ///< Unix seconds by the device clock
};

struct ScheduledNotification {
  int id = 0;
  std::string channel;
  Notification notification;
};

class NotificationSpool {
 public:
  /// Reads `file` if it exists (an empty path keeps everything in memory). A damaged file is
  /// moved aside and reported; the spool then starts empty.
  explicit NotificationSpool(std::filesystem::path file = {});

  const std::vector<NotificationChannel>& channels() const { return m_channels; }
  const std::vector<ScheduledNotification>& scheduled() const { return m_scheduled; }
  const NotificationChannel* channel(const std::string& id) const;

  /// Adds the channel or updates the one with the same id.
  void putChannel(const NotificationChannel& channel);
  /// Adds a notification; returns its id.
  int add(const std::string& channel, const Notification& n);
  /// Removes and returns the notifications due at `now` (Unix seconds), earliest first.
  std::vector<ScheduledNotification> takeDue(double now);
  void clear();

 private:
  void load();
  void save() const;

  std::filesystem::path m_file;
  std::vector<NotificationChannel> m_channels;
  std::vector<ScheduledNotification> m_scheduled;
  int m_nextId = 1;
};

}  // namespace shelf::sdk
