// Who a request comes from, for the rate limit: the connection's peer, or,
// when that peer is a proxy named by --trusted-proxy, the right-most address
// of X-Forwarded-For that is not one of those proxies (what a client puts to
// the left of it is its own word).
#pragma once

#include <string>
#include <vector>

class ClientAddress {
 public:
  explicit ClientAddress(const std::vector<std::string>& trusted_proxies);
  std::string Of(const std::string& peer, const std::string& forwarded_for) const;

 private:
  bool Trusted(const std::string& address) const;
  std::vector<std::string> trusted_;  // normalized
};

// The address's canonical text ("::ffff:1.2.3.4" as "1.2.3.4"); "" when it is not one.
std::string NormalAddress(const std::string& text);
