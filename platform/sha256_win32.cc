#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <algorithm>
#include <cstdlib>

#include "platform/sha256.h"

namespace orvinta {

namespace {

constexpr ULONG kDigestSize = 32;

// A digest that cannot be set up or fed means the system library itself is broken; no file
// may be named by a digest that was not computed.
void Require(NTSTATUS status) {
  if (status < 0) std::abort();
}

}  // namespace

struct Sha256::Context {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  Context() { Require(::BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)); }
  ~Context() {
    if (hash != nullptr) ::BCryptDestroyHash(hash);
    if (algorithm != nullptr) ::BCryptCloseAlgorithmProvider(algorithm, 0);
  }
  void Start() { Require(::BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0)); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) { context_->Start(); }

Sha256::~Sha256() = default;

void Sha256::Update(std::string_view bytes) {
  // BCryptHashData takes at most 4 GiB at once.
  while (!bytes.empty()) {
    const ULONG part = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1u << 30));
    Require(::BCryptHashData(context_->hash,
                             reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), part, 0));
    bytes.remove_prefix(part);
  }
}

std::string Sha256::HexDigest() {
  UCHAR digest[kDigestSize];
  Require(::BCryptFinishHash(context_->hash, digest, kDigestSize, 0));
  ::BCryptDestroyHash(context_->hash);
  context_->hash = nullptr;
  context_->Start();
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * kDigestSize);
  for (UCHAR byte : digest) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xF]);
  }
  return hex;
}

}  // namespace orvinta
