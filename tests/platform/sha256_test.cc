#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace orvinta {
namespace {

struct DigestCase {
  std::string input;
  std::string_view digest;
};

// The published test vectors: nothing, one block, two blocks, and a million 'a's (many
// blocks, fed in pieces that do not fall on block bounds).
TEST(Sha256, GivesThePublishedDigests) {
  const DigestCase cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const DigestCase& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 16));
    EXPECT_EQ(Sha256Hex(c.input), c.digest);
    Sha256 sha;
    for (std::size_t at = 0; at < c.input.size(); at += 997) {
      sha.Update(std::string_view(c.input).substr(at, 997));
    }
    EXPECT_EQ(sha.HexDigest(), c.digest);
  }
}

TEST(Sha256, StartsAgainEmptyAfterADigest) {
  Sha256 sha;
  sha.Update("some earlier file");
  sha.HexDigest();
  sha.Update("abc");
  EXPECT_EQ(sha.HexDigest(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace orvinta
