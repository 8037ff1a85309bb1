#include "platform/move_manifest.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/host_name.h"

namespace orvinta {

namespace {

// "2007-03-01T12:00:00Z": the moment in UTC, to the second.
std::string UtcTime(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::floor<std::chrono::seconds>(time));
  std::tm utc{};
  char text[32];
  if (::gmtime_r(&seconds, &utc) == nullptr ||
      std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0)
    return {};
  return text;
}

}  // namespace

std::string StoredName(std::string_view sha256) {
  std::string name(sha256);
  name += kStoredSuffix;
  return name;
}

std::string ManifestLine(const MoveRecord& record) {
  const nlohmann::ordered_json line = {
      {"path", ToDisplayUtf8(record.path)},
      {"size", record.size},
      {"sha256", record.sha256},
      {"threat", ToDisplayUtf8(record.threat)},
      {"time", UtcTime(record.time)},
      {"stored", StoredName(record.sha256)},
  };
  // Every text is valid UTF-8 already; the handler only keeps dump() from throwing.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace orvinta
