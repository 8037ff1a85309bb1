// The DOS attribute parsers on any value, and on values written the ways Wine and Samba
// write them: the attribute word written is the word read back.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <string>

#include "platform/dos_attributes.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::string LittleEndian(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

// Where Samba's blob keeps the word, by version.
std::size_t SambaOffset(std::uint16_t version) { return version == 1 ? 4 : 8; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  (void)orvinta::ParseDosAttrib(raw);
  FUZZ_CHECK(orvinta::ParseNtfsAttribBe(raw).has_value() == (size == 4));

  FuzzedDataProvider input(data, size);
  const auto word = input.ConsumeIntegral<std::uint32_t>();
  const std::string tail = input.ConsumeRandomLengthString(600);

  // The text form, as Wine writes it, then with a NUL and Samba's blob after it.
  char text[16];
  std::snprintf(text, sizeof text, input.ConsumeBool() ? "0x%x" : "0X%X", word);
  FUZZ_CHECK(orvinta::ParseDosAttrib(text) == word);
  FUZZ_CHECK(orvinta::ParseDosAttrib(std::string(text) + '\0' + tail) == word);
  // More than eight digits is no attribute word.
  FUZZ_CHECK(!orvinta::ParseDosAttrib(std::string("0x1") + (text + 2) + "00000000").has_value());

  // Samba's binary blob of each version.
  const auto version = input.ConsumeIntegralInRange<std::uint16_t>(1, 5);
  std::string blob = LittleEndian(version, 2) + LittleEndian(version, 2);
  blob.resize(SambaOffset(version), '\x7');
  blob += LittleEndian(word, 4) + tail;
  FUZZ_CHECK(orvinta::ParseDosAttrib(blob) == word);
  // Cut before the word ends, it is no value at all.
  FUZZ_CHECK(!orvinta::ParseDosAttrib(blob.substr(0, SambaOffset(version) + 3)).has_value());

  // The NTFS form: four bytes, most significant first.
  std::string big_endian;
  for (int i = 3; i >= 0; --i) big_endian += static_cast<char>(word >> (8 * i) & 0xFF);
  FUZZ_CHECK(orvinta::ParseNtfsAttribBe(big_endian) == word);
  return 0;
}
