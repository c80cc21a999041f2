/*
 * Turns person tables into graphs: lines of descent, successions, links inside the table, and a
 * chart of moves between life places. Rows are first copied out of the user's table; the builder
 * methods then add nodes and edges to the shared graph and report through failure and
 * childLeftOut. They all read persons through the one current record of db_, so a GoToPN or
 * GoToValPN must come before the fields it selects are read, and fields needed later are copied
 * out before the next jump. The place-change chart may run another chart method merely to gather
 * persons, and throws that graph away before drawing its own.
 */
#include "charts/tablecharts.h"

#include "charts/placechanges.h"
#include "common/dates.h"
#include "common/datevalue.h"
#include "common/textroutines.h"
#include "familydb/children.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/supplementoptions.h"
#include "reports/entries/supplements.h"
#include "reports/phrases/phrasecontext.h"
#include "search/resulttables.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

namespace charts {

namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

bool ReadSourceTable(const QString& path, bool bySort, ui::Interaction& ui, QList<SourceRow>& rows) {
    rows.clear();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ui.showMessage(2, QStringLiteral("Tabelle ") + path + QStringLiteral(" ist nicht definiert!"));
        return false;
    }
    db::Table t;
    t.setTableName(path);
    try {
        if (!search::EnsureResultTableColumns(t, ui)) return false;
        // Set before first(), so that the whole pass follows the sort order.
        if (bySort) t.setIndexName(search::SortIndexName);
        for (t.first(); !t.eof(); t.next()) {
            SourceRow r;
            r.pn = t.value(f::PN).toInt();
            r.kek = t.value(f::Kek).toDouble();
            r.memo = t.value(f::Memo).toString();
            // Rows without a positive person number are dropped, so a table holding nothing else
            // is reported as empty further down.
            if (r.pn > 0) rows << r;
        }
        t.close();
    } catch (const std::exception& e) {
        // Rows read before the exception stay in the list; callers have to go by the return value,
        // not by whether rows is filled.
        ui.showMessage(2, QStringLiteral("Tabelle ") + path + QStringLiteral(" kann nicht gelesen werden: ") +
                              QString::fromLocal8Bit(e.what()));
        return false;
    }
    if (rows.isEmpty()) {
        ui.showMessage(2, QStringLiteral("Tabelle ") + path + QStringLiteral(" ist leer!"));
        return false;
    }
    return true;
}

QString SourceTableTitleName(const QString& path, bool succession) {
    const QFileInfo info(path);
    if (!succession) return info.fileName();
    // completeBaseName cuts only the last extension, so "a.b.db" gives "a.b".
    QString name = info.completeBaseName();
    name.remove(QStringLiteral("@F "));
    return name;
}

QString SuccessionNoteWords(const QString& words) {
    QString s = words;
    // The last character does not count; the second blank before it from the end.
    int blanks = 0;
    // "Bruder des Vaters" has 17 characters: the scan starts at index 15, passes the blank at 10
    // and stops at the one at 6, giving "Bruder" and "des Vaters" on two lines. With fewer than
    // two blanks, or an empty text, nothing changes.
    for (qsizetype i = s.size() - 2; i >= 0; --i) {
        if (s.at(i) != u' ') continue;
        if (++blanks == 2) {
            if (i > 1) s[i] = u'\n';
            break;
        }
    }
    return s;
}

QString SuccessionNoteMemo(const QString& memo) {
    // Accepts all three kinds of line end. Trailing blank lines are removed next, so a memo of
    // white space alone comes back empty and the caller's isEmpty test skips it.
    QStringList lines = memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    QStringList out;
    for (QString line : lines) {
        // With blanks at 35, 50 and 70 the search from 32 breaks at 35, continues from 68 and
        // breaks at 70; the blank at 50 stays. Words are never split, so a piece can be longer
        // than 33 characters.
        qsizetype from = 32;  // the 33rd character
        while (from < line.size()) {
            const qsizetype blank = line.indexOf(u' ', from);
            if (blank < 0) break;
            // The blank is replaced, not supplemented, so the length and the later positions stay
            // valid.
            line[blank] = u'\n';
            from = blank + 33;
        }
        out << line;
    }
    return out.join(u'\n');
}

// ---- the table charts

