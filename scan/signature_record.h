// The records of the signature database bd1.orv, read one at a time from its text.
//
// The text is single-byte, decoded through the code page as it is walked, each byte once.
// Every "##" ends a record; the walk goes on right after it, so "###" is one separator and
// the next record begins with "#". Text after the last "##" is never a record. A record is
// "filePath#threatName#minSize"; every "&V3&" in the path stands for the ProfileName.
// A record without two "#", or whose minSize is not a whole decimal number, still ends at
// its separator but yields no SignatureRecord: it never borrows parts of another record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace orvinta {

// The profile placeholder of record paths.
inline constexpr std::u16string_view kProfilePlaceholder = u"&V3&";

// One record, split. The views point into the SignatureReader that made it.
struct SignatureRecord {
  std::u16string_view file_path;    // with every placeholder replaced
  std::u16string_view threat_name;  // as written
  // The size in bytes from which the file is reported. A figure beyond 64 bits is held as
  // the largest 64-bit value, which no file reaches (host file sizes stop at 2^63 - 1).
  std::uint64_t min_size = 0;
};

class SignatureReader {
 public:
  // `text` and `profile_name` must outlive the reader.
  SignatureReader(std::string_view text, const CodePage& code_page,
                  std::u16string_view profile_name);

  // Moves past the next "##". False when none is left.
  bool Next();
  // The record that ended at the separator Next() passed, or null when that record is
  // malformed. Valid until the next call of Next().
  const SignatureRecord* record() const { return valid_ ? &record_ : nullptr; }

 private:
  bool IsHash(char byte) const { return is_hash_[static_cast<unsigned char>(byte)]; }
  bool Split(std::string_view bytes);

  std::string_view text_;
  const CodePage& code_page_;
  std::u16string_view profile_name_;
  std::array<bool, 256> is_hash_{};  // the bytes the code page decodes to "#"
  std::size_t next_ = 0;             // where the next record begins

  // Buffers reused from record to record, so a record costs no allocation once they
  // have grown to the longest path and name.
  std::u16string raw_path_;
  std::u16string path_;
  std::u16string name_;
  SignatureRecord record_;
  bool valid_ = false;
};

}  // namespace orvinta
