// The records of the signature database bd1.orv, read one at a time as its text streams in.
//
// The text is read in chunks of a fixed size, so a database of any size costs the same small
// memory: a record may straddle chunks, and so may the "##" that ends it. A record is held
// whole only up to kLongestRecord bytes and a path only up to kLongestPath characters, the
// most a Windows path can have; a longer record still ends at its separator and counts, but
// yields no SignatureRecord, as it could name no file.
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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/file_system.h"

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
  static constexpr std::size_t kChunkSize = 64 * 1024;
  static constexpr std::size_t kLongestRecord = 256 * 1024;
  static constexpr std::size_t kLongestPath = 32767;

  // Reads the text from `source` in chunks of `chunk_size` bytes. `source`, `code_page` and
  // `profile_name` must outlive the reader.
  SignatureReader(FileReader& source, const CodePage& code_page, std::u16string_view profile_name,
                  std::size_t chunk_size = kChunkSize);

  // Moves past the next "##". False when none is left, or when reading failed (see error()).
  bool Next();
  // The record that ended at the separator Next() passed, or null when that record is
  // malformed or too long. Valid until the next call of Next().
  const SignatureRecord* record() const { return valid_ ? &record_ : nullptr; }
  // Whether the record Next() passed had no bytes at all ("##" right after the last one).
  bool record_empty() const { return record_empty_; }
  // Whether the text has any byte, as far as it has been read.
  bool text_read() const { return bytes_read_ != 0; }
  // Why reading stopped before the end of the text, when it did.
  const std::optional<Error>& error() const { return error_; }

 private:
  bool IsHash(char byte) const { return is_hash_[static_cast<unsigned char>(byte)]; }
  // Reads the next chunk. False at the end of the text or on a failure.
  bool Fill();
  // Keeps bytes of the record being read for the next chunk, up to kLongestRecord.
  void Carry(std::string_view bytes);
  bool Split(std::string_view bytes);

  FileReader& source_;
  const CodePage& code_page_;
  std::u16string_view profile_name_;
  std::array<bool, 256> is_hash_{};  // the bytes the code page decodes to "#"
  std::vector<char> chunk_;
  std::size_t chunk_end_ = 0;     // bytes in chunk_
  std::size_t position_ = 0;      // the next byte to look at
  std::size_t record_begin_ = 0;  // where the record being read begins in chunk_
  std::string carried_;           // its beginning, from earlier chunks
  bool carried_too_long_ = false;
  bool hash_before_ = false;  // the byte before position_ is a "#" that may begin a separator
  std::uint64_t bytes_read_ = 0;
  bool ended_ = false;
  std::optional<Error> error_;

  // Buffers reused from record to record, so a record costs no allocation once they
  // have grown to the longest path and name.
  std::u16string raw_path_;
  std::u16string path_;
  std::u16string name_;
  SignatureRecord record_;
  bool valid_ = false;
  bool record_empty_ = false;
};

}  // namespace orvinta