bool ChartBuilder::MakeDescentLinesChart(const QList<int>& persons) {
    failure.clear();
    stack_.clear();
    double largest = 0;
    for (const int x0 : persons) {
        if (!db_.GoToPN(x0)) continue;
        int x = x0;
        double k = db_.PNToKek(x);
        const int c = db_.KekCount(x);
        // Only a person reached by two or more numbers, that is over several lines of ancestry,
        // can be the start of a common line.
        if (c <= 1) continue;
        // Down the line while the persons hold as many numbers: the lowest of them.
        int a = x;
        double ka = k;
        for (int guard = 0; guard < 2000; ++guard) {
            a = x;
            ka = k;
            // Halving and rounding down leads from a parent's number to the child's. If 13 and 6
            // both hold two numbers but 3 holds one, the loop goes 13, 6 and stops with a and ka
            // at 6. Below number 1 there is nobody, which also stops it.
            const double down = std::floor(k / 2);
            const int y = down >= 1 ? db_.KekToPN(down) : 0;
            if (y <= 0 || db_.KekCount(y) != c) break;
            x = y;
            k = down;
        }
        // The largest of the end numbers becomes the limit that is handed to the walk below.
        largest = std::max(largest, ka);
        addPerson(a, ka, 2, static_cast<int>(db_.Gen(ka)));
        // These entries are the starting points from which walkDescendantsToSmallestNumber works.
        stack_ << GraphEntry(a, static_cast<int>(db_.Gen(ka)), ka);
    }
    // Only a number below the start persons' largest ends the line.
    const int found = walkDescendantsToSmallestNumber(largest);
    // If no start person was found, largest is still 0 and the result of the walk is ignored, so
    // the chart fails with the message.
    const int end = largest > 0 ? found : 0;
    if (end == 0) {
        failure = QStringLiteral("Es kann keine Abstammungslinie ermittelt werden.");
        return false;
    }
    addPerson(end, 0, 2, 0);
    return true;
}

namespace {

// The options of the succession: the kinship words to the persons before are asked for.
class SuccessionOptions : public familydb::OptionSource {
public:
    // Keeps a reference only: base has to outlive this object.
    explicit SuccessionOptions(const familydb::OptionSource& base) : base_(base) {}
    bool checked(const QString& id) const override {
        // This one option reads as switched on whatever the user chose; all others pass through
        // unchanged.
        return id == reports::options::mFolgeVerw || base_.checked(id);
    }
    int number(const QString& id) const override { return base_.number(id); }
    QString text(const QString& id) const override { return base_.text(id); }

private:
    const familydb::OptionSource& base_;
};

}  // namespace

bool ChartBuilder::MakeSuccessionChart(const QList<SourceRow>& rows, bool extended) {
    failure.clear();
    stack_.clear();
    QList<SourceRow> persons;
    for (const SourceRow& r : rows) {
        if (!db_.GoToPN(r.pn)) continue;
        // Missing persons are skipped before the pairs are formed, so for A, B, C without B the
        // succession links A directly to C.
        persons << r;
        addPerson(r.pn, 0, 2, 0);
        AddParentsToGraph(r.pn, -1, false, 0);
        if (AddChildrenToGraph(r.pn, -1, false, QString(), 0, true)) childLeftOut = true;
    }
    if (persons.isEmpty()) {
        failure = QStringLiteral("Die Tabelle enthält keine vorhandene Person.");
        return false;
    }
    const SuccessionOptions succession(options_);
    reports::phrases::PhraseContext context(db_, succession);
    const QString successor = QStringLiteral("Nachfolger");
    // The person before v, 0 for the first pair: A, B, C gives (A, B) with u = 0, then (B, C) with
    // u = A.
    int u = 0;
    for (qsizetype i = 1; i < persons.size(); ++i) {
        const int v = persons.at(i - 1).pn;
        const int q = persons.at(i).pn;
        QString note;
        if (extended) {
            note = SuccessionNoteWords(reports::entries::KinshipText(context, v, q, u));
            // The memo is the table's own text: shown only for a person the privacy filter admits.
            const QString memo = db_.GoToValPN(q) ? SuccessionNoteMemo(persons.at(i).memo) : QString();
            if (!memo.isEmpty()) note = note.isEmpty() ? memo : note + u'\n' + memo;
            // Done after the line breaking, which looks for ordinary blanks only; until then the
            // no-break spaces hold their words together.
            note.replace(QChar(0xA0), u' ');
        }
        if (!note.isEmpty()) {
            GraphNode n;
            // The name is made of both person numbers, so the note between 12 and 15 is "N12_15".
            n.Knoten = QStringLiteral("N") + QString::number(v) + u'_' + QString::number(q);
            n.Text = note;
            n.Art = NodeNote;
            n.mark = 0;
            n.label = note.split(u'\n');
            graph.AddGraphNode(n);
            // The note stands in the middle of the link, v to note to q; without a note one edge
            // joins the two persons directly.
            graph.AddGraphEdge(PersonNodeName(v), n.Knoten, EdgeSuccessor, successor);
            graph.AddGraphEdge(n.Knoten, PersonNodeName(q), EdgeSuccessor, successor);
        } else {
            graph.AddGraphEdge(PersonNodeName(v), PersonNodeName(q), EdgeSuccessor, successor);
        }
        u = v;
    }
    db_.GoToPN(persons.first().pn);
    return true;
}

