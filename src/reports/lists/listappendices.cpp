/*
 * Collects the references under which a list writes its persons and turns them into the appendices
 * of the report. StoreRefNumber files rows in a reference table, at once or by way of a queue in
 * memory. BuildPersonIndex condenses them into one work table row per person, and
 * WriteAlphabeticalPersonList prints those rows, so it has to run after it. The place lists need
 * just the table handed in. The reference table, the set of filed persons and the queue describe
 * one database folder and are cleared together when the folder changes. ReleaseTables comes last,
 * as it deletes the reference table.
 */
#include "reports/lists/listappendices.h"

#include "common/dates.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "places/orteconstants.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "reports/output/registers.h"
#include "reports/output/reportoutput.h"

#include <QFileInfo>
#include <utility>

namespace reports {

namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;
using familydb::rows::usable;

namespace {

const QString kPageBreak = QStringLiteral("\r\n\\par \\page\\pard");

// A column the table lacks reads as empty, so a caller can ask for optional columns without
// testing first.
QString trimmedText(db::Table& t, const QString& name) {
    return t.hasField(name) ? t.value(name).toString().trimmed() : QString();
}

// "1850.03.07" as "07.03.1850"; a year alone stays.
QString shownBirth(const QString& sortDate) {
    if (sortDate.isEmpty())
        return QString();
    QString d = DateKeyToDisplay(sortDate).trimmed();
    // Dots and blanks left in front of a partial date are cut, so a display text of ". .1850"
    // would become "1850". If nothing remains, the key itself is shown.
    while (d.startsWith(u'.') || d.startsWith(u' '))
        d.remove(0, 1);
    return d.isEmpty() ? sortDate : d;
}

}  // namespace

ListAppendices::ListAppendices(FamilyDatabase& db, ReportOutput& report) : db_(db), report_(report), work_(db) {}

ListAppendices::~ListAppendices() {
    // An exception leaving a destructor would end the program, so a failed close is swallowed
    // here.
    try {
        closeTables();
    } catch (...) {
    }
}

void ListAppendices::openReferenceTable() {
    // The open table is reused as long as it lies in the folder of the current database. QFileInfo
    // compares the files meant, so two spellings of one path count as equal. Otherwise the
    // bookkeeping is emptied along with the table it described, while holding_ keeps its value.
    if (travail_ && travail_->isActive() &&
        QFileInfo(travail_->databaseName()) == QFileInfo(db_.state().DatabaseDir))
        return;
    storedRefs_.clear();
    // Rows held for the table replaced go with it, as its own rows do.
    held_.clear();
    heldAt_.clear();
    travail_ = std::make_unique<db::Table>();
    travail_->setDatabaseName(db_.state().DatabaseDir);
    travail_->setTableName(familydb::tables::Travail);
    db::TableDef def;
    def.add(f::PN, db::FieldType::Integer, 0, true)
        .add(f::RefNr, db::FieldType::Alpha, 40)
        .add(f::Gen, db::FieldType::Integer);
    // The index is not unique, because a person may be filed under several references.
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
    // Must come before anything is held or looked up: opening a table for another database clears
    // held_, heldAt_ and storedRefs_.
    openReferenceTable();
    db::Table& t = *travail_;
    // Only this object writes the table: a person it has not filed yet has no row to
    // replace, and the search (with its two changes of order) is spared.
    if (replace && storedRefs_.contains(pn)) {
        // The search by person needs InxPN. It repeats until no row is found, since a person can
        // have several, and then the table goes back to its own order.
        t.setIndexName(QStringLiteral("InxPN"));
        while (t.findKey({pn}))
            t.deleteRecord();
        t.setIndexName(QString());
    }
    if (holding_) {
        if (replace) {
            // Replaced rows are marked, not removed, because heldAt_ stores positions in held_
            // that a removal would shift. With person 5 at 0 and person 7 at 1, replacing 5 marks
            // row 0 and adds row 2; 7 and then 5 are written later.
            for (const qsizetype at : heldAt_.value(pn))
                held_[at].replaced = true;
            heldAt_.remove(pn);
        }
        // The size before the append is the position the new row gets, so these two lines must
        // keep their order.
        heldAt_[pn].append(held_.size());
        // The index key is copied now, because the report will have moved on to other entries by
        // the time the row is written.
        held_.append({pn, report_.CurrentIndexKey, gen, false});
        return;
    }
    appendReference(pn, report_.CurrentIndexKey, gen);
}

void ListAppendices::appendReference(int pn, const QString& ref, int gen) {
    db::Table& t = *travail_;
    try {
        t.append();
        t.setValue(f::PN, pn);
        t.setValue(f::RefNr, ref);
        t.setValue(f::Gen, gen);
        t.post();
        // Recorded after the post, so a person whose row was refused does not count as filed. The
        // refusal is swallowed and cancel() ends the pending insert, which lets the next row be
        // tried.
        storedRefs_.insert(pn);
    } catch (const std::exception&) {
        t.cancel();
    }
}

void ListAppendices::HoldReferences() {
    // Rows still waiting from an earlier hold are forgotten, not written.
    DropHeldReferences();
    holding_ = true;
}

void ListAppendices::DropHeldReferences() {
    holding_ = false;
    held_.clear();
    heldAt_.clear();
}

void ListAppendices::WriteHeldReferences() {
    if (!holding_)
        return;
    holding_ = false;
    // The queue is emptied before writing starts, so a second call cannot file the same rows
    // again.
    const QList<HeldReference> rows = std::exchange(held_, {});
    heldAt_.clear();
    if (rows.isEmpty() || !travail_ || !travail_->isActive())
        return;
    // One transaction spans the rows. A row that fails is dropped inside appendReference and does
    // not stop the others.
    db::TransactionGuard transaction({travail_.get()});
    for (const HeldReference& r : rows)
        if (!r.replaced)
            appendReference(r.pn, r.ref, r.gen);
    transaction.commit();
}

void ListAppendices::BuildPersonIndex() {
    // Has to precede the test for references, which looks at the table and would miss rows still
    // in memory.
    WriteHeldReferences();
    if (!hasReferences() || !usable(db_.ATab))
        return;
    familydb::FrozenDisplaysGuard frozen(db_);
    const int shownPn = !db_.ATab->isEmpty() ? number(db_.ATab, f::PN) : 0;
    // openWorkTable keeps a table that is already open, with its rows, so the old one is dropped
    // first. The reference w is taken afterwards because dropping destroys the table object.
    work_.dropWorkTable();
    work_.openWorkTable();
    db::Table& w = *work_.workTable();
    db::Table& t = *travail_;
    t.setIndexName(QString());
    for (t.first(); !t.eof(); t.next()) {
        const int pn = number(&t, f::PN);
        const QString ref = text(&t, f::RefNr).trimmed();
        // Besides skipping unknown persons this moves ATab to the person, whose names and birth
        // date the sort key below reads.
        if (!db_.GoToPN(pn))
            continue;
        try {
            // isListed also leaves the work table on the row it finds, and that is the row edited
            // below.
            if (work_.isListed(pn)) {
                // A person written more than once keeps every reference.
                const QString refs = text(&w, f::RefNr);
                // Whole references are compared: "1" is added to "12, 7" although "12" contains
                // it, while a second "7" is passed over.
                if (ref.isEmpty() || refs.split(QStringLiteral(", ")).contains(ref))
                    continue;
                w.edit();
                w.setValue(f::RefNr, refs.isEmpty() ? ref : refs + QStringLiteral(", ") + ref);
                w.post();
                continue;
            }
            // Both separators are written even around empty parts, so the list can split "Meier
            // !Anna !1850.03.07" by position.
            const QString sort = NormalizeSurname(text(db_.ATab, f::FName)) + QStringLiteral(" !") +
                                 text(db_.ATab, f::VName).trimmed() + QStringLiteral(" !") + work_.birthSortDate();
            work_.addToWorkTable(number(&t, f::Gen), pn, sort);
            // addToWorkTable reports no failure. This second look-up shows whether the row exists
            // and stands on it for the edit.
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
    // The first appendix starts without a page break and later ones get one. A caller can force
    // the break by setting the flag beforehand.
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
        // value() gives an empty string for a missing part, so a key cut short by the field width
        // does no harm.
        const QStringList parts = text(w, f::Sort).split(QStringLiteral(" !"));
        const QString name = parts.value(0);
        const QString given = parts.value(1);
        const QString born = shownBirth(parts.value(2).trimmed());
        // A hanging indent: the name starts at the margin, the birth date at 2835 twips (about 50
        // mm) and the references at 7370 (about 130 mm). Both tabs are written even without a
        // date, which keeps the references in their column.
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

void ListAppendices::WritePlaceNameList(db::Table& ortNamen, const PlaceNameListLayout& layout) {
    if (!ortNamen.isActive() || ortNamen.isEmpty() || !report_.isOpen())
        return;
    namespace o = fields::orte;
    if (report_.AppendixStarted)
        report_.write(kPageBreak);
    report_.AppendixStarted = true;

    // Names to places, in the primary order Name;Ort;PLZ, the name on the first row of each.
    QStringList byName{f::Name, f::Ort, f::PLZ, f::Terr, f::Nat, f::Rel};
    if (layout.withKind)
        byName << f::Art;
    byName << f::Von << f::Bis;
    ortNamen.setIndexName(QString());
    WriteRtfTable(report_, ortNamen, byName, QStringLiteral("Namen-zu-Orte-Liste"), 0, 0);

    QStringList placeColumns{f::Ort};
    if (layout.withCoordinates)
        placeColumns << QString(o::gLaenge) << QString(o::gBreite);
    placeColumns << f::PLZ << f::Terr << f::Nat;
    // Brings the rows of one place together; the comparison with the previous row below depends on
    // it.
    ortNamen.setIndexName(QStringLiteral("InxOrt"));
    if (layout.placesOnly) {
        // Each place once, in the order of Ort.
        QString previous;
        bool first = true;
        const auto distinct = [&](db::Table& t) {
            QStringList values;
            for (const QString& c : placeColumns)
                values << trimmedText(t, c);
            // The control character keeps column borders in the key, so "ab" with "c" differs from
            // "a" with "bc".
            const QString key = values.join(QChar(0x1f));
            const bool fresh = first || key != previous;
            first = false;
            previous = key;
            return fresh;
        };
        WriteRtfTable(report_, ortNamen, placeColumns, QStringLiteral("Orte-Liste"), -1, -1, {}, distinct);
    } else {
        // Taken before the name columns are added: 3 for Ort, PLZ, Terr and Nat, or 5 with the two
        // coordinates.
        const int lastPlaceColumn = int(placeColumns.size()) - 1;
        QStringList byPlace = placeColumns;
        byPlace << f::Name << f::Rel;
        if (layout.withKind)
            byPlace << f::Art;
        byPlace << f::Von << f::Bis;
        WriteRtfTable(report_, ortNamen, byPlace, QStringLiteral("Orte-zu-Namen-Liste"), 0, lastPlaceColumn);
    }
    ortNamen.setIndexName(QString());
}

void ListAppendices::ReleaseTables() {
    // Whichever list opened the work table, the closing run keeps or deletes its file: a list
    // that did not name it (a single stem, the numbered lists) would otherwise leave it
    // behind in the database folder and never offer to keep it.
    if (db::Table* w = work_.workTable(); w && w->isActive() && report_.workTablePath.isEmpty())
        report_.workTablePath = w->filePath();
    // Follows the noting of the path, which needs the work table still active.
    closeTables();
}

void ListAppendices::closeTables() {
    if (travail_) {
        // Path and state are read while the table object exists. The file is deleted after the
        // object is gone, and only if the table had been open.
        const QString path = travail_->filePath();
        const bool existed = travail_->isActive();
        try {
            travail_->close();
        } catch (...) {
        }
        travail_.reset();
        storedRefs_.clear();
        DropHeldReferences();
        if (existed) {
            try {
                db::deleteTable(path);
            } catch (...) {
            }
        }
    }
    // The work table is closed but its object stays, so a second call, as from the destructor
    // after ReleaseTables, finds nothing new to do.
    if (db::Table* w = work_.workTable()) {
        try {
            w->close();
        } catch (...) {
        }
    }
}

}  // namespace reports
