/*
 * Runs each connection as a chain of asynchronous steps: read a header, read the body, get the
 * handler's answer, write it, then read again or close. A session has one step pending at a time,
 * so answers leave in the order of their requests. After ServeConnection returns, only the pending
 * callbacks own the session; when the last is gone, the destructor takes it out of the shared
 * counts. One template serves plain and TLS streams alike.
 */
#include "server/http_session.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>

#include "server/log.h"

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using PlainStream =
    beast::basic_stream<tcp, boost::asio::io_context::executor_type, beast::unlimited_rate_policy>;
using TlsStream = beast::ssl_stream<PlainStream>;

namespace {

// Deadlines, the socket and the executor belong to the TCP layer; this overload pair lets Session
// reach it whether or not TLS lies on top.
PlainStream& Lowest(PlainStream& s) {
  return s;
}
PlainStream& Lowest(TlsStream& s) {
  return beast::get_lowest_layer(s);
}

// An absent header and an empty one both come back as "".
template <typename Name>
std::string Header(const http::request<http::string_body>& req, Name f) {
  auto it = req.find(f);
  return it == req.end() ? std::string() : std::string(it->value());
}

// Takes the request over: the body is moved, not copied, so the caller must have read what it
// needs from req before.
HttpRequest ToRequest(http::request<http::string_body>&& req, const std::string& peer) {
  HttpRequest r;
  r.method = std::string(req.method_string());
  r.target = std::string(req.target());
  r.authorization = Header(req, http::field::authorization);
  r.origin = Header(req, http::field::origin);
  r.forwarded_for = Header(req, "X-Forwarded-For");
  r.content_type = Header(req, http::field::content_type);
  r.preflight_method = Header(req, http::field::access_control_request_method);
  r.peer = peer;
  r.body = std::move(req.body());
  return r;
}

// The answer to a request the limits stopped before it reached the routes.
HttpResponse LimitAnswer(const beast::error_code& ec) {
  HttpResponse r;
  if (ec == http::error::header_limit) {
    r.status = 431;
    r.body = R"({"error":"the request's headers are too large"})";
  } else if (ec == http::error::body_limit) {
    r.status = 413;
    r.body = R"({"error":"the request's body is too large"})";
  } else {
    r.status = 400;
    r.body = R"({"error":"the request is not valid HTTP"})";
  }
  r.route = "malformed";
  return r;
}

template <typename Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
 public:
  Session(Stream stream, std::shared_ptr<HttpShared> shared, std::string peer)
      : stream_(std::move(stream)), shared_(std::move(shared)), peer_(std::move(peer)) {
    ++shared_->connections;
  }
  ~Session() {
    // Gives back the busy count when a session dies in mid-request; otherwise the graceful stop
    // would wait out its whole bound.
    End();
    --shared_->connections;
  }

  void Start() { ReadHeader(); }

  Stream& stream() { return stream_; }
  const HttpLimits& limits() const { return shared_->limits; }

 private:
  void ReadHeader() {
    if (shared_->stopping) return Close();
    // A parser serves one message, so each request gets a new one. buffer_ stays, as it may
    // already hold the first bytes of the next request.
    parser_.emplace();
    parser_->header_limit(static_cast<uint32_t>(shared_->limits.header_bytes));
    parser_->body_limit(shared_->limits.body_bytes);
    // The idle wait and the header share one deadline; the whole request
    // another, counted from here.
    started_ = Clock::now();
    Lowest(stream_).expires_after(shared_->limits.header_time);
    http::async_read_header(
        stream_, buffer_, *parser_,
        beast::bind_front_handler(&Session::OnHeader, this->shared_from_this()));
  }

