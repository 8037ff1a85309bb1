// A text read in pieces whose sizes the fuzzer picks, as a file on a slow or odd host may
// be read; it can also fail part-way, as a disk may.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>
#include <string_view>

#include "platform/file_system.h"

namespace orvinta::fuzz {

// Hands out the text in pieces of the given sizes in turn (0 stands for "all asked for"),
// and fails once `fail_at` bytes are out.
class PieceSource final : public FileReader {
 public:
  PieceSource(std::string_view text, std::span<const std::size_t> pieces,
              std::size_t fail_at = std::numeric_limits<std::size_t>::max())
      : text_(text), pieces_(pieces), fail_at_(fail_at) {}

  Result<std::size_t> Read(std::span<char> buffer) override {
    if (given_ >= fail_at_) return Fail(ErrorCode::kIo, "injected");
    std::size_t count = std::min(buffer.size(), text_.size() - given_);
    if (!pieces_.empty()) {
      const std::size_t piece = pieces_[turn_++ % pieces_.size()];
      if (piece != 0) count = std::min(count, piece);
    }
    count = std::min(count, fail_at_ - given_);
    std::copy_n(text_.data() + given_, count, buffer.data());
    given_ += count;
    return count;
  }

 private:
  std::string_view text_;
  std::span<const std::size_t> pieces_;
  std::size_t fail_at_;
  std::size_t given_ = 0;
  std::size_t turn_ = 0;
};

}  // namespace orvinta::fuzz
