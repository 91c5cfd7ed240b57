/*
 * Draws tokens and seeds from OpenSSL's random generator and hashes with SHA-256; a failing
 * generator throws, so no predictable value is ever returned.
 */
#include "server/crypto.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace {

void Random(unsigned char* out, size_t n) {
  if (RAND_bytes(out, static_cast<int>(n)) != 1)
    throw std::runtime_error("the system's random source failed");
}

}  // namespace

std::string RandomToken(size_t bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::vector<unsigned char> raw(bytes);
  Random(raw.data(), raw.size());
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char b : raw) {
    // Bits queue in acc and leave six at a time from the top; old ones shift out unread. One byte
    // 0xFF gives index 63 '_', then its last two bits, padded with zeros, index 48 'w'. Sixteen
    // bytes make 22 characters.
    acc = (acc << 8) | b;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kAlphabet[(acc >> bits) & 63];
    }
  }
  if (bits > 0) out += kAlphabet[(acc << (6 - bits)) & 63];
  return out;
}

uint32_t RandomSeed() {
  for (;;) {
    uint32_t v = 0;
    Random(reinterpret_cast<unsigned char*>(&v), sizeof v);
    // Clearing the top bit and drawing again on zero keeps every value of the range equally
    // likely.
    v &= 0x7fffffffu;
    if (v != 0) return v;
  }
}

std::string Sha256Hex(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

bool SameSecret(std::string_view a, std::string_view b) {
  // Hashes of equal length: the comparison's time depends on neither length
  // nor content.
  const std::string ha = Sha256Hex(a), hb = Sha256Hex(b);
  return CRYPTO_memcmp(ha.data(), hb.data(), ha.size()) == 0;
}
