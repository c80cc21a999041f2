#include "lists/multipleancestortable.h"

#include "familydb/fields.h"

#include <stdexcept>

namespace lists {

namespace f = familydb::fields;

namespace {

// A table name as the dialect reads a quoted table of the FROM list.
QString quotedTable(const QString& name) {
    if (!name.contains(u'"')) return u'"' + name + u'"';
    if (!name.contains(u'\'')) return u'\'' + name + u'\'';
    throw std::invalid_argument("Der Tabellenname kann nicht verwendet werden.");
}

}  // namespace

QStringList MultipleAncestorsSql(const QString& kekuleTable, int kind) {
    const QString pn = QStringLiteral("a.") + f::PN;
    QString where = QStringLiteral("WHERE (") + pn + QStringLiteral("=b.") + f::PN + u')';
    if (kind == 2)
        where += QStringLiteral(" and (b.") + f::Vater + QStringLiteral("=0) and (b.") + f::Geschl +
                 QStringLiteral("=\"m\")");
    const QString person = QStringLiteral("b.") + f::FName + QStringLiteral(", b.") + f::VName + QStringLiteral(", b.") +
                           f::GebDat;
    return {
        QStringLiteral("SELECT  ") + pn + QStringLiteral(", Count(") + pn + QStringLiteral(") as Mehrfachheit, ") + person,
        QStringLiteral("FROM ") + quotedTable(kekuleTable) + QStringLiteral(" a, ") + familydb::tables::Ahnen + QStringLiteral(" b"),
        where,
        QStringLiteral("GROUP BY  ") + pn + QStringLiteral(", ") + person,
        QStringLiteral("HAVING  Count(") + pn + QStringLiteral(")>1"),
        QStringLiteral("ORDER BY  Mehrfachheit DESC, b.") + f::FName + QStringLiteral(" ASC, b.") + f::GebDat +
            QStringLiteral(" ASC"),
    };
}

}  // namespace lists
