#include "server/client_address.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>

std::string NormalAddress(const std::string& text) {
  boost::system::error_code ec;
  auto a = boost::asio::ip::make_address(text, ec);
  if (ec) return "";
  if (a.is_v6() && a.to_v6().is_v4_mapped())
    a = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, a.to_v6());
  return a.to_string();
}

ClientAddress::ClientAddress(const std::vector<std::string>& trusted_proxies) {
  for (const auto& p : trusted_proxies)
    if (auto n = NormalAddress(p); !n.empty()) trusted_.push_back(n);
}

bool ClientAddress::Trusted(const std::string& address) const {
  return std::find(trusted_.begin(), trusted_.end(), address) != trusted_.end();
}

std::string ClientAddress::Of(const std::string& peer, const std::string& forwarded_for) const {
  const std::string from = NormalAddress(peer);
  if (!Trusted(from) || forwarded_for.empty()) return from;
  // From the right: each hop a trusted proxy appended; the first untrusted
  // one is the client as the last proxy saw it.
  std::string rest = forwarded_for;
  while (!rest.empty()) {
    const auto comma = rest.rfind(',');
    std::string item = comma == std::string::npos ? rest : rest.substr(comma + 1);
    rest = comma == std::string::npos ? "" : rest.substr(0, comma);
    item.erase(0, item.find_first_not_of(" \t"));
    item.erase(item.find_last_not_of(" \t") + 1);
    const std::string address = NormalAddress(item);
    if (address.empty()) return from;  // a malformed hop: believe no more of the header
    if (!Trusted(address)) return address;
  }
  return from;
}
