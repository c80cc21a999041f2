/*
 * Tests persons, marriages, life phases and children of a family database for contradictory or
 * badly formed data. RunPlausibility builds a PlausiRun, which copies the tables into a Snapshot
 * that the chosen groups read. A group sets its date filter and stamp in beginGroup, sends
 * findings through MessageWriter to one shared log and closes it in endGroup, so groups must run
 * one after another. Records with dates to be padded are noted on the way and written after the
 * last group. Results go back in PlausiResult and in the caller's options, which are changed in
 * place.
 */
#include "checks/plausibility.h"

#include "checks/marriagechecks.h"
#include "checks/mediacheck.h"
#include "common/charsets.h"
#include "common/datevalue.h"
#include "common/dates.h"
#include "common/memomarkup.h"
#include "common/namekeys.h"
#include "common/showmessage.h"
#include "common/textroutines.h"
#include "familydb/datalists.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/media.h"
#include "familydb/paths.h"
#include "platform/db/table.h"
#include "settings/programcontext.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace checks {

namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// The checks window keeps its edits as "TFCheck.<control>".
QString checkOption(const char* control) { return QStringLiteral("TFCheck.") + QLatin1String(control); }

}  // namespace

// Asks the catalogue alone, so the answer does not depend on what the user has entered.
QString CheckOptionDefault(const char* control) { return settings::CatalogueDefaults().text(checkOption(control)); }

// The leading false leaves the group switched off; only its date and stamp take catalogue values.
CheckGroupEdits CheckGroupDefaults(const char* dateControl, const char* statusControl) {
    return {false, CheckOptionDefault(dateControl), CheckOptionDefault(statusControl)};
}

// Copies what fromOptions builds. fromOptions itself must start from the Unread constructor,
// because the default constructor would call it again without end.
CheckThresholds::CheckThresholds() : CheckThresholds(fromOptions(settings::CatalogueDefaults())) {}

CheckThresholds CheckThresholds::fromOptions(const familydb::OptionSource& options) {
    CheckThresholds l{Unread{}};
    // Pairs each threshold with the control that holds its text; a new threshold needs an entry
    // here or it keeps the value of the Unread constructor.
    const std::pair<double CheckThresholds::*, const char*> edits[] = {
        {&CheckThresholds::maxLA, "maxLA"},         {&CheckThresholds::minHA, "minHA"},
        {&CheckThresholds::maxGebTauf, "maxGebTauf"}, {&CheckThresholds::maxTodBest, "maxTodBest"},
        {&CheckThresholds::minChild, "minChild"},   {&CheckThresholds::maxChild, "maxChild"},
        {&CheckThresholds::delChild, "delChild"}};
    for (const auto& [member, control] : edits) l.*member = parse(settings::TextOrDefault(options, checkOption(control)));
    // Read apart from the others because unreadable text falls back to 50 here and to 0 there.
    l.maxKind = parse(settings::TextOrDefault(options, checkOption("maxKind")), true);
    return l;
}

// Delegates in the same way as CheckThresholds, and for the same reason needs the Unread
// constructor inside fromOptions.
PlausiOptions::PlausiOptions() : PlausiOptions(fromOptions(settings::CatalogueDefaults())) {}

PlausiOptions PlausiOptions::fromOptions(const familydb::OptionSource& options) {
    PlausiOptions o{Unread{}};
    // Each group with its date and stamp controls. The run flags and the single test switches are
    // not read here, so the caller has to set those it wants.
    const std::tuple<CheckGroupEdits PlausiOptions::*, const char*, const char*> groups[] = {
        {&PlausiOptions::ahn, "ADat", "AStat"}, {&PlausiOptions::ehe, "EDat", "EStat"},
        {&PlausiOptions::phas, "LDat", "LStat"}, {&PlausiOptions::childs, "KDat", "KStat"}};
    for (const auto& [group, dateControl, statusControl] : groups) {
        // An empty date is the default date, as the window shows it; a stamp is taken as it stands.
        (o.*group).date = settings::TextOrDefault(options, checkOption(dateControl));
        (o.*group).status = options.text(checkOption(statusControl));
    }
    o.limits = CheckThresholds::fromOptions(options);
    return o;
}