void ChartBuilder::AddTableParentsToGraph(int pn, const QSet<int>& table) {
    if (!db_.GoToPN(pn)) return;
    // Both numbers are read before the checks below, since GoToPN(father) moves ATab away from the
    // child.
    const int father = number(db_.ATab, f::Vater);
    const int mother = number(db_.ATab, f::Mutter);
    const bool fatherCounts = father > 0 && table.contains(father) && db_.GoToPN(father);
    const bool motherCounts = mother > 0 && table.contains(mother) && db_.GoToPN(mother);
    if (motherCounts) addPerson(mother, 0, 1, 0);
    if (fatherCounts) addPerson(father, 0, 1, 0);
    if (!fatherCounts && !motherCounts) return;
    // The edges run through the marriage node, whose number is read from ETab after this call.
    // Without a marriage the parents' boxes stay in the graph, but unlinked to the child here.
    if (!familydb::GetEhe(db_, father, mother)) return;
    const int en = number(db_.ETab, f::EN);
    const QString marriageNode = addMarriageNode(en, father, mother);
    if (fatherCounts) graph.AddGraphEdge(PersonNodeName(father), marriageNode, EdgeFather);
    if (motherCounts) graph.AddGraphEdge(PersonNodeName(mother), marriageNode, EdgeMother);
    graph.AddGraphEdge(marriageNode, PersonNodeName(pn), EdgeChild);
}

// Adds the families pn founded, limited to spouses and children in the table. True means that a
// child was left out because GoToValPN did not admit it.
bool ChartBuilder::AddTableFamiliesToGraph(int pn, const QSet<int>& table) {
    bool leftOut = false;
    QList<Couple> couples;
    bool man = false;
    if (!selectedCouples(pn, couples, man)) return false;
    for (const Couple& c : couples) {
        const int spouse = man ? c.pnf : c.pnm;
        const QString marriage = MarriageNodeName(c.en);
        const QList<int> kids = childrenOf(c.pnm, c.pnf);
        for (const int kid : kids) {
            // Tested before the table, so a child that is not admitted counts as left out even if
            // the table does not contain it.
            if (!db_.GoToValPN(kid)) {
                leftOut = true;
            } else if (table.contains(kid)) {
                addPerson(kid, 0, 1, 0);
                graph.AddGraphEdge(marriage, PersonNodeName(kid), EdgeChild);
            }
        }
        addMarriageNode(c.en, c.pnm, c.pnf);
        const bool spouseCounts = spouse > 0 && table.contains(spouse) && db_.GoToPN(spouse);
        if (spouseCounts) addPerson(spouse, 0, 1, 0);
        // pn is tied to the marriage even when the spouse is not in the table, so the children
        // still hang on their one shown parent.
        graph.AddGraphEdge(PersonNodeName(pn), marriage, man ? EdgeFather : EdgeMother);
        if (spouseCounts) graph.AddGraphEdge(PersonNodeName(spouse), marriage, man ? EdgeMother : EdgeFather);
    }
    return leftOut;
}

bool ChartBuilder::MakeTableLinksChart(const QList<int>& persons) {
    failure.clear();
    stack_.clear();
    const QSet<int> table(persons.begin(), persons.end());
    bool any = false;
    for (const int q : persons) {
        if (!db_.GoToPN(q)) continue;
        any = true;
        addPerson(q, 0, 1, 0);
        AddTableParentsToGraph(q, table);
        if (AddTableFamiliesToGraph(q, table)) childLeftOut = true;
    }
    if (!any) failure = QStringLiteral("Die Tabelle enthält keine vorhandene Person.");
    return any;
}

// ---- the place-change chart

