#pragma once
// Entries with unique int keys in key order, held in one array: the person circle's lists.
//
// The circle's lists are mostly filled in ascending order (a table walked by its number), and
// each holds up to a whole table; a tree spends a node allocation per entry on that, and the
// walk over its nodes when it is freed. Here an entry above the highest key goes to the end of
// the array, without a search or an allocation of its own. An entry that comes in below it (an
// ancestor, a descendant, a listed person) waits in a side tree, whose keys all lie below the
// array's last one, until the entries are read in order: then the two are merged in one pass.
//
// Reading in order (begin, end, rbegin, find, lower_bound) merges first; a look-up by key
// (count, contains, at) and size do not. Iterators and references into the array hold until
// the next change; an insert may also merge on the next ordered read, so no reference is kept
// across an insert. The merge on a const read makes the lists unfit for readers on several
// threads at once (the circle has none).

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace familydb {

namespace sortedkeys {

inline int keyOf(int entry) { return entry; }
template <class Value>
int keyOf(const std::pair<int, Value>& entry) {
    return entry.first;
}

// Orders map entries by their key, and finds them by a key alone.
struct ByKey {
    using is_transparent = void;
    template <class Value>
    bool operator()(const std::pair<int, Value>& a, const std::pair<int, Value>& b) const {
        return a.first < b.first;
    }
    template <class Value>
    bool operator()(const std::pair<int, Value>& a, int b) const {
        return a.first < b;
    }
    template <class Value>
    bool operator()(int a, const std::pair<int, Value>& b) const {
        return a < b.first;
    }
};

}  // namespace sortedkeys

// Entry is int (a set of numbers) or std::pair<int, Value> (a map by number). The key of an
// entry reached through a mutable iterator must not be changed.
template <class Entry>
class SortedKeys {
public:
    using value_type = Entry;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;
    using const_reverse_iterator = typename std::vector<Entry>::const_reverse_iterator;

    // Adds the entry unless its key is there; answers whether it was added.
    bool insert(const Entry& entry) { return add(sortedkeys::keyOf(entry), entry); }
    bool insert(Entry&& entry) { return add(sortedkeys::keyOf(entry), std::move(entry)); }
    template <class Value>
    bool emplace(int key, Value&& value) {
        return add(key, Entry(key, std::forward<Value>(value)));
    }

    std::size_t size() const { return sorted_.size() + below_.size(); }
    bool empty() const { return sorted_.empty() && below_.empty(); }
    bool contains(int key) const { return findSorted(key) != sorted_.end() || below_.find(key) != below_.end(); }
    std::size_t count(int key) const { return contains(key) ? 1 : 0; }

    // The mapped value of a key that is there (as std::map::at, it throws otherwise).
    const auto& at(int key) const {
        if (const auto it = findSorted(key); it != sorted_.end())
            return it->second;
        const auto it = below_.find(key);
        if (it == below_.end())
            throw std::out_of_range("SortedKeys::at");
        return it->second;
    }

    const_iterator begin() const { return settled().cbegin(); }
    const_iterator end() const { return settled().cend(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_reverse_iterator rbegin() const { return settled().crbegin(); }
    const_reverse_iterator rend() const { return settled().crend(); }
    iterator begin() { return settled().begin(); }
    iterator end() { return settled().end(); }

    const_iterator find(int key) const {
        const_iterator it = lower_bound(key);
        return it != end() && sortedkeys::keyOf(*it) == key ? it : end();
    }
    const_iterator lower_bound(int key) const {
        const std::vector<Entry>& all = settled();
        return std::lower_bound(all.cbegin(), all.cend(), key, keyBelow);
    }

    // Drops every entry the predicate holds for, in one pass.
    template <class Predicate>
    std::size_t eraseIf(Predicate drop) {
        return std::erase_if(settled(), drop);
    }

    void clear() {
        sorted_.clear();
        below_.clear();
    }
    // Room for so many entries in the array (an in-order fill then moves nothing).
    void reserve(std::size_t entries) { sorted_.reserve(entries); }

private:
    static bool keyBelow(const Entry& entry, int key) { return sortedkeys::keyOf(entry) < key; }

    typename std::vector<Entry>::const_iterator findSorted(int key) const {
        const auto it = std::lower_bound(sorted_.cbegin(), sorted_.cend(), key, keyBelow);
        return it != sorted_.cend() && sortedkeys::keyOf(*it) == key ? it : sorted_.cend();
    }

    template <class E>
    bool add(int key, E&& entry) {
        if (sorted_.empty() || sortedkeys::keyOf(sorted_.back()) < key) {
            // Above every key, also those of the side tree (they all lie below the last one).
            sorted_.push_back(std::forward<E>(entry));
            return true;
        }
        if (findSorted(key) != sorted_.cend())
            return false;
        return below_.insert(std::forward<E>(entry)).second;
    }

    // The array with the side tree merged in: from the back, each entry moved once (taken
    // out of the tree from its highest key down, so the tree is walked and freed in one go).
    std::vector<Entry>& settled() const {
        if (below_.empty())
            return sorted_;
        const std::size_t kept = sorted_.size();
        sorted_.resize(kept + below_.size());
        auto to = sorted_.end();
        auto from = sorted_.begin() + std::ptrdiff_t(kept);
        while (!below_.empty()) {
            auto node = below_.extract(std::prev(below_.end()));
            const int key = sortedkeys::keyOf(node.value());
            while (from != sorted_.begin() && sortedkeys::keyOf(*(from - 1)) > key)
                *--to = std::move(*--from);
            *--to = std::move(node.value());
        }
        return sorted_;
    }

    // The side tree's entries, found by their key alone.
    using Order = std::conditional_t<std::is_same_v<Entry, int>, std::less<>, sortedkeys::ByKey>;

    mutable std::vector<Entry> sorted_;
    mutable std::set<Entry, Order> below_;
};

}  // namespace familydb
