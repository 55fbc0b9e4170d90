/*
 * Keeps a bounded list of entries with a current position, and picks the target of back by who
 * made the entry after each candidate.
 */
#include "platform/ui/WebHistory.h"

#include <algorithm>

namespace ui {

void WebHistory::reached(const std::string& key, bool asked) {
    // A listed key keeps its first `asked` value.
    if (const int at = indexOf(key); at >= 0) {
        current_ = at;
        return;
    }
    // With five entries and current_ at 1, entries 2 to 4 go and the new one becomes 2.
    entries_.resize(static_cast<std::size_t>(current_ + 1));
    entries_.push_back({key, asked});
    // Dropping the oldest shifts each remaining index down by one.
    if (entries_.size() > kMaxEntries) entries_.erase(entries_.begin());
    current_ = static_cast<int>(entries_.size()) - 1;
}

void WebHistory::moveTo(int index) {
    if (index >= 0 && index < static_cast<int>(entries_.size())) current_ = index;
}

const std::string& WebHistory::keyAt(int index) const {
    static const std::string none;
    return index >= 0 && index < static_cast<int>(entries_.size())
               ? entries_[static_cast<std::size_t>(index)].key
               : none;
}

int WebHistory::indexOf(const std::string& key) const {
    if (key.empty()) return -1;
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&key](const Entry& e) { return e.key == key; });
    return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
}

int WebHistory::backIndexFrom(int index) const {
    // Entry j + 1 was made from entry j: back stops at j only when the passenger or the app went
    // on.
    const int last = static_cast<int>(entries_.size()) - 1;
    // If entry 1 was asked for and entry 2 was not, back from 2 skips 1 and gives 0. Clamping to
    // the last entry keeps j + 1 in range.
    for (int j = std::min(index, last) - 1; j >= 0; --j)
        if (entries_[static_cast<std::size_t>(j) + 1].asked) return j;
    return -1;
}

}  // namespace ui
