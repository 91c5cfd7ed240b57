// The system's HTTP client (libcurl on Linux, WinHTTP under Wine) against a
// tiny server of the test's own on 127.0.0.1: what a request carries, what
// an answer brings back, and that a silent or missing server is an answer
// with status 0 within the request's time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/http_client.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using Socket = SOCKET;
// Winsock's SOCKET is unsigned, so a failed call can't be tested with "< 0"; both platforms
// compare against kNoSocket instead.
constexpr Socket kNoSocket = INVALID_SOCKET;
void CloseSocket(Socket s) {
  closesocket(s);
}
// Writing to a closed Winsock connection raises no signal, so no flag is needed here.
constexpr int kSendFlags = 0;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
using Socket = int;
constexpr Socket kNoSocket = -1;
void CloseSocket(Socket s) {
  close(s);
}
constexpr int kSendFlags = MSG_NOSIGNAL;  // a client that hung up is no signal
#endif

namespace {

// Answers each connection in turn with what `answer` makes of its request;
// an empty answer keeps the connection open and silent until the end.
class TinyServer {
 public:
  using Answer = std::function<std::string(const std::string& request)>;

  // Port 0 stays in the zeroed address, so the system picks a free port and tests running side by
  // side do not collide. The thread starts last: by then listener_ and port_ are set, and a client
  // may connect as soon as the constructor returns.
  explicit TinyServer(Answer answer) : answer_(std::move(answer)) {
#ifdef _WIN32
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
#endif
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 8);
    // Reads back the port the system chose; Url() builds its addresses from it.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: stop_ lets the loops in Serve and ReadRequest end, join waits for them, and
  // only then is the listener closed, since Serve still selects on it until it returns.
  ~TinyServer() {
    stop_ = true;
    thread_.join();
    CloseSocket(listener_);
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Returns a copy made under the lock, because the server's thread may be appending at the same
  // moment.
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  // Waits up to 50 ms for `s` to have something to read.
  static bool Readable(Socket s) {
    // The set and the timeout are built anew for each call, since select overwrites the set, and
    // on Linux the timeout too.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval wait{0, 50000};
    // A timeout gives 0 and an error -1; both count as "nothing to read", so the callers go round
    // their loop and look at stop_ again.
    return select(static_cast<int>(s) + 1, &set, nullptr, nullptr, &wait) > 0;
  }

  // Runs on thread_ and handles one connection at a time: while one is kept silent, later ones
  // wait in the listen backlog.
  void Serve() {
    while (!stop_) {
      // accept would block with no end if nobody connects; asking Readable first brings the loop
      // back to stop_ about every 50 ms.
      if (!Readable(listener_)) continue;
      const Socket client = accept(listener_, nullptr, nullptr);
      if (client == kNoSocket) continue;
      const std::string request = ReadRequest(client);
      {
        // The request is stored before it is answered, so a test that has its answer, or waits on
        // a silent server, finds the request in Requests().
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
      }
      const std::string answer = answer_(request);
      while (answer.empty() && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // send may take just a part of the answer, so the loop goes on from the first byte not yet
      // taken. An empty answer skips it.
      for (size_t at = 0; at < answer.size();) {
        const int n =
            send(client, answer.data() + at, static_cast<int>(answer.size() - at), kSendFlags);
        // The client has gone, as it may when an answer is larger than it accepts; the rest is
        // dropped.
        if (n <= 0) break;
        at += static_cast<size_t>(n);
      }
      // Matches the "Connection: close" that Reply puts in its headers: one request per
      // connection.
      CloseSocket(client);
    }
  }

  // The head and as much of the body as Content-Length names.
  std::string ReadRequest(Socket client) {
    std::string request;
    char buffer[4096];
    // Until the head is complete its length is unknown, and npos keeps the loop reading.
    size_t want = std::string::npos;
    while (!stop_ && request.size() < want) {
      if (!Readable(client)) continue;
      const int n = recv(client, buffer, sizeof buffer, 0);
      // 0 means the client closed its side, a negative value an error; what has arrived so far is
      // returned as the request.
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
      // Searches the whole request and not just the new bytes, because the blank line may be split
      // between two reads.
      const size_t head = request.find("\r\n\r\n");
      if (head == std::string::npos) continue;
      size_t length = 0;
      // Both spellings are 16 characters long, hence "at + 16" for the number. The test against
      // head keeps a body that happens to hold the same words from counting.
      for (const char* name : {"Content-Length: ", "content-length: "}) {
        const size_t at = request.find(name);
        if (at != std::string::npos && at < head) length = std::stoul(request.substr(at + 16));
      }
      // With the blank line found at 100 and a Content-Length of 25, reading ends at 100 + 4 + 25
      // = 129 bytes. Without the header the length is 0 and the head alone is enough.
      want = head + 4 + length;
    }
    return request;
  }

  Answer answer_;
  Socket listener_ = kNoSocket;
  int port_ = 0;
  // Atomic because the destructor sets it on the test's thread while the server's thread reads it.
  std::atomic<bool> stop_{false};
  // Guards requests_, which both threads use.
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// Each header passed in must end with its own "\r\n", since the blank line that closes the head
// follows directly; an empty string stands for no extra headers.
std::string Reply(const std::string& status, const std::string& headers, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

// Sends and polls until the answer is there (or 20 s have passed, a hang).
HttpResponse Fetch(HttpClient& client, HttpRequest request) {
  std::optional<HttpResponse> answer;
  // The callback writes to a local by reference without a lock: it runs inside the Poll below, on
  // this same thread.
  client.Send(std::move(request), [&](HttpResponse r) { answer = std::move(r); });
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!answer && std::chrono::steady_clock::now() < give_up) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(answer) << "no answer within 20 s";
  // Status -1 differs from the 0 of a failed request, so a hang can't pass for one.
  return answer.value_or(HttpResponse{-1, "", -1, "none"});
}

}  // namespace

TEST(OnlineHttpClient, APostIsSentWholeAndItsAnswerComesBack) {
  TinyServer server([](const std::string&) {
    return Reply("202 Accepted", "Content-Type: application/json\r\n",
                 R"({"id":"r1","status":"queued"})");
  });
  auto client = HttpClient::Make();
  // Far more than the server's 4096-byte buffer, so the body arrives over many reads and a cut-off
  // upload would show.
  const std::string body = R"({"recording":"seed 1\n)" + std::string(100000, 'x') + R"("})";
  // The content type is left to HttpRequest's default; the check further down expects it to be
  // JSON.
  const HttpResponse answer = Fetch(*client, {"POST", server.Url("/api/v1/runs"), body});
  EXPECT_EQ(answer.status, 202);
  EXPECT_EQ(answer.body, R"({"id":"r1","status":"queued"})");
  // -1 stands for an answer without a Retry-After header.
  EXPECT_EQ(answer.retry_after_seconds, -1);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // rfind with position 0 looks at the start only, so this is a prefix test.
  EXPECT_EQ(requests[0].rfind("POST /api/v1/runs HTTP/1.1\r\n", 0), 0u) << requests[0];
  EXPECT_NE(requests[0].find("Content-Type: application/json\r\n"), std::string::npos);
  EXPECT_EQ(requests[0].substr(requests[0].find("\r\n\r\n") + 4), body);
}

TEST(OnlineHttpClient, StatusesAndRetryAfterOfTheServerArrive) {
  TinyServer server([](const std::string& request) {
    if (request.rfind("GET /busy", 0) == 0)
      return Reply("503 Service Unavailable", "Retry-After: 120\r\n", R"({"error":"busy"})");
    // One byte over the limit, the smallest answer that must be turned down.
    if (request.rfind("GET /big", 0) == 0)
      return Reply("200 OK", "", std::string(kHttpMaxAnswerBytes + 1, 'x'));
    return Reply("404 Not Found", "", "");
  });
  auto client = HttpClient::Make();
  const HttpResponse busy = Fetch(*client, {"GET", server.Url("/busy"), "", ""});
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.retry_after_seconds, 120);
  EXPECT_EQ(busy.body, R"({"error":"busy"})");
  EXPECT_EQ(Fetch(*client, {"GET", server.Url("/nothing"), "", ""}).status, 404);
  // Too large an answer is none at all, not a part of one.
  const HttpResponse big = Fetch(*client, {"GET", server.Url("/big"), "", ""});
  EXPECT_EQ(big.status, 0);
  EXPECT_TRUE(big.body.empty());
  EXPECT_FALSE(big.error.empty());
}

TEST(OnlineHttpClient, NoServerIsAnAnswerWithStatusZero) {
  // A port that nobody listens on: a server's, closed again.
  std::string refused;
  {
    // The temporary server lives until the end of this statement; its destructor closes the port,
    // and just the address is kept.
    refused = TinyServer([](const std::string&) { return std::string(); }).Url("/");
  }
  // The empty answer makes this server accept and read the request, then say nothing, so the
  // client's own timeout has to end it.
  TinyServer silent([](const std::string&) { return std::string(); });
  auto client = HttpClient::Make();
  struct Case {
    std::string url;
    int timeout_ms;
  };
  // Four ways to fail: a refused connection, a server silent past 500 ms, a scheme that is not
  // HTTP and a text that is no URL. Each must come back through the callback with status 0 and a
  // one-line error.
  for (const Case& c : {Case{refused, 15000}, Case{silent.Url("/api/v1/seeds"), 500},
                        Case{"file:///etc/hostname", 15000}, Case{"not an address", 15000}}) {
    SCOPED_TRACE(c.url);
    HttpRequest request{"GET", c.url, "", ""};
    request.timeout_ms = c.timeout_ms;
    const HttpResponse answer = Fetch(*client, request);
    EXPECT_EQ(answer.status, 0);
    EXPECT_FALSE(answer.error.empty());
    EXPECT_EQ(answer.error.find('\n'), std::string::npos);
  }
}

#ifndef _WIN32
// (WinHTTP's blocking calls end only at their timeouts.)
TEST(OnlineHttpClient, AClientGoingAwayEndsARequestUnderWay) {
  TinyServer silent([](const std::string&) { return std::string(); });
  auto client = HttpClient::Make();
  HttpRequest request{"GET", silent.Url("/"), "", ""};
  // Twice the 30 s allowed below, so the test can't pass just because the request ran into its
  // timeout.
  request.timeout_ms = 60000;
  bool called = false;
  client->Send(request, [&](HttpResponse) { called = true; });
  while (silent.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto start = std::chrono::steady_clock::now();
  // By now the server holds the request, so the client is destroyed in the middle of it.
  client.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_FALSE(called);  // a `done` runs only from Poll
}
#endif
