#pragma once
// Answers for names (field names, option ids) found by the address of their text, in front of
// a hash of the names. The program asks with its named constants, so the same text comes back
// and is found without hashing it. A slot keeps its name (and so its text) alive and is checked
// against the name asked, so a name built at run time is never mistaken for another.
//
// Each name may stand in either of two slots (two hashes of its address), and a new name takes
// the one used less recently: names whose addresses collide in one slot do not throw each other
// out on every call.

#include <QString>

#include <array>
#include <cstdint>

namespace db {

template <int Bits = 7, typename Value = int>
class NameSlots {
public:
    // The value kept for the name, or nullptr.
    const Value* find(const QString& name) const {
        const quintptr p = quintptr(name.constData());
        for (Slot* s : {&slots_[first(p)], &slots_[second(p)]}) {
            if (s->used && s->name.constData() == name.constData() && s->name.size() == name.size()) {
                s->used = ++clock_;
                return &s->value;
            }
        }
        return nullptr;
    }

    void keep(const QString& name, const Value& value) const {
        const quintptr p = quintptr(name.constData());
        Slot& a = slots_[first(p)];
        Slot& b = slots_[second(p)];
        Slot& s = a.used <= b.used ? a : b;
        s.name = name;
        s.value = value;
        s.used = ++clock_;
    }

    void clear() {
        slots_ = {};
        clock_ = 0;
    }

private:
    struct Slot {
        QString name;
        Value value{};
        std::uint64_t used = 0;  // 0: empty; otherwise the clock of the last use
    };
    static constexpr int kSize = 1 << Bits;
    static int first(quintptr p) { return int((std::uint64_t(p) * 0x9E3779B97F4A7C15ull) >> (64 - Bits)); }
    // Never the first slot: every name has two places to go, so two names kept in turn never
    // push each other out.
    static int second(quintptr p) {
        const int step = 1 + int(((std::uint64_t(p >> 3) * 0xC2B2AE3D27D4EB4Full) >> 32) % std::uint64_t(kSize - 1));
        return (first(p) + step) & (kSize - 1);
    }

    mutable std::array<Slot, kSize> slots_;
    mutable std::uint64_t clock_ = 0;
};

}  // namespace db