QList<std::pair<int, double>> ChartBuilder::placeChangePersons(int pn, int generations, double k, int variant,
                                                               const QList<SourceRow>& table) {
    QList<std::pair<int, double>> rows;
    QSet<int> taken;
    // Accepts a person once and with the first number offered. False for a number of 0 or less, a
    // repeat or a missing person; the ancestor loops below use that to end.
    const auto add = [&](int p, double n) {
        if (p <= 0 || taken.contains(p) || !db_.GoToPN(p)) return false;
        taken.insert(p);
        rows.append({p, n});
        return true;
    };
    const auto graphPersons = [&] {
        // Persons without a number get -1, -2 and so on. The negative values keep them out of the
        // generation span and are looked up again when the boxes are labelled.
        int missing = 0;
        for (const GraphNode& n : graph.nodes())
            if (n.Art == NodeMan || n.Art == NodeWoman) add(n.RefN, n.Kek > 0 ? n.Kek : --missing);
    };
    switch (variant) {
    case 0: add(pn, db_.PNToKek(pn)); break;
    case 1: {
        // The ancestors within the generations, by number (the person's own generation counts).
        for (const auto& [n, p] : ancestorsByNumber(pn, generations, k > 0 ? k : 1)) add(p, n);
        break;
    }
    case 2: {
        double n = db_.PNToKek(pn);
        if (n <= 0) n = 1;
        // Each person once: a parentage cycle ends the line.
        for (int p = pn; p >= 1 && add(p, n);) {
            db_.GoToPN(p);
            const int father = number(db_.ATab, f::Vater);
            const int mother = number(db_.ATab, f::Mutter);
            // From n = 1 the father becomes 2 and the mother 3; the next round gives 4 and 5.
            // Mothers are added, but the line continues through the father only.
            n *= 2;
            if (mother > 0) add(mother, n + 1);
            p = father;
        }
        break;
    }
    case 3: {
        double n = db_.PNToKek(pn);
        if (n <= 0) n = 1;
        if (!db_.GoToPN(pn)) break;
        // The name that the whole line has to carry, compared exactly and read while ATab still
        // stands on pn.
        const QString stem = text(db_.ATab, f::FName);
        if (!add(pn, n)) break;
        for (int p = pn;;) {
            db_.GoToPN(p);
            const int father = number(db_.ATab, f::Vater);
            const int mother = number(db_.ATab, f::Mutter);
            // The father has precedence; the mother is followed only if he does not carry the
            // name. Starting from 5, a step over the mother gives 11 and one over the father then
            // 22.
            if (father >= 1 && db_.GoToPN(father) && text(db_.ATab, f::FName) == stem) {
                n *= 2;
                if (!add(father, n)) break;
                p = father;
            } else if (mother >= 1 && db_.GoToPN(mother) && text(db_.ATab, f::FName) == stem) {
                n = 2 * n + 1;
                if (!add(mother, n)) break;
                p = mother;
            } else {
                break;
            }
        }
        break;
    }
    case 4:
        if (MakePersonDescentChart(pn)) graphPersons();
        break;
    case 5: {
        QList<int> persons;
        for (const SourceRow& r : table) persons << r.pn;
        if (MakeDescentLinesChart(persons)) graphPersons();
        break;
    }
    case 6:
        // Keeps the table's order and numbers; of several rows for one person the first counts.
        for (const SourceRow& r : table) add(r.pn, r.kek);
        break;
    default: break;
    }
    return rows;
}

