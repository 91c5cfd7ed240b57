// Linux: the system's libcurl (loaded at run time, platform/curl_library.h),
// one easy handle per request on the client's own thread. HTTPS checks the
// server against the system's certificates (libcurl's default bundle); a
// redirect may only lead to HTTP or HTTPS, and from HTTPS only to HTTPS.
#include <algorithm>
#include <ctime>

#include "platform/curl_library.h"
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

// Only HTTP and HTTPS, at first and after a redirect; a redirect from HTTPS
// only to HTTPS. By name since libcurl 7.85, by bitmask before.
bool KeepToTheWeb(const CurlLibrary& c, CURL* curl, bool secure) {
  if (c.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK)
    return c.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https") ==
           CURLE_OK;
  const long web = CURLPROTO_HTTP | CURLPROTO_HTTPS;
  return c.easy_setopt(curl, CURLOPT_PROTOCOLS, web) == CURLE_OK &&
         c.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, secure ? long{CURLPROTO_HTTPS} : web) ==
             CURLE_OK;
}

HttpResponse Perform(const CurlLibrary& c, const HttpRequest& request,
                     const std::atomic<bool>& stop) {
  HttpResponse response;
  CURL* curl = c.easy_init();
  if (!curl) {
    response.error = "no HTTP handle";
    return response;
  }
  Transfer transfer;
  transfer.stop = &stop;
  char error[CURL_ERROR_SIZE] = "";
  curl_slist* headers = nullptr;
  const std::string content_type = "Content-Type: " + request.content_type;
  headers = c.slist_append(headers, "Accept: application/json");
  // The body goes at once, not after a wait for "100 Continue".
  headers = c.slist_append(headers, "Expect:");
  if (!request.body.empty()) headers = c.slist_append(headers, content_type.c_str());

  const long timeout = request.timeout_ms > 0 ? request.timeout_ms : 15000;
  const bool secure = request.url.compare(0, 6, "https:") == 0;
  if (!KeepToTheWeb(c, curl, secure)) {
    c.easy_cleanup(curl);
    response.error = "the system's libcurl cannot be kept to HTTP and HTTPS";
    return response;
  }
  c.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  c.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  c.easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  c.easy_setopt(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  c.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout, 10000L));
  c.easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout);
  c.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // no alarm signals in a thread
  c.easy_setopt(curl, CURLOPT_USERAGENT, "zandrok/" ZANDROK_VERSION);
  c.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  c.easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  c.easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  c.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  c.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  c.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  c.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  if (request.method == "GET") {
    c.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    if (request.method != "POST")
      c.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    c.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    c.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }

  const CURLcode result = c.easy_perform(curl);
  if (result == CURLE_OK) {
    long status = 0;
    c.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    response.body = std::move(transfer.body);
    curl_header* retry = nullptr;
    // (Without curl_easy_header, before libcurl 7.83, the sender's own waits.)
    if (c.easy_header &&
        c.easy_header(curl, "Retry-After", 0, CURLH_HEADER, -1, &retry) == CURLHE_OK)
      response.retry_after_seconds = ParseRetryAfter(retry->value, std::time(nullptr));
  } else if (transfer.too_large) {
    response.error = "the answer is larger than " + std::to_string(kHttpMaxAnswerBytes) + " bytes";
  } else {
    response.error = error[0] ? error : c.easy_strerror(result);
  }
  c.slist_free_all(headers);
  c.easy_cleanup(curl);
  return response;
}

}  // namespace

std::unique_ptr<HttpClient> HttpClient::Make() {
  std::string error;
  const CurlLibrary* library = LoadCurl(error);
  return std::make_unique<ThreadedHttpClient>(
      [library, error](const HttpRequest& request, const std::atomic<bool>& stop) {
        if (library) return Perform(*library, request, stop);
        HttpResponse response;  // every request fails as with no network: it waits
        response.error = error;
        return response;
      });
}
