#include "reports/lists/listappendices.h"

#include "common/dates.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "places/orteconstants.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "reports/output/reportoutput.h"

#include <QFileInfo>

namespace reports {

namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;
using familydb::rows::usable;

namespace {

const QString kPageBreak = QStringLiteral("\r\n\\par \\page\\pard");

QString trimmedText(db::Table& t, const QString& name) {
    return t.hasField(name) ? t.value(name).toString().trimmed() : QString();
}

// "1850.03.07" as "07.03.1850"; a year alone stays.
QString shownBirth(const QString& sortDate) {
    if (sortDate.isEmpty())
        return QString();
    QString d = DateKeyToDisplay(sortDate).trimmed();
    while (d.startsWith(u'.') || d.startsWith(u' '))
        d.remove(0, 1);
    return d.isEmpty() ? sortDate : d;
}

}  // namespace

ListAppendices::ListAppendices(FamilyDatabase& db, ReportOutput& report) : db_(db), report_(report), work_(db) {}

ListAppendices::~ListAppendices() {
    try {
        ReleaseTables();
    } catch (...) {
    }
}

void ListAppendices::openReferenceTable() {
    if (travail_ && travail_->isActive() &&
        QFileInfo(travail_->databaseName()) == QFileInfo(db_.state().DatabaseDir))
        return;
    travail_ = std::make_unique<db::Table>();
    travail_->setDatabaseName(db_.state().DatabaseDir);
    travail_->setTableName(familydb::tables::Travail);
    db::TableDef def;
    def.add(f::PN, db::FieldType::Integer, 0, true)
        .add(f::RefNr, db::FieldType::Alpha, 40)
        .add(f::Gen, db::FieldType::Integer);
    def.addIndex(QStringLiteral("InxPN"), f::PN);
    travail_->setDefinitionForCreate(def);
    db_.listener().tableFileReplaced(travail_->filePath());
    travail_->createTable();
    travail_->setExclusive(true);
    travail_->open();
}

bool ListAppendices::hasReferences() const { return travail_ && travail_->isActive() && !travail_->isEmpty(); }

void ListAppendices::StoreRefNumber(int pn, int gen, bool replace) {
    if (pn <= 0)
        return;
    openReferenceTable();
    db::Table& t = *travail_;
    if (replace) {
        t.setIndexName(QStringLiteral("InxPN"));
        while (t.findKey({pn}))
            t.deleteRecord();
        t.setIndexName(QString());
    }
    try {
        t.append();
        t.setValue(f::PN, pn);
        t.setValue(f::RefNr, report_.CurrentIndexKey);
        t.setValue(f::Gen, gen);
        t.post();
    } catch (const std::exception&) {
        t.cancel();
    }
}

void ListAppendices::BuildPersonIndex() {
    if (!hasReferences() || !usable(db_.ATab))
        return;
    familydb::FrozenDisplaysGuard frozen(db_);
    const int shownPn = !db_.ATab->isEmpty() ? number(db_.ATab, f::PN) : 0;
    work_.dropWorkTable();
    work_.openWorkTable();
    db::Table& w = *work_.workTable();
    db::Table& t = *travail_;
    t.setIndexName(QString());
    for (t.first(); !t.eof(); t.next()) {
        const int pn = number(&t, f::PN);
        const QString ref = text(&t, f::RefNr).trimmed();
        if (!db_.GoToPN(pn))
            continue;
        try {
            if (work_.isListed(pn)) {
                // A person written more than once keeps every reference.
                const QString refs = text(&w, f::RefNr);
                if (ref.isEmpty() || refs.split(QStringLiteral(", ")).contains(ref))
                    continue;
                w.edit();
                w.setValue(f::RefNr, refs.isEmpty() ? ref : refs + QStringLiteral(", ") + ref);
                w.post();
                continue;
            }
            const QString sort = NormalizeSurname(text(db_.ATab, f::FName)) + QStringLiteral(" !") +
                                 text(db_.ATab, f::VName).trimmed() + QStringLiteral(" !") + work_.birthSortDate();
            work_.addToWorkTable(number(&t, f::Gen), pn, sort);
            if (!work_.isListed(pn))
                continue;
            w.edit();
            w.setValue(f::RefNr, ref);
            w.setValue(f::Kek, -1);
            w.post();
        } catch (const std::exception&) {
            w.cancel();
        }
    }
    report_.listedPersons = w.recordCount();
    report_.workTablePath = w.filePath();
    if (shownPn > 0)
        db_.GoToPN(shownPn);
}

void ListAppendices::appendixHeading(const QString& title) {
    if (report_.AppendixStarted)
        report_.write(kPageBreak);
    report_.AppendixStarted = true;
    report_.writeLine(report_.styles.heading2 + QStringLiteral("\\qc\\widctlpar {\\fs24 ") + title + QStringLiteral("}") +
                      report_.styles.body + QStringLiteral("\\par "));
}

void ListAppendices::WriteAlphabeticalPersonList() {
    db::Table* w = work_.workTable();
    if (!usable(w) || w->isEmpty() || !report_.isOpen())
        return;
    // Always on a page of its own.
    report_.AppendixStarted = true;
    appendixHeading(QStringLiteral("Alphabetische Personen-Liste"));
    w->setIndexName(QStringLiteral("TerIndex"));
    for (w->first(); !w->eof(); w->next()) {
        const QStringList parts = text(w, f::Sort).split(QStringLiteral(" !"));
        const QString name = parts.value(0);
        const QString given = parts.value(1);
        const QString born = shownBirth(parts.value(2).trimmed());
        QString line = QStringLiteral("\\pard \\li2835\\fi-2835\\tx2835\\tx7370 {\\b ") + RtfDataText(name) +
                       QStringLiteral("}");
        if (!given.isEmpty())
            line += QStringLiteral(", ") + RtfDataText(given);
        line += QStringLiteral("\\tab ");
        if (!born.isEmpty())
            line += QStringLiteral("* ") + RtfDataText(born);
        line += QStringLiteral("\\tab ") + RtfDataText(text(w, f::RefNr)) + QStringLiteral("\\par ");
        report_.writeLine(line);
    }
    w->setIndexName(QString());
}

void ListAppendices::WritePlaceNameList(db::Table& ortNamen, bool placesOnly, const QString& anyName) {
    if (!ortNamen.isActive() || ortNamen.isEmpty() || !report_.isOpen())
        return;
    if (report_.statusText)
        report_.statusText(QStringLiteral("OrteNamenListe wird erstellt"));
    namespace o = fields::orte;

    // Names to places, in the primary order Name;Ort;PLZ.
    ortNamen.setIndexName(QString());
    bool headed = false;
    QString lastName;
    for (ortNamen.first(); !ortNamen.eof(); ortNamen.next()) {
        const QString name = trimmedText(ortNamen, f::Name);
        if (name == anyName)
            continue;
        if (!headed) {
            appendixHeading(QStringLiteral("Namen-zu-Orte-Liste"));
            headed = true;
        }
        if (name != lastName) {
            report_.writeLine(QStringLiteral("\\pard \\sb120\\keepn {\\b ") + RtfDataText(name) + QStringLiteral("}\\par "));
            lastName = name;
        }
        QString place = trimmedText(ortNamen, f::Ort);
        const QString plz = trimmedText(ortNamen, f::PLZ);
        if (!plz.isEmpty())
            place += QStringLiteral(" (") + plz + u')';
        const int count = number(&ortNamen, f::Num);
        report_.writeLine(QStringLiteral("\\pard \\li567 ") + RtfDataText(place) +
                          (count > 1 ? QStringLiteral(" [") + QString::number(count) + u']' : QString()) +
                          QStringLiteral("\\par "));
    }

    // Places to names (or the places alone), in the order Ort;PLZ;Name.
    ortNamen.setIndexName(QStringLiteral("InxOrt"));
    bool placesHeaded = false;
    QString lastKey;
    QStringList names;
    QString pendingLine;
    const auto flush = [&] {
        if (pendingLine.isEmpty())
            return;
        QString line = pendingLine;
        if (!placesOnly && !names.isEmpty())
            line += QStringLiteral("\\line {\\i ") + RtfDataText(names.join(QStringLiteral(", "))) + QStringLiteral("}");
        report_.writeLine(line + QStringLiteral("\\par "));
        pendingLine.clear();
        names.clear();
    };
    for (ortNamen.first(); !ortNamen.eof(); ortNamen.next()) {
        const QString place = trimmedText(ortNamen, f::Ort);
        const QString plz = trimmedText(ortNamen, f::PLZ);
        const QString key = place + u'\x01' + plz;
        if (!placesHeaded) {
            appendixHeading(placesOnly ? QStringLiteral("Orte-Liste") : QStringLiteral("Orte-zu-Namen-Liste"));
            placesHeaded = true;
        }
        if (key != lastKey) {
            flush();
            lastKey = key;
            QStringList details;
            const QString nat = trimmedText(ortNamen, f::Nat);
            if (!plz.isEmpty())
                details << (nat.isEmpty() ? plz : nat + u'-' + plz);
            if (!placesOnly) {
                const QString terr = trimmedText(ortNamen, f::Terr);
                if (!terr.isEmpty())
                    details << terr;
                const QString lon = trimmedText(ortNamen, QString(o::gLaenge));
                const QString lat = trimmedText(ortNamen, QString(o::gBreite));
                if (!lon.isEmpty() && !lat.isEmpty())
                    details << lat + QStringLiteral(" / ") + lon;
            }
            pendingLine = QStringLiteral("\\pard \\li567\\fi-567 {\\b ") + RtfDataText(place) + QStringLiteral("}");
            if (!details.isEmpty())
                pendingLine += QStringLiteral(" (") + RtfDataText(details.join(QStringLiteral(", "))) + u')';
        }
        const QString name = trimmedText(ortNamen, f::Name);
        if (name != anyName && !name.isEmpty() && !names.contains(name))
            names << name;
    }
    flush();
    ortNamen.setIndexName(QString());
    if (report_.statusText)
        report_.statusText(QString());
}

void ListAppendices::ReleaseTables() {
    if (travail_) {
        const QString path = travail_->filePath();
        const bool existed = travail_->isActive();
        try {
            travail_->close();
        } catch (...) {
        }
        travail_.reset();
        if (existed) {
            try {
                db::deleteTable(path);
            } catch (...) {
            }
        }
    }
    if (db::Table* w = work_.workTable()) {
        try {
            w->close();
        } catch (...) {
        }
    }
}

}  // namespace reports
