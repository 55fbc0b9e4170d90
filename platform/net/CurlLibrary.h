#pragma once

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <utility>

namespace base {
class RunLoop;
}

namespace net {

// libcurl, loaded when the app first needs it rather than with the program: with the libraries
// under it (TLS, Kerberos, LDAP, SSH, IDN ...) it is the larger part of what the program would
// otherwise map and link before its first frame. The app's requests wait for it on their run
// loop (whenLoaded), never on it; code on a thread of its own may wait for it (get).
class CurlLibrary {
  public:
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_setopt) multi_setopt = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_socket_action) multi_socket_action = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;

    // The library, loaded (and set up) on this thread if no other thread is loading it already,
    // else once that thread is done. A program without it stops here, saying why, as it would
    // have at its start when it was linked in.
    static const CurlLibrary& get();
    // Whether get() answers at once.
    static bool isLoaded();
    // Runs `then` on `loop` once the library is loaded, loading it on a thread of its own if
    // nothing loads it yet. Nothing runs when the loop is gone by then.
    static void whenLoaded(const std::shared_ptr<base::RunLoop>& loop, std::function<void()> then);
    // Until released, whenLoaded queues its work without starting the load: the desktop host
    // holds it while it paints its first frame, so the app's own requests start no loader on
    // the way there. get() still loads at once, on the thread that asks (the push client's
    // worker does so as it starts, on its own thread).
    static void holdLoading();
    static void releaseLoading();
};

// The curl calls of the code in this namespace (and of those that name these), made through
// the loaded library under curl's own names. Objects, not functions: calls with curl's handles
// then find these alone, never curl's declarations as well.
template <auto CurlLibrary::*function>
struct CurlCall {
    template <typename... Args>
    auto operator()(Args&&... args) const {
        return (CurlLibrary::get().*function)(std::forward<Args>(args)...);
    }
};
inline constexpr CurlCall<&CurlLibrary::easy_init> curl_easy_init{};
inline constexpr CurlCall<&CurlLibrary::easy_cleanup> curl_easy_cleanup{};
inline constexpr CurlCall<&CurlLibrary::easy_reset> curl_easy_reset{};
inline constexpr CurlCall<&CurlLibrary::easy_setopt> curl_easy_setopt{};
inline constexpr CurlCall<&CurlLibrary::easy_getinfo> curl_easy_getinfo{};
inline constexpr CurlCall<&CurlLibrary::easy_perform> curl_easy_perform{};
inline constexpr CurlCall<&CurlLibrary::easy_strerror> curl_easy_strerror{};
inline constexpr CurlCall<&CurlLibrary::slist_append> curl_slist_append{};
inline constexpr CurlCall<&CurlLibrary::slist_free_all> curl_slist_free_all{};
inline constexpr CurlCall<&CurlLibrary::multi_init> curl_multi_init{};
inline constexpr CurlCall<&CurlLibrary::multi_cleanup> curl_multi_cleanup{};
inline constexpr CurlCall<&CurlLibrary::multi_setopt> curl_multi_setopt{};
inline constexpr CurlCall<&CurlLibrary::multi_add_handle> curl_multi_add_handle{};
inline constexpr CurlCall<&CurlLibrary::multi_remove_handle> curl_multi_remove_handle{};
inline constexpr CurlCall<&CurlLibrary::multi_socket_action> curl_multi_socket_action{};
inline constexpr CurlCall<&CurlLibrary::multi_info_read> curl_multi_info_read{};

}  // namespace net
