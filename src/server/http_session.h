// One client's connection: reads requests within explicit limits (the
// header's size, the body's size, a deadline for the header and one for the
// whole request, an idle deadline between requests), hands each to the
// handler and writes its answer. A stalled client holds only its own socket
// and timer, never a thread.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "server/http_types.h"

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

struct HttpLimits {
  size_t header_bytes = 8 * 1024;
  // A recording of 1 MiB, every character escaped twice over at worst, and
  // the submission's other fields.
  size_t body_bytes = 2 * 1024 * 1024 + 16 * 1024;
  std::chrono::seconds header_time{10};   // the first byte to the header's end; also the idle bound
  std::chrono::seconds request_time{30};  // the first byte to the body's end
};

// What every connection shares: the handler, the limits, and the counts the
// listener and the graceful stop read.
struct HttpShared {
  HttpHandler handler;
  HttpLimits limits;
  boost::asio::thread_pool* blocking = nullptr;  // where writes are answered; null: inline
  std::atomic<int> connections{0};
  std::atomic<int> busy{0};  // requests read and not yet answered
  std::atomic<bool> stopping{false};
};

// A connection's socket lives on one io_context run by one thread: its
// handlers never run at once, with no strand and no type-erased executor to
// pay for on every read and write.
using HttpSocket =
    boost::asio::basic_stream_socket<boost::asio::ip::tcp, boost::asio::io_context::executor_type>;

// Starts serving the accepted socket (after a TLS handshake when tls is set).
void ServeConnection(HttpSocket socket, std::shared_ptr<HttpShared> shared,
                     boost::asio::ssl::context* tls);