bool ChartBuilder::MakePlaceChangeChart(int pn, int generations, double k, int variant, const QList<SourceRow>& table) {
    failure.clear();
    lastPlace.clear();
    generationSpan = 0;
    stack_.clear();
    // Variants from 5 on take their persons from the table and can do without pn.
    if (variant < 5 && (pn <= 0 || !db_.GoToPN(pn))) return false;
    if (variant < 5) personName = nameOf(pn);
    const QList<std::pair<int, double>> rows = placeChangePersons(pn, generations, k, variant, table);
    graph = ChartGraph();  // a graph of the gathering is discarded
    // The gathering may have set this for its own chart; only the persons skipped below should
    // count.
    childLeftOut = false;
    if (rows.isEmpty()) {
        // A message left by the gathering is more specific and is kept.
        if (failure.isEmpty()) failure = QStringLiteral("Es gibt keine Personen für diese Ortswechsel-Grafik.");
        return false;
    }
    double low = 0, high = 0;
    for (const auto& row : rows)
        if (row.second > 0) {
            // 0 stands for "none yet", so the first positive number sets low instead of being
            // compared with it.
            low = low > 0 ? std::min(low, row.second) : row.second;
            high = std::max(high, row.second);
        }
    // Both end generations count: numbers 1 and 5 lie two generations apart and give a span of 3.
    if (high > 0) generationSpan = static_cast<int>(db_.Gen(high) + 1 - db_.Gen(low));

    // Surnames recorded at each place with their first and last year.
    std::map<QString, std::map<QString, std::pair<int, int>>> periods;
    // Widens a surname's period at a place: 1820, then 1805 and 1850 gives 1805 to 1850. A date
    // that does not begin with a readable year, or a blank surname, is ignored.
    const auto record = [&](const QString& surname, const QString& place, const QString& date) {
        bool ok = false;
        const int year = date.left(4).toInt(&ok);
        if (!ok || surname.trimmed().isEmpty()) return;
        auto& span = periods[place];
        const auto it = span.find(surname);
        if (it == span.end())
            span[surname] = {year, year};
        else
            it->second = {std::min(it->second.first, year), std::max(it->second.second, year)};
    };
    // Each place text its own node: names that differ only in punctuation ("Sankt-Georgen",
    // "Sankt Georgen") would share PlaceNodeName's form, so a repeat gets a running suffix.
    QHash<QString, QString> placeNodes;
    QSet<QString> placeNames;
    const auto placeNode = [&](const QString& place) {
        const auto it = placeNodes.constFind(place);
        if (it != placeNodes.constEnd()) return it.value();
        const QString base = QStringLiteral("O_") + PlaceNodeName(place);
        QString name = base;
        // The first text with a given form keeps the plain name; the next ones get "_2", "_3"
        // until the name is free.
        for (int n = 2; placeNames.contains(name); ++n) name = base + u'_' + QString::number(n);
        placeNames.insert(name);
        placeNodes.insert(place, name);
        return name;
    };
    LifePlaceCollector collector(db_, options_);
    for (const auto& [x, kx] : rows) {
        if (!db_.GoToValPN(x)) {
            childLeftOut = true;
            continue;
        }
        const QStringList places = collector.CollectLifePlaces(x);
        // Taken before the test for a single place, so the last place is also known for a person
        // who never moved.
        if (x == pn && !places.isEmpty()) lastPlace = LifePlacePlace(places.last());
        // One place makes no move, so such a person adds neither boxes nor years to the chart.
        if (places.size() <= 1) continue;
        // Selects the person again, so that the fields below do not depend on where the collector
        // left the record.
        db_.GoToPN(x);
        const bool man = text(db_.ATab, f::Geschl).trimmed().toLower() == QLatin1String("m");
        const int box = man ? NodeMoveMan : NodeMoveWoman;
        const QString surname = text(db_.ATab, f::FName);
        const QString given = text(db_.ATab, f::VName).remove(u'°');
        QString previous;
        for (qsizetype i = 0; i < places.size(); ++i) {
            const QString date = LifePlaceDate(places.at(i));
            const QString place = LifePlacePlace(places.at(i));
            record(surname, place, date);
            GraphNode p;
            p.Knoten = placeNode(place);
            p.Text = place;
            p.Art = NodePlace;
            graph.AddGraphNode(p);
            // A further entry for the same place is no move; it only adds its year to the period.
            if (i > 0 && place != previous) {
                // The date of arrival also closes the stay before: A in 1820 and B in 1850 gives A
                // 1820-1850 and B 1850.
                record(surname, previous, date);
                QString name = QStringLiteral("P") + QString::number(x) + u'_' + date;
                name.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z_]")));
                GraphNode m;
                m.Knoten = name;
                m.Art = box;
                m.RefN = x;
                m.Kek = kx;
                // Numbers below 1 are placeholders or absent, so the person's own number is looked
                // up; if there is none, the number line is dropped from the label.
                const double kk = kx >= 1 ? kx : db_.PNToKek(x);
                QString number;
                if (kk > 0) number = FloatToIntText(db_.Gen(kk)) + u' ' + FloatToIntText(kk);
                m.label = QStringList{number, surname, given, FormatQualifiedDate(DateKeyToDisplay(date), QString(), false, false, QString()).trimmed()};
                if (number.isEmpty()) m.label.removeFirst();
                graph.AddGraphNode(m);
                // Each move is a box of its own between the two places, so several persons can
                // take the same route side by side.
                graph.AddGraphEdge(placeNode(previous), name, box);
                graph.AddGraphEdge(name, placeNode(place), box);
            }
            previous = place;
        }
    }
    // The place boxes name the surnames met there with their years.
    for (auto it = placeNodes.constBegin(); it != placeNodes.constEnd(); ++it) {
        GraphNode* node = graph.find(it.value());
        if (!node) continue;
        QStringList label{node->Text};
        // A place without a readable year has no entry here and keeps just its name. Equal first
        // and last years are written once, "1850" rather than "1850-1850".
        for (const auto& [surname, span] : periods[node->Text])
            label << surname + u' ' + QString::number(span.first) +
                         (span.second != span.first ? u'-' + QString::number(span.second) : QString());
        node->label = label;
    }
    // Leaves the record on the chart's person, or on the first gathered one when the chart came
    // from a table without pn.
    db_.GoToPN(pn > 0 ? pn : rows.first().first);
    return true;
}

}  // namespace charts
