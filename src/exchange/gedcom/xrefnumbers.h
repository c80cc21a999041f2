#pragma once
// Person numbers by cross-reference, told apart by the whole cross-reference (two long ones
// that agree in their first characters are two persons). Most
// cross-references are a few ASCII characters ("I1234_1"): those are packed into one number,
// so that a look-up among a hundred thousand persons hashes an integer and reads one table,
// instead of hashing a text and following it to the heap. Longer ones and those with other
// characters are kept as text.

#include <QHash>
#include <QString>
#include <QStringView>

namespace exchange::gedcom {

class XrefNumbers {
public:
    int value(QStringView xref, int fallback = 0) const {
        quint64 key = 0;
        if (pack(xref, key)) return packed_.value(key, fallback);
        return texts_.value(xref.toString(), fallback);
    }
    bool contains(QStringView xref) const {
        quint64 key = 0;
        if (pack(xref, key)) return packed_.contains(key);
        return texts_.contains(xref.toString());
    }
    void insert(QStringView xref, int number) {
        quint64 key = 0;
        if (pack(xref, key)) packed_.insert(key, number);
        else texts_.insert(xref.toString(), number);
    }
    void clear() {
        packed_.clear();
        texts_.clear();
    }

private:
    // Up to nine characters of 1 to 127, seven bits each: no two texts give one number (no
    // character is 0, so the length shows in the number).
    static bool pack(QStringView xref, quint64& key) {
        if (xref.isEmpty() || xref.size() > 9) return false;
        key = 0;
        for (QChar c : xref) {
            const char16_t u = c.unicode();
            if (u == 0 || u > 0x7F) return false;
            key = (key << 7) | u;
        }
        return true;
    }

    QHash<quint64, int> packed_;
    QHash<QString, int> texts_;
};

}  // namespace exchange::gedcom
