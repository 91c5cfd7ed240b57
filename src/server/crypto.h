// The few pieces of cryptography the server needs, from OpenSSL: random
// secrets, their hashes (only hashes are stored) and a comparison whose time
// does not tell how much of a guess was right.
#pragma once

#include <string>
#include <string_view>

std::string RandomToken(size_t bytes);  // base64url, no padding
uint32_t RandomSeed();                  // 1 .. 2^31-1
std::string Sha256Hex(std::string_view data);
bool SameSecret(std::string_view a, std::string_view b);  // constant time in the secret's content
