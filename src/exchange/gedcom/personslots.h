#pragma once
// Values kept per person number during an import. The numbers an import gives are one run
// without gaps, and the second pass asks for them mostly in that order: a slot per number in
// one array finds a value by an index into memory read just before, where a hash table of a
// hundred thousand entries sends every look-up to another place in memory.

#include <QList>

#include <vector>

namespace exchange::gedcom {

template <typename T>
class PersonSlots {
public:
    bool contains(int pn) const { return find(pn) != nullptr; }
    const T* find(int pn) const {
        const qsizetype i = qsizetype(pn) - base_;
        return i >= 0 && i < qsizetype(used_.size()) && used_[size_t(i)] ? &values_[size_t(i)] : nullptr;
    }
    T* find(int pn) { return const_cast<T*>(std::as_const(*this).find(pn)); }
    // The value kept for pn, or a default one.
    T value(int pn) const {
        const T* v = find(pn);
        return v ? *v : T{};
    }
    // The value for pn, a default one made when there is none.
    T& operator[](int pn) {
        const size_t i = slot(pn);
        if (!used_[i]) {
            used_[i] = 1;
            values_[i] = T{};
            ++count_;
        }
        return values_[i];
    }
    void insert(int pn, T v) { (*this)[pn] = std::move(v); }
    void remove(int pn) {
        if (T* v = find(pn)) {
            *v = T{};
            used_[size_t(pn - base_)] = 0;
            --count_;
        }
    }
    void clear() {
        values_.clear();
        used_.clear();
        count_ = 0;
    }
    bool isEmpty() const { return count_ == 0; }
    // The numbers kept, in ascending order.
    QList<int> keys() const {
        QList<int> out;
        out.reserve(count_);
        for (size_t i = 0; i < used_.size(); ++i)
            if (used_[i]) out.append(int(base_ + qsizetype(i)));
        return out;
    }

private:
    size_t slot(int pn) {
        if (used_.empty()) base_ = pn;
        if (pn < base_) {
            // A number below the first: the slots move up (rare; the import counts upwards).
            const size_t by = size_t(base_ - pn);
            values_.insert(values_.begin(), by, T{});
            used_.insert(used_.begin(), by, 0);
            base_ = pn;
        }
        const size_t i = size_t(qsizetype(pn) - base_);
        if (i >= used_.size()) {
            values_.resize(i + 1);
            used_.resize(i + 1, 0);
        }
        return i;
    }

    std::vector<T> values_;
    std::vector<char> used_;
    qsizetype base_ = 0;
    qsizetype count_ = 0;
};

}  // namespace exchange::gedcom
