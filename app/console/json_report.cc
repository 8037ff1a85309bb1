#include "app/console/json_report.h"

#include <nlohmann/json.hpp>

#include "platform/host_name.h"
#include "scan/failure_reason.h"

namespace orvinta {
namespace {

using nlohmann::ordered_json;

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

void JsonReport::Question(PromptKind kind, std::u16string_view text) {
  WriteLine(out_, {{"event", "question"},
                   {"kind", kind == PromptKind::kFound ? "found" : "suspicious"},
                   {"text", ToDisplayUtf8(text)}});
}

void JsonReport::Prompt(PromptKind kind, std::u16string_view text, bool yes, bool decides) {
  ordered_json event = {{"event", "prompt"},
                        {"kind", kind == PromptKind::kFound ? "found" : "suspicious"},
                        {"text", ToDisplayUtf8(text)},
                        {"answer", yes ? "yes" : "no"}};
  if (!decides) event["decides"] = false;
  WriteLine(out_, event);
}

void JsonReport::Deletion(std::u16string_view path, const Error* error, std::string_view moved_to) {
  ordered_json event = {{"event", "delete"}, {"path", ToDisplayUtf8(path)}, {"ok", !error}};
  if (!moved_to.empty()) event["moved_to"] = moved_to;
  if (error != nullptr) {
    event["error"] = ToDisplayUtf8(DescribeFailure(*error));
    if (!error->host_words.empty()) event["detail"] = error->host_words;
  }
  WriteLine(out_, event);
}

void JsonReport::Message(MessageKind kind, std::u16string_view text) {
  WriteLine(out_,
            {{"event", "message"},
             {"icon", kind == MessageKind::kInformation ? "information" : "exclamation"},
             {"text", ToDisplayUtf8(text)}});
}

void JsonReport::Figures(const FigureTexts& figures) {
  WriteLine(out_, {{"event", "figures"},
                   {"checked", ToDisplayUtf8(figures.checked)},
                   {"found", ToDisplayUtf8(figures.found)},
                   {"suspicious", ToDisplayUtf8(figures.suspicious)},
                   {"deleted", ToDisplayUtf8(figures.deleted)},
                   {"status", ToDisplayUtf8(figures.status)}});
}

}  // namespace orvinta
