// The five figures of one ScanRun, and how the window shows one. Every counter is 64-bit: no
// scan can overflow one.
#pragma once

#include <cstdint>
#include <string>

namespace orvinta {

struct ScanCounters {
  std::uint64_t checked = 0;     // files taken from a listing
  std::uint64_t records = 0;     // records of bd1.orv processed
  std::uint64_t found = 0;       // prompts of the found kind
  std::uint64_t deleted = 0;     // deletions that happened
  std::uint64_t suspicious = 0;  // prompts of the suspicious kind
};

// A counter as plain decimal digits, as the window shows it.
inline std::u16string ToDigits(std::uint64_t value) {
  std::u16string out;
  do {
    out.insert(out.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return out;
}

}  // namespace orvinta
