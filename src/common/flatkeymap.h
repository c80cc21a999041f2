#pragma once
// A map from 64-bit keys to ints for look-ups in large runs (one per person or row of a
// family table): the entries stand in one array, found by a multiplicative hash and linear
// probing, so a look-up mostly reads one cache line, where a node-based hash follows a bucket
// and a node pointer to memory of its own. Entries are only added or overwritten.

#include <QtGlobal>

#include <cstddef>
#include <vector>

class FlatKeyMap {
public:
    // Room for `n` entries without growing.
    void reserve(std::size_t n) {
        if (2 * n > slots_.size())
            rehash(2 * n);
    }

    void insertOrAssign(quint64 key, int value) {
        if (2 * (size_ + 1) > slots_.size())
            rehash(2 * (size_ + 1));
        Slot& s = slots_[probe(key)];
        if (!s.used) {
            s.used = true;
            s.key = key;
            ++size_;
        }
        s.value = value;
    }

    // The value of `key`, or nullptr.
    const int* find(quint64 key) const {
        if (slots_.empty())
            return nullptr;
        const Slot& s = slots_[probe(key)];
        return s.used ? &s.value : nullptr;
    }
    bool contains(quint64 key) const { return find(key) != nullptr; }
    std::size_t size() const { return size_; }

private:
    struct Slot {
        quint64 key = 0;
        int value = 0;
        bool used = false;
    };
    // The slot holding `key`, or the empty one where it would go (there is always one: the
    // table is kept at most half full).
    std::size_t probe(quint64 key) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask;
        while (slots_[i].used && slots_[i].key != key)
            i = (i + 1) & mask;
        return i;
    }
    void rehash(std::size_t wanted) {
        std::size_t capacity = 16;
        int bits = 4;
        while (capacity < wanted) {
            capacity *= 2;
            ++bits;
        }
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        shift_ = 64 - bits;
        size_ = 0;
        for (const Slot& s : old)
            if (s.used)
                insertOrAssign(s.key, s.value);
    }

    std::vector<Slot> slots_;
    int shift_ = 60;
    std::size_t size_ = 0;
};
