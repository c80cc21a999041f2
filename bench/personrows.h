#pragma once
// Replaces the persons of a generated database by a shape of the benchmark's own: the walks
// of the list benchmarks need pedigrees and descendant trees of a known form.

#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "lib/rawsqlite.h"
#include "platform/db/tablefile.h"

#include <QDir>
#include <sqlite3.h>

#include <functional>
#include <utility>

namespace reportbench {

// Replaces the persons of Ahnen.db in `folder` by `count` persons whose parents `parents`
// gives (father, mother of PN).
inline void writePersons(const QString& folder, int count, const std::function<std::pair<int, int>(int)>& parents) {
    const QString path = QDir(folder).filePath(familydb::tables::Ahnen);
    benchgen::raw::Connection c(path, false, db::LockMode::Exclusive);
    c.exec(QStringLiteral("DELETE FROM data"));
    benchgen::raw::Statement insert(
        c.handle(), QStringLiteral("INSERT INTO data (%1,%2,%3,%4,%5,%6,%7) VALUES (?,?,?,?,?,?,?)")
                        .arg(db::quoteIdent(familydb::fields::PN), db::quoteIdent(familydb::fields::Vater), db::quoteIdent(familydb::fields::Mutter),
                             db::quoteIdent(familydb::fields::FName), db::quoteIdent(familydb::fields::VName), db::quoteIdent(familydb::fields::Geschl),
                             db::quoteIdent(familydb::fields::Punt)));
    c.exec(QStringLiteral("BEGIN"));
    for (int pn = 1; pn <= count; ++pn) {
        const auto [father, mother] = parents(pn);
        insert.bindInt(1, pn);
        insert.bindInt(2, father);
        insert.bindInt(3, mother);
        const QByteArray surname = QStringLiteral("Stamm%1").arg(pn % 997).toUtf8();
        sqlite3_bind_text(insert.handle(), 4, surname.constData(), int(surname.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.handle(), 5, "Person", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert.handle(), 6, pn % 2 ? "f" : "m", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert.handle(), 7, "nein", -1, SQLITE_STATIC);
        insert.step();
        insert.reset();
    }
    c.exec(QStringLiteral("COMMIT"));
}

}  // namespace reportbench
