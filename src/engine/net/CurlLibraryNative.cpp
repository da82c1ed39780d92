/*
 * Opens libcurl at run time and fills a table of function pointers that callers use instead of
 * linked functions. CurlLibrary::get does this once per process, under a once flag; later calls
 * hand out the stored table or repeat the stored reason for failure. The table is published only
 * after each symbol was found and the global initialisation succeeded, so a caller gets a complete
 * table or null.
 */
#include "engine/net/CurlLibraryNative.h"

#include <dlfcn.h>

#include <mutex>

namespace shelf {
namespace {

// F is deduced from the table field, so the cast follows the field's declaration. dlsym matches
// the name alone: a field declared with the wrong signature would still resolve.
template <typename F>
bool resolve(void* lib, const char* name, F& into, std::string& why) {
  into = reinterpret_cast<F>(dlsym(lib, name));
  if (!into) why = std::string("libcurl has no ") + name;
  return into != nullptr;
}

}  // namespace

const CurlLibrary* CurlLibrary::get(std::string& why) {
  static std::once_flag once;
  static CurlLibrary api;
  static bool loaded = false;
  static std::string failure;
  std::call_once(once, [] {
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* e = dlerror();
      failure = std::string("libcurl could not be loaded: ") + (e ? e : "libcurl.so.4 not found");
      return;
    }
    CurlLibrary a{};
    // The && chain stops at the first missing symbol, so the failure text names that one.
    const bool ok = resolve(lib, "curl_global_init", a.globalInit, failure) &&
                    resolve(lib, "curl_multi_init", a.multiInit, failure) &&
                    resolve(lib, "curl_multi_cleanup", a.multiCleanup, failure) &&
                    resolve(lib, "curl_multi_add_handle", a.multiAddHandle, failure) &&
                    resolve(lib, "curl_multi_remove_handle", a.multiRemoveHandle, failure) &&
                    resolve(lib, "curl_multi_perform", a.multiPerform, failure) &&
                    resolve(lib, "curl_multi_info_read", a.multiInfoRead, failure) &&
                    resolve(lib, "curl_multi_strerror", a.multiStrerror, failure) &&
                    resolve(lib, "curl_easy_init", a.easyInit, failure) &&
                    resolve(lib, "curl_easy_cleanup", a.easyCleanup, failure) &&
                    resolve(lib, "curl_easy_setopt", a.easySetopt, failure) &&
                    resolve(lib, "curl_easy_getinfo", a.easyGetinfo, failure) &&
                    resolve(lib, "curl_easy_strerror", a.easyStrerror, failure);
    if (!ok) return;  // the library stays loaded: unloading what may have started is not worth it
    if (a.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      failure = "libcurl could not be initialised";
      return;
    }
    api = a;
    loaded = true;
  });
  // Reading without a lock is sound here: call_once returns only once the first run is complete,
  // with its writes visible to the caller.
  if (!loaded) {
    why = failure;
    return nullptr;
  }
  return &api;
}

}  // namespace shelf
