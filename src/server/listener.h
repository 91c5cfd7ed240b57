// The listening socket: accepts connections up to a cap (past it a new one is
// closed at once, so that the sockets never run out) and hands each to its
// session, over TLS when the server has a certificate.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <string>
#include <vector>

#include "server/http_session.h"

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  // The acceptor runs on `io`; the connections are dealt out in turn to
  // `workers`, each run by a thread of its own.
  Listener(boost::asio::io_context& io, std::vector<boost::asio::io_context*> workers,
           std::shared_ptr<HttpShared> shared, boost::asio::ssl::context* tls, int max_connections);
  // Binds and listens; false and a one-line error when it cannot.
  bool Open(const std::string& host, uint16_t port, std::string& error);
  uint16_t Port() const;
  void Start();
  void Stop();  // stops accepting; the sessions under way go on

 private:
  void Accept();

  boost::asio::ip::tcp::acceptor acceptor_;
  std::vector<boost::asio::io_context*> workers_;
  size_t next_ = 0;
  std::shared_ptr<HttpShared> shared_;
  boost::asio::ssl::context* tls_;
  int max_connections_;
};
