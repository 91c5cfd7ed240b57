/*
 * Builds the server in order of dependence, waits for a stop signal, and takes it down from the
 * outside in. The store and metrics come first, then the verifier pool, then the API, routes and
 * HTTP server, which borrow the earlier objects by reference or raw pointer. The main thread does
 * no serving: it sleeps in sigwait until SIGTERM or SIGINT. The time allowed for stopping is
 * shared between the HTTP side and the pool.
 */
#include "server/server.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>

#include "server/api.h"
#include "server/http_server.h"
#include "server/log.h"
#include "server/metrics.h"
#include "server/routes.h"
#include "server/store.h"
#include "server/verifier_pool.h"

namespace {

int64_t UnixNow() {
  return static_cast<int64_t>(std::time(nullptr));
}

// The signals are blocked in every thread (the io and verifier threads
// inherit the mask) and taken by the main thread alone with sigwait.
sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

// True when the folder exists or none is needed. A PostgreSQL address names no local folder;
// "sqlite:data/runs.db" loses its 7-character prefix and gets "data" made; a bare "runs.db" has no
// parent, so nothing is made.
bool EnsureParentFolder(const std::string& db) {
  if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0) return true;
  std::string path = db.rfind("sqlite:", 0) == 0 ? db.substr(7) : db;
  const auto parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  return !ec;
}

}  // namespace

int RunServer(const ServerOptions& o, const char* self_exe) {
  const sigset_t signals = StopSignals();
  // Has to come before any thread is started: a thread begun earlier would have the signals
  // unblocked, and their default action would end the process without the graceful stop.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A peer that closes early must not end the process with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);

  std::string error;
  if (!EnsureParentFolder(o.db)) {
    LogLine("cannot make the database's folder for " + o.db);
    return 2;
  }
  std::unique_ptr<Store> store = Store::Open(o.db, error);
  if (!store) {
    // Keeps the first line only, as the header promises one line on a failed start.
    LogLine(error.substr(0, error.find('\n')));
    return 2;
  }
  Metrics metrics;

  // Locals are destroyed in reverse order, so http, routes and api go before the pool, and the
  // pool before the metrics and store it refers to. Keep the declarations in this order.
  std::unique_ptr<VerifierPool> pool;
  if (o.role != Role::Api && o.verifiers > 0) {
    VerifierOptions vo;
    vo.count = o.verifiers;
    vo.data_dir = o.data_dir;
    vo.self_exe = self_exe;
    vo.cpu_seconds = o.replay_cpu_seconds;
    vo.memory_mb = o.replay_memory_mb;
    vo.lease_seconds = o.lease_seconds;
    vo.test_faults = o.test_faults;
    pool = std::make_unique<VerifierPool>(*store, metrics, vo);
    pool->Start();
  }

  std::unique_ptr<Api> api;
  std::unique_ptr<Routes> routes;
  std::unique_ptr<HttpServer> http;
  if (o.role != Role::Verify) {
    ApiConfig ac;
    ac.token_days = o.token_days;
    ac.queue_limit = o.queue_limit;
    ac.moderation_token = o.moderation_token;
    // Null when this process runs no verifiers; the callback then does nothing.
    VerifierPool* woken = pool.get();
    api = std::make_unique<Api>(
        *store, ac,
        [woken] {
          if (woken) woken->Wake();
        },
        UnixNow);
    RoutesConfig rc;
    rc.allow_origins = o.allow_origins;
    rc.trusted_proxies = o.trusted_proxies;
    rc.rate = o.rate;
    rc.burst = o.burst;
    rc.web_dir = o.web_dir;
    routes = std::make_unique<Routes>(*store, metrics, *api, rc, UnixNow);
    http = std::make_unique<HttpServer>(
        [r = routes.get()](const HttpRequest& req) { return r->Handle(req); });
    HttpServerConfig hc;
    hc.host = o.listen_host;
    hc.port = o.listen_port;
    hc.threads = o.threads;
    hc.tls_cert = o.tls_cert;
    hc.tls_key = o.tls_key;
    if (!http->Start(hc, error)) {
      LogLine(error);
      // The pool is already running here, so it is stopped before leaving, with the whole time
      // allowance since no requests need any.
      if (pool) pool->Stop(std::chrono::seconds(o.shutdown_seconds));
      return 2;
    }
    // An IPv6 host needs brackets to keep its colons apart from the port's: "::1" is logged as
    // "[::1]:8080".
    const bool v6 = o.listen_host.find(':') != std::string::npos;
    LogLine(std::string("listening on ") + (o.tls_cert.empty() ? "http" : "https") + "://" +
            (v6 ? "[" + o.listen_host + "]" : o.listen_host) + ":" + std::to_string(http->Port()));
  } else {
    LogLine("verifying only (" + std::to_string(o.verifiers) + " verifiers)");
  }

  int sig = 0;
  sigwait(&signals, &sig);
  LogLine(std::string("stopping on ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
  // Half the bound for the requests under way, the rest for the replays.
  const auto bound = std::chrono::milliseconds(o.shutdown_seconds * 1000);
  const auto started = std::chrono::steady_clock::now();
  // Requests stop first, because they can still wake the pool.
  if (http) http->Stop(bound / 2);
  if (pool) {
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    // With 10 seconds allowed, HTTP gets at most 5; if it is done after 2, the replays get the
    // other 8. The max covers a stop that overran the whole bound, which would otherwise give a
    // negative time.
    pool->Stop(std::max(std::chrono::milliseconds(0), bound - spent));
  }
  LogLine("stopped");
  return 0;
}
