// Windows: WinHTTP, one request at a time on the client's own thread. HTTPS
// checks the server against the system's certificate store; WinHTTP's
// default policy never follows a redirect from HTTPS down to HTTP. WinHTTP's
// timeouts are per step, so the whole call's time is checked between steps.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winhttp.h>

#include <ctime>

#include "platform/http_client_thread.h"
#include "platform/system.h"
#include "platform/wide_text.h"

namespace {

// Call it directly after the failed step, since a later system call may replace the thread's last
// error. A timeout while sending reads "sending failed (WinHTTP error 12002): timed out".
std::string WinHttpError(const char* step) {
  const DWORD code = GetLastError();
  const char* what = "";
  switch (code) {
    case ERROR_WINHTTP_TIMEOUT:
      what = ": timed out";
      break;
    case ERROR_WINHTTP_CANNOT_CONNECT:
      what = ": cannot connect";
      break;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      what = ": name not resolved";
      break;
    case ERROR_WINHTTP_SECURE_FAILURE:
      what = ": TLS failure";
      break;
    case ERROR_WINHTTP_CONNECTION_ERROR:
      what = ": connection lost";
      break;
    default:
      break;
  }
  return std::string(step) + " failed (WinHTTP error " + std::to_string(code) + ")" + what;
}

// The handles of one request, closed in the reverse order of opening.
struct Handles {
  // Null means not opened yet, so an early return from Perform closes just the handles it got.
  HINTERNET session = nullptr, connection = nullptr, request = nullptr;
  ~Handles() {
    if (request) WinHttpCloseHandle(request);
    if (connection) WinHttpCloseHandle(connection);
    if (session) WinHttpCloseHandle(session);
  }
};

// Runs on the client's worker thread and blocks there. The response's status stays 0 until the
// whole body has been read, so each early return counts as no answer and carries its reason in
// error.
HttpResponse Perform(const HttpRequest& request, const std::atomic<bool>& stop) {
  HttpResponse response;
  const int timeout = request.timeout_ms > 0 ? request.timeout_ms : 15000;
  // Widened to 64 bits before multiplying: 15000 ms is 15000000000 ns, too much for 32 bits.
  const uint64_t deadline = MonotonicNs() + static_cast<uint64_t>(timeout) * 1000000u;

  std::wstring url = WideText(request.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 with a null pointer asks for a pointer into url instead of a copy. So url must
  // outlive parts, and the pieces have no terminator of their own: the strings below are built
  // with their lengths.
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts) ||
      (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
    response.error = "not an http or https address: " + request.url;
    return response;
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  // The query is split off as extra information: "/top?n=5" arrives as "/top" and "?n=5", and the
  // request needs both.
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  // An address that names only a host has an empty path, but a request line needs at least "/".
  if (path.empty()) path = L"/";

  Handles h;
  h.session =
      WinHttpOpen(WideText("zandrok/" ZANDROK_VERSION).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                  WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  // The comma stores the error and then returns the response. The message is made before the
  // handles close, which could change the last error.
  if (!h.session) return response.error = WinHttpError("opening a session"), response;
  WinHttpSetTimeouts(h.session, timeout, timeout, timeout, timeout);
  h.connection = WinHttpConnect(h.session, host.c_str(), parts.nPort, 0);
  if (!h.connection) return response.error = WinHttpError("connecting"), response;
  const std::wstring method = WideText(request.method);
  // The connection knows just host and port; whether TLS is used is decided here by the flag.
  h.request = WinHttpOpenRequest(h.connection, method.c_str(), path.c_str(), nullptr,
                                 WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                 parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
  if (!h.request) return response.error = WinHttpError("opening the request"), response;
  // The request's own timeouts as well: the wait for the answer's head is
  // one of its own, and not every WinHTTP takes it from the session.
  WinHttpSetTimeouts(h.request, timeout, timeout, timeout, timeout);
  DWORD wait = static_cast<DWORD>(timeout);
  WinHttpSetOption(h.request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &wait, sizeof wait);

  std::wstring headers = L"Accept: application/json\r\n";
  if (!request.body.empty())
    headers += L"Content-Type: " + WideText(request.content_type) + L"\r\n";
  const DWORD size = static_cast<DWORD>(request.body.size());
  // Passing the size both as the data given here and as the total sends the whole body with the
  // headers, so no separate write follows. The cast is there because the parameter is not const.
  if (!WinHttpSendRequest(h.request, headers.c_str(), static_cast<DWORD>(headers.size()),
                          const_cast<char*>(request.body.data()), size, size, 0))
    return response.error = WinHttpError("sending"), response;
  if (!WinHttpReceiveResponse(h.request, nullptr))
    return response.error = WinHttpError("waiting for the answer"), response;

  DWORD status = 0, status_size = sizeof status;
  // The number flag has the status written as a DWORD instead of text.
  if (!WinHttpQueryHeaders(h.request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size,
                           WINHTTP_NO_HEADER_INDEX))
    return response.error = WinHttpError("reading the status"), response;
  wchar_t retry[128];
  // Counted in bytes, both as the room going in and as the length coming out, without the
  // terminator. "120" comes back as 6, which the division below turns into 3 characters. A missing
  // header or one too long for the buffer fails the query, and retry_after_seconds stays -1.
  DWORD retry_size = sizeof retry;
  const bool has_retry =
      WinHttpQueryHeaders(h.request, WINHTTP_QUERY_RETRY_AFTER, WINHTTP_HEADER_NAME_BY_INDEX, retry,
                          &retry_size, WINHTTP_NO_HEADER_INDEX);

  std::string body;
  while (true) {
    // A server that keeps sending a little at a time may never exceed a single step's timeout; the
    // deadline ends such a call between pieces.
    if (stop || MonotonicNs() > deadline) {
      response.error = stop ? "stopped" : "timed out reading the answer";
      return response;
    }
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(h.request, &available))
      return response.error = WinHttpError("reading the answer"), response;
    // Nothing available after a successful query marks the end of the body.
    if (available == 0) break;
    // Tested before the resize, so the body never grows past the limit.
    if (body.size() + available > kHttpMaxAnswerBytes) {
      response.error =
          "the answer is larger than " + std::to_string(kHttpMaxAnswerBytes) + " bytes";
      return response;
    }
    const size_t at = body.size();
    body.resize(at + available);
    DWORD read = 0;
    if (!WinHttpReadData(h.request, body.data() + at, available, &read))
      return response.error = WinHttpError("reading the answer"), response;
    // A read may bring fewer bytes than announced; this drops the zeros that the resize added
    // beyond them.
    body.resize(at + read);
  }
  response.status = static_cast<int>(status);
  response.body = std::move(body);
  if (has_retry)
    response.retry_after_seconds =
        ParseRetryAfter(Utf8Text(retry, retry_size / sizeof(wchar_t)), std::time(nullptr));
  return response;
}

}  // namespace

std::unique_ptr<HttpClient> HttpClient::Make() {
  return std::make_unique<ThreadedHttpClient>(Perform);
}
