/*
 * Fills the program context's two parallel lists of union codes and names from a fixed table, with
 * the same position in both lists belonging together. Codes K and Z occur twice, so a search by
 * code from the front meets the German name before RELI or CIVIL.
 */
#include "familydb/unionkinds.h"

#include "familydb/programcontext.h"

namespace familydb {

void EnsureUnionKinds() {
    // Lists of unequal length are refilled too, since their positions would no longer match.
    if (!Program().UnionKinds.isEmpty() && Program().UnionKinds.size() == Program().UnionKindNames.size()) return;
    Program().UnionKinds.clear();
    Program().UnionKindNames.clear();
    // The church and civil weddings carry their GEDCOM words as second names.
    static const char* const unions[][2] = {
        {" ", "Trauung"},          {"K", "Kirchliche Trauung"}, {"K", "RELI"},           {"Z", "Ziviltrauung"},
        {"Z", "CIVIL"},            {"F", "Fornikantentrauung"}, {"V", "Verlobung"},      {"P", "Proklamation"},
        {"U", "Uneheliche Verbindung"}, {"G", "Gemeinschaft"}, {"S", "Scheidung"},       {"T", "Trennung"},
        {"A", "Annullierung"},     {"W", "Wohnort der Familie"}, {"E", "Ereignis"},     {"X", "Unbestimmte Verbindung"}};
    for (const auto& u : unions) {
        Program().UnionKinds << QString::fromLatin1(u[0]);
        Program().UnionKindNames << QString::fromUtf8(u[1]);
    }
}

}  // namespace familydb
