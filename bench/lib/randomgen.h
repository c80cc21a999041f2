#pragma once
// A small random generator whose sequence depends only on its seed (xoshiro256** seeded
// through splitmix64), so that generated databases are the same on every machine and
// standard library. The standard distributions are not used: their results differ
// between library implementations.

#include <QList>
#include <cstdint>

namespace benchgen {

class Rng {
public:
    explicit Rng(quint64 seed) {
        quint64 x = seed;
        for (auto& word : s_) {
            x += 0x9E3779B97F4A7C15ull;
            quint64 z = x;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    quint64 next() {
        const quint64 result = rotl(s_[1] * 5, 7) * 9;
        const quint64 t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // 0 <= result < n (n > 0).
    int below(int n) { return int(next() % quint64(n)); }
    // lo <= result <= hi.
    int range(int lo, int hi) { return hi <= lo ? lo : lo + below(hi - lo + 1); }
    // Uniform in [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return unit() < p; }

    template <typename T>
    const T& pick(const QList<T>& list) {
        return list[below(int(list.size()))];
    }

private:
    static quint64 rotl(quint64 x, int k) { return (x << k) | (x >> (64 - k)); }
    quint64 s_[4];
};

}  // namespace benchgen