  void OnHeader(beast::error_code ec, size_t) {
    if (ec) return OnReadError(ec);
    Begin();
    // The body gets what the header left over: a header complete after 4 s of the default 30
    // leaves 26. Idle time before the first byte counts as well.
    const auto left = shared_->limits.request_time - (Clock::now() - started_);
    Lowest(stream_).expires_after(std::chrono::duration_cast<std::chrono::milliseconds>(left));
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&Session::OnBody, this->shared_from_this()));
  }

  void OnReadError(beast::error_code ec) {
    // A closed or timed-out connection gets no answer; a broken request one
    // that says why, then the connection is closed.
    const bool broken = ec.category() == make_error_code(http::error::header_limit).category() &&
                        ec != http::error::end_of_stream && ec != http::error::partial_message;
    // A timeout or a socket error belongs to another error category, so it ends here too, without
    // an answer.
    if (!broken) return Close();
    Begin();
    // No keep-alive: after a broken message there is no telling where the next one starts.
    Answer(LimitAnswer(ec), "-", "-", false);
  }

  void OnBody(beast::error_code ec, size_t) {
    if (ec) {
      // Ends the count begun in OnHeader; OnReadError begins a new one if it has an answer to
      // send.
      End();
      return OnReadError(ec);
    }
    auto req = parser_->release();
    // This and the two copies below are taken before req is moved into ToRequest; logging and the
    // answer still need them.
    const bool keep = req.keep_alive();
    std::string method(req.method_string());
    std::string target(req.target());
    // Reads are answered here, at once. A write waits for its commit, which
    // the store makes for many writers together: it is answered on the
    // blocking threads, so that the io thread goes on meanwhile and the
    // writers of many connections can share a commit.
    if (method == "GET" || method == "HEAD" || method == "OPTIONS" || !shared_->blocking) {
      HttpResponse res = shared_->handler(ToRequest(std::move(req), peer_));
      return Answer(std::move(res), method, target, keep);
    }
    // The callback's self keeps the session alive while the handler runs. No read or write is
    // pending meanwhile, so the pool thread leaves the stream alone.
    boost::asio::post(*shared_->blocking, [self = this->shared_from_this(),
                                           r = ToRequest(std::move(req), peer_), method, target,
                                           keep]() mutable {
      auto res = std::make_shared<HttpResponse>(self->shared_->handler(r));
      // Back to the connection's own io thread, since the stream may be used only there. The
      // answer travels by shared_ptr because this lambda is const and could not move out a
      // response held by value.
      boost::asio::post(Lowest(self->stream_).get_executor(), [self, res, method, target, keep] {
        self->Answer(std::move(*res), method, target, keep);
      });
    });
  }

  void Answer(HttpResponse res, const std::string& method, const std::string& target, bool keep) {
    // Logged before the write: the time runs from the header's end to the answer being ready,
    // without the sending.
    LogRequest(method, target, res.status,
               std::chrono::duration<double, std::milli>(Clock::now() - begun_).count());
    // During a stop the answer itself tells the client that the connection will close.
    keep = keep && !shared_->stopping;
    // A fresh deadline, so that time spent in the handler is not taken from the write.
    Lowest(stream_).expires_after(shared_->limits.request_time);
    // A body the routes keep for many answers (the top 100) is sent from
    // where it is kept, not copied for each.
    if (res.shared_body) {
      auto msg = std::make_shared<http::response<http::span_body<const char>>>(
          static_cast<http::status>(res.status), 11);
      Fill(*msg, res, keep);
      msg->body() = {res.shared_body->data(), res.shared_body->size()};
      // Sets Content-Length from the body, so it must follow the body's assignment.
      msg->prepare_payload();
      return Send(std::move(msg), std::move(res.shared_body));
    }
    auto msg = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(res.status), 11);
    Fill(*msg, res, keep);
    msg->body() = std::move(res.body);
    msg->prepare_payload();
    Send(std::move(msg), nullptr);
  }

  template <typename Message>
  static void Fill(Message& msg, const HttpResponse& res, bool keep) {
    msg.set(http::field::server, "zandrok-server");
    if (!res.content_type.empty()) msg.set(http::field::content_type, res.content_type);
    msg.set("X-Content-Type-Options", "nosniff");
    // set replaces a field of the same name: a route's header wins over those above, and of two
    // with one name the last stays.
    for (auto& [name, value] : res.headers) msg.set(name, value);
    msg.keep_alive(keep);
  }

  // async_write keeps only a reference to the message, and a span body only points at its text;
  // the callback holds msg and held until the last byte is out.
  template <typename Message>
  void Send(std::shared_ptr<Message> msg, std::shared_ptr<const std::string> held) {
    http::async_write(stream_, *msg,
                      [self = this->shared_from_this(), msg, held](beast::error_code ec, size_t) {
                        self->End();
                        if (ec || !msg->keep_alive()) return self->Close();
                        self->ReadHeader();
                      });
  }

  // A request is under way from its header's end to its answer's last byte;
  // the graceful stop waits for those.
  void Begin() {
    // The flag makes Begin and End safe to repeat: a request counts once in busy, however many
    // paths end it.
    if (!in_request_) ++shared_->busy;
    in_request_ = true;
    begun_ = Clock::now();
  }
  void End() {
    if (in_request_) --shared_->busy;
    in_request_ = false;
  }

  void Close() {
    beast::error_code ec;
    // The error is ignored, as the peer may already have gone.
    Lowest(stream_).socket().shutdown(tcp::socket::shutdown_both, ec);
    Lowest(stream_).close();
  }

  Stream stream_;
  std::shared_ptr<HttpShared> shared_;
  std::string peer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  // started_ is when the wait for a request began and sets its deadline; begun_ is when its header
  // ended and feeds the log.
  Clock::time_point started_, begun_;
  bool in_request_ = false;
};

}  // namespace

void ServeConnection(HttpSocket socket, std::shared_ptr<HttpShared> shared,
                     boost::asio::ssl::context* tls) {
  beast::error_code ec;
  socket.set_option(tcp::no_delay(true), ec);
  const auto remote = socket.remote_endpoint(ec);
  // A client that has already left has no remote address; the session then starts with an empty
  // peer, and its first read ends it.
  const std::string peer = ec ? "" : remote.address().to_string();
  if (!tls) {
    std::make_shared<Session<PlainStream>>(PlainStream(std::move(socket)), std::move(shared), peer)
        ->Start();
    return;
  }
  auto session = std::make_shared<Session<TlsStream>>(
      TlsStream(PlainStream(std::move(socket)), *tls), std::move(shared), peer);
  // The handshake is bound by the header's deadline too.
  beast::get_lowest_layer(session->stream()).expires_after(session->limits().header_time);
  // The callback holds the only lasting reference: if the handshake fails, the session is
  // destroyed and its socket closes. It counts as a connection from its construction, handshake
  // included.
  session->stream().async_handshake(boost::asio::ssl::stream_base::server,
                                    [session](beast::error_code hec) {
                                      if (!hec) session->Start();
                                    });
}
