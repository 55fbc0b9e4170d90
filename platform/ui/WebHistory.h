#pragma once

#include <string>
#include <vector>

namespace ui {

// A web page's history as the back button sees it: its entries in order, the current one, and
// for each whether the app's load or the passenger's tap made it. Back returns to the last entry
// that was left by the passenger's tap or by the app's load; the entries a page made by itself
// (an address or a form its script set, a meta refresh, an entry its script pushed), and the
// entry it made them from, are passed over, as browsers do. So a page that keeps adding entries
// to its history cannot keep the passenger on it. Each engine keeps one as its history changes.
class WebHistory {
  public:
    // As many entries as a browser engine keeps: it drops the oldest beyond them.
    static constexpr int kMaxEntries = 50;

    // The entry `key` is the current one: a listed one is gone back or forward to (or reloaded,
    // or replaced in place); any other is a new entry after the current one, made as `asked`
    // says, and the entries after the one that was current go. An entry without a key is always
    // a new one.
    void reached(const std::string& key, bool asked);
    void add(bool asked) { reached({}, asked); }
    // The entry at `index` is the current one.
    void moveTo(int index);

    int current() const { return current_; }
    // The name of the entry at `index`, and where the entry `key` is (-1: not listed).
    const std::string& keyAt(int index) const;
    int indexOf(const std::string& key) const;
    // The entry back goes to from the current one; -1 when there is none and back leaves the
    // page's screen.
    int backIndex() const { return backIndexFrom(current_); }
    // The same from the entry at `index` (one that back is on its way to).
    int backIndexFrom(int index) const;

  private:
    struct Entry {
        std::string key;
        bool asked = false;
    };
    std::vector<Entry> entries_;
    int current_ = -1;
};

}  // namespace ui