// Accepts comma and point: "0,75" gives 0.75. Empty text does not convert either and takes the
// fallback, 50 for maxKind and 0 for the rest.
double CheckThresholds::parse(const QString& text, bool maxKind) {
    bool ok = false;
    const double v = FixDecimalSeparator(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    if (!ok) return maxKind ? 50.0 : 0.0;
    return v;
}

// Bare file names without their folder, marriage files first and then the groups in the order they
// run. A path without a slash is kept whole, because lastIndexOf then gives -1 and the cut starts
// at 0.
QStringList PlausiResult::errorFiles() const {
    QStringList out;
    auto add = [&out](const QString& path) {
        if (!path.isEmpty()) out << path.mid(path.lastIndexOf(u'/') + 1);
    };
    add(marriageErrorFile);
    add(parentMarriageFile);
    for (const GroupOutcome* g : {&persons, &unions, &phases, &children}) add(g->file);
    return out;
}

// Accepts an empty qualifier or a single small letter from the set, so "c" passes while "ca" and
// "C" do not.
bool IsGedcomQualifier(const QString& qualifier) {
    const QString q = qualifier.trimmed();
    return q.isEmpty() || (q.size() == 1 && QStringLiteral("cegiinsuv").contains(q[0]));
}

// Looks for pn among its own ancestors, numbered as in a Kekule list: the person is 1, the father
// of k is 2k, the mother 2k + 1. If pn is the mother of its own father, the answer is 5. The
// generation count also ends the walk when the data run in a circle.
QList<double> FiliationLoopPositions(int pn, int generations, const std::function<int(int)>& father,
                                     const std::function<int(int)>& mother) {
    QList<double> found;
    struct Node {
        int pn;
        double k;
        int gens;
    };
    // An explicit stack instead of recursion: father lines are followed at once and mothers wait
    // here with their position and remaining depth.
    std::vector<Node> stack{{pn, 1.0, generations}};
    while (!stack.empty()) {
        Node n = stack.back();
        stack.pop_back();
        // The father line of n, each mother of it kept for later.
        while (n.pn > 0) {
            // k > 1 leaves out the starting person. The test stands before the depth check so that
            // the last generation is still compared; with 5 generations the positions reach up to
            // 63.
            if (n.k > 1 && n.pn == pn) found << n.k;
            if (n.gens <= 0) break;
            const int m = mother(n.pn);
            if (m > 0) stack.push_back({m, 2 * n.k + 1, n.gens - 1});
            // The walk goes on after a hit, so a person entered as his own father is found at 2,
            // 4, 8, 16 and 32 for 5 generations.
            n = {father(n.pn), 2 * n.k, n.gens - 1};
        }
    }
    // Mothers are taken from the stack later than the father line, so the hits do not arrive in
    // ascending order.
    std::sort(found.begin(), found.end());
    return found;
}

namespace {

// ---------------------------------------------------------------- the tables in memory

struct Person {
    // Zero means that no parent is entered; the checks rely on this when they tell a missing entry
    // from a number without a person.
    int pn = 0, vater = 0, mutter = 0;
    QString fname, vname, geschl, rel, signatur, quellen, memo;
    QString gebDat, gd, gebDat2, taufDat, td, sterDat, sd, sterDat2, bestDat, bd;  // stored forms
    QString gebOrt, taufOrt, sterOrt, bestOrt;
    QDate actDate;
    bool actDateSet = false;
    // the event values as the date parser gives them
    DateValue birth, birth2, baptism, death, death2, burial;
};

// Filled by position in loadSnapshot, so a new or moved member must be matched there. The dates go
// to the date parser as they are read, unlike those of Person, which pass through DateKeyToDisplay
// first.
struct Union {
    int en = 0, pnm = 0, enrm = 0, pnf = 0, enrf = 0;
    QString datum, d, datum2, v, memo;
};

// Filled by position as well. A row is identified by pn and folge together, which is how the
// padding finds it again.
struct Phase {
    int pn = 0, folge = 0;
    QString von, vq, bis, bq, art, lebensph, ort, zusatz, memo;
};

// One row of the connections table, filled by position from pn, pnv and art.
struct Connection {
    int pn = 0, pnv = 0;
    QString art;
};

struct MediaRow {
    QString datum, datei;
};

// Gives a second date in display form, or an empty string when it holds nothing but the separators
// of a blank date.
QString secondDisplay(const QString& stored) {
    const QString d = DateKeyToDisplay(stored);
    const QString tr = d.trimmed();
    return tr.isEmpty() || tr == QLatin1String(".  .") ? QString() : d;
}

// Does the same for unions, whose text is already in display form and is passed on unconverted.
QString secondUnionDate(const QString& datum2) {
    const QString tr = datum2.trimmed();
    return tr.isEmpty() || tr == QLatin1String(".  .") ? QString() : datum2;
}

// Also takes a lone point as empty, which the two functions for second dates do not.
bool isEmptyDisplay(const QString& display) {
    const QString tr = display.trimmed();
    return tr.isEmpty() || tr == QLatin1String(".  .") || tr == QLatin1String(".");
}

// Builds the event values once per person for use in every group. The order counts: baptism and
// burial step in only after the main date and its second date have been read.
void parsePersonDates(Person& p) {
    p.birth = ParseDateValue(DateKeyToDisplay(p.gebDat), p.gd);
    p.birth2 = ParseDateValue(secondDisplay(p.gebDat2), QStringLiteral("v"));
    // A second date turns the event into kind 4, whatever the qualifier of the first date said.
    if (p.birth2.Value != 0) p.birth.Kind = 4;
    p.baptism = ParseDateValue(DateKeyToDisplay(p.taufDat), p.td);
    // Without a birth date the baptism stands in, together with its own kind, so this also
    // replaces the 4 set above. Checks that need the real birth must go back to gebDat.
    if (p.birth.Value == 0) p.birth = p.baptism;
    p.death = ParseDateValue(DateKeyToDisplay(p.sterDat), p.sd);
    p.death2 = ParseDateValue(secondDisplay(p.sterDat2), QStringLiteral("v"));
    if (p.death2.Value != 0) p.death.Kind = 4;
    p.burial = ParseDateValue(DateKeyToDisplay(p.bestDat), p.bd);
    // The burial stands in for a missing death in the same way, so the death tests below also work
    // on burial dates.
    if (p.death.Value == 0) p.death = p.burial;
}

// A field's reader that answers empty for a field the table does not have.
struct Col {
    // The field is looked up once before a loop and then read for each record, which spares a
    // search by name per row.
    db::Field field;
    QString str() const { return field.isValid() ? field.asString() : QString(); }
    int num() const { return field.isValid() ? field.asInteger() : 0; }
};
// Tables differ in their fields, so a name the table lacks gives an invalid field, which reads as
// an empty string or 0.
Col col(db::Table* t, const QString& name) { return {t->hasField(name) ? t->fieldByName(name) : db::Field()}; }

// The working copy all groups read. The maps hold positions or person numbers instead of pointers;
// unionsOf holds positions in unions, so these two may only be replaced together.
struct Snapshot {
    std::vector<Person> persons;
    QHash<int, int> indexOf;  // PN -> index
    std::vector<Union> unions;
    std::vector<Phase> phases;
    std::vector<Connection> connections;
    QHash<int, QList<MediaRow>> media;
    QHash<int, QList<int>> unionsOf;        // PN -> unions (as husband or wife)
    QHash<int, QList<int>> childrenOf;      // PN -> children (any other parent)
    QHash<int, int> connectionCount;        // PN -> rows as PN or PNV

    // Null for an unknown number. The pointer is valid as long as persons is not changed, which
    // holds once loading is done.
    const Person* person(int pn) const {
        const auto it = indexOf.constFind(pn);
        return it == indexOf.constEnd() ? nullptr : &persons[size_t(it.value())];
    }
    int father(int pn) const {
        // An unknown person answers 0 like one without a father, which ends an ancestor walk.
        const Person* p = person(pn);
        return p ? p->vater : 0;
    }
    int mother(int pn) const {
        const Person* p = person(pn);
        return p ? p->mutter : 0;
    }
};

// Needs an open person table; the other tables are optional and leave their part empty when they
// are closed. Ranges and indexes of the tables are reset and not restored here.
void loadSnapshot(familydb::FamilyDatabase& db, Snapshot& s) {
    db::Table* a = db.ATab;
    // A range or index left over from elsewhere could hide or reorder persons, so both are cleared
    // before the walk.
    a->cancelRange();
    a->setIndexName(QString());
    {
        const Col pn = col(a, f::PN), vater = col(a, f::Vater), mutter = col(a, f::Mutter), fname = col(a, f::FName),
                  vname = col(a, f::VName), geschl = col(a, f::Geschl), rel = col(a, f::Rel),
                  sig = col(a, f::Signatur), quellen = col(a, f::Quellen), memo = col(a, f::Memo),
                  geb = col(a, f::GebDat), gd = col(a, f::GD), geb2 = col(a, f::GebDat2), tauf = col(a, f::TaufDat),
                  td = col(a, f::TD), ster = col(a, f::SterDat), sd = col(a, f::SD), ster2 = col(a, f::SterDat2),
                  best = col(a, f::BestDat), bd = col(a, f::BD), gebOrt = col(a, f::GebOrt),
                  taufOrt = col(a, f::TaufOrt), sterOrt = col(a, f::SterOrt), bestOrt = col(a, f::BestOrt),
                  act = col(a, f::ActDate);
        // A negative record count is raised to 0, since it would turn into a huge size in the
        // conversion.
        s.persons.reserve(size_t(std::max(0, a->recordCount())));
        for (a->first(); !a->eof(); a->next()) {
            Person p;
            p.pn = pn.num();
            p.vater = vater.num();
            p.mutter = mutter.num();
            p.fname = fname.str();
            p.vname = vname.str();
            p.geschl = geschl.str();
            p.rel = rel.str();
            p.signatur = sig.str();
            p.quellen = quellen.str();
            p.memo = memo.str();
            p.gebDat = geb.str();
            p.gd = gd.str();
            p.gebDat2 = geb2.str();
            p.taufDat = tauf.str();
            p.td = td.str();
            p.sterDat = ster.str();
            p.sd = sd.str();
            p.sterDat2 = ster2.str();
            p.bestDat = best.str();
            p.bd = bd.str();
            p.gebOrt = gebOrt.str();
            p.taufOrt = taufOrt.str();
            p.sterOrt = sterOrt.str();
            p.bestOrt = bestOrt.str();
            // A missing field, an empty one or an invalid date leaves actDateSet false, and
            // passes() then lets the person through.
            if (act.field.isValid() && !act.field.isNull()) {
                p.actDate = act.field.asStoredDate();
                p.actDateSet = p.actDate.isValid();
            }
            parsePersonDates(p);
            // The position is taken before the push, when the size is exactly the index the new
            // person will get; afterwards p has been moved from.
            s.indexOf.insert(p.pn, int(s.persons.size()));
            s.persons.push_back(std::move(p));
        }
    }
    // Children keep the order of the person table within each parent.
    for (const Person& p : s.persons) {
        if (p.vater > 0) s.childrenOf[p.vater] << p.pn;
        // The comparison with vater keeps a child from being listed twice under one number entered
        // as both parents.
        if (p.mutter > 0 && p.mutter != p.vater) s.childrenOf[p.mutter] << p.pn;
    }
    if (db::Table* e = db.ETab; e && e->isActive()) {
        e->cancelRange();
        e->setIndexName(QString());
        const Col en = col(e, f::EN), pnm = col(e, f::PNM), enrm = col(e, f::ENrM), pnf = col(e, f::PNF),
                  enrf = col(e, f::ENrF), datum = col(e, f::Datum), d = col(e, f::D), datum2 = col(e, f::Datum2),
                  v = col(e, f::V), memo = col(e, f::Memo);
        for (e->first(); !e->eof(); e->next()) {
            s.unions.push_back({en.num(), pnm.num(), enrm.num(), pnf.num(), enrf.num(), datum.str(), d.str(),
                                datum2.str(), v.str(), memo.str()});
            const int i = int(s.unions.size()) - 1;
            if (s.unions.back().pnm > 0) s.unionsOf[s.unions.back().pnm] << i;
            // A union with the same person on both sides is entered once, so counts of a person's
            // unions stay right.
            if (s.unions.back().pnf > 0 && s.unions.back().pnf != s.unions.back().pnm) s.unionsOf[s.unions.back().pnf] << i;
        }
    }
    if (db::Table* l = db.LTab; l && l->isActive()) {
        l->cancelRange();
        l->setIndexName(QString());
        const Col pn = col(l, f::PN), folge = col(l, f::Folge), von = col(l, f::VonDatum), vq = col(l, f::V),
                  bis = col(l, f::BisDatum), bq = col(l, f::B), art = col(l, f::Art), lebensph = col(l, f::Lebensph),
                  ort = col(l, f::Ort), zusatz = col(l, f::Zusatz), memo = col(l, f::Memo);
        for (l->first(); !l->eof(); l->next())
            s.phases.push_back({pn.num(), folge.num(), von.str(), vq.str(), bis.str(), bq.str(), art.str(),
                                lebensph.str(), ort.str(), zusatz.str(), memo.str()});
    }
    if (db::Table* vb = db.VbTab; vb && vb->isActive()) {
        vb->cancelRange();
        const Col pn = col(vb, f::PN), pnv = col(vb, f::PNV), art = col(vb, f::Art);
        for (vb->first(); !vb->eof(); vb->next()) {
            s.connections.push_back({pn.num(), pnv.num(), art.str()});
            ++s.connectionCount[s.connections.back().pn];
            // Each row counts for both of its ends, and once only when both are the same person.
            if (s.connections.back().pnv != s.connections.back().pn) ++s.connectionCount[s.connections.back().pnv];
        }
        // In person order, as the index "PN;Art" walks them.
        std::stable_sort(s.connections.begin(), s.connections.end(), [](const Connection& x, const Connection& y) {
            return std::tie(x.pn, x.art) < std::tie(y.pn, y.art);
        });
    }
    if (db::Table* m = db.MedTab; m && m->isActive()) {
        m->cancelRange();
        const Col pn = col(m, f::PN), datum = col(m, f::Datum), datei = col(m, f::Datei);
        // Rows are grouped by person in table order; a person without media has no entry, and
        // reading with value() gives an empty list.
        for (m->first(); !m->eof(); m->next()) s.media[pn.num()].append({datum.str(), datei.str()});
    }
}

// ---------------------------------------------------------------- lists the checks read

QStringList firstColumnList(const QString& fileName) {
    QStringList out;
    QFile file(familydb::dataListPath(fileName));
    // A file that cannot be opened gives an empty list without a message.
    if (!file.open(QIODevice::ReadOnly)) return out;
    QByteArray bytes = file.readAll();
    // A UTF-8 byte order mark is cut off so that it cannot become part of the first entry.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.mid(3);
    const QString text = DecodeUtf8OrCp1252(bytes);
    for (QString line : text.split(u'\n')) {
        // Only the text before the first tab counts. Trimming also removes the carriage return
        // that the split at line feeds leaves behind.
        line = line.section(u'\t', 0, 0).trimmed();
        if (!line.isEmpty()) out << line;
    }
    return out;
}

// Given names of VNamen.db: the name (folded) -> its Art.
QHash<QString, QString> loadGivenNames(const QString& lookupDir) {
    QHash<QString, QString> names;
    const QString path = familydb::withSlash(lookupDir) + t::VNamen;
    // Without the file the result is empty; the table is not opened, so nothing is created or
    // reported here.
    if (!QFile::exists(path)) return names;
    db::Table v;
    v.setDatabaseName(familydb::withSlash(lookupDir));
    v.setTableName(t::VNamen);
    // A private read-only table object, independent of the tables held by the database.
    v.setReadOnly(true);
    v.open();
    const Col vorlage = col(&v, f::Vorlage), art = col(&v, f::Art);
    for (v.first(); !v.eof(); v.next()) {
        const QString key = vorlage.str().toLower();
        // The first row wins when several names differ only in upper and lower case.
        if (!names.contains(key)) names.insert(key, art.str());
    }
    v.close();
    return names;
}

// Latin-1 capitals without 215, the multiplication sign, and ending before 223, the sharp s.
bool isUpperInitial(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 192 && u <= 214) || (u >= 216 && u <= 222);
}

// ---------------------------------------------------------------- writing the messages

class MessageWriter {
public:
    // Keeps a reference to the snapshot, which therefore must outlive the writer and may be filled
    // after it is built.
    MessageWriter(const Snapshot& s, const QString& databaseDir, bool clearText)
        : s_(s), dir_(familydb::withSlash(databaseDir)), clearText_(clearText) {}

    // Resets the log and sets the stamp; both must happen before the first message because the
    // stamp goes into the file name.
    void startGroup(const QString& stamp) {
        log().start();
        stamp_ = stamp;
    }

    // The meaning of second and third depends on kind: husband and wife for 2, the phase number
    // for 3, child and partner for 4, the other person for 5. Other kinds do not print them.
    void write(int kind, const QString& message, int pn, int second = 0, int third = 0) {
        CheckErrorLog& l = log();
        if (l.counter < 0) return;
        // The file comes into being with the first message, and its name and heading follow the
        // kind of that message. A group without findings leaves no file behind.
        if (l.counter == 0) {
            l.kindWord = CheckKindWord(kind);
            const QString path = dir_ + PlausiFileName(kind, stamp_);
            if (!l.create(path, {l.kindWord + QStringLiteral("-Test führte zu folgenden Meldungen:"),
                                 QStringLiteral("Status = ") + stamp_ + QStringLiteral("     Datum: ") + today()}))
                return;
        }
        // Counted only after the file exists, so the numbering in the file starts at 1 and the
        // counter stays the number of lines reported.
        ++l.counter;
        const QString n = QString::number(l.counter) + QStringLiteral(".) ");
        const QString who = QStringLiteral("PN= ") + QString::number(pn) + u' ';
        QString line;
        switch (kind) {
        case 2: line = n + who + message + QStringLiteral(" PNM=") + QString::number(second) + QStringLiteral(" PNF=") + QString::number(third); break;
        case 3: line = n + who + message + QStringLiteral(" Folge=") + QString::number(second); break;
        case 4: line = n + who + message + QStringLiteral(" Kind-PN=") + QString::number(second) + QStringLiteral(" Partner-PN=") + QString::number(third); break;
        case 5: line = n + who + message + QStringLiteral(" PN=") + QString::number(second); break;
        case 8:
        case 9: line = n + message; break;
        default: line = n + who + message; break;
        }
        l.writeLine(line);
        // Clear text adds a line for each person involved. Kinds 8 and 9 print no person number,
        // so there is nobody to describe.
        if (!clearText_ || kind == 8 || kind == 9) return;
        writePerson(pn);
        // For kind 3 second is a phase number and must not be looked up as a person. The
        // comparisons avoid repeats: person 12 with PNM=12 and PNF=15 gives one line for 12 and
        // one for 15.
        if (kind != 3 && second != pn) writePerson(second);
        if (kind != 3 && third != pn && third != second) writePerson(third);
    }

    // Ends the group: the summary, the stamp written back when messages were written.
    GroupOutcome finish(int kind, CheckGroupEdits& edits) {
        // The titles appear in the message boxes only; the file takes its wording from
        // CheckKindWord.
        static const QHash<int, QString> titles{{1, QStringLiteral("Test Ahnen.db")}, {2, QStringLiteral("Test Ehen.db")},
                                                {3, QStringLiteral("Test LebPhasen.db")}, {4, QStringLiteral("Test Kinder")},
                                                {8, QStringLiteral("Test Quellen-Dateien")}, {9, QStringLiteral("Test Memo-Felder")}};
        CheckErrorLog& l = log();
        GroupOutcome g;
        g.ran = true;
        g.stamp = stamp_;
        if (l.counter > 0) {
            g.messages = l.counter;
            // The name is copied before the log is closed, because it is still needed for the
            // result and the message.
            const QString file = l.fileName;
            l.writeLine(QString());
            // When closing fails the group reports fileFailed without a file name, and the old
            // stamp stays.
            if (!l.close()) {
                g.fileFailed = true;
                return g;
            }
            g.file = file;
            // The stamp moves on only when a file was written. A group without findings keeps the
            // old one, so its next run derives the same stamp again.
            edits.status = stamp_;
            ShowMessageKind(QString::number(g.messages) + QStringLiteral(" Fehler in ") + titles.value(kind) +
                                QStringLiteral(", siehe Datei\r\n\r\n") + file + QStringLiteral("\r\n\r\nStatus = ") + stamp_,
                            1);
            return g;
        }
        if (l.counter < 0) {
            // The file could not be made: the group did not pass, it could not report.
            g.fileFailed = true;
            ShowMessageKind(titles.value(kind) + QStringLiteral(": die Fehlerdatei konnte nicht geschrieben werden"), 3);
            return g;
        }
        // Reached only with a counter of exactly 0, so "OK" means that no message was due.
        ShowMessageKind(titles.value(kind) + QStringLiteral(" OK"), 1);
        return g;
    }

    static QString today() {
        return TodayText();
    }

private:
    static CheckErrorLog& log() { return checkErrorLog(); }

    void writePerson(int pn) {
        const Person* p = s_.person(pn);
        // Numbers of 0 and unknown persons are skipped silently; callers may therefore pass an
        // empty partner.
        if (!p || pn <= 0) return;
        QString life = p->fname + QStringLiteral(", ") + p->vname;
        // Empty dates are left out with their sign, so a person with no dates shows only the name
        // and signature.
        if (!isEmptyDisplay(DateKeyToDisplay(p->gebDat))) life += QStringLiteral(" *") + DateKeyToDisplay(p->gebDat).trimmed();
        if (!isEmptyDisplay(DateKeyToDisplay(p->sterDat))) life += QStringLiteral(" +") + DateKeyToDisplay(p->sterDat).trimmed();
        log().writeLine(QStringLiteral("     PN= ") + QString::number(pn) + QStringLiteral(" = ") + life + u' ' + p->signatur);
    }

    const Snapshot& s_;
    QString dir_;
    bool clearText_;
    QString stamp_;
};

// ---------------------------------------------------------------- the run

class PlausiRun {
public:
    // Works directly on the caller's options and hands the writer a reference to s_, which is
    // still empty at this point.
    PlausiRun(familydb::FamilyDatabase& db, PlausiOptions& o, const std::function<void(int, int)>& progress)
        : db_(db), o_(o), progress_(progress), out_(s_, db.state().DatabaseDir, o.mPNs) {}

    PlausiResult run();

private:
    // The filter looks at the person's change date, also when a union, phase or connection is
    // being tested. The comparison includes the day itself: after a run today, a person changed
    // today is tested again next time. Unknown numbers are refused, so callers may rely on the
    // person being there.
    bool passes(int pn) const {
        if (pn < 1) return false;
        const Person* p = s_.person(pn);
        if (!p) return false;
        // A person never stamped with a change date is tested rather than left out for ever.
        return !p->actDateSet || !since_.isValid() || p->actDate >= since_;
    }
    void step(int done, int total) {
        // Reports every 1024 records and at the end, so that a large table does not flood the
        // caller; progress may be left empty.
        if (progress_ && (done % 1024 == 0 || done == total)) progress_(done, total);
    }
    // True when the span is acceptable. Both texts are cleared first, so in a chain joined with
    // "or" they belong to the span that failed, because evaluation stops there.
    bool span(const DateValue& a, const DateValue& b, double min, double max, QString& text, QString& hint) const {
        text.clear();
        hint.clear();
        return CheckYearSpan(a, b, min, max, &text, &hint);
    }
    // A check group tests the records changed since its date, under its next stamp; at its
    // end it is marked as run today and its outcome answered.
    void beginGroup(const CheckGroupEdits& g) {
        // since_ holds for one group at a time and is set anew for each, as every group has its
        // own date.
        since_ = GroupFrame::dateFromEdit(g.date);
        out_.startGroup(NextCheckStamp(g.status, false));
    }
    GroupOutcome endGroup(int kind, CheckGroupEdits& g) {
        // These go into the caller's options: the group is switched off and today becomes the date
        // from which the next run tests.
        g.run = false;
        g.date = MessageWriter::today();
        return out_.finish(kind, g);
    }
    void memoTests(int kind, const QString& memo, int pn, int n2, int n3);
    void personGroup();
    void personChecks(const Person& p);
    void connectionChecks();
    void unionGroup();
    void phaseGroup();
    void childGroup();
    void writePaddedDates();

    familydb::FamilyDatabase& db_;
    PlausiOptions& o_;
    std::function<void(int, int)> progress_;
    // Must stay declared before out_: members are built in this order and the writer takes a
    // reference to the snapshot.
    Snapshot s_;
    MessageWriter out_;
    QDate since_;
    // Stays null unless the media test is chosen, so each use checks it first.
    std::unique_ptr<MediaChecker> media_;
    QStringList religions_;
    QStringList periodKinds_;
    QHash<QString, QString> givenNames_;
    // Records whose stored dates are to be padded: persons by PN, unions by EN, phases.
    QSet<int> padPersons_, padUnions_;
    QList<QPair<int, int>> padPhases_;
    PlausiResult r_;
};

// The tests of one memo, shared by unions and phases; n2 and n3 are passed through as the second
// and third number of the message kind.
void PlausiRun::memoTests(int kind, const QString& memo, int pn, int n2, int n3) {
    if (o_.mMed && media_) {
        const QString m = media_->CheckMediaLinks(memo);
        if (!m.isEmpty()) out_.write(kind, QStringLiteral("Memo: ") + m, pn, n2, n3);
    }
    // Blank lines are tested whether or not an option is set, unlike media links and markup.
    const QString blank = CheckBlankLines(memo);
    if (!blank.isEmpty()) out_.write(kind, QStringLiteral("Memo: ") + blank, pn, n2, n3);
    if (o_.mKlam) {
        const QString k = CheckMemoMarkup(memo);
        if (!k.isEmpty()) out_.write(kind, QStringLiteral("Memo: ") + k, pn, n2, n3);
    }
}

// Runs the single-person tests on the snapshot and reports them as kind 1. Nothing is written to
// the tables here; a record that needs padding is only noted.
void PlausiRun::personChecks(const Person& p) {
    const int pn = p.pn;
    auto msg = [&](const QString& m) { out_.write(1, m, pn); };
    // 1. Stored dates in their padded form.
    if (p.gebDat != PadMissingYear(p.gebDat) || p.taufDat != PadMissingYear(p.taufDat) ||
        p.sterDat != PadMissingYear(p.sterDat) || p.bestDat != PadMissingYear(p.bestDat))
        padPersons_.insert(pn);
    // 3. Dates the calendar does not know.
    const std::pair<const char*, const QString*> dates[] = {
        {"DatumsFehler Geburt: ", &p.gebDat}, {"DatumsFehler Taufe: ", &p.taufDat},
        {"DatumsFehler Tod: ", &p.sterDat}, {"DatumsFehler Bestattung: ", &p.bestDat}};
    // An empty date is no error; only text that is there and not a valid date is reported.
    for (const auto& [label, stored] : dates) {
        const QString display = DateKeyToDisplay(*stored);
        if (!isEmptyDisplay(display) && !IsValidDateText(display)) msg(QString::fromUtf8(label) + display);
    }
    // 4. Own parent.
    if (p.vater == pn) msg(QStringLiteral("eigener Vater"));
    // Father and mother are tested separately, so a person entered as both gets two messages.
    if (p.mutter == pn) msg(QStringLiteral("eigene Mutter"));
    // 5. Ranges of two dates against the sure date of the same event.
    const QString birthRange =
        CheckDateRange(QStringLiteral("Geburt"), DateKeyToDisplay(p.gebDat), secondDisplay(p.gebDat2), DateKeyToDisplay(p.taufDat), p.td);
    if (!birthRange.isEmpty()) msg(birthRange);
    const QString deathRange =
        CheckDateRange(QStringLiteral("Tod"), DateKeyToDisplay(p.sterDat), secondDisplay(p.sterDat2), DateKeyToDisplay(p.bestDat), p.bd);
    if (!deathRange.isEmpty()) msg(deathRange);
    // 6. Qualifiers.
    auto qualifierTest = [&](const char* name, const QString& first, const QString& second, const QString& q) {
        // Adds 1 for a second date and 2 for a first one: 1 is a second date alone, 2 a single
        // date, 3 a range. A second date alone is reported in any case, the other two only under
        // the GEDCOM option. A range may not carry a qualifier at all.
        const int s = (isEmptyDisplay(second) ? 0 : 1) + (isEmptyDisplay(DateKeyToDisplay(first)) ? 0 : 2);
        const QString n = QString::fromLatin1(name);
        if (s == 1) msg(n + QStringLiteral(": Erstes Datum leer: "));
        else if (s == 2 && o_.mGCkonf && !IsGedcomQualifier(q))
            msg(n + QStringLiteral(": Datumsunschärfe '") + q + QStringLiteral("' nicht gedcomkonform: "));
        else if (s == 3 && o_.mGCkonf && !q.trimmed().isEmpty())
            msg(n + QStringLiteral(": Datumsunschärfe bei Zeitspannen nicht gedcomkonform: "));
    };
    // The second date is handed over in display form and the first one as stored, since the lambda
    // converts only the first.
    qualifierTest("Geburt", p.gebDat, secondDisplay(p.gebDat2), p.gd);
    qualifierTest("Tod", p.sterDat, secondDisplay(p.sterDat2), p.sd);
    // 7. Spans, each chain up to its first failure.
    QString text, hint;
    const CheckThresholds& l = o_.limits;
    if (o_.mNumWert) {
        // Each pair of dates gives at most one message: the second date is tried only when the
        // first one passed.
        if (!span(p.birth, p.baptism, 0, l.maxGebTauf, text, hint) || !span(p.birth2, p.baptism, 0, l.maxGebTauf, text, hint))
            msg(hint + QStringLiteral("Fehler Geburt/Taufe: ") + text);
        if (!span(p.death, p.burial, 0, l.maxTodBest, text, hint) || !span(p.death2, p.burial, 0, l.maxTodBest, text, hint))
            msg(hint + QStringLiteral("Fehler Tod/Bestattung: ") + text);
        if (!span(p.birth, p.death, 0, l.maxLA, text, hint) || !span(p.birth2, p.death, 0, l.maxLA, text, hint) ||
            !span(p.birth, p.death2, 0, l.maxLA, text, hint))
            msg(hint + QStringLiteral("Fehler Lebensalter: ") + text);
    }
    // 8, 9. Without dates, without places (not for placeholders of unknown names).
    const bool namedPerson = !p.fname.contains(QStringLiteral("NN")) && !p.fname.startsWith(QStringLiteral("verh"));
    if (o_.mSansDate && namedPerson && p.birth.Value == 0 && p.baptism.Value == 0 && p.death.Value == 0 &&
        p.burial.Value == 0) {
        // A person without own dates still counts as dated when one of the unions has a date.
        bool dated = false;
        // value() gives an empty list for a person without unions and, unlike the index operator,
        // adds no entry to the map.
        for (int i : s_.unionsOf.value(pn)) {
            const Union& u = s_.unions[size_t(i)];
            dated = dated || ParseDateValue(u.datum, u.d).Value > 0;
        }
        if (!dated) msg(QStringLiteral("Person ohne Datumsangabe: ") + p.fname + u' ' + p.vname);
    }
    if (o_.mSansPlace && namedPerson && p.gebOrt.isEmpty() && p.taufOrt.isEmpty() && p.sterOrt.isEmpty() &&
        p.bestOrt.isEmpty())
        msg(QStringLiteral("Person ohne Ortsangabe: ") + p.fname + u' ' + p.vname);
    // 10. Family name.
    if (o_.mFName && p.fname.trimmed().isEmpty()) msg(QStringLiteral("Person ohne Familiennamen"));
    // 11. Religion.
    if (o_.mKonf) {
        // A missing religion is reported only when the baptism date is complete and of kind 1; a
        // partial or ranged date is not held against the person.
        if (p.rel.trimmed().isEmpty() && p.baptism.Value > 0 && p.baptism.Kind == 1 && p.baptism.Missing == 0)
            msg(QStringLiteral("Fehler Taufe/Konfession"));
        else if (!p.rel.trimmed().isEmpty() && p.rel.trimmed() != QLatin1String("?") && !religions_.contains(p.rel.trimmed()))
            msg(QStringLiteral("FOKO-Abk.-Fehler Konfession: ") + p.rel);
    }
    // 12. Isolated persons and couples.
    if (o_.mEinzPers && db_.ETab && db_.ETab->isActive() && p.vater == 0 && p.mutter == 0 &&
        s_.connectionCount.value(pn) == 0) {
        // Reached only for persons without parents and without connections. No union means an
        // isolated person, one union may mean an isolated pair, and two or more count as a link.
        const QList<int> unions = s_.unionsOf.value(pn);
        if (unions.isEmpty()) {
            msg(QStringLiteral("Isolierte Person: ohne Verknüpfungen"));
        } else if (unions.size() == 1) {
            const Union& u = s_.unions[size_t(unions.front())];
            const int partner = u.pnm == pn ? u.pnf : u.pnm;
            // Children of either partner count, also those with somebody else.
            bool linked = !s_.childrenOf.value(pn).isEmpty();
            if (!linked && partner > 0) {
                const Person* q = s_.person(partner);
                // The partner's parents, connections or further unions tie the pair to the rest of
                // the tree as well.
                linked = (q && (q->vater > 0 || q->mutter > 0)) || s_.connectionCount.value(partner) > 0 ||
                         s_.unionsOf.value(partner).size() >= 2 || !s_.childrenOf.value(partner).isEmpty();
            }
            // The message names both partners. Each of them gets it under their own number if both
            // pass the date filter.
            if (!linked)
                msg(QStringLiteral("Isoliertes Paar: ohne weitere Verknüpfungen PNM=") + QString::number(u.pnm) +
                    QStringLiteral(" PNF=") + QString::number(u.pnf));
        }
    }
    // 13. First given name against the given-name table.
    if (o_.mVNSex) {
        // Only the first given name is looked up, and placeholders beginning with "NN" are passed
        // over.
        const QString names = NameKey(p.vname.trimmed()).trimmed();
        if (!names.isEmpty() && !names.startsWith(QStringLiteral("NN"))) {
            const QString word = names.section(u' ', 0, 0);
            // First words of one or two characters are skipped, which spares abbreviations like
            // "J.", and so are words that do not begin with a capital.
            if (word.size() > 2 && isUpperInitial(word[0])) {
                // The table's keys were folded to small letters while loading, so the word is
                // folded the same way.
                const auto it = givenNames_.constFind(word.toLower());
                if (it == givenNames_.constEnd()) msg(word + QStringLiteral(" nicht in VNamen.db"));
                else if (it.value() != p.geschl) msg(QStringLiteral("Fehler Vorname / Geschlecht: ") + word + u' ' + p.geschl);
            }
        }
    }
    // 14, 15. Parents exist and have their sex.
    const Person* father = p.vater > 0 ? s_.person(p.vater) : nullptr;
    // Null both for an empty parent field and for a number without a person; the reference test
    // below tells the two apart by comparing the number with 0.
    const Person* mother = p.mutter > 0 ? s_.person(p.mutter) : nullptr;
    if (o_.mRef) {
        if (p.vater != 0 && !father) msg(QStringLiteral("Vater ") + QString::number(p.vater) + QStringLiteral(" nicht vorhanden"));
        if (p.mutter != 0 && !mother) msg(QStringLiteral("Mutter ") + QString::number(p.mutter) + QStringLiteral(" nicht vorhanden"));
    }
    if (o_.mEltSex) {
        // The parent's sex is tested only when the parent exists, so a wrong number gives one
        // message and not two. Upper and lower case are treated alike.
        if (father && father->geschl.toLower() != QLatin1String("m"))
            msg(QStringLiteral("Vater ") + father->vname + QStringLiteral(" nicht männlich"));
        if (mother && mother->geschl.toLower() != QLatin1String("f"))
            msg(QStringLiteral("Mutter ") + mother->vname + QStringLiteral(" nicht weiblich"));
    }
    // 16. Ancestry loops.
    if (o_.mFiliat) {
        const auto fatherOf = [this](int x) { return s_.father(x); };
        const auto motherOf = [this](int x) { return s_.mother(x); };
        // Five generations cover the positions from 2 to 63. The position is a double and is
        // converted to an integer so that it prints without an exponent.
        for (double k : FiliationLoopPositions(pn, 5, fatherOf, motherOf))
            msg(QStringLiteral("Filiationsfehler: Kekule-Position ") + QString::number(qint64(k)));
    }
    // 17. Media.
    if (o_.mMed && media_) {
        const QString links = media_->CheckMediaLinks(p.memo);
        if (!links.isEmpty()) msg(QStringLiteral("Memo: ") + links);
        // Sources and memo are examined together here, while the links inside the memo have been
        // tested just before.
        const QString pictures = media_->CheckSourcePictures(p.quellen, p.memo);
        if (!pictures.isEmpty()) msg(pictures);
        // One media row can give several messages, each of which becomes its own numbered line.
        for (const MediaRow& row : s_.media.value(pn))
            for (const QString& m : media_->CheckMediaRow(row.datum, row.datei)) msg(m);
    }
    // 18, 19. Blank lines, markup.
    const QString blank = CheckBlankLines(p.memo);
    if (!blank.isEmpty()) msg(QStringLiteral("Memo: ") + blank);
    if (o_.mKlam) {
        const QString k = CheckMemoMarkup(p.memo);
        if (!k.isEmpty()) msg(QStringLiteral("Memo: ") + k);
    }
}

// Reports connections that repeat a relation the data already hold: the other person is the
// father, the mother or a spouse in a union marked "X".
void PlausiRun::connectionChecks() {
    for (const Connection& c : s_.connections) {
        if (!passes(c.pn)) continue;
        // passes() has refused unknown numbers, so p is not null here.
        const Person* p = s_.person(c.pn);
        QString relation;
        // Without the test for a number above 0 an empty connection would match an empty father
        // field, since both are 0.
        if (c.pnv == p->vater && c.pnv > 0) relation = QStringLiteral("Vater");
        else if (c.pnv == p->mutter && c.pnv > 0) relation = QStringLiteral("Mutter");
        else {
            // A copy of the list is sorted by union number, so the union with the lowest number
            // decides the wording when several fit.
            QList<int> unions = s_.unionsOf.value(c.pn);
            std::sort(unions.begin(), unions.end(), [this](int x, int y) { return s_.unions[size_t(x)].en < s_.unions[size_t(y)].en; });
            for (int i : unions) {
                const Union& u = s_.unions[size_t(i)];
                if (u.v.toUpper() != QLatin1String("X")) continue;
                if (c.pnv == u.pnm && c.pnv > 0) relation = QStringLiteral("Ehemann");
                else if (c.pnv == u.pnf && c.pnv > 0) relation = QStringLiteral("Ehefrau");
                // The first match is enough; one connection gives at most one message.
                if (!relation.isEmpty()) break;
            }
        }
        if (!relation.isEmpty()) out_.write(5, QStringLiteral("Art=") + c.art + QStringLiteral(": ") + relation, c.pn, c.pnv);
    }
}

void PlausiRun::personGroup() {
    beginGroup(o_.ahn);
    const int total = int(s_.persons.size());
    int done = 0;
    for (const Person& p : s_.persons) {
        // Counted before the filter, so the progress reaches its total even when most persons are
        // skipped.
        step(++done, total);
        if (passes(p.pn)) personChecks(p);
    }
    // Runs before endGroup so that its messages go into the same log under the same stamp and
    // numbering as those of the persons.
    if (o_.mPatB) connectionChecks();
    r_.persons = endGroup(1, o_.ahn);
}

// Walks the unions twice, first from the husband's side and then from the wife's. Tests that
// concern a partner run in both passes, tests of the union itself mostly in the first.
void PlausiRun::unionGroup() {
    beginGroup(o_.ehe);
    const CheckThresholds& l = o_.limits;
    // Counts the children whose two parents match exactly. With man 0 the list of the woman is
    // searched for children without a father.
    auto childrenOfCouple = [this](int man, int woman) {
        int n = 0;
        for (int c : s_.childrenOf.value(man > 0 ? man : woman))
            if (const Person* ch = s_.person(c); ch && ch->vater == man && ch->mutter == woman) ++n;
        return n;
    };
    std::vector<int> order(s_.unions.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    // Both passes count toward the progress, so the total is twice the number of unions.
    const int total = int(order.size()) * 2;
    int done = 0;
    QString text, hint;
    for (int pass = 0; pass < 2; ++pass) {
        const bool husbandPass = pass == 0;
        // Sorts by person and then by that person's marriage number. This puts the unions of one
        // person side by side, which the comparison with the previous union needs.
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            const Union& a = s_.unions[size_t(x)];
            const Union& b = s_.unions[size_t(y)];
            return husbandPass ? std::tie(a.pnm, a.enrm) < std::tie(b.pnm, b.enrm) : std::tie(a.pnf, a.enrf) < std::tie(b.pnf, b.enrf);
        });
        // Reset for each pass. -1 is no person number, so the first union cannot match by
        // accident.
        int prevMan = -1, prevWoman = -1;
        for (int i : order) {
            step(++done, total);
            const Union& u = s_.unions[size_t(i)];
            const int pn = husbandPass ? u.pnm : u.pnf;
            // A union without a husband drops out of the first pass here, as 0 is refused, and is
            // met in the wife's pass.
            if (!passes(pn)) continue;
            // Messages go under the partner of the current pass unless another person is named, as
            // for the children further down.
            auto msg = [&](const QString& m, int who = -1) { out_.write(2, m, who < 0 ? pn : who, u.pnm, u.pnf); };
            // 1. The same couple as the previous "X" union.
            if (u.v.toUpper() == QLatin1String("X")) {
                // Only neighbours among the "X" unions are compared: husband 12 with wives 15, 15
                // gives a message, with 15, 18, 15 none.
                if (u.pnm == prevMan && u.pnf == prevWoman) {
                    const int n = childrenOfCouple(u.pnm, u.pnf);
                    msg(QStringLiteral("wie vorherg. Ehe") +
                        (n == 1 ? QStringLiteral(" (Kind)") : n > 1 ? QStringLiteral(" (Kinder)") : QString()) + QStringLiteral(": "));
                }
                prevMan = u.pnm;
                prevWoman = u.pnf;
            }
            // 2, 3, 4. Stored form, valid dates, qualifiers (the wife's pass only without husband).
            if (husbandPass || u.pnm == 0) {
                // Only the union number is noted; a set keeps it from being padded twice.
                if (u.datum != PadMissingDay(u.datum)) padUnions_.insert(u.en);
                if (!isEmptyDisplay(u.datum) && !IsValidDateText(u.datum)) msg(QStringLiteral("DatumsFehler Ehe: ") + u.datum);
            }
            if (husbandPass) {
                const QString second = secondUnionDate(u.datum2);
                if (!second.isEmpty() && !IsValidDateText(second)) msg(QStringLiteral("Fehler Datum2 Ehe: ") + second);
                // The same coding as in the person test: 1 for a second date alone, 2 for a single
                // date, 3 for a range.
                const int s = (second.isEmpty() ? 0 : 1) + (isEmptyDisplay(u.datum) ? 0 : 2);
                if (s == 1) msg(QStringLiteral("Erstes Datum leer: "));
                else if (s == 2 && o_.mGCkonf && !IsGedcomQualifier(u.d))
                    msg(QStringLiteral("Datumsunschärfe '") + u.d + QStringLiteral("' nicht gedcomkonform: "));
                else if (s == 3 && o_.mGCkonf && !u.d.trimmed().isEmpty())
                    msg(QStringLiteral("Datumsunschärfe bei Zeitspannen nicht gedcomkonform: "));
            }
            // 5. Partners exist.
            if (o_.mRef) {
                // A missing partner shows in the pass of the other one, because passes() has
                // already dropped unions whose own side is unknown.
                if (u.pnm > 0 && !s_.person(u.pnm)) msg(QStringLiteral("Mann nicht vorhanden"));
                if (u.pnf > 0 && !s_.person(u.pnf)) msg(QStringLiteral("Frau nicht vorhanden"));
            }
            const Person* p = s_.person(pn);
            if (!p) continue;
            DateValue marriage = ParseDateValue(u.datum, u.d);
            const DateValue marriage2 = ParseDateValue(secondUnionDate(u.datum2), QStringLiteral("v"));
            // Follows the rule of parsePersonDates: a second date makes the event kind 4.
            if (marriage2.Value != 0) marriage.Kind = 4;
            // 7. The range of the union date.
            if (husbandPass) {
                // A union has no second event to compare with, as birth has baptism, so the last
                // two arguments are empty.
                const QString range = CheckDateRange(QStringLiteral("Ehe"), u.datum, secondUnionDate(u.datum2), QString(), QString());
                if (!range.isEmpty()) msg(range);
            }
            // 8, 9. Age at the union, union before death.
            if (!span(p->birth, marriage, l.minHA, l.maxLA, text, hint) || !span(p->birth2, marriage, l.minHA, l.maxLA, text, hint))
                msg(hint + QStringLiteral("Fehler Heiratsalter: ") + text);
            // In the husband's pass both dates of the union are reported on their own; in the
            // wife's pass the second one is tried only when the first passed.
            if (husbandPass) {
                if (!span(marriage, p->death, 0, l.maxLA, text, hint)) msg(hint + QStringLiteral("Heiratsdatum nach Todesdatum: ") + text);
                if (!span(marriage2, p->death, 0, l.maxLA, text, hint)) msg(hint + QStringLiteral("Heiratsdatum nach Todesdatum: ") + text);
            } else if (!span(marriage, p->death, 0, l.maxLA, text, hint) || !span(marriage2, p->death, 0, l.maxLA, text, hint)) {
                msg(hint + QStringLiteral("Heiratsdatum nach Todesdatum: ") + text);
            }
            // 10. Sex of the partner and of the parent of the children.
            const QString wanted = husbandPass ? QStringLiteral("m") : QStringLiteral("f");
            if (p->geschl != wanted) {
                msg((husbandPass ? QStringLiteral("Sexfehler Mann oder ") : QStringLiteral("Sexfehler Frau oder ")) +
                    QStringLiteral("\"falsche Ehe\""));
                // Names the children for whom this person stands in the role that does not fit.
                // Each message goes under the child's number while the pair stays in the text.
                for (int c : s_.childrenOf.value(pn)) {
                    const Person* ch = s_.person(c);
                    if (ch && (husbandPass ? ch->vater : ch->mutter) == pn)
                        msg(husbandPass ? QStringLiteral("Sexfehler Vater") : QStringLiteral("Sexfehler Mutter"), c);
                }
            }
            // 11. The union's memo.
            memoTests(2, u.memo, pn, u.pnm, u.pnf);
        }
    }
    r_.unions = endGroup(2, o_.ehe);
}

