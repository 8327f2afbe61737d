/*
 * Records game events through one replaceable service. Callers reach it through Get, which falls
 * back to LocalAnalytics; that one turns each event into a JSON object, logs it and, when it has a
 * file, appends it there as one line.
 */
#include "game/services/Analytics.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/resources/Json.h"
#include "engine/store/KeyValueStore.h"

namespace outbreak {

namespace {
std::unique_ptr<AnalyticsService>& Installed() {
  static std::unique_ptr<AnalyticsService> s;
  return s;
}
std::string& FolderSetting() {
  static std::string f;
  return f;
}
}  // namespace

AnalyticsService& AnalyticsService::Get() {
  auto& s = Installed();
  // Created on first use, so a service installed earlier is kept, and installing null brings the
  // local one back at the next call.
  if (!s) s = std::make_unique<LocalAnalytics>();
  return *s;
}

// Destroys the previous service, so a reference obtained from Get must not be kept across this
// call.
void AnalyticsService::Install(std::unique_ptr<AnalyticsService> service) { Installed() = std::move(service); }

void ServiceSettings::SetDataFolder(const std::string& folder) { FolderSetting() = folder; }

std::string ServiceSettings::DataFolder() {
  if (!FolderSetting().empty()) return FolderSetting();
  const std::string& store = eng::Prefs::Get().path();
  if (store.empty()) return "";
  // The folder holding the preferences file: "save/prefs.json" gives "save", a bare "prefs.json"
  // gives an empty string.
  return std::filesystem::path(store).parent_path().string();
}

LocalAnalytics::LocalAnalytics(std::string folder) {
  // With no folder file_ stays empty, and Append then only logs.
  if (!folder.empty()) file_ = (std::filesystem::path(folder) / kFileName).string();
}

void LocalAnalytics::LogLevelEvent(const std::string& mapName, int level) {
  eng::Json j = eng::Json::Object();
  j.Set("event", "level");
  j.Set("map", mapName);
  j.Set("level", level);
  Append(j.Dump());
}

void LocalAnalytics::LogEvent(const std::string& eventName) {
  eng::Json j = eng::Json::Object();
  j.Set("event", eventName);
  Append(j.Dump());
}

void LocalAnalytics::Append(const std::string& line) {
  eng::Log::Info(eng::Str("Analytics: ", line));
  if (file_.empty()) return;
  std::error_code ec;
  // The error code keeps this from throwing; a folder that could not be made shows up as a failed
  // open below.
  std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), ec);
  std::ofstream out(file_, std::ios::app);
  if (out) out << line << '\n';
  if (!out) eng::Log::Warning(eng::Str("Analytics: could not append to ", file_));
}

}  // namespace outbreak
