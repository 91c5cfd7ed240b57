// libcurl, the player's system's own, loaded at run time rather than linked.
// Its TLS library and certificate store are then the system's and are updated
// with it, the portable archive carries none of their tree (glibc's resolver
// among it), and a system without libcurl still plays; only sending waits.
#pragma once

#define CURL_DISABLE_DEPRECATION  // the bitmask options serve libcurl before 7.85
#include <curl/curl.h>

#include <string>

// The calls the client makes. Filled once by LoadCurl; `easy_header` stays
// null on a libcurl older than 7.83, which cannot read a single header.
struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  void (*easy_cleanup)(CURL*);
  const char* (*easy_strerror)(CURLcode);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
  CURLHcode (*easy_header)(CURL*, const char* name, size_t index, unsigned int origin, int request,
                           curl_header** header);
};

// Loads libcurl (the OpenSSL flavour's soname, then Debian's GnuTLS one) and
// runs its global set-up, once per process; later calls give the same
// answer. Null when no libcurl is there, with `error` saying so.
const CurlLibrary* LoadCurl(std::string& error);
