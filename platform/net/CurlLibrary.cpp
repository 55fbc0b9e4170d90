/*
 * Finds libcurl with dlopen at run time and keeps its function pointers in one process-wide state.
 * Whichever caller first moves that state from NotStarted to Loading runs the load, on its own
 * thread in get() or on a detached one for whenLoaded() and releaseLoading(). The load publishes
 * the filled table, wakes the threads blocked in get() and posts the queued callbacks to their
 * loops. A missing library or symbol aborts the program.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"

namespace net {

namespace {

struct Loading {
    std::mutex mutex;
    std::condition_variable done;
    enum class State { NotStarted, Loading, Loaded } state = State::NotStarted;
    CurlLibrary library;
    std::vector<std::pair<std::weak_ptr<base::RunLoop>, std::function<void()>>> waiting;
    // Set after `library` is filled, so a thread that reads true may use the table without the
    // mutex.
    std::atomic<bool> loaded{false};
    bool held = false;
    // curl's own set-up (TLS's with it) is made by the first thread that uses curl, not by the
    // loading one: a program that ends meanwhile would otherwise tear TLS down under it.
    std::once_flag setUp;
};

// Never destroyed: a loading thread may still be at work while the program ends.
Loading& loading() {
    static Loading* const state = new Loading;
    return *state;
}

template <typename Function>
void resolve(void* handle, const char* name, Function& into) {
    // The member passed in gives the pointer type, so the cast follows curl's own declaration.
    into = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!into) {
        base::log("HTTP: ", TAXI_CURL_LIBRARY, " has no ", name);
        std::abort();
    }
}

CurlLibrary open() {
    // The handle is never closed, which keeps the resolved pointers valid until the program ends.
    void* handle = ::dlopen(TAXI_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        base::log("HTTP: cannot load ", TAXI_CURL_LIBRARY, ": ", why ? why : "unknown reason");
        std::abort();
    }
    CurlLibrary l;
    resolve(handle, "curl_global_init", l.global_init);
    resolve(handle, "curl_easy_init", l.easy_init);
    resolve(handle, "curl_easy_cleanup", l.easy_cleanup);
    resolve(handle, "curl_easy_reset", l.easy_reset);
    resolve(handle, "curl_easy_setopt", l.easy_setopt);
    resolve(handle, "curl_easy_getinfo", l.easy_getinfo);
    resolve(handle, "curl_easy_perform", l.easy_perform);
    resolve(handle, "curl_easy_strerror", l.easy_strerror);
    resolve(handle, "curl_slist_append", l.slist_append);
    resolve(handle, "curl_slist_free_all", l.slist_free_all);
    resolve(handle, "curl_multi_init", l.multi_init);
    resolve(handle, "curl_multi_cleanup", l.multi_cleanup);
    resolve(handle, "curl_multi_setopt", l.multi_setopt);
    resolve(handle, "curl_multi_add_handle", l.multi_add_handle);
    resolve(handle, "curl_multi_remove_handle", l.multi_remove_handle);
    resolve(handle, "curl_multi_socket_action", l.multi_socket_action);
    resolve(handle, "curl_multi_info_read", l.multi_info_read);
    return l;
}

// Loads the library on this thread (the state says it is loading), then tells those waiting.
void loadHere() {
    Loading& state = loading();
    // Done without the mutex, so whenLoaded() can still queue work while the library is being
    // mapped.
    CurlLibrary library = open();
    std::vector<std::pair<std::weak_ptr<base::RunLoop>, std::function<void()>>> waiting;
    {
        std::lock_guard lock(state.mutex);
        state.library = library;
        state.state = Loading::State::Loaded;
        state.loaded = true;
        // Taken under the same lock that sets Loaded: a concurrent whenLoaded() either is in this
        // list or sees Loaded and posts for itself, so no callback is lost or run twice.
        waiting.swap(state.waiting);
    }
    state.done.notify_all();
    for (auto& [loop, then] : waiting)
        if (auto alive = loop.lock()) alive->post(std::move(then));
}

}  // namespace

const CurlLibrary& CurlLibrary::get() {
    Loading& state = loading();
    if (!state.loaded) {
        std::unique_lock lock(state.mutex);
        if (state.state == Loading::State::NotStarted) {
            state.state = Loading::State::Loading;
            // loadHere() locks this mutex itself, so holding it here would deadlock.
            lock.unlock();
            loadHere();
        } else {
            state.done.wait(lock, [&state] { return state.state == Loading::State::Loaded; });
        }
    }
    // Threads that arrive during the set-up block here until it has returned.
    std::call_once(state.setUp, [&state] { state.library.global_init(CURL_GLOBAL_DEFAULT); });
    return state.library;
}

bool CurlLibrary::isLoaded() {
    // True may come before curl's global set-up, which the first get() still makes.
    return loading().loaded;
}

void CurlLibrary::whenLoaded(const std::shared_ptr<base::RunLoop>& loop,
                             std::function<void()> then) {
    Loading& state = loading();
    {
        std::lock_guard lock(state.mutex);
        if (state.state != Loading::State::Loaded) {
            state.waiting.emplace_back(loop, std::move(then));
            // While held, the callback stays queued until releaseLoading() or a get() starts the
            // load.
            if (state.state == Loading::State::Loading || state.held) return;
            // Set under the lock before the thread exists, so a second caller cannot start another
            // loader.
            state.state = Loading::State::Loading;
            std::thread(loadHere).detach();
            return;
        }
    }
    loop->post(std::move(then));
}

void CurlLibrary::holdLoading() {
    Loading& state = loading();
    std::lock_guard lock(state.mutex);
    // A flag, not a count: one release ends any number of holds. A load already under way goes on.
    state.held = true;
}

void CurlLibrary::releaseLoading() {
    Loading& state = loading();
    std::lock_guard lock(state.mutex);
    state.held = false;
    // With nothing queued no load starts; the next whenLoaded() starts it.
    if (state.state != Loading::State::NotStarted || state.waiting.empty()) return;
    state.state = Loading::State::Loading;
    std::thread(loadHere).detach();
}

}  // namespace net
