/*
 * Keeps one accept pending at a time and starts the next from its callback, until Stop closes the
 * acceptor. Each socket is bound to a worker's context before it is accepted, and its session
 * stays there. The cap is checked against the count that the sessions themselves keep.
 */
#include "server/listener.h"

using tcp = boost::asio::ip::tcp;

Listener::Listener(boost::asio::io_context& io, std::vector<boost::asio::io_context*> workers,
                   std::shared_ptr<HttpShared> shared, boost::asio::ssl::context* tls,
                   int max_connections)
    : acceptor_(io),
      workers_(std::move(workers)),
      shared_(std::move(shared)),
      tls_(tls),
      max_connections_(max_connections) {}

bool Listener::Open(const std::string& host, uint16_t port, std::string& error) {
  boost::system::error_code ec;
  // Parses only; host names are not looked up, so "localhost" is refused.
  const auto address = boost::asio::ip::make_address(host, ec);
  if (ec) {
    error = "cannot listen on '" + host + "': not an IP address";
    return false;
  }
  const tcp::endpoint endpoint(address, port);
  if (acceptor_.open(endpoint.protocol(), ec) ||
      acceptor_.set_option(boost::asio::socket_base::reuse_address(true), ec) ||
      acceptor_.bind(endpoint, ec) ||
      acceptor_.listen(boost::asio::socket_base::max_listen_connections, ec)) {
    error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
    return false;
  }
  return true;
}

// Asks the socket, so a configured port 0 reads as the one the system chose; 0 if the acceptor is
// not open.
uint16_t Listener::Port() const {
  boost::system::error_code ec;
  return acceptor_.local_endpoint(ec).port();
}

void Listener::Start() {
  Accept();
}

void Listener::Stop() {
  // Posted because Stop is called from another thread and the acceptor must be used only on its
  // own.
  boost::asio::post(acceptor_.get_executor(), [self = shared_from_this()] {
    boost::system::error_code ec;
    self->acceptor_.close(ec);
  });
}

void Listener::Accept() {
  // Round robin: three workers get connections 0, 1, 2, 0 and so on.
  boost::asio::io_context& worker = *workers_[next_++ % workers_.size()];
  acceptor_.async_accept(worker.get_executor(), [self = shared_from_this()](
                                                    boost::system::error_code ec,
                                                    HttpSocket socket) {
    // Returning without a new Accept ends the loop and drops its hold on the listener; after other
    // errors accepting goes on.
    if (ec == boost::asio::error::operation_aborted || !self->acceptor_.is_open()) return;
    if (!ec) {
      if (self->shared_->connections.load() >= self->max_connections_ || self->shared_->stopping)
        socket.close(ec);
      else
        ServeConnection(std::move(socket), self->shared_, self->tls_);
    }
    self->Accept();
  });
}
