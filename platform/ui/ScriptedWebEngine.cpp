/*
 * Plays a browser from a table of pages shared by all engines. Loads, taps, script navigations and
 * reloads pass through navigate, which asks the client, updates the history and then calls
 * startLoad; goBack does its own asking and moves the index instead. startLoad posts its callbacks
 * to the main run loop, tagged with a generation number, so a newer load or a stop silences the
 * older one. The history list holds the addresses, while marks_ decides which entry going back
 * leads to.
 */
#include "platform/ui/ScriptedWebEngine.h"

#include <mutex>

#include "platform/base/RunLoop.h"

namespace ui {

namespace {
std::map<std::string, ScriptedWebEngine::Page>& pages() {
    static std::map<std::string, ScriptedWebEngine::Page> p;
    return p;
}
}  // namespace

void ScriptedWebEngine::addPage(const std::string& url, Page page) {
    pages()[url] = std::move(page);
}
void ScriptedWebEngine::clearPages() {
    pages().clear();
}

std::string ScriptedWebEngine::currentURL() const {
    return index_ >= 0 ? history_[static_cast<std::size_t>(index_)] : std::string();
}

namespace {
std::string withoutFragment(const std::string& url) {
    return url.substr(0, url.find('#'));
}
}  // namespace

bool ScriptedWebEngine::navigate(const std::string& url, WebEngineClient::Navigation kind,
                                 WebEngineClient::Frame frame, bool addToHistory, bool requested) {
    // True for a step within the page, as from "a#x" to "a#y". Requiring a '#' also keeps the
    // compare below from starting at npos, which would throw. A reload passes addToHistory as
    // false, so it loads again even when the address has a fragment.
    const bool sameDocument = frame == WebEngineClient::Frame::Main && addToHistory &&
                              index_ >= 0 && url.find('#') != std::string::npos &&
                              withoutFragment(url) == withoutFragment(currentURL());
    // Of the changes of the fragment, only one the app may take for itself ("#?...") is asked.
    const bool asked = !sameDocument || url.compare(url.find('#'), 2, "#?") == 0;
    // A refusal returns before the history or the loading state has changed.
    if (asked && client_ && !client_->shouldStartLoad(url, kind, frame)) return false;
    if (frame == WebEngineClient::Frame::Sub) return true;
    if (addToHistory) {
        // Drops the entries ahead of the current one: back at index 0 of three, a new address
        // becomes index 1 of two.
        history_.resize(static_cast<std::size_t>(index_ + 1));
        history_.push_back(url);
        index_ = static_cast<int>(history_.size()) - 1;
        marks_.add(requested);
    }
    if (!sameDocument) startLoad(url);
    return true;
}

void ScriptedWebEngine::startLoad(const std::string& url) {
    const unsigned gen = ++generation_;
    ++loading_;
    std::weak_ptr<bool> alive = alive_;
    auto& loop = base::RunLoop::main();
    loop.post([this, alive, gen] {
        if (alive.expired() || gen != generation_) return;
        if (client_) client_->didStartLoad();
        if (client_) client_->didProgress(0.5);
    });
    // Posts once more from inside, so the finish queues behind work posted in the meantime; the
    // generation is checked again after each wait.
    loop.post([this, alive, gen, url] {
        if (alive.expired() || gen != generation_) return;
        base::RunLoop::main().post([this, alive, gen, url] {
            if (alive.expired() || gen != generation_) return;
            loading_ = 0;
            auto it = pages().find(url);
            if (it == pages().end() || !it->second.failure.empty()) {
                if (client_)
                    client_->didFailLoad(it == pages().end() ? kNotFound : it->second.failure);
                return;
            }
            title_ = it->second.title;
            // client_ is tested before each call because the callback before it may have cleared
            // it.
            if (client_) client_->didChangeTitle(title_);
            if (client_) client_->didProgress(1.0);
            if (client_) client_->didFinishLoad();
            if (it->second.onLoad) it->second.onLoad(*this);
        });
    });
}

void ScriptedWebEngine::load(const std::string& url) {
    navigate(url, WebEngineClient::Navigation::Other, WebEngineClient::Frame::Main, true, true);
}

bool ScriptedWebEngine::canGoBack() const {
    return marks_.backIndex() >= 0;
}

void ScriptedWebEngine::goBack() {
    const int to = marks_.backIndex();
    if (to < 0) return;
    // The marks keep as many entries as a browser does: the same steps back from the current one.
    const int index = index_ - (marks_.current() - to);
    const std::string url = history_[static_cast<std::size_t>(index)];
    if (client_ && !client_->shouldStartLoad(url, WebEngineClient::Navigation::BackForward,
                                             WebEngineClient::Frame::Main))
        return;
    index_ = index;
    marks_.moveTo(to);
    if (client_) client_->didGoBack();
    startLoad(url);
}

void ScriptedWebEngine::reload() {
    if (index_ < 0) return;
    navigate(currentURL(), WebEngineClient::Navigation::Reload, WebEngineClient::Frame::Main, false,
             true);
}

void ScriptedWebEngine::stop() {
    // Outdates the callbacks still queued. They will return early, so the loading count has to be
    // cleared here.
    ++generation_;
    loading_ = 0;
}

bool ScriptedWebEngine::clickLink(const std::string& rawUrl, WebEngineClient::Frame frame) {
    return navigate(rawUrl, WebEngineClient::Navigation::LinkClicked, frame, true, true);
}

bool ScriptedWebEngine::scriptNavigate(const std::string& rawUrl, WebEngineClient::Frame frame) {
    return navigate(rawUrl, WebEngineClient::Navigation::Other, frame, true, false);
}

void ScriptedWebEngine::scriptAlert(const std::string& message) {
    if (client_) client_->runAlert(message);
}

bool ScriptedWebEngine::scriptConfirm(const std::string& message) {
    return client_ ? client_->runConfirm(message) : false;
}

}  // namespace ui
