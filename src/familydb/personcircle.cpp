#include "familydb/personcircle.h"

#include "common/dates.h"
#include "common/showmessage.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

#include <QCoreApplication>

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace familydb {

using rows::number;
using rows::text;

const QList<QString>& CircleBaseCaptions() {
    static const QList<QString> captions = {
        QStringLiteral("alle Personen"),
        QStringLiteral("Vorfahren, alle"),
        QStringLiteral("Vorfahren, VaterStamm "),
        QStringLiteral("Vorfahren, Mutterstamm"),
        QStringLiteral("Vorfahren, NamensStamm FName"),
        QStringLiteral("Nachfahren, alle"),
        QStringLiteral("Nachfahren, Vaterstämme"),
        QStringLiteral("Nachfahren, Mutterstämme"),
        QStringLiteral("Nachfahren, NamensStämme FName"),
        QStringLiteral("Abstammungslinie"),
        QStringLiteral("SQL-Abfrageergebnis"),
        QStringLiteral("vorhandene Tabelle"),
        QStringLiteral("alle verknüpften Personen"),
    };
    return captions;
}

PersonCircle::PersonCircle(FamilyDatabase& db) : db_(db) {}

void PersonCircle::clear() {
    work_.clear();
    circle_.clear();
    families_.clear();
}

bool PersonCircle::admitted(int pn) { return pn > 0 && db_.GoToValPN(pn); }

bool PersonCircle::AddToWorkList(int pn, int gen) {
    if (pn < 1)
        return false;
    return work_.emplace(pn, gen).second;
}

bool PersonCircle::AddToCircle(int pn) {
    if (!admitted(pn))
        return false;
    return circle_.insert(pn).second;
}

void PersonCircle::AddFamilyRow() {
    db::Table* e = db_.ETab;
    CircleFamily f;
    f.en = number(e, fields::EN);
    f.pnm = number(e, fields::PNM);
    f.pnf = number(e, fields::PNF);
    f.enrm = number(e, fields::ENrM);
    f.enrf = number(e, fields::ENrF);
    f.v = text(e, QStringLiteral("V")).toUpper();
    f.dat = DisplayToDateKey(text(e, fields::Datum));
    families_.emplace(f.en, f);
}

QList<PersonCircle::Union> PersonCircle::unionsOf(int pn, bool male) {
    QList<Union> result;
    db::Table* e = db_.ETab;
    e->setIndexName(male ? fields::InxMann : fields::InxFrau);
    e->setRange({pn, 0}, {pn, 100});
    for (e->first(); !e->eof(); e->next())
        result.append({number(e, fields::EN), number(e, fields::PNM), number(e, fields::PNF),
                       text(e, QStringLiteral("V")).toUpper()});
    e->cancelRange();
    return result;
}

QList<int> PersonCircle::childrenOf(int pn) {
    QList<int> result;
    db::Table* a = db_.ATab;
    for (const QString& index : {fields::InxVater, fields::InxMutter}) {
        a->setIndexName(index);
        a->setRange({pn}, {pn});
        for (a->first(); !a->eof(); a->next())
            result.append(number(a, fields::PN));
        a->cancelRange();
    }
    a->setIndexName(QString());
    return result;
}

QString PersonCircle::surnameOf(int pn) {
    if (!db_.GoToPN(pn))
        return QString();
    return text(db_.ATab, fields::FName).trimmed();
}

void PersonCircle::AddAllPersons(bool withFamilies) {
    // One walk over each table: the privacy filter is asked on the record the walk stands
    // on, and a union is taken from its own row.
    db::Table* a = db_.ATab;
    a->setIndexName(QString());
    db_.setParentIndexState(0);
    a->cancelRange();
    for (a->first(); !a->eof(); a->next()) {
        const int pn = number(a, fields::PN);
        if (pn > 0 && db_.MayShowCurrentPerson())
            circle_.insert(pn);
    }
    if (!withFamilies)
        return;
    db::Table* e = db_.ETab;
    e->cancelRange();
    e->setIndexName(QString());
    for (e->first(); !e->eof(); e->next()) {
        // A union comes in when either partner may be shown (the admitted set is known).
        if (circle_.count(number(e, fields::PNM)) || circle_.count(number(e, fields::PNF)))
            AddFamilyRow();
    }
}

void PersonCircle::AddAncestors(int start, int n, int base) {
    // Depth first, father line first, mothers parked; a person already listed is not
    // walked again (pedigree collapse).
    std::vector<std::pair<int, int>> stack;
    stack.push_back({start, n});
    while (!stack.empty()) {
        auto [pn, remaining] = stack.back();
        stack.pop_back();
        while (pn > 0 && remaining > 0 && db_.GoToPN(pn)) {
            if (!AddToWorkList(pn, base + 1 + (n - remaining)))
                break;
            const int father = number(db_.ATab, fields::Vater);
            stack.push_back({number(db_.ATab, fields::Mutter), remaining - 1});
            pn = father;
            --remaining;
        }
    }
}

void PersonCircle::AddTopAncestors(int start, int n, int base) {
    std::vector<std::pair<int, int>> stack;
    stack.push_back({start, n});
    while (!stack.empty()) {
        auto [pn, remaining] = stack.back();
        stack.pop_back();
        while (pn > 0 && remaining > 0 && db_.GoToPN(pn)) {
            const int father = number(db_.ATab, fields::Vater);
            if (father == 0 || remaining == 1)
                AddToWorkList(pn, base + 1 + (n - remaining));
            stack.push_back({number(db_.ATab, fields::Mutter), remaining - 1});
            pn = father;
            --remaining;
        }
    }
}

void PersonCircle::AddFatherLine(int start, int n, int base) {
    int pn = start;
    for (int remaining = n; remaining >= 1 && pn > 0 && db_.GoToPN(pn); --remaining) {
        AddToWorkList(pn, base + 1 + (n - remaining));
        pn = number(db_.ATab, fields::Vater);
    }
}

void PersonCircle::AddMotherLine(int start, int n, int base) {
    int pn = start;
    for (int remaining = n; remaining >= 1 && pn > 0 && db_.GoToPN(pn); --remaining) {
        AddToWorkList(pn, base + 1 + (n - remaining));
        pn = number(db_.ATab, fields::Mutter);
    }
}

void PersonCircle::AddNameStemAncestors(int start, int base, int n) {
    const QString stem = surnameOf(start);
    if (stem.isNull())
        return;
    AddToWorkList(start, base + 1);
    int current = start;
    int remaining = n - 1;
    while (current > 0 && remaining > 0) {
        --remaining;
        db_.GoToPN(current);
        const int father = number(db_.ATab, fields::Vater);
        const int mother = number(db_.ATab, fields::Mutter);
        const int gen = base + n - remaining;
        int next = 0;
        for (int parent : {father, mother}) {
            if (parent > 0 && surnameOf(parent).compare(stem, Qt::CaseInsensitive) == 0 &&
                AddToWorkList(parent, gen)) {
                next = parent;
                break;
            }
        }
        current = next;
    }
}

void PersonCircle::CollectDescendants(int start, int stemKind, int base, int lastLevel) {
    if (start < 1 || !db_.GoToPN(start))
        return;
    const QString stem = surnameOf(start);
    std::vector<std::pair<int, int>> stack;  // person, level
    stack.push_back({start, base});
    while (!stack.empty()) {
        auto [pn, level] = stack.back();
        stack.pop_back();
        if (!AddToWorkList(pn, level) || lastLevel < level + 1)
            continue;
        if (!db_.GoToPN(pn))
            continue;
        const QString sex = text(db_.ATab, fields::Geschl).trimmed().toLower();
        // A stem goes on through sons (father stems), daughters (mother stems) or bearers of
        // the stem's surname; the start person always opens it.
        if (pn != start) {
            if (stemKind == 2 && sex != QLatin1String("m"))
                continue;
            if (stemKind == 3 && sex != QLatin1String("f") && sex != QLatin1String("w"))
                continue;
            if (stemKind == 1 && surnameOf(pn).compare(stem, Qt::CaseInsensitive) != 0)
                continue;
        }
        const QList<int> kids = childrenOf(pn);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back({*it, level + 1});
    }
}

bool PersonCircle::AddDescentLine(double k1, double k2) {
    double a = std::max(k1, k2);
    const double b = std::min(k1, k2);
    if (b < 1) {
        ShowMessageKind(QStringLiteral("Nachfahre hat keine Kekule-Nummer!"), 2);
        return false;
    }
    if (a <= 1) {
        ShowMessageKind(QStringLiteral("Vorfahre hat keine Kekule-Nummer >1!"), 2);
        return false;
    }
    AddToWorkList(db_.KekToPN(a), int(db_.Gen(a)));
    bool reached = false;
    do {
        a = std::floor(a / 2);
        AddToWorkList(db_.KekToPN(a), int(db_.Gen(a)));
        reached = a == b;
    } while (!reached && a > 1);
    if (!reached) {
        ShowMessageKind(QStringLiteral("Es liegt keine direkte Abstammung vor!"), 2);
        work_.clear();
        return false;
    }
    return true;
}

void PersonCircle::AddListedPersons(const QList<int>& pns) {
    for (int pn : pns)
        AddToWorkList(pn, 0);
}

QList<int> PersonCircle::ConnectedPersons(int pn) {
    QList<int> result;
    if (pn < 1 || !db_.VbTab || !db_.VbTab->isActive())
        return result;
    db::Table* v = db_.VbTab;
    auto collect = [&](const QString& index, int key, const QString& field, bool withUnion) {
        if (key < 1)
            return;
        v->setIndexName(index);
        v->setRange({key}, {key});
        std::vector<std::pair<int, int>> found;
        for (v->first(); !v->eof(); v->next())
            found.push_back({number(v, field), number(v, fields::EN)});
        v->cancelRange();
        for (const auto& [person, en] : found) {
            result.append(person);
            if (withUnion && en > 0) {
                db_.ETab->setIndexName(QString());
                if (db_.ETab->findKey({en})) {
                    result.append(number(db_.ETab, fields::PNM));
                    result.append(number(db_.ETab, fields::PNF));
                }
            }
        }
    };
    if (db_.GoToPN(pn)) {
        const bool male = text(db_.ATab, fields::Geschl).trimmed() == QLatin1String("m");
        for (const Union& u : unionsOf(pn, male))
            collect(QStringLiteral("InxC"), u.en, fields::PNV, false);
    }
    collect(QStringLiteral("InxA"), pn, fields::PNV, false);
    collect(QStringLiteral("InxB"), pn, fields::PN, true);
    result.removeAll(0);
    return result;
}

void PersonCircle::AddAllLinkedPersons(int start, bool withFamilies) {
    // Everything reachable through parents, unions, children and connections. The privacy
    // filter still decides who enters the circle: a hidden person is a bridge to others,
    // never written himself.
    std::deque<int> queue;
    std::set<int> seen;
    auto enqueue = [&](int pn) {
        if (pn > 0 && seen.insert(pn).second)
            queue.push_back(pn);
    };
    enqueue(start);
    while (!queue.empty()) {
        const int pn = queue.front();
        queue.pop_front();
        AddToCircle(pn);
        if (!db_.GoToPN(pn))
            continue;
        enqueue(number(db_.ATab, fields::Vater));
        enqueue(number(db_.ATab, fields::Mutter));
        const bool male = text(db_.ATab, fields::Geschl).trimmed().toLower() == QLatin1String("m");
        for (const Union& u : unionsOf(pn, male)) {
            enqueue(male ? u.pnf : u.pnm);
            if (withFamilies) {
                db_.ETab->setIndexName(QString());
                if (db_.ETab->findKey({u.en}))
                    AddFamilyRow();
            }
        }
        for (int child : childrenOf(pn))
            enqueue(child);
        for (int other : ConnectedPersons(pn))
            enqueue(other);
    }
    // Families whose both partners were refused are not part of the export.
    for (auto it = families_.begin(); it != families_.end();) {
        if (!circle_.count(it->second.pnm) && !circle_.count(it->second.pnf))
            it = families_.erase(it);
        else
            ++it;
    }
}

void PersonCircle::ExtendPersonCircle(bool addSelf, bool spouses, bool children, bool parents) {
    if (!addSelf && !spouses && !children && !parents)
        return;
    // The extension is one step deep: only the persons listed before it are extended.
    std::vector<int> listed;
    listed.reserve(work_.size());
    for (const auto& [pn, gen] : work_)
        listed.push_back(pn);
    int step = 0;
    for (int pn : listed) {
        if (++step % 2000 == 0)
            QCoreApplication::processEvents();
        if (!admitted(pn))
            continue;
        const bool male = text(db_.ATab, fields::Geschl).trimmed() == QLatin1String("m");
        const int father = number(db_.ATab, fields::Vater);
        const int mother = number(db_.ATab, fields::Mutter);
        if (addSelf)
            AddToCircle(pn);
        if (parents) {
            AddToCircle(father);
            AddToCircle(mother);
        }
        for (const Union& u : unionsOf(pn, male)) {
            if (addSelf && (admitted(u.pnm) || admitted(u.pnf))) {
                db_.ETab->setIndexName(QString());
                if (db_.ETab->findKey({u.en}))
                    AddFamilyRow();
            }
            if (spouses) {
                AddToWorkList(u.pnm, 0);
                AddToWorkList(u.pnf, 0);
                AddToCircle(u.pnm);
                AddToCircle(u.pnf);
            }
            if (children && u.v == QLatin1String("X")) {
                for (int child : childrenOf(pn)) {
                    db_.GoToPN(child);
                    const int cf = number(db_.ATab, fields::Vater);
                    const int cm = number(db_.ATab, fields::Mutter);
                    if (cf == u.pnm && cm == u.pnf) {
                        AddToWorkList(child, 0);
                        AddToCircle(child);
                    }
                }
            }
        }
    }
}

void PersonCircle::AddConnectedPersonsToCircle() {
    std::vector<int> listed;
    for (const auto& [pn, gen] : work_)
        listed.push_back(pn);
    for (int pn : listed) {
        if (!admitted(pn))
            continue;
        for (int other : ConnectedPersons(pn))
            if (AddToCircle(other))
                AddToWorkList(other, 0);
    }
}

void PersonCircle::CopyCircleToWorkList() {
    for (int pn : circle_)
        AddToWorkList(pn, 0);
}

void PersonCircle::CopyWorkListToCircle() {
    for (const auto& [pn, gen] : work_)
        AddToCircle(pn);
}

bool PersonCircle::BuildPersonCircle(int startPn, const CircleOptions& o) {
    clear();
    std::vector<std::unique_ptr<db::ReadGuard>> reads;
    for (db::Table* t : {db_.ATab, db_.ETab, db_.VbTab})
        if (t && t->isActive())
            reads.push_back(std::make_unique<db::ReadGuard>(std::initializer_list<db::Table*>{t}));
    const int n = std::clamp(o.generations, 1, 53);
    bool ok = true;
    switch (o.base) {
    case CircleBase::AllPersons: AddAllPersons(true); return true;
    case CircleBase::Ancestors: AddAncestors(startPn, n, 1); break;
    case CircleBase::FatherLine: AddFatherLine(startPn, n, 1); break;
    case CircleBase::MotherLine: AddMotherLine(startPn, n, 1); break;
    case CircleBase::NameStemAncestors: AddNameStemAncestors(startPn, 1, n); break;
    case CircleBase::Descendants: CollectDescendants(startPn, 0, 1, n); break;
    case CircleBase::FatherStems: CollectDescendants(startPn, 2, 1, n); break;
    case CircleBase::MotherStems: CollectDescendants(startPn, 3, 1, n); break;
    case CircleBase::NameStems: CollectDescendants(startPn, 1, 1, n); break;
    case CircleBase::DescentLine: ok = AddDescentLine(o.kekule1, o.kekule2); break;
    case CircleBase::SqlResult:
    case CircleBase::TablePersons: AddListedPersons(o.listedPersons); break;
    case CircleBase::AllLinked: AddAllLinkedPersons(startPn, true); return true;
    }
    // Spouses and children of the base persons, then their connected persons; then every
    // listed person who may be shown, with all of his unions.
    ExtendPersonCircle(false, o.spouses, o.children, false);
    if (o.connected)
        AddConnectedPersonsToCircle();
    CopyCircleToWorkList();
    ExtendPersonCircle(true, false, false, false);
    return ok;
}

}  // namespace familydb
