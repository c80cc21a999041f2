#pragma once

#include <QtGlobal>

namespace db {

// What a table's file holds as a cursor reads it (Table::readMark): two equal marks, taken
// while one read stays held open (ReadGuard), mean that nothing was written to the file in
// between, so what was read under the first still holds. Without a held read the mark is
// empty (held() false), and nothing may be kept by it.
struct ReadMark {
    quint64 epoch = 0;
    quint64 generation = 0;
    bool held() const { return epoch != 0; }
    bool operator==(const ReadMark&) const = default;
};

}  // namespace db
