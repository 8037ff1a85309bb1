// SHA-256 by CryptoAPI: the AES provider computes it on Windows XP SP3 and later, where the
// newer CNG library (Vista and later) would keep the programs from loading on XP.
// The headers name the algorithm only for XP SP3 and later.
#define NTDDI_VERSION 0x05010300  // NTDDI_WINXPSP3
#include <windows.h>
// After windows.h, which it needs.
#include <wincrypt.h>

#include <algorithm>
#include <cstdlib>

#include "platform/sha256.h"

namespace orvinta {

namespace {

constexpr DWORD kDigestSize = 32;

// A digest that cannot be set up or fed means the system library itself is broken; no file
// may be named by a digest that was not computed.
void Require(BOOL done) {
  if (!done) std::abort();
}

}  // namespace

struct Sha256::Context {
  HCRYPTPROV provider = 0;
  HCRYPTHASH hash = 0;
  // A context for hashing only: no key container is opened or made.
  Context() {
    Require(::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES,
                                   CRYPT_VERIFYCONTEXT));
  }
  ~Context() {
    if (hash != 0) ::CryptDestroyHash(hash);
    if (provider != 0) ::CryptReleaseContext(provider, 0);
  }
  void Start() { Require(::CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash)); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) { context_->Start(); }

Sha256::~Sha256() = default;

void Sha256::Update(std::string_view bytes) {
  // CryptHashData takes a DWORD length: at most 4 GiB at once.
  while (!bytes.empty()) {
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    Require(::CryptHashData(context_->hash, reinterpret_cast<const BYTE*>(bytes.data()), part, 0));
    bytes.remove_prefix(part);
  }
}

std::string Sha256::HexDigest() {
  BYTE digest[kDigestSize];
  DWORD size = kDigestSize;
  Require(::CryptGetHashParam(context_->hash, HP_HASHVAL, digest, &size, 0));
  Require(size == kDigestSize);
  ::CryptDestroyHash(context_->hash);
  context_->hash = 0;
  context_->Start();
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * kDigestSize);
  for (BYTE byte : digest) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xF]);
  }
  return hex;
}

}  // namespace orvinta