// Tests each life phase by itself and against the birth and death of its person. The message
// carries the phase number, since one person may have many.
void PlausiRun::phaseGroup() {
    beginGroup(o_.phas);
    const CheckThresholds& l = o_.limits;
    const int total = int(s_.phases.size());
    int done = 0;
    QString text, hint;
    for (const Phase& ph : s_.phases) {
        step(++done, total);
        if (!passes(ph.pn)) continue;
        auto msg = [&](const QString& m) { out_.write(3, m, ph.pn, ph.folge); };
        // One entry covers both dates of the phase; the writing step pads them together.
        if (ph.von != PadMissingDay(ph.von) || ph.bis != PadMissingDay(ph.bis)) padPhases_ << qMakePair(ph.pn, ph.folge);
        const Person* p = s_.person(ph.pn);
        const DateValue from = ParseDateValue(ph.von, ph.vq);
        const DateValue to = ParseDateValue(ph.bis, ph.bq);
        if (!isEmptyDisplay(ph.von) && !IsValidDateText(ph.von)) msg(QStringLiteral("DatumsFehler vonDatum: ") + ph.von);
        if (!isEmptyDisplay(ph.bis) && !IsValidDateText(ph.bis)) msg(QStringLiteral("DatumsFehler bisDatum: ") + ph.bis);
        if (o_.mGCkonf) {
            // The kinds that describe a period come from a list file; for them fewer qualifiers
            // are allowed than for a single event.
            const bool period = periodKinds_.contains(ph.art.trimmed());
            auto allowed = [&](const QString& q) {
                const QString tq = q.trimmed();
                // A period accepts an empty qualifier, "g" or "i". A "v" is refused here although
                // it passes for other kinds.
                if (period) return tq.isEmpty() || tq == QLatin1String("g") || tq == QLatin1String("i");
                return IsGedcomQualifier(q);
            };
            // Here 1 means only an end date, 2 only a start date and 3 both. With both dates the
            // qualifiers matter only for kinds that describe a period.
            const int s = (isEmptyDisplay(ph.bis) ? 0 : 1) + (isEmptyDisplay(ph.von) ? 0 : 2);
            if (s == 1 && !allowed(ph.bq))
                msg(QStringLiteral("Unschärfe '") + ph.bq + QStringLiteral("' zu bisDatum nicht gedcomkonform: "));
            else if (s == 2 && !allowed(ph.vq))
                msg(QStringLiteral("Unschärfe '") + ph.vq + QStringLiteral("' zu vonDatum nicht gedcomkonform: "));
            else if (s == 3 && period && (!allowed(ph.vq) || !allowed(ph.bq)))
                msg(QStringLiteral("Datumsunschärfen bei Zeitspannen nicht gedcomkonform: "));
        }
        if (ph.art.trimmed().isEmpty()) msg(QStringLiteral("Leeres Feld ''Art'' "));
        if (o_.mRef && !p) msg(QStringLiteral("Person nicht vorhanden "));
        const DateValue none;
        const DateValue& birth = p ? p->birth : none;
        const DateValue& birth2 = p ? p->birth2 : none;
        const DateValue& death = p ? p->death : none;
        // Start, end, birth and death are compared in pairs, each with its own message, so one
        // wrong date can show up several times. The longest allowed life is the upper limit
        // throughout.
        if (!span(from, to, 0, l.maxLA, text, hint)) msg(hint + QStringLiteral("vonDatum nach bisDatum: ") + text);
        // The second birth date is tried only when the first one passed, so a range of birth dates
        // gives one message.
        if (!span(birth, from, 0, l.maxLA, text, hint) || !span(birth2, from, 0, l.maxLA, text, hint))
            msg(hint + QStringLiteral("vonDatum vor Geburtsdatum: ") + text);
        if (!span(from, death, 0, l.maxLA, text, hint)) msg(hint + QStringLiteral("vonDatum nach Todesdatum: ") + text);
        if (!span(birth, to, 0, l.maxLA, text, hint) || !span(birth2, to, 0, l.maxLA, text, hint))
            msg(hint + QStringLiteral("bisDatum vor Geburtsdatum: ") + text);
        if (!span(to, death, 0, l.maxLA, text, hint)) msg(hint + QStringLiteral("bisDatum nach Todesdatum: ") + text);
        // The phase number takes the second place, as kind 3 prints it; the third is not used.
        memoTests(3, ph.memo, ph.pn, ph.folge, 0);
        if (ph.lebensph.trimmed().isEmpty() && ph.art.trimmed() == QLatin1String("BER")) msg(QStringLiteral("Fehlende Berufsangabe: "));
        if (ph.ort.trimmed().isEmpty()) {
            // An addition without a place is reported for any kind of phase, a plainly missing
            // place only for "WOH".
            if (!ph.zusatz.trimmed().isEmpty()) msg(QStringLiteral("Zusatz ohne Ortsangabe: "));
            else if (ph.art.trimmed() == QLatin1String("WOH")) msg(QStringLiteral("Wohnort ohne Ortsangabe: "));
        }
    }
    r_.phases = endGroup(3, o_.phas);
}

