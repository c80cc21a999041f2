#pragma once
// What the family book's generator files share: the RTF pieces of its chapters, the order
// of its keys and the marriages of a person read at once.

#include "common/datevalue.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/personpage.h"
#include "platform/db/collation.h"
#include "platform/db/table.h"
#include "reports/entries/marriagetexts.h"

#include <QList>
#include <QString>

namespace lists::familybook::detail {

inline const QString kSep = QStringLiteral(" !");
inline const QString kCentred = QStringLiteral("\\qc\\widctlpar ");
inline const QString kPageBreak = QStringLiteral("\r\n\\par \\page\\pard");
inline const QString kColumns2 = QStringLiteral("\\sect \\sectd \\sbknone\\linex0\\cols2\\colsx170 \\pard ");
inline const QString kSectionEnd = QStringLiteral("\\pard \\sect \\sectd \\sbknone\\pard ");
inline const QString kRegisterIndent = QStringLiteral("\\pard \\fi-360\\li540\\widctlpar ");

// Keys compare as the book's case-insensitive indexes sort: German order, case folded.
inline bool lessKey(const QString& a, const QString& b) { return db::compareGermanCaseInsensitive(a, b) < 0; }

// The marriages of pn in its own order (read at once: later look-ups move Ehen.db).
inline QList<reports::entries::MarriageRecord> marriagesOf(familydb::FamilyDatabase& db, int pn) {
    QList<reports::entries::MarriageRecord> list;
    if (pn <= 0 || !db.GoToPN(pn) || !familydb::DisplayEhen(db, pn) || !familydb::rows::usable(db.ETab)) return list;
    for (db.ETab->first(); !db.ETab->eof(); db.ETab->next()) list << reports::entries::CurrentMarriage(db);
    return list;
}

}  // namespace lists::familybook::detail
