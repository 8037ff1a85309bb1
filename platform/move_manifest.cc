#include "platform/move_manifest.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/host_name.h"

namespace orvinta {

namespace {

// "2007-03-01T12:00:00Z": the moment in UTC, to the second.
std::string UtcTime(std::chrono::system_clock::time_point time) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  const auto days = std::chrono::floor<std::chrono::days>(seconds);
  const std::chrono::year_month_day date(days);
  const std::chrono::hh_mm_ss clock(seconds - days);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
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
