#include "checks/marriagechecks.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

#include <QSaveFile>
#include <QTextStream>

#include <map>
#include <set>
#include <vector>

namespace checks {

namespace f = familydb::fields;

namespace {

// The marriage date "dd.mm.yyyy" (blanks for unknown parts) as a sortable key; empty
// without a year.
QString dateKey(const QString& display) {
    const QString year = display.right(4).trimmed();
    if (year.isEmpty()) return QString();
    auto part = [&display](int from) {
        const QString p = display.mid(from, 2).trimmed();
        return p.isEmpty() ? QStringLiteral("00") : p.rightJustified(2, u'0');
    };
    return year.rightJustified(4, u'0') + part(3) + part(0);
}

struct Marriage {
    int en, pnm, enrm, pnf, enrf;
    QString date;
};

// The marriages from firstEN on, in EN order.
std::vector<Marriage> marriagesFrom(familydb::FamilyDatabase& db, int firstEN) {
    std::vector<Marriage> out;
    db::Table* e = db.ETab;
    if (!e || !e->isActive()) return out;
    e->cancelRange();
    e->setIndexName(QString());
    db::ReadGuard read({e});
    e->findNearest({firstEN});
    for (; !e->eof(); e->next()) {
        const int en = e->value(f::EN).toInt();
        if (en < firstEN) continue;
        out.push_back({en, e->value(f::PNM).toInt(), e->value(f::ENrM).toInt(), e->value(f::PNF).toInt(),
                       e->value(f::ENrF).toInt(), dateKey(e->value(f::Datum).toString())});
    }
    return out;
}

}  // namespace

int CheckMarriageNumbers(familydb::FamilyDatabase& db, int firstEN, QStringList& lines) {
    int errors = 0;
    for (const Marriage& m : marriagesFrom(db, firstEN)) {
        if (m.pnm > 0 && m.enrm <= 0) {
            lines << QStringLiteral("Ehe ") + QString::number(m.en) + QStringLiteral(": Mann PN ") + QString::number(m.pnm) +
                         QStringLiteral(" ohne Ehen-Nummer");
            ++errors;
        }
        if (m.pnf > 0 && m.enrf <= 0) {
            lines << QStringLiteral("Ehe ") + QString::number(m.en) + QStringLiteral(": Frau PN ") + QString::number(m.pnf) +
                         QStringLiteral(" ohne Ehen-Nummer");
            ++errors;
        }
    }
    return errors;
}

int CheckMarriageOrder(familydb::FamilyDatabase& db, int firstEN, QStringList& lines) {
    // Per person: (number of the marriage, date key, EN) of the dated marriages.
    std::map<int, std::vector<std::tuple<int, QString, int>>> byPerson;
    for (const Marriage& m : marriagesFrom(db, firstEN)) {
        if (m.date.isEmpty()) continue;
        if (m.pnm > 0 && m.enrm > 0) byPerson[m.pnm].emplace_back(m.enrm, m.date, m.en);
        if (m.pnf > 0 && m.enrf > 0) byPerson[m.pnf].emplace_back(m.enrf, m.date, m.en);
    }
    int errors = 0;
    for (auto& [pn, list] : byPerson) {
        std::sort(list.begin(), list.end());
        for (std::size_t i = 1; i < list.size(); ++i) {
            if (std::get<1>(list[i]) < std::get<1>(list[i - 1])) {
                lines << QStringLiteral("PN ") + QString::number(pn) + QStringLiteral(": Ehe ") +
                             QString::number(std::get<2>(list[i])) + QStringLiteral(" (Nr. ") +
                             QString::number(std::get<0>(list[i])) + QStringLiteral(") liegt vor Ehe ") +
                             QString::number(std::get<2>(list[i - 1])) + QStringLiteral(" (Nr. ") +
                             QString::number(std::get<0>(list[i - 1])) + u')';
                ++errors;
            }
        }
    }
    return errors;
}

MarriageCheckResult CheckImportedMarriages(familydb::FamilyDatabase& db, int firstEN) {
    MarriageCheckResult r;
    r.errors = CheckMarriageNumbers(db, firstEN, r.lines) + CheckMarriageOrder(db, firstEN, r.lines);
    if (r.errors == 0) return r;
    const QString path = db.state().DatabaseDir + QStringLiteral("Ehen-Fehler.txt");
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&file);
        for (const QString& line : r.lines) out << line << '\n';
        out.flush();
        if (file.commit()) r.errorFile = path;
    }
    return r;
}

}  // namespace checks