// Takes each union marked "X", collects the children of exactly this couple and compares their
// births with the parents and with each other.
void PlausiRun::childGroup() {
    beginGroup(o_.childs);
    const CheckThresholds& l = o_.limits;
    std::vector<int> order(s_.unions.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    // Sorted by union number, so the messages follow the unions and not the order in which the
    // table was read.
    std::stable_sort(order.begin(), order.end(), [this](int x, int y) { return s_.unions[size_t(x)].en < s_.unions[size_t(y)].en; });
    const int total = int(order.size());
    int done = 0;
    QString text, hint;
    for (int i : order) {
        step(++done, total);
        const Union& u = s_.unions[size_t(i)];
        if (u.v.toUpper() != QLatin1String("X")) continue;
        // Keeps its own birth value, read from the birth date alone. The one in Person may be the
        // baptism and would distort ages and gaps.
        struct Child {
            const Person* p;
            DateValue birth;
        };
        std::vector<Child> children;
        // Starts from the husband's children, or the wife's when there is no husband, and keeps
        // those whose other parent fits too.
        for (int c : s_.childrenOf.value(u.pnm > 0 ? u.pnm : u.pnf)) {
            const Person* ch = s_.person(c);
            if (ch && ch->vater == u.pnm && ch->mutter == u.pnf)
                children.push_back({ch, ParseDateValue(DateKeyToDisplay(ch->gebDat), ch->gd)});
        }
        if (children.empty()) continue;
        // In the order of the children table: by birth, then by number.
        std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
            return a.birth.Value != b.birth.Value ? a.birth.Value < b.birth.Value : a.p->pn < b.p->pn;
        });
        // Either parent may be null when the union has only one partner.
        const Person* father = s_.person(u.pnm);
        const Person* mother = s_.person(u.pnf);
        // Starts empty, so the first child is compared with a date that holds no value.
        DateValue previous;
        QSet<QString> keys;
        for (const Child& c : children) {
            const int child = c.p->pn;
            // The change date of the parent decides here, not that of the child.
            if (father && passes(u.pnm)) {
                if (!span(father->birth, c.birth, l.minChild, l.maxLA, text, hint) ||
                    !span(father->birth2, c.birth, l.minChild, l.maxLA, text, hint))
                    out_.write(4, hint + QStringLiteral("Alter bei Kindsgeburt: ") + text, u.pnm, child, u.pnf);
                // The lower limit of -0.75 allows a birth up to nine months after the father's
                // death; for the mother it is 0.
                if (!span(c.birth, father->death, -0.75, l.maxLA, text, hint))
                    out_.write(4, hint + QStringLiteral("Tod ") + text + QStringLiteral(" seit Kindsgeburt"), u.pnm, child, u.pnf);
            }
            if (mother && passes(u.pnf)) {
                // Only the mother has an upper age of her own, maxChild; for the father it is the
                // longest allowed life.
                if (!span(mother->birth, c.birth, l.minChild, l.maxChild, text, hint) ||
                    !span(mother->birth2, c.birth, l.minChild, l.maxChild, text, hint))
                    out_.write(4, hint + QStringLiteral("Alter bei Kindsgeburt: ") + text, u.pnf, child, u.pnm);
                if (!span(c.birth, mother->death, 0, l.maxLA, text, hint))
                    out_.write(4, hint + QStringLiteral("Tod ") + text + QStringLiteral(" seit Kindsgeburt"), u.pnf, child, u.pnm);
            }
            // A gap that reads "0:0:0" is let through, so children born on the same day are not
            // reported. This test and the next one run for each couple without the change-date
            // filter.
            if (!span(previous, c.birth, l.delChild, l.maxKind, text, hint) && text != QLatin1String("0:0:0"))
                out_.write(4, hint + QStringLiteral("Geburtsabstand: ") + text, u.pnm, child, u.pnf);
            previous = c.birth;
            // Two children count as the same when family name, given names and birth date agree. A
            // third one is reported again, as its key is already known.
            const QString key = c.p->fname + u' ' + c.p->vname + u' ' + DateKeyToDisplay(c.p->gebDat);
            if (keys.contains(key)) out_.write(4, QStringLiteral("Kind mehrfach: "), u.pnf, child, u.pnm);
            else keys.insert(key);
        }
    }
    r_.children = endGroup(4, o_.childs);
}

