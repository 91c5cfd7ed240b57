// Linux: libcurl (Debian's OpenSSL flavour), one easy handle per request on
// the client's own thread. HTTPS checks the server against the system's
// certificates (libcurl's default bundle); a redirect may only lead to
// HTTP or HTTPS, and from HTTPS only to HTTPS.
#include <curl/curl.h>

#include <algorithm>
#include <ctime>
#include <mutex>

#include "platform/http_client_thread.h"

namespace {

struct Transfer {
  std::string body;
  bool too_large = false;
  const std::atomic<bool>* stop = nullptr;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer.body.size() + bytes > kHttpMaxAnswerBytes) {
    transfer.too_large = true;
    return 0;  // ends the transfer with a write error
  }
  transfer.body.append(data, bytes);
  return bytes;
}

// Called often while a transfer waits: a client going away ends it.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

HttpResponse Perform(const HttpRequest& request, const std::atomic<bool>& stop) {
  HttpResponse response;
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "no HTTP handle";
    return response;
  }
  Transfer transfer;
  transfer.stop = &stop;
  char error[CURL_ERROR_SIZE] = "";
  curl_slist* headers = nullptr;
  const std::string content_type = "Content-Type: " + request.content_type;
  headers = curl_slist_append(headers, "Accept: application/json");
  // The body goes at once, not after a wait for "100 Continue".
  headers = curl_slist_append(headers, "Expect:");
  if (!request.body.empty()) headers = curl_slist_append(headers, content_type.c_str());

  const long timeout = request.timeout_ms > 0 ? request.timeout_ms : 15000;
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  // A redirect keeps to the address's own scheme, or goes up to HTTPS.
  const bool secure = request.url.compare(0, 6, "https:") == 0;
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout, 10000L));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // no alarm signals in a thread
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "zandrok/" ZANDROK_VERSION);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  if (request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    if (request.method != "POST")
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
  }

  const CURLcode result = curl_easy_perform(curl);
  if (result == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    response.body = std::move(transfer.body);
    curl_header* retry = nullptr;
    if (curl_easy_header(curl, "Retry-After", 0, CURLH_HEADER, -1, &retry) == CURLHE_OK)
      response.retry_after_seconds = ParseRetryAfter(retry->value, std::time(nullptr));
  } else if (transfer.too_large) {
    response.error = "the answer is larger than " + std::to_string(kHttpMaxAnswerBytes) + " bytes";
  } else {
    response.error = error[0] ? error : curl_easy_strerror(result);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return response;
}

}  // namespace

std::unique_ptr<HttpClient> HttpClient::Make() {
  // libcurl's global set-up is not thread-safe: once, before any handle.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  return std::make_unique<ThreadedHttpClient>(Perform);
}
