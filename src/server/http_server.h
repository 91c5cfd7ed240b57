// The HTTP side of the server: a few io threads, the listener and its
// sessions, native TLS when there is a certificate, and a stop that finishes
// the requests under way.
#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/http_session.h"

class Listener;

struct HttpServerConfig {
  std::string host = "127.0.0.1";
  uint16_t port = 0;  // 0: any free port (see Port())
  int threads = 2;
  std::string tls_cert, tls_key;  // PEM files; both empty: plain HTTP
  int max_connections = 0;        // 0: as many as the open-file limit allows, less a margin
  // Threads that answer writes (each waits for its commit); 0: the io threads do.
  // While one group of submissions is being committed the next ones are read
  // and checked by the others: with 32, at 64 connections, the two cores of
  // the submission benchmark stood idle a quarter of the time.
  int blocking_threads = 64;
  HttpLimits limits;
};

class HttpServer {
 public:
  explicit HttpServer(HttpHandler handler);
  ~HttpServer();
  // Listens and starts the threads; false and a one-line error when it cannot.
  bool Start(const HttpServerConfig& config, std::string& error);
  uint16_t Port() const;
  // Stops accepting, lets the requests under way finish (up to bound), then
  // ends every connection and joins the threads.
  void Stop(std::chrono::milliseconds bound);

 private:
  // One io_context for each thread (the first also accepts), each told it
  // has one thread so that it takes no locks of its own.
  std::vector<std::unique_ptr<boost::asio::io_context>> io_;
  std::unique_ptr<boost::asio::ssl::context> tls_;
  std::shared_ptr<HttpShared> shared_;
  std::shared_ptr<Listener> listener_;
  std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guards_;
  std::unique_ptr<boost::asio::thread_pool> blocking_;  // after io_: it goes first
  std::vector<std::thread> threads_;
};
