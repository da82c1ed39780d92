#pragma once
// libcurl, loaded when the game first makes an HTTP request rather than when the program starts:
// with its TLS, Kerberos and LDAP libraries it costs the start-up several milliseconds, and many
// runs (the device clock, no adverts fetched) never use it.
#include <curl/curl.h>

#include <string>

namespace shelf {

/// The functions of libcurl the HTTP client uses.
struct CurlLibrary {
  CURLcode (*globalInit)(long flags);
  CURLM* (*multiInit)();
  CURLMcode (*multiCleanup)(CURLM*);
  CURLMcode (*multiAddHandle)(CURLM*, CURL*);
  CURLMcode (*multiRemoveHandle)(CURLM*, CURL*);
  CURLMcode (*multiPerform)(CURLM*, int*);
  CURLMsg* (*multiInfoRead)(CURLM*, int*);
  const char* (*multiStrerror)(CURLMcode);
  CURL* (*easyInit)();
  void (*easyCleanup)(CURL*);
  CURLcode (*easySetopt)(CURL*, CURLoption, ...);
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
  const char* (*easyStrerror)(CURLcode);

  /// The library, loaded and initialised on the first call; null, with the reason in `why`, if
  /// it cannot be (then every later call says the same).
  static const CurlLibrary* get(std::string& why);
};

}  // namespace shelf
