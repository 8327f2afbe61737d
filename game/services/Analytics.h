#pragma once
// The analytics service the game reports to: level events (a map and a level
// number) and plain named events. The real SDK sits behind this interface; the
// local stand-in appends one JSON object per line to a file in the data folder.
#include <memory>
#include <string>

namespace outbreak {

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void LogLevelEvent(const std::string& mapName, int level) = 0;
  virtual void LogEvent(const std::string& eventName) = 0;

  // The installed service; a LocalAnalytics on the configured data folder
  // until one is installed.
  static AnalyticsService& Get();
  // Replaces the service (null goes back to the local default).
  static void Install(std::unique_ptr<AnalyticsService> service);
};

// Where local stand-ins keep their files. When not set, the folder of the
// key-value store's database is used; with an in-memory store there is none.
struct ServiceSettings {
  static void SetDataFolder(const std::string& folder);
  // The folder in use, "" when there is none.
  static std::string DataFolder();
};

// Appends {"event": "level", "map": ..., "level": ...} and
// {"event": "<name>"} lines to <folder>/analytics.jsonl. Without a folder, or
// when the file can't be written, the event goes to the log only.
class LocalAnalytics : public AnalyticsService {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  // Takes the folder from ServiceSettings when none is given.
  explicit LocalAnalytics(std::string folder = ServiceSettings::DataFolder());
  void LogLevelEvent(const std::string& mapName, int level) override;
  void LogEvent(const std::string& eventName) override;
  // The file written to, "" when there is none.
  const std::string& file() const { return file_; }

 private:
  void Append(const std::string& line);
  std::string file_;
};

}  // namespace outbreak
