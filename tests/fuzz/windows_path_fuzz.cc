// The Windows path rules on any UTF-16 text: what a parsed path holds, that joining and
// parsing again gives the same path, that upper-casing and the listing order behave as an
// order must, and that file patterns match what they must (and end, however they are built).
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "platform/windows_path.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using orvinta::ListingLess;
using orvinta::UpperCase;

std::u16string TakeText(FuzzedDataProvider& input, std::size_t most) {
  std::u16string text;
  const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, most);
  for (std::size_t i = 0; i < length && input.remaining_bytes() > 0; ++i) {
    // Mostly the units paths are made of, sometimes any unit at all.
    static constexpr char16_t kCommon[] = u"C:\\/..*?;aZяЯ \x0451\x03C2\xFF\xD800\xDC80";
    text += input.ConsumeBool()
                ? kCommon[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kCommon) - 2)]
                : input.ConsumeIntegral<char16_t>();
  }
  return text;
}

bool Less(std::u16string_view a, std::u16string_view b) {
  return ListingLess(UpperCase(a), a, UpperCase(b), b);
}

bool HasWildcard(std::u16string_view text) {
  return text.find_first_of(u"*?;") != std::u16string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::u16string text = TakeText(input, 64);

  if (std::optional<orvinta::WindowsPath> path = orvinta::ParseWindowsPath(text)) {
    FUZZ_CHECK(path->drive >= u'A' && path->drive <= u'Z');
    for (const std::u16string& component : path->components) {
      FUZZ_CHECK(!component.empty() && component != u"." && component != u"..");
      FUZZ_CHECK(component.find_first_of(u"\\/") == std::u16string::npos);
    }
    const std::u16string joined = orvinta::JoinWindowsPath(*path);
    std::optional<orvinta::WindowsPath> again = orvinta::ParseWindowsPath(joined);
    FUZZ_CHECK(again && again->drive == path->drive && again->components == path->components);
    FUZZ_CHECK(orvinta::JoinWindowsPath(*again) == joined);
  }

  const std::u16string upper = UpperCase(text);
  FUZZ_CHECK(upper.size() == text.size());
  FUZZ_CHECK(UpperCase(upper) == upper);

  // A strict order that only equal names tie in.
  const std::u16string other = TakeText(input, 16);
  FUZZ_CHECK(!Less(text, text));
  FUZZ_CHECK(!(Less(text, other) && Less(other, text)));
  if (!Less(text, other) && !Less(other, text)) FUZZ_CHECK(text == other);
  if (UpperCase(text) != UpperCase(other))
    FUZZ_CHECK(Less(text, other) == (UpperCase(text) < UpperCase(other)));

  // Patterns: any name matches "*"; a plain name matches itself in either case, and as the
  // tail of "*" + tail; whatever the pattern, matching ends.
  const std::u16string pattern = TakeText(input, 24);
  (void)orvinta::MatchesFilePattern(text, pattern);
  FUZZ_CHECK(orvinta::MatchesFilePattern(text, u"*"));
  if (!text.empty() && !HasWildcard(text)) {
    FUZZ_CHECK(orvinta::MatchesFilePattern(text, text));
    FUZZ_CHECK(orvinta::MatchesFilePattern(upper, text));
    FUZZ_CHECK(orvinta::MatchesFilePattern(text, u"*" + text.substr(text.size() / 2)));
    FUZZ_CHECK(orvinta::MatchesFilePattern(text, pattern + u";" + text));
  }
  return 0;
}
