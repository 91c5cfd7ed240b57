/*
 * Plain text checks on an address's prefix and a token's characters.
 */
#include "session/online_hooks.h"

bool IsWebAddress(const std::string& where) {
  return where.rfind("http://", 0) == 0 || where.rfind("https://", 0) == 0;
}

bool UsableToken(const std::string& token) {
  if (token.empty() || token.size() > 200) return false;
  // Bytes above ASCII fail whether char is signed or not.
  for (char c : token)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}