// Runs after the groups, so they have read the dates as they were stored. Records noted by the
// groups are looked up again, because the snapshot keeps no position in the table.
void PlausiRun::writePaddedDates() {
    if (padPersons_.isEmpty() && padUnions_.isEmpty() && padPhases_.isEmpty()) return;
    familydb::BusyGuard busy(db_);
    // Only the stored form changes: the last-change stamps stay as they are, so the padding
    // never counts as a change for the next run.
    db::Table* a = db_.ATab;
    db::Table* e = db_.ETab;
    db::Table* lp = db_.LTab;
    // The open tables share one transaction, so the padding of all three is committed together.
    QList<db::Table*> tables{a};
    if (e && e->isActive()) tables << e;
    if (lp && lp->isActive()) tables << lp;
    db::TransactionGuard tx(tables);
    a->setIndexName(QString());
    QList<int> pns(padPersons_.begin(), padPersons_.end());
    // A set has no order of its own; sorting makes the persons come in ascending number.
    std::sort(pns.begin(), pns.end());
    QStringList fields{f::GebDat, f::TaufDat, f::SterDat, f::BestDat};
    // Databases without the second dates lack these fields, and reading or setting them is
    // avoided.
    if (db_.HasSecondDates()) fields << f::GebDat2 << f::SterDat2;
    for (int pn : pns) {
        // findKey searches the current index, which is why the index name was cleared above. A
        // person no longer found is skipped.
        if (!a->findKey({pn})) continue;
        a->edit();
        for (const QString& field : fields) {
            const QString v = a->value(field).toString();
            // Only fields that really change are set, as a person is noted when any one of the
            // main dates needs padding.
            if (v != PadMissingYear(v)) a->setValue(field, PadMissingYear(v));
        }
        a->post();
        // Counts records and not dates: a person with two padded dates adds 1.
        ++r_.paddedDates;
    }
    if (e && e->isActive() && !padUnions_.isEmpty()) {
        e->setIndexName(QString());
        for (int en : padUnions_) {
            if (!e->findKey({en})) continue;
            e->edit();
            e->setValue(f::Datum, PadMissingDay(e->value(f::Datum).toString()));
            e->post();
            ++r_.paddedDates;
        }
    }
    if (lp && lp->isActive() && !padPhases_.isEmpty()) {
        lp->setIndexName(QString());
        // Two fields identify the row, so it is located by both instead of by the key of the
        // table.
        for (const auto& [pn, folge] : padPhases_) {
            if (!lp->locate(f::PN + u';' + f::Folge, {pn, folge})) continue;
            lp->edit();
            lp->setValue(f::VonDatum, PadMissingDay(lp->value(f::VonDatum).toString()));
            lp->setValue(f::BisDatum, PadMissingDay(lp->value(f::BisDatum).toString()));
            lp->post();
            ++r_.paddedDates;
        }
    }
    // Reached only when all records were written; an exception on the way skips it.
    tx.commit();
}

