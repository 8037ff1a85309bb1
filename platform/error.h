// Failures of the Windows file services, returned as values.
//
// Every operation of the platform layer answers with a Result: the value, or an Error that
// says what kind of failure it was (so a caller can word it for the user) and a short detail
// for logs. Nothing in this layer throws across its interface.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "platform/message.h"

namespace orvinta {

enum class ErrorCode {
  kNotFound,      // no such file or folder on a mapped drive, or the drive is not mapped
  kNotAFile,      // the path names a folder, device, FIFO or socket where a file was asked for
  kAccessDenied,  // the host refused the operation
  kInUse,         // a running program's image (or a file a program maps): the host deletes it
                  // only once nothing runs it
  kHeldOpen,      // another program holds it open without letting it be deleted or renamed
  kReadOnly,      // delete without force on a read-only file
  kChanged,       // the path now names another file than the one fetched, or none by that way
  kThroughLink,   // a folder on the path is a link: the entry is not physically where it is named
  kUnknownAttributes,  // the host cannot tell the entry's DOS attributes (read-only may be set)
  kNotEmpty,           // a folder still holds entries
  kDecode,             // text that the code page cannot convert, or an unknown code page
  kIo,                 // any other host failure
};
inline constexpr std::size_t kErrorCodeCount = static_cast<std::size_t>(ErrorCode::kIo) + 1;

struct Error {
  ErrorCode code;
  std::string detail;  // UTF-8, for logs and diagnostics: what was tried on what; never parsed
  // What the user is shown after the reason the code gives: the host's own words for the
  // failed call (its error text), or, for a check of the move folder that stands in for such
  // a call (no room for a copy, a copy read back wrong), its own. Empty where the code says
  // it all (a refusal of this program's own, such as a read-only file). Names no path, but
  // where a restore's own words say where its way back went wrong.
  std::string host_words = {};
  // Where those words are this program's own: the marked text and what is put in, so that a
  // front end says them in its user's language (host_words holds them in English).
  std::optional<Message> own_words = std::nullopt;
  std::vector<std::string> own_names = {};
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> Fail(ErrorCode code, std::string detail = {}) {
  return std::unexpected(Error{code, std::move(detail)});
}

// A failure that a check of ours finds where a host call would have failed: its words are
// both the detail and what the user is shown, `names` put in.
inline std::unexpected<Error> OwnWords(ErrorCode code, Message words,
                                       std::vector<std::string> names = {}) {
  std::string english = FillIn(words.english(), names);
  return std::unexpected(Error{code, english, english, words, std::move(names)});
}

}  // namespace orvinta
