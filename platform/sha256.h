// SHA-256 of a file's content, fed in chunks, so a file of any size costs fixed memory.
// Moved files are named and checked by it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace orvinta {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(std::string_view bytes);
  // The digest of everything fed so far, as 64 lower-case hexadecimal digits. The object
  // starts again empty afterwards.
  std::string HexDigest();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

// The digest of `bytes` at once.
inline std::string Sha256Hex(std::string_view bytes) {
  Sha256 sha;
  sha.Update(bytes);
  return sha.HexDigest();
}

}  // namespace orvinta
