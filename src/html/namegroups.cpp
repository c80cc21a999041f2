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

void SplitLargeNameGroups(familydb::FamilyDatabase& db, db::Table& names, db::Table& k) {
    nameGroupsOrderBySort(k);
    struct Cut {
        QString group;
        std::vector<std::pair<QString, int>> parts;  // sub-group name, persons
    };
    std::vector<Cut> cuts;
    for (names.first(); !names.eof(); names.next()) {
        if (names.value(names::Anz).toInt() > names::kLargeGroup)
            cuts.push_back({names.value(names::Name).toString(), {}});
    }
    QSet<QString> taken;
    for (names.first(); !names.eof(); names.next())
        taken.insert(names.value(names::Name).toString());
    for (Cut& cut : cuts) {
        // The group's rows lie together in Sort order (letter case aside): every visible
        // person of the group is counted once, 249 to a sub-group.
        k.findNearest({cut.group});
        const QString lower = cut.group.toLower();
        int count = 0;
        QString name;
        for (; !k.eof(); k.next()) {
            const QString sort = k.value(ngf::Sort).toString();
            const QString key = SortGroupKey(sort);
            if (key.toLower() != lower)
                break;
            if (key != cut.group || !db.GoToValPN(k.value(ngf::PN).toInt()))
                continue;
            if (count == 0) {
                name = SubgroupKey(sort);
                if (name == QLatin1String("?"))
                    name = cut.group + QStringLiteral(" !");
                // Sub-groups of equal given names stay apart by a running number.
                const QString base = name;
                for (int n = 2; taken.contains(name) && !(cut.parts.empty() && name == cut.group); ++n)
                    name = base + u' ' + QString::number(n);
                taken.insert(name);
            }
            ++count;
            if (count == names::kSubgroupSize) {
                cut.parts.emplace_back(name, count);
                count = 0;
            }
        }
        if (count > 0)
            cut.parts.emplace_back(name, count);
    }
    db::TransactionGuard tx({&names});
    for (const Cut& cut : cuts) {
        if (cut.parts.empty())
            continue;
        if (names.findKey({cut.group})) {
            const int fn = names.value(names::FN).toInt();
            names.deleteRecord();
            for (const auto& [name, count] : cut.parts) {
                names.append();
                names.setValue(names::Name, name);
                names.setValue(names::Anz, count);
                names.setValue(names::FN, fn);
                try {
                    names.post();
                } catch (const std::exception&) {
                    names.cancel();
                }
            }
        }
    }
    tx.commit();
}

IndexGroupRows CollectIndexGroupRows(familydb::FamilyDatabase& db, db::Table& names, db::Table& persons) {
    IndexGroupRows result;
    QHash<QString, QString> nameOfKey;  // group key -> Name of its row, empty when cut
    const bool withKek = persons.hasField(ngf::Kek);
    const bool withNum = persons.hasField(ngf::Num);
    for (persons.first(); !persons.eof(); persons.next()) {
        const QString key = SortGroupKey(persons.value(ngf::Sort).toString());
        auto it = nameOfKey.find(key);
        if (it == nameOfKey.end())
            it = nameOfKey.insert(key, names.findKey({key}) ? names.value(names::Name).toString() : QString());
        IndexGroupRow row;
        row.row = persons.bookmark();
        row.pn = persons.value(ngf::PN).toInt();
        row.kek = withKek ? persons.value(ngf::Kek).toDouble() : 0;
        row.num = withNum ? persons.value(ngf::Num).toInt() : 0;
        row.shown = row.pn > 0 && db.GoToValPN(row.pn);
        if (it->isEmpty())
            result.cut[key].append(row);
        else
            result.groups[*it].append(row);
    }
    return result;
}

}  // namespace html
