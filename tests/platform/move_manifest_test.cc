// The manifest line of a move, byte for byte.
#include "platform/move_manifest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace orvinta {
namespace {

using namespace std::chrono;

struct LineCase {
  const char* name;
  MoveRecord record;
  std::string line;
};

TEST(MoveManifest, OneLinePerMoveWithItsFieldsInOrder) {
  constexpr std::string_view kSha =
      "c59d3c0480cc2d71d8f646e735e92da65450311eec46e81a5db8c7e6e8a92054";
  // clang-format off
  const LineCase cases[] = {
      {"a move at noon",
       {u"c:\\windows\\system32\\help.hta", 5000, kSha, u"C:\\Windows\\System32\\help.hta  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?", sys_days{year{2007} / 3 / 1} + 12h},
       "{\"path\":\"c:\\\\windows\\\\system32\\\\help.hta\",\"size\":5000,\"sha256\":\"c59d3c0480cc2d71d8f646e735e92da65450311eec46e81a5db8c7e6e8a92054\",\"threat\":\"C:\\\\Windows\\\\System32\\\\help.hta  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?\",\"time\":\"2007-03-01T12:00:00Z\",\"stored\":\"c59d3c0480cc2d71d8f646e735e92da65450311eec46e81a5db8c7e6e8a92054.orvq\"}\n"},
      {"the second is not rounded up; a name that is no text, a quote, a line break",
       {u"c:\\a\xDCE9\"\n.exe", 0, kSha, u"t", sys_days{year{1999} / 12 / 31} + 23h + 59min + 59s + 999ms},
       "{\"path\":\"c:\\\\a\xEF\xBF\xBD\\\"\\n.exe\",\"size\":0,\"sha256\":\"c59d3c0480cc2d71d8f646e735e92da65450311eec46e81a5db8c7e6e8a92054\",\"threat\":\"t\",\"time\":\"1999-12-31T23:59:59Z\",\"stored\":\"c59d3c0480cc2d71d8f646e735e92da65450311eec46e81a5db8c7e6e8a92054.orvq\"}\n"},
  };
  // clang-format on
  for (const LineCase& c : cases) {
    EXPECT_EQ(ManifestLine(c.record), c.line) << c.name;
  }
  EXPECT_EQ(StoredName(kSha), std::string(kSha) + ".orvq");
}

}  // namespace
}  // namespace orvinta
