/*
 * Builds one-line person lists in a temporary table and passes that table to the RTF or text
 * writer. PersonLines is the core: it turns a person into worded lines, which appendLine stores by
 * way of a column list pairing table columns with PersonLine members. The one-line list and its
 * text form share oneLineRun and differ in the writer they hand in, while the alphabetical list
 * has its own columns and sorts the work table's persons first. PersonLines moves the shared
 * database tables as it reads, so both runs freeze the displays and return to the person shown
 * before.
 */
#include "lists/alphalist.h"

#include "common/dates.h"
#include "common/rtftext.h"
#include "common/datevalue.h"
#include "common/textroutines.h"
#include "familydb/dboptions.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/personpage.h"
#include "lists/tablelists.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"

#include <QScopeGuard>
#include <algorithm>
#include <memory>

namespace lists {

namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

namespace {

const QString kRefNr = QStringLiteral("RefNr");

// Gives "Kern, Max", or "Kern" without a comma when there is no given name.
QString plainName(const QString& surname, const QString& given) {
    const QString s = surname.trimmed();
    const QString g = given.trimmed();
    return g.isEmpty() ? s : s + QStringLiteral(", ") + g;
}

// A table of the database folder for one run: created empty, deleted by the holder.
std::unique_ptr<db::Table> runTable(familydb::FamilyDatabase& db, const QString& name, const db::TableDef& def) {
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(db.state().DatabaseDir);
    t->setTableName(name);
    t->setDefinitionForCreate(def);
    // The listener is told of the file before it is created under this name.
    db.listener().tableFileReplaced(t->filePath());
    t->createTable();
    t->open();
    return t;
}

// Ties a table column to the PersonLine member that fills it. A null member stands for the person
// number, which is an int and so cannot be reached through a QString member pointer.
struct Col {
    const char* name;
    int size;
    QString PersonLine::*member;
};

// The date columns hold dates as the lists word them (without words, no suffix for years
// before Christ): as wide as the widest of them, "26.10.1700 (u)".
int dateColumnSize() { return widestQualifiedDateLength(false, QString()); }

// The order here is the column order of the table, and WriteOneLineCsv relies on Name being the
// third. With parents the name column grows from 60 to 200, because they are appended to the name.
QList<Col> oneLineColumns(bool withOccupation, bool withParents) {
    const int dates = dateColumnSize();
    QList<Col> cols{{"PN", 10, nullptr},
                    {"Kek", 20, &PersonLine::kek},
                    {"Name", withParents ? 200 : 60, &PersonLine::name},
                    {"GebDat", dates, &PersonLine::gebDat},
                    {"GebOrt", 60, &PersonLine::gebOrt},
                    {"SterDat", dates, &PersonLine::sterDat},
                    {"SterOrt", 60, &PersonLine::sterOrt}};
    if (withOccupation) {
        cols.append({"Beruf", 60, &PersonLine::beruf});
        cols.append({"BerOrt", 60, &PersonLine::berOrt});
    }
    cols.append({"EheDat", dates, &PersonLine::eheDat});
    cols.append({"Ehe", 10, &PersonLine::ehe});
    cols.append({"PNP", 10, &PersonLine::pnp});
    cols.append({"Partner", 60, &PersonLine::partner});
    return cols;
}

// Values are cut to the column width, so a place of 70 characters keeps its first 60. If a step
// fails, the half-filled record is cancelled before the exception goes on to the caller.
void appendLine(db::Table& t, const QList<Col>& cols, const PersonLine& l) {
    t.append();
    try {
        for (const Col& c : cols) {
            const QString v = c.member ? l.*(c.member) : QString::number(l.pn);
            t.setValue(QString::fromLatin1(c.name), v.left(c.size));
        }
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
}

// Fills the one-line table from the persons table; answers the persons listed.
int fillOneLineTable(ListRun& run, db::Table& persons, db::Table& out, const QList<Col>& cols, bool withOccupation,
                     bool withParents) {
    // Counts persons, not lines: someone with three selected marriages adds three lines but one to
    // the count, and a hidden person adds nothing.
    int listed = 0;
    for (persons.first(); !persons.eof(); persons.next()) {
        const QList<PersonLine> lines = PersonLines(run, number(&persons, f::PN), withOccupation, withParents);
        for (const PersonLine& l : lines) appendLine(out, cols, l);
        if (!lines.isEmpty()) ++listed;
    }
    return listed;
}

// Write receives the filled table on its first record and must finish with it before returning,
// because the table is dropped on the way out.
template <typename Write>
int oneLineRun(ListRun& run, db::Table& persons, bool withOccupation, bool withParents, Write write) {
    const QList<Col> cols = oneLineColumns(withOccupation, withParents);
    db::TableDef def;
    for (const Col& c : cols) def.add(QString::fromLatin1(c.name), db::FieldType::Alpha, c.size);
    std::unique_ptr<db::Table> table;
    // The guards run in reverse order, also after an exception: first the database goes back to
    // the person shown, then the table is dropped. Both are set before the table is made, so a
    // failure while filling is covered.
    auto drop = qScopeGuard([&] { db::dropRunTable(table); });
    const int shown = run.db.state().CurrentPN;
    auto back = qScopeGuard([&] {
        if (shown > 0 && run.db.isDatabaseOpen()) run.db.GoToPN(shown);
    });
    table = runTable(run.db, OneLineTableName, def);
    int listed = 0;
    {
        // The freeze ends with this block, before the writer runs.
        familydb::FrozenDisplaysGuard frozen(run.db);
        listed = fillOneLineTable(run, persons, *table, cols, withOccupation, withParents);
    }
    table->first();
    write(*table);
    return listed;
}

}  // namespace

// Moves ATab, ETab and possibly LTab while it works, so the order of reads matters: what is needed
// later is copied out before the next move, and GoToPN(pn) brings ATab back in between.
QList<PersonLine> PersonLines(ListRun& run, int pn, bool withOccupation, bool withParents) {
    familydb::FamilyDatabase& db = run.db;
    const reports::ReportOptions& o = run.report.options();
    const bool yearOnly = o.checked(familydb::options::nurJahr);
    QList<PersonLine> lines;
    if (pn <= 0 || !db.GoToValPN(pn)) return lines;
    reports::phrases::PhraseContext ctx(db, o, &run.report);
    db::Table* a = db.ATab;
    PersonLine l;
    l.pn = pn;
    const double kek = db.PNToKek(pn);
    if (kek > 0) l.kek = FloatToIntText(kek);
    // Puts ATab on the person for the reads below, wherever the lookup before has left it.
    if (!db.GoToPN(pn)) return lines;
    // Kept now because ATab moves on to parents and partners, while the marriages still need it.
    const QString sex = text(a, f::Geschl);
    l.name = plainName(text(a, f::FName), text(a, f::VName));
    if (withParents) {
        // " <father und mother>" as plain data; a hidden parent is the placeholder.
        const int father = number(a, f::Vater);
        const int mother = number(a, f::Mutter);
        QStringList parents;
        for (const int parent : {father, mother}) {
            // GoToPN tells whether the parent exists, GoToValPN whether it may be shown. A missing
            // parent is skipped, a hidden one gives the placeholder, and two visible ones give
            // "Kern, Max <Kern, Paul und Roth, Anna>".
            if (parent <= 0 || !db.GoToPN(parent)) continue;
            if (db.GoToValPN(parent)) {
                parents << plainName(text(a, f::FName), text(a, f::VName));
            } else {
                ctx.SetPerson(parent);
                parents << ctx.SuppressedPersonText();
            }
        }
        if (!parents.isEmpty()) l.name += QStringLiteral(" <") + parents.join(QStringLiteral(" und ")) + u'>';
        // ATab stands on a parent after the loop; without this step the dates and places below
        // would be the parent's.
        db.GoToPN(pn);
    }
    // Person dates are stored as keys ("1890.02.01"); the date words take the display form.
    const auto shown = [a](const QString& field) { return DateKeyToDisplay(text(a, field)); };
    l.gebDat = FirstOrSecondDateText(shown(f::GebDat), text(a, f::GD), shown(f::TaufDat), text(a, f::TD), false,
                                     yearOnly, QString())
                   .trimmed();
    l.sterDat = FirstOrSecondDateText(shown(f::SterDat), text(a, f::SD), shown(f::BestDat), text(a, f::BD), false,
                                      yearOnly, QString())
                    .trimmed();
    // A date text of nothing but "..." leaves the column empty.
    if (l.gebDat == QLatin1String("...")) l.gebDat.clear();
    if (l.sterDat == QLatin1String("...")) l.sterDat.clear();
    // Both places are read before the wording starts, so they do not depend on where PlaceText
    // leaves ATab.
    const QString gebOrt = text(a, f::GebOrt);
    const QString sterOrt = text(a, f::SterOrt);
    l.gebOrt = reports::phrases::PlaceText(ctx, gebOrt, QString()).trimmed();
    l.sterOrt = reports::phrases::PlaceText(ctx, sterOrt, QString()).trimmed();
    if (withOccupation && familydb::GetBeruf(db, pn) && familydb::rows::usable(db.LTab)) {
        l.beruf = text(db.LTab, f::Lebensph);
        l.berOrt = text(db.LTab, f::Ort);
    }
    // A person without a selected marriage still gets one line, with the marriage columns empty.
    if (!db.GoToPN(pn) || familydb::CountXMarriages(db, sex) <= 0) {
        lines << l;
        return lines;
    }
    struct M {
        QString date, kind;
        int partner;
    };
    // Marriages are gathered first and partners looked up afterwards, so that moving to a partner
    // cannot disturb the walk through ETab.
    QList<M> marriages;
    familydb::DisplayEhen(db, pn);
    for (db.ETab->first(); !db.ETab->eof(); db.ETab->next()) {
        if (text(db.ETab, f::V).toUpper() != QLatin1String("X")) continue;
        // The partner is the other side of the marriage: PNF for a person with "m", PNM otherwise.
        const int partner = number(db.ETab, sex == QLatin1String("m") ? f::PNF : f::PNM);
        // The table holds data, which the writers escape: the protected blank between kind and
        // numbers is a no-break space here, not the RTF control word.
        const QString kind = (text(db.ETab, f::MarriageKind) + QChar(0x00A0) + text(db.ETab, f::ENrM) + u'/' +
                              text(db.ETab, f::ENrF))
                                 .trimmed();
        marriages.append({FormatQualifiedDate(text(db.ETab, f::Datum), QString(), false, yearOnly, QString()).trimmed(),
                          kind, partner});
    }
    for (qsizetype i = 0; i < marriages.size(); ++i) {
        // Only the first line copies the person's data. With marriages in 1890 and 1902, the first
        // line has name, dates and places beside 1890, the second just 1902 with its kind and
        // partner.
        PersonLine m = i == 0 ? l : PersonLine{};
        m.pn = pn;
        m.refNr = l.refNr;
        m.eheDat = marriages[i].date == QLatin1String("...") ? QString() : marriages[i].date;
        m.ehe = marriages[i].kind;
        const int partner = marriages[i].partner;
        // A partner who may not be shown leaves number and name empty, while date and kind of the
        // marriage stay.
        if (partner > 0 && db.GoToValPN(partner)) {
            m.pnp = QString::number(partner);
            m.partner = plainName(text(a, f::FName), text(a, f::VName));
        }
        lines << m;
    }
    db.GoToPN(pn);
    return lines;
}

int WriteOneLineList(ListRun& run, db::Table& persons, const QString& title, int reportCode, bool withParents) {
    // The report code has two uses: it decides on the occupation columns here and goes on to the
    // writer.
    return oneLineRun(run, persons, reportCode != TableListPortrait, withParents, [&](db::Table& t) {
        WriteTableAsRtf(run.report, run.ui, t, reportCode, false, title);
    });
}

int WriteOneLineCsv(ListRun& run, db::Table& persons, const QString& title) {
    // The 3 is the position of Name, after PN and Kek; a column added before it would shift the
    // start of the text.
    return oneLineRun(run, persons, true, false, [&](db::Table& t) { WriteTableAsText(run.report, run.ui, t, 3, title); });
}

int WriteAlphabeticalPersonTable(ListRun& run, db::Table& work) {
    if (!work.isActive() || work.recordCount() == 0 || !run.report.isOpen()) return 0;
    const int dates = dateColumnSize();
    const QList<Col> cols{{"RefNr", 240, &PersonLine::refNr},      {"Name", 60, &PersonLine::name},
                          {"GebDat", dates, &PersonLine::gebDat},  {"GebOrt", 60, &PersonLine::gebOrt},
                          {"SterDat", dates, &PersonLine::sterDat}, {"SterOrt", 60, &PersonLine::sterOrt},
                          {"EheDat", dates, &PersonLine::eheDat},  {"Ehe", 10, &PersonLine::ehe},
                          {"Partner", 60, &PersonLine::partner}};
    db::TableDef def;
    // The counter numbers the lines as they are appended. As primary key it preserves the sorted
    // order when the table is read back for writing.
    def.add(f::Lfd, db::FieldType::AutoInc);
    for (const Col& c : cols) def.add(QString::fromLatin1(c.name), db::FieldType::Alpha, c.size);
    def.addIndex(QStringLiteral("PrimaryIndex"), f::Lfd, db::ixPrimary | db::ixUnique);
    std::unique_ptr<db::Table> table;
    auto drop = qScopeGuard([&] { db::dropRunTable(table); });
    const int shown = run.db.state().CurrentPN;
    auto back = qScopeGuard([&] {
        if (shown > 0 && run.db.isDatabaseOpen()) run.db.GoToPN(shown);
    });
    table = runTable(run.db, PersonListTableName, def);
    // Counts lines, unlike the one-line runs, which answer the number of persons.
    int lines = 0;
    {
        familydb::FrozenDisplaysGuard frozen(run.db);
        // The keys are copied out before the main loop, since that loop changes the index and
        // position of the work table with its lookups.
        QList<std::pair<QString, int>> order;
        for (work.first(); !work.eof(); work.next())
            order.append({text(&work, f::Sort), number(&work, f::PN)});
        // The work table's sort key: surname, given names, birth.
        std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) {
            // Case is ignored, so "kern" and "Kern" compare as equal; the stable sort then keeps
            // them in the order the work table gave.
            return QString::compare(x.first, y.first, Qt::CaseInsensitive) < 0;
        });
        for (const auto& [sort, pn] : order) {
            // The lookup below searches by person number, so the work table is set back to its
            // default index first. A number not found gives an empty reference.
            work.setIndexName(QString());
            // The reference is kept as the entries print it ("{\\b 9}", a link field): the table
            // shows its text.
            const QString ref = work.findKey({pn}) ? RtfToPlainText(text(&work, kRefNr)).simplified() : QString();
            // PersonLines leaves refNr empty, so it is filled in on a copy, the same for all lines
            // of the person.
            for (PersonLine l : PersonLines(run, pn, false)) {
                l.refNr = ref;
                appendLine(*table, cols, l);
                ++lines;
            }
        }
    }
    // The page break goes out once the table is filled, so a failure before this point leaves the
    // report untouched by it.
    run.report.writeLine(QStringLiteral("\r\n\\par \\page\\pard"));
    table->setIndexName(QString());
    table->first();
    WriteTableAsRtf(run.report, run.ui, *table, 0, false, QStringLiteral("Alphabetische Personen-Liste"));
    return lines;
}

}  // namespace lists
