/*
 * Writes the run as JSON Lines: each report event becomes one ordered_json object whose keys keep
 * the order given, dumped on a single line by WriteLine. Engine texts go through ToDisplayUtf8.
 * Error codes become words through ReasonCode, which indexes kReasonCodes by ErrorCode. Optional
 * keys appear only when they carry something, so a reader must treat a missing key as the default.
 */
#include "app/console/json_report.h"

#include <nlohmann/json.hpp>

#include "platform/host_name.h"
#include "scan/failure_reason.h"

namespace orvinta {
namespace {

using nlohmann::ordered_json;

// One word per ErrorCode, in its order.
constexpr std::string_view kReasonCodes[] = {
    "not_found", "not_a_file",   "access_denied",      "in_use",    "held_open", "read_only",
    "changed",   "through_link", "unknown_attributes", "not_empty", "decode",    "io"};
// Ties the table to the enum: a code added without a word here fails to compile.
static_assert(std::size(kReasonCodes) == kErrorCodeCount);

void WriteLine(std::ostream& out, const ordered_json& event) {
  // ToDisplayUtf8 only makes valid UTF-8, so the replace handler never has work to do; it
  // keeps dump() from throwing whatever happens.
  out << event.dump(-1, ' ', false, ordered_json::error_handler_t::replace) << '\n';
  FlushReport(out);
}

}  // namespace

void JsonReport::Database(std::u16string_view line) {
  WriteLine(out_, {{"event", "database"}, {"text", ToDisplayUtf8(line)}});
}

void JsonReport::Question(PromptKind kind, std::u16string_view text, bool decides) {
  ordered_json event = {{"event", "question"},
                        {"kind", kind == PromptKind::kFound ? "found" : "suspicious"},
                        {"text", ToDisplayUtf8(text)}};
  // The key appears only when it is false; a missing "decides" means the answer decides its file.
  if (!decides) event["decides"] = false;
  WriteLine(out_, event);
}

void JsonReport::Prompt(PromptKind kind, std::u16string_view text, bool yes, bool decides) {
  ordered_json event = {{"event", "prompt"},
                        {"kind", kind == PromptKind::kFound ? "found" : "suspicious"},
                        {"text", ToDisplayUtf8(text)},
                        {"answer", yes ? "yes" : "no"}};
  if (!decides) event["decides"] = false;
  WriteLine(out_, event);
}

// There is no range check: the code must be below kErrorCodeCount.
std::string_view ReasonCode(ErrorCode code) { return kReasonCodes[static_cast<std::size_t>(code)]; }

void JsonReport::Deletion(std::u16string_view path, const DeletionOutcome& outcome) {
  const Error* error = outcome.error;
  // shown_path falls back to path when the outcome has none of its own.
  ordered_json event = {{"event", "delete"},
                        {"path", ToDisplayUtf8(path)},
                        {"shown_path", ToDisplayUtf8(outcome.shown_path.empty() ? path
                                                                                : outcome.shown_path)},
                        {"ok", !error}};
  if (!outcome.moved_to.empty()) event["moved_to"] = outcome.moved_to;
  if (error != nullptr) {
    event["reason"] = ReasonCode(error->code);
    event["error"] = ToDisplayUtf8(DescribeFailure(*error));
    if (!error->host_words.empty()) event["detail"] = error->host_words;
  }
  if (!outcome.set_aside_to.empty()) {
    event["set_aside_to"] = outcome.set_aside_to;
    // True exactly when not_at_restart is null; otherwise restart_reason carries that error's
    // code.
    event["at_restart"] = outcome.not_at_restart == nullptr;
    if (const Error* why = outcome.not_at_restart) {
      event["restart_reason"] = ReasonCode(why->code);
      if (!why->host_words.empty()) event["restart_detail"] = why->host_words;
    }
  }
  WriteLine(out_, event);
}

void JsonReport::Message(MessageKind kind, std::u16string_view text) {
  WriteLine(out_,
            {{"event", "message"},
             {"icon", kind == MessageKind::kInformation ? "information" : "exclamation"},
             {"text", ToDisplayUtf8(text)}});
}

void JsonReport::Figures(const FigureTexts& figures, const LeftToDo& left) {
  ordered_json event = {{"event", "figures"},
                        {"checked", ToDisplayUtf8(figures.checked)},
                        {"found", ToDisplayUtf8(figures.found)},
                        {"suspicious", ToDisplayUtf8(figures.suspicious)},
                        {"deleted", ToDisplayUtf8(figures.deleted)},
                        {"status", ToDisplayUtf8(figures.status)}};
  // Always builds an array, even an empty one, but it is called only for lists that are not empty,
  // so empty lists leave their key out.
  auto paths = [](const std::vector<std::u16string>& list) {
    ordered_json shown = ordered_json::array();
    for (const std::u16string& path : list) shown.push_back(ToDisplayUtf8(path));
    return shown;
  };
  if (!left.at_restart.empty()) event["at_restart"] = paths(left.at_restart);
  if (!left.after_restart.empty()) {
    ordered_json files = ordered_json::array();
    // Each file set aside is written with where it was and where it is now.
    for (const LeftToDo::SetAside& file : left.after_restart)
      files.push_back({{"path", ToDisplayUtf8(file.path)}, {"now_at", ToDisplayUtf8(file.now_at)}});
    event["after_restart"] = std::move(files);
  }
  if (!left.in_use.empty()) event["in_use"] = paths(left.in_use);
  WriteLine(out_, event);
}

}  // namespace orvinta
