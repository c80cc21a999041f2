#include "html/namegroups.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/collapsible.h"
#include "html/sitetables.h"
#include "html/sitetext.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

#include <QSet>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace html {

namespace {
namespace ngf = familydb::fields;

// Orders a person table by its sort key: the index on Sort and PN that result and class
// tables have, else one on Sort alone.
void nameGroupsOrderBySort(db::Table& k) {
    for (const QString& fields : {ngf::Sort + u';' + ngf::PN, ngf::Sort}) {
        try {
            k.setIndexFieldNames(fields);
            return;
        } catch (const std::exception&) {
        }
    }
}
}  // namespace

QList<NameSubgroup> cutNameGroup(const QString& group, const QStringList& sorts, const QList<bool>& shown) {
    QList<NameSubgroup> parts;
    QSet<QString> taken;
    NameSubgroup current;
    const auto close = [&] {
        if (!current.rows.isEmpty())
            parts.append(current);
        current = NameSubgroup{};
    };
    // The first shown person names the sub-group: a hidden person's given name stays unsaid.
    const auto nameAt = [&](qsizetype row) {
        const QString given = GivenNameKey(sorts[row]);
        const QString base = given == QLatin1String("?") ? group + QStringLiteral(" !") : SubgroupKey(sorts[row]);
        QString name = base;
        for (int n = 2; taken.contains(name); ++n)
            name = base + QStringLiteral(" !") + QString::number(n).rightJustified(4, u'0');
        taken.insert(name);
        return name;
    };
    const qsizetype count = std::min(sorts.size(), shown.size());
    for (qsizetype i = 0; i < count;) {
        // The run of persons of one given name.
        const QString key = SubgroupKey(sorts[i]);
        qsizetype end = i;
        int runShown = 0;
        for (; end < count && SubgroupKey(sorts[end]) == key; ++end)
            runShown += shown[end] ? 1 : 0;
        // A run that no longer fits begins a sub-group of its own.
        if (runShown > 0 && current.shown > 0 && current.shown + runShown > names::kSubgroupSize)
            close();
        for (; i < end; ++i) {
            if (shown[i] && current.shown == names::kSubgroupSize)
                close();  // a run larger than a sub-group goes on in the next
            if (shown[i] && current.name.isEmpty())
                current.name = nameAt(i);
            current.rows.append(int(i));
            current.shown += shown[i] ? 1 : 0;
        }
    }
    // Hidden persons after the last shown one stay with the sub-group before them.
    if (current.shown == 0 && !parts.isEmpty())
        parts.last().rows += current.rows;
    else if (current.shown > 0)
        parts.append(current);
    return parts;
}

void SplitLargeNameGroups(familydb::FamilyDatabase& db, db::Table& names, db::Table& k) {
    nameGroupsOrderBySort(k);
    QHash<QString, int> cutAt;  // group name -> its entry in `groups`
    struct Group {
        QString name;
        QStringList sorts;
        QList<bool> shown;
    };
    std::vector<Group> groups;
    names.setIndexName(QString());
    for (names.first(); !names.eof(); names.next()) {
        if (names.value(names::Anz).toInt() > names::kLargeGroup) {
            cutAt.insert(names.value(names::Name).toString(), int(groups.size()));
            groups.push_back({names.value(names::Name).toString(), {}, {}});
        }
    }
    if (groups.empty())
        return;
    // One walk over the persons in Sort order: each row of a cut group by its exact key.
    for (k.first(); !k.eof(); k.next()) {
        const QString sort = k.value(ngf::Sort).toString();
        const auto at = cutAt.constFind(SortGroupKey(sort));
        if (at == cutAt.cend())
            continue;
        const int pn = k.value(ngf::PN).toInt();
        Group& g = groups[size_t(*at)];
        g.sorts << sort;
        g.shown << (pn > 0 && db.GoToValPN(pn));
    }
    db::TransactionGuard tx({&names});
    for (const Group& g : groups) {
        const QList<NameSubgroup> parts = cutNameGroup(g.name, g.sorts, g.shown);
        if (parts.isEmpty() || !names.findKey({g.name}))
            continue;
        const int fn = names.value(names::FN).toInt();
        names.deleteRecord();
        for (const NameSubgroup& part : parts) {
            names.append();
            names.setValue(names::Name, part.name);
            names.setValue(names::Anz, part.shown);
            names.setValue(names::FN, fn);
            try {
                names.post();
            } catch (const std::exception&) {
                names.cancel();
            }
        }
    }
    tx.commit();
}

QString indexGroupHeading(const QString& escapedName) {
    const QStringList parts = escapedName.split(u'!');
    if (parts.size() < 2)
        return escapedName;
    // The persons without a given name stand under their surname.
    const QString heading = parts[1].trimmed().isEmpty() ? parts[0].trimmed()
                                                         : parts[0] + QStringLiteral(" &gt; ab ") + parts[1];
    return parts.size() > 2 ? heading.trimmed() + QStringLiteral(" (Forts.)") : heading;
}

IndexGroupRows CollectIndexGroupRows(familydb::FamilyDatabase& db, db::Table& names, db::Table& persons) {
    IndexGroupRows result;
    nameGroupsOrderBySort(persons);
    const bool withKek = persons.hasField(ngf::Kek);
    const bool withNum = persons.hasField(ngf::Num);
    // The rows of each group key in Sort order, keys in the order met.
    QStringList keys;
    QHash<QString, QList<IndexGroupRow>> rowsOf;
    QHash<QString, QStringList> sortsOf;
    for (persons.first(); !persons.eof(); persons.next()) {
        const QString sort = persons.value(ngf::Sort).toString();
        const QString key = SortGroupKey(sort);
        auto it = rowsOf.find(key);
        if (it == rowsOf.end()) {
            it = rowsOf.insert(key, {});
            keys << key;
        }
        IndexGroupRow row;
        row.row = persons.bookmark();
        row.pn = persons.value(ngf::PN).toInt();
        row.kek = withKek ? persons.value(ngf::Kek).toDouble() : 0;
        row.num = withNum ? persons.value(ngf::Num).toInt() : 0;
        row.shown = row.pn > 0 && db.GoToValPN(row.pn);
        it->append(row);
        sortsOf[key] << sort;
    }
    for (const QString& key : keys) {
        const QList<IndexGroupRow>& rows = rowsOf[key];
        if (names.findKey({key})) {
            result.groups[names.value(names::Name).toString()] += rows;
            continue;
        }
        // A group the split has cut: each sub-group takes the rows the same cut gave it.
        QList<bool> shown;
        for (const IndexGroupRow& r : rows)
            shown << r.shown;
        for (const NameSubgroup& part : cutNameGroup(key, sortsOf[key], shown)) {
            QList<IndexGroupRow>& members = result.groups[part.name];
            for (int i : part.rows)
                members.append(rows[i]);
        }
    }
    return result;
}

}  // namespace html
