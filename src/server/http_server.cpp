/*
 * Brings the server up and down. Start loads the certificate, sizes the connection cap, opens the
 * listener and only then runs one thread for each io_context; Stop undoes this in an order that
 * lets requests finish. The sessions share one HttpShared with this class: its stopping flag tells
 * them to wind down, and its busy count tells Stop when they have.
 */
#include "server/http_server.h"

#include <sys/resource.h>

#include "server/listener.h"

namespace ssl = boost::asio::ssl;

namespace {

// Every connection is a file; keep a margin for the database, the logs and
// the verifiers' pipes.
int ConnectionCap() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 10000;
  // A soft limit of 1024 gives 896 connections; one of 100 would go negative and is held at 16.
  const long cap = static_cast<long>(limit.rlim_cur) - 128;
  return static_cast<int>(std::clamp(cap, 16L, 100000L));
}

// The soft open-file limit up to the hard one: stalled clients each hold one.
void RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 65536);
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

HttpServer::HttpServer(HttpHandler handler) : shared_(std::make_shared<HttpShared>()) {
  shared_->handler = std::move(handler);
}

HttpServer::~HttpServer() {
  Stop(std::chrono::milliseconds(0));
}

bool HttpServer::Start(const HttpServerConfig& config, std::string& error) {
  shared_->limits = config.limits;
  if (!config.tls_cert.empty()) {
    tls_ = std::make_unique<ssl::context>(ssl::context::tls_server);
    tls_->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                      ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    boost::system::error_code ec;
    if (tls_->use_certificate_chain_file(config.tls_cert, ec) ||
        tls_->use_private_key_file(config.tls_key, ssl::context::pem, ec)) {
      error = "cannot load the TLS certificate or key: " + ec.message();
      return false;
    }
  }
  // Must come before ConnectionCap, which reads the soft limit this raises.
  RaiseFileLimit();
  const int cap = config.max_connections > 0 ? config.max_connections : ConnectionCap();
  if (config.blocking_threads > 0) {
    blocking_ = std::make_unique<boost::asio::thread_pool>(config.blocking_threads);
    shared_->blocking = blocking_.get();
  }
  std::vector<boost::asio::io_context*> workers;
  for (int i = 0; i < std::max(1, config.threads); ++i) {
    io_.push_back(std::make_unique<boost::asio::io_context>(1));
    workers.push_back(io_.back().get());
  }
  listener_ = std::make_shared<Listener>(*io_[0], workers, shared_, tls_.get(), cap);
  // On failure no thread has started yet, so a later Stop returns at once.
  if (!listener_->Open(config.host, config.port, error)) return false;
  listener_->Start();
  // Each context runs until stopped, idle or not.
  for (auto& io : io_) {
    guards_.emplace_back(boost::asio::make_work_guard(*io));
    threads_.emplace_back([ctx = io.get()] { ctx->run(); });
  }
  return true;
}

uint16_t HttpServer::Port() const {
  return listener_ ? listener_->Port() : 0;
}

void HttpServer::Stop(std::chrono::milliseconds bound) {
  // Lets the destructor follow an explicit Stop, or a Start that failed, without harm.
  if (threads_.empty()) return;
  // Set before the wait: sessions then close after their current answer instead of reading another
  // request, so busy can fall to zero.
  shared_->stopping = true;
  listener_->Stop();
  const auto until = std::chrono::steady_clock::now() + bound;
  while (shared_->busy.load() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (auto& io : io_) io->stop();
  for (auto& t : threads_) t.join();
  // Waits for handlers still running, even past the bound. Their answers are posted to contexts
  // already stopped and are not sent.
  if (blocking_) blocking_->join();
  threads_.clear();
}