// A group whose table could not be opened did not run: it says so, never "OK", and stays
// checked with its date, so that the next run tests it.
void tableUnavailable(const QString& title, const QString& table) {
    ShowMessageKind(title + QStringLiteral(": die Tabelle ") + table +
                        QStringLiteral(" konnte nicht geöffnet werden, der Test wurde nicht ausgeführt"),
                    3);
}

PlausiResult PlausiRun::run() {
    db::Table* a = db_.ATab;
    // Without an open person table nothing can be tested; the result is empty and the options stay
    // untouched.
    if (!a || !a->isActive()) return r_;
    const QString dir = db_.state().DatabaseDir;
    const bool unionsOpen = db_.ETab && db_.ETab->isActive();
    const bool phasesOpen = db_.LTab && db_.LTab->isActive();
    // Bulk work drives no window record by record: the displays stay frozen for the whole
    // run (the padding posts many records) and are woken once at its end.
    familydb::FrozenDisplaysGuard frozen(db_);
    {
        familydb::FamilyReadGuard read(db_);
        // The read guard ends with this block, before the later steps that write to the tables.
        loadSnapshot(db_, s_);
    }
    if (o_.mMed) {
        familydb::media::MediaFolders folders;
        const familydb::OptionSource& opt = db_.options();
        folders.picture = familydb::media::MediaFolderOrDatabase(opt.text(optid::JPGEdit), dir);
        folders.audio = familydb::media::MediaFolderOrDatabase(opt.text(optid::WAVEdit), dir);
        folders.video = familydb::media::MediaFolderOrDatabase(opt.text(optid::AVIEdit), dir);
        folders.document = familydb::media::MediaFolderOrDatabase(opt.text(optid::DocEdit), dir);
        // Built once and used by all groups, because it gathers what WriteMediaLists puts out at
        // the end.
        media_ = std::make_unique<MediaChecker>(folders, familydb::media::MediaExtensions::program(),
                                                MediaCheckOptions{o_.mVBild, o_.mMedList});
    }
    religions_ = firstColumnList(QStringLiteral("FOKOAbkRel.txt"));
    periodKinds_ = firstColumnList(QStringLiteral("AbkPerioden.lst"));
    // The table of given names is read only when the person group runs and the test is chosen.
    if (o_.ahn.run && o_.mVNSex) givenNames_ = loadGivenNames(db_.state().LookupDir);

    // Without the marriages every person would look isolated: the test is not made, and said so.
    if (o_.ahn.run && o_.mEinzPers && !unionsOpen)
        tableUnavailable(QStringLiteral("Isolierte Personen"), t::Ehen);
    if (o_.mEhenStruktur && !unionsOpen) tableUnavailable(QStringLiteral("Ehen-Struktur-Test"), t::Ehen);
    // Comes before the groups, since it may create marriages that they should then see. Missing
    // parent marriages are created only as part of this test.
    if (o_.mEhenStruktur && unionsOpen) {
        const MarriageStructureResult m =
            CheckMarriageStructure(db_, {o_.mEhenNr, o_.mEhenSeq, o_.mXEhen}, QStringLiteral("Ehen-Struktur"));
        r_.marriageStructureErrors = m.errors;
        r_.marriageErrorFile = m.errorFile;
        if (o_.mKindEhen) {
            const ParentMarriageResult pm = CreateMissingParentMarriages(db_, 1, QStringLiteral("Ehen zu Kindern"), true);
            r_.parentMarriagesCreated = pm.created;
            r_.parentMarriageFile = pm.errorFile;
            if (pm.created > 0) {
                // The new unions take part in the groups below.
                Snapshot fresh;
                familydb::FamilyReadGuard read(db_);
                // The tables are read completely again, but only the unions are taken over. unions
                // and unionsOf must come from the same reading, or the positions would point to
                // wrong rows.
                loadSnapshot(db_, fresh);
                s_.unions = std::move(fresh.unions);
                s_.unionsOf = std::move(fresh.unionsOf);
            }
        }
        // Switched off in the caller's options like a finished group. When the marriages table is
        // closed it stays on.
        o_.mEhenStruktur = false;
    }
    try {
        // The groups share one log, so each must have ended before the next begins. A group whose
        // table is closed keeps its flag and date.
        if (o_.ahn.run) personGroup();
        if (o_.ehe.run) unionsOpen ? unionGroup() : tableUnavailable(QStringLiteral("Test Ehen.db"), t::Ehen);
        if (o_.phas.run) phasesOpen ? phaseGroup() : tableUnavailable(QStringLiteral("Test LebPhasen.db"), t::LebPhasen);
        if (o_.childs.run) unionsOpen ? childGroup() : tableUnavailable(QStringLiteral("Test Kinder"), t::Ehen);
    } catch (...) {
        // The shared log must not stay open for a later check. The media lists gathered so far are
        // still written, the padding is not, and the exception goes on to the caller.
        checkErrorLog().abandon();
        if (media_) r_.mediaLists = media_->WriteMediaLists(dir, o_.ahn.status, MessageWriter::today());
        throw;
    }
    writePaddedDates();
    // Written last and under the stamp of the person group, which that group may have moved on
    // during this run.
    if (media_) r_.mediaLists = media_->WriteMediaLists(dir, o_.ahn.status, MessageWriter::today());
    return r_;
}

}  // namespace

// After the call the options hold the cleared run flags, today's dates and any new stamps, so the
// caller must keep them if the next run is to continue from here.
PlausiResult RunPlausibility(familydb::FamilyDatabase& db, PlausiOptions& options,
                             const std::function<void(int, int)>& progress) {
    PlausiRun run(db, options, progress);
    return run.run();
}

}  // namespace checks
