/*
 * Collects persons and unions from the family database into a graph and writes that graph as DOT
 * text. ChartGraph holds each node and each edge once, so the walks may reach a person by several
 * lines without doubling it. The Make functions enter a start person and push text entries on
 * stack_; the walk loops pop an entry, add its parents or children and push those in turn. The
 * builder's methods share the database tables, whose current record moves with nearly every call,
 * so fields are read into locals before the next person or union is added. WriteDigraphText needs
 * the finished graph, as the writer looks up persons and pictures by node name.
 */
#include "charts/graphbuild.h"
#include "common/safefilewriter.h"

#include "charts/graphrender.h"
#include "charts/kinshiplines.h"
#include "lists/listoptions.h"
#include "reports/entries/supplementoptions.h"

#include "common/dates.h"
#include "common/datevalue.h"
#include "common/kekuleanalysis.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/childreads.h"
#include "familydb/children.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"
#include "platform/db/readstatement.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"
#include "reports/entries/connected.h"
#include "reports/output/reportoptions.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/phrasecontext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>

namespace charts {

namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

// The prefix keeps person 7 ("P7") and union 7 ("E7") apart in one name table.
// structureEdgeStatement recognises the person's end of an edge by the leading "P", so the prefix
// cannot change here alone.
QString PersonNodeName(int pn) { return QStringLiteral("P") + QString::number(pn); }
QString MarriageNodeName(int en) { return QStringLiteral("E") + QString::number(en); }

// Keeps ASCII digits and letters and the Latin-1 letters and turns every other character into "_",
// so "Bad Ems" gives "Bad_Ems". The gaps at 215 and 247 are the multiplication and division signs,
// which lie among the Latin-1 letters. The length of the name stays the same.
QString PlaceNodeName(const QString& place) {
    QString name = place;
    for (QChar& c : name) {
        const ushort u = c.unicode();
        const bool keep = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                          (u >= 192 && u <= 214) || (u >= 216 && u <= 246) || (u >= 248 && u <= 255);
        if (!keep) c = u'_';
    }
    return name;
}

// The first entry of a name wins: its label, level and number stay, and a repeat can only raise
// the mark. A person entered with mark 1 and again with 2 ends with 2, and a later 1 does not
// lower it. The callers rely on this when they add the same person once more merely to emphasise
// it.
void ChartGraph::AddGraphNode(const GraphNode& node) {
    const auto it = nodeIndex_.constFind(node.Knoten);
    if (it != nodeIndex_.constEnd()) {
        GraphNode& stored = nodes_[it.value()];
        if (stored.mark < node.mark) stored.mark = node.mark;
        return;
    }
    nodeIndex_.insert(node.Knoten, nodes_.size());
    nodes_.append(node);
}

// An edge is known by source and target in that order, so the reverse direction is an edge of its
// own. A second edge between the same two nodes is dropped with its kind and label. The ends are
// names only and need not exist as nodes yet, which lets AddChildrenToGraph draw to a union before
// it enters the union's node. Labels are cut to 30 characters.
void ChartGraph::AddGraphEdge(const QString& source, const QString& target, int kind, const QString& label) {
    const QString key = source + u'\n' + target;
    if (edgeIndex_.contains(key)) return;
    edgeIndex_.insert(key, edges_.size());
    edges_.append({source, target, label.left(30), kind});
}

// Returns nullptr for an unknown name. The pointer leads into the node list, which may move its
// elements when it grows, so it must not be kept across AddGraphNode.
GraphNode* ChartGraph::find(const QString& name) {
    const auto it = nodeIndex_.constFind(name);
    return it == nodeIndex_.constEnd() ? nullptr : &nodes_[it.value()];
}

const GraphNode* ChartGraph::find(const QString& name) const {
    const auto it = nodeIndex_.constFind(name);
    return it == nodeIndex_.constEnd() ? nullptr : &nodes_[it.value()];
}

int ChartGraph::countKind(int kind) const {
    int n = 0;
    for (const GraphNode& g : nodes_)
        if (g.Art == kind) ++n;
    return n;
}

// The fields stand at fixed offsets: level at 2 to 4, person at 6 to 13, a constant -1 at 15 to
// 22, the number from 24 on. ReadGraphEntry cuts at exactly these places, so a change of width
// here needs the same change there, and a level wider than three characters would shift everything
// behind it.
QString GraphEntry(int pn, int level, double kek) {
    return QString::asprintf("P %3d %8d %8d %20.17g", level, pn, -1, kek);
}

// The result speaks only for level and person; a field that is no number leaves its output at 0.
// The number falls back to 0 by itself, which the charts read as "no number". The walks ignore the
// result because their stack holds nothing but what GraphEntry wrote.
bool ReadGraphEntry(const QString& entry, int& level, int& pn, double& kek) {
    bool okLevel = false, okPn = false;
    level = entry.mid(2, 3).trimmed().toInt(&okLevel);
    pn = entry.mid(6, 8).trimmed().toInt(&okPn);
    kek = StrToFloatOrZero(entry.mid(24, 20).trimmed());
    return okLevel && okPn;
}

// ---- DOT text

QString DotQuoted(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    // Backslashes are doubled, so a backslash followed by n in a name stays literal, while a real
    // line feed becomes the DOT escape for a new line. A carriage return is dropped, so that CR LF
    // gives one break and not two.
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\', out += c;
        else if (c == u'\r')
            continue;
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    out += u'"';
    return out;
}

// The break follows every line, the last included: the lines Meier and Anna give "Meier\nAnna\n"
// with the breaks as DOT escapes. Each line is escaped by DotQuoted and loses its own quotes, so
// that one pair encloses the whole. An empty list gives an empty quoted label.
QString DotLabel(const QStringList& lines) {
    QString out = QStringLiteral("\"");
    for (const QString& line : lines) {
        const QString q = DotQuoted(line);
        out += q.mid(1, q.size() - 2);
        out += QStringLiteral("\\n");
    }
    out += u'"';
    return out;
}

namespace {

// The red kinds 1, 5, 9, 13 and the blue kinds 2, 6, 10, 14 keep their colour when 8 is added and
// become dashed, which is how the builder marks an X line on a parent's edge. The ranges from 30
// and from 60 are those of AddConnectedPersonsToGraph, which adds a row of 0 to 29. An empty
// result means that the edge is written without a colour.
QString edgeColour(int kind) {
    switch (kind) {
    case 1: case 5: return QStringLiteral("color=red");
    case 2: case 6: return QStringLiteral("color=blue");
    case 7: return QStringLiteral("style=dashed");
    case 9: case 13: return QStringLiteral("color=red, style=dashed");
    case 10: case 14: return QStringLiteral("color=blue, style=dashed");
    case 12: return QStringLiteral("color=darkgreen");
    default: break;
    }
    if (kind >= 30 && kind <= 59) return QStringLiteral("color=brown4");
    if (kind >= 60 && kind <= 89) return QStringLiteral("color=darkturquoise");
    return QString();
}

// The picture of a person node: drawn above the label, the node fixed to the picture's size.
QString pictureAttributes(const QString& picture) {
    // The text ends with a comma and a blank because nodeStatement always appends a colour behind
    // it. Without a picture nothing is added and the box takes its size from the label.
    if (picture.isEmpty()) return QString();
    return QStringLiteral("image=") + DotQuoted(picture) +
           QStringLiteral(", imagescale=true, labelloc=b, height=1.6, fixedsize=true, ");
}

// The compact form: persons are bare text in the colour of their sex and a union is a point
// without a label. The mark of a node and its picture play no part here.
QString structureNodeStatement(const GraphNode& n, const DigraphFrame& fr) {
    QString s = DotQuoted(n.Knoten) + QStringLiteral(" [ label=");
    switch (n.Art) {
    case NodeWoman:
        return s + DotLabel(n.label) + QStringLiteral(", shape=plaintext, fontcolor=red, fillcolor=") +
               DotQuoted(fr.womanColour) + QStringLiteral(" ];");
    case NodeMan:
        return s + DotLabel(n.label) + QStringLiteral(", shape=plaintext, fontcolor=blue, fillcolor=") +
               DotQuoted(fr.manColour) + QStringLiteral(" ];");
    case NodeMarriage:
        return s + QStringLiteral("\"\", shape=point, color=darkgoldenrod, fillcolor=") + DotQuoted(fr.marriageColour) +
               QStringLiteral(" ];");
    default: return s + DotQuoted(n.Text) + QStringLiteral(", shape=plaintext ];");
    }
}

// The lines of a person's label with no empty line inside (an unknown given name, no
// occupation or no dates leave no gap); an empty first line (no number, no surname) stays.
QStringList personLabelLines(const QStringList& label) {
    QStringList lines;
    for (qsizetype i = 0; i < label.size(); ++i)
        if (i == 0 || !label.at(i).isEmpty()) lines << label.at(i);
    return lines;
}

QString nodeStatement(const GraphNode& n, const DigraphFrame& fr, const QString& picture) {
    if (fr.structure) return structureNodeStatement(n, fr);
    QString s = DotQuoted(n.Knoten) + QStringLiteral(" [ label=");
    switch (n.Art) {
    case NodeWoman:
    case NodeMoveWoman:
        // Only the plain person kind drops its empty lines; the Move kind keeps the label line for
        // line as it was given.
        s += DotLabel(n.Art == NodeWoman ? personLabelLines(n.label) : n.label) + QStringLiteral(", shape=box, ") + pictureAttributes(picture);
        // A mark of 2 or more draws a second border. The Make functions give it to the persons a
        // chart is about.
        if (n.mark >= 2) s += QStringLiteral("peripheries=2, ");
        s += QStringLiteral("color=red, fillcolor=") + DotQuoted(fr.womanColour);
        break;
    case NodeMan:
    case NodeMoveMan:
        s += DotLabel(n.Art == NodeMan ? personLabelLines(n.label) : n.label) + QStringLiteral(", shape=box, ") + pictureAttributes(picture);
        if (n.mark >= 2) s += QStringLiteral("peripheries=2, ");
        s += QStringLiteral("color=blue, fillcolor=") + DotQuoted(fr.manColour);
        break;
    case NodeMarriage:
        s += DotLabel(n.label) + QStringLiteral(", shape=ellipse, color=darkgoldenrod, fillcolor=") +
             DotQuoted(fr.marriageColour);
        if (!fr.ellipseWidth.isEmpty()) s += QStringLiteral(", width=") + fr.ellipseWidth;
        break;
    case NodePlace:
        s += DotLabel(n.label) + QStringLiteral(", shape=box, color=darkgoldenrod, fillcolor=") +
             DotQuoted(fr.marriageColour);
        break;
    case NodeNote:
        s += DotLabel(n.label) + QStringLiteral(", shape=box, width=1, color=darkgreen, fontcolor=darkgreen, fillcolor=") +
             DotQuoted(fr.marriageColour);
        break;
    // Any other kind is free text: it is written from Text, not from label, and in the background
    // colour so that no box shows.
    default:
        s += DotQuoted(n.Text) + QStringLiteral(", shape=plaintext, fontsize=16, fillcolor=") +
             DotQuoted(fr.backgroundColour);
        break;
    }
    return s + QStringLiteral(" ];");
}

// The edges of the structure chart: the parents' edges by their kind, the others in the
// colour of the person they lead to or come from.
QString structureEdgeStatement(const ChartGraph& graph, const GraphEdge& e) {
    QString s = DotQuoted(e.Knoten) + QStringLiteral(" -> ") + DotQuoted(e.Ziel);
    QString attrs;
    switch (e.Art) {
    case 1: case 2: case 5: case 6: case 9: case 10: case 13: case 14: attrs = edgeColour(e.Art); break;
    default: {
        // The edges left over here have a person at one end and a union at the other. For "E5 ->
        // P12" the source does not start with "P", so P12 decides the colour. If that person is
        // not in the graph, the edge stays without a colour.
        const QString person = e.Knoten.startsWith(u'P') ? e.Knoten : e.Ziel;
        if (const GraphNode* n = graph.find(person))
            attrs = n->Art == NodeMan ? QStringLiteral("color=blue") : QStringLiteral("color=red");
        // A blank separates two attributes in DOT just as a comma does, so the dash can simply be
        // appended.
        if (e.Art == EdgeXChild) attrs += attrs.isEmpty() ? QStringLiteral("style=dashed") : QStringLiteral(" style=dashed");
        break;
    }
    }
    if (attrs.isEmpty()) return s + u';';
    return s + QStringLiteral(" [ ") + attrs + QStringLiteral(" ];");
}

QString edgeStatement(const GraphEdge& e) {
    QString s = DotQuoted(e.Knoten) + QStringLiteral(" -> ") + DotQuoted(e.Ziel);
    const QString colour = edgeColour(e.Art);
    QStringList attrs;
    if (!e.Beschr.isEmpty()) {
        attrs << QStringLiteral("label=") + DotQuoted(e.Beschr);
        // Gives the label the colour of its line by putting "font" before the first attribute:
        // "color=red, style=dashed" is cut at the comma and becomes "fontcolor=red". The test for
        // "color=" keeps out the kind that has only a dash, where no colour could be derived.
        if (colour.startsWith(QLatin1String("color="))) attrs << QStringLiteral("font") + colour.section(u',', 0, 0);
    }
    if (!colour.isEmpty()) attrs << colour;
    if (e.Art == EdgeSuccessor) attrs << QStringLiteral("style=dashed");
    if (attrs.isEmpty()) return s + u';';
    return s + QStringLiteral(" [ ") + attrs.join(QStringLiteral(", ")) + QStringLiteral(" ];");
}

}  // namespace

// The order of the parts matters: in DOT the defaults of "node" and "edge" hold only for what is
// created after them, so they come before the first node. The caption is the label of the whole
// graph and follows at the end.
QString WriteDigraphText(const ChartGraph& graph, const DigraphFrame& fr) {
    QStringList out;
    out << QStringLiteral("digraph VorlindGrafik { ") << QString();
    if (fr.landscape && !fr.tiles) out << QStringLiteral("orientation=Landscape;");
    out << QStringLiteral("bgcolor=") + DotQuoted(fr.backgroundColour) + u';';
    if (fr.structure) {
        out << QStringLiteral("edge [ arrowsize=0.5 ];");
        out << (fr.arial ? QStringLiteral("node [ fontsize=8, fontname=Arial, height=.1, width=.1 ];")
                         : QStringLiteral("node [ fontsize=8, height=.1, width=.1 ];"));
    } else {
        out << (fr.arial ? QStringLiteral("edge [ arrowsize=0.5, fontsize=8, fontname=Arial ];")
                         : QStringLiteral("edge [ arrowsize=0.5, fontsize=8 ];"));
        QString node = QStringLiteral("node [ fontsize=8, style=filled");
        if (fr.arial) node += QStringLiteral(", fontname=Arial");
        if (!fr.boxWidth.isEmpty()) node += QStringLiteral(", width=") + fr.boxWidth;
        out << node + QStringLiteral(" ];");
    }
    static const char* const dirs[] = {"TB", "BT", "LR", "RL"};
    // A direction outside 0 to 3 falls back to "TB" and never reads past the table.
    out << QStringLiteral("rankdir=%1;").arg(QLatin1String(dirs[fr.rankDirection >= 0 && fr.rankDirection < 4 ? fr.rankDirection : 0]));
    if (!fr.rankSep.isEmpty()) out << QStringLiteral("ranksep=") + fr.rankSep + u';';
    if (fr.tiles) {
        // A4 in inches; the pages are cut from the top left.
        out << QStringLiteral("page=\"8.3,11.7\";") << QStringLiteral("pagedir=TL;")
            << QStringLiteral("margin=") + (fr.tileMargin.isEmpty() ? QStringLiteral("0.8") : fr.tileMargin) + u';';
    } else if (!fr.sizeWidth.isEmpty() && !fr.sizeHeight.isEmpty()) {
        // The size is written only when both width and height are given, and the ratio only
        // together with a size. With tiles both are left out, since the pages then set the
        // measure.
        out << QStringLiteral("size=\"") + fr.sizeWidth + u',' + fr.sizeHeight + QStringLiteral("\";");
        if (!fr.ratio.isEmpty()) out << QStringLiteral("ratio=") + fr.ratio + u';';
    }
    out << QString();
    const QList<GraphNode>& nodes = graph.nodes();
    // Nodes go out from the last entered to the first, edges in the order of entry. The layout of
    // dot can depend on the order of the statements, so another order may give another picture
    // from the same graph.
    for (qsizetype i = nodes.size() - 1; i >= 0; --i)
        out << nodeStatement(nodes.at(i), fr, graph.picture(nodes.at(i).Knoten));
    out << QString();
    for (const GraphEdge& e : graph.edges())
        out << (fr.structure ? structureEdgeStatement(graph, e) : edgeStatement(e));
    out << QString();
    out << QStringLiteral("overlap=false;") << QStringLiteral("splines=true;");
    if (fr.arial) out << QStringLiteral("fontname=Arial;");
    out << QStringLiteral("fontsize=16;");
    // The leading empty entry sets the caption off from the drawing, and a headline gets an empty
    // line above it: title T and headline H give an empty line, T, an empty line, H. The line
    // feeds of the join become DOT escapes in DotQuoted.
    QStringList caption{QString(), fr.title};
    if (!fr.headline.isEmpty()) caption << QString() << fr.headline;
    if (fr.xLines && !fr.structure) caption << QStringLiteral("mit X-chromosomalen Erbwegen");
    if (!fr.stamp.isEmpty()) caption << fr.stamp;
    out << QStringLiteral("label=") + DotQuoted(caption.join(u'\n')) + u';';
    out << QString() << QStringLiteral("}") << QString();
    return out.join(u'\n');
}

// Writes the text as UTF-8. The three steps stop at the first that fails, so commit is reached
// only after a complete write. The error text is handed over when the caller passed a place for
// it; a null pointer is allowed.
bool WriteDigraphFile(const QString& path, const QString& text, QString* error) {
    SafeFileWriter file(path);
    if (!file.open() || !file.write(text.toUtf8()) || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

// ---- building

namespace {

// The options as the labels' phrases read them: the switches of index entries answer "off",
// so that a place or name in a label never carries a word-processor index code.
class LabelPhraseOptions : public familydb::OptionSource {
public:
    explicit LabelPhraseOptions(const familydb::OptionSource& base) : base_(base) {}
    bool checked(const QString& id) const override {
        if (id == reports::options::mNamen || id == reports::options::mOrte || id == reports::options::mBerufe)
            return false;
        return base_.checked(id);
    }
    int number(const QString& id) const override { return base_.number(id); }
    QString text(const QString& id) const override { return base_.text(id); }

private:
    // A reference, not a copy: the options given to the constructor must outlive this object,
    // which ChartBuilder keeps for all its later labels.
    const familydb::OptionSource& base_;
};

// A phrase of the report builders as plain label text: their escapes undone.
QString phrasePlain(const reports::phrases::PhraseContext& c, QString t) {
    t.replace(QStringLiteral("\\{"), QStringLiteral("{"));
    t.replace(QStringLiteral("\\}"), QStringLiteral("}"));
    t.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    // The context decides what its protected blank looks like, so it is asked for it here. In a
    // label it has to be an ordinary blank.
    const QString blank = c.protectedBlank();
    if (blank != QLatin1String(" ")) t.replace(blank, QStringLiteral(" "));
    return t;
}

}  // namespace

ChartBuilder::ChartBuilder(familydb::FamilyDatabase& db, const familydb::OptionSource& options)
    : db_(db), options_(options) {}

// The reader is made at the first request and kept for all later ones. A parent who is not known
// may be passed as 0, as AddSiblingsToGraph does for a person with only one recorded parent.
QList<int> ChartBuilder::childrenOf(int father, int mother) {
    if (!reads_) reads_ = std::make_shared<familydb::ChildReads>(db_);
    return reads_->Children(father, mother, false);
}

// A person reached by several lines of descent holds several ancestor numbers, and each number on
// an X line counts once. The callers only compare the result with 0: a single such line is enough
// to draw the edge as an X line.
int ChartBuilder::CountXLineNumbers(int pn) {
    int n = 0;
    for (const double k : db_.FillKekBox(pn))
        if (IsXChromosomalLine(XLineProbandMale, k)) ++n;
    return n;
}

namespace {

// A label's text as dot shows it: a double quote would end the label, so it becomes a single
// one (a name written 'der Ältere' reads the same).
QString labelQuotes(QString text) { return text.replace(u'"', u'\''); }

}  // namespace

// Takes the best number at hand in a fixed order: the number k of the current walk with its
// generation, else the level with the stored number in brackets, else the level alone, else the
// stored number alone, else nothing. Level 3 with the stored number 12 and two numbers in all
// gives "3  [12 /2] ". A k of 0 means that the walk knows no number, which is the case for
// descendants and spouses.
QString ChartBuilder::labelNumber(int pn, int level, double k, bool structure) {
    if (labelOptions().noNumbers) return QString();  // "keine Nummerierung"
    const int count = db_.KekCount(pn);
    // The suffix appears from two numbers on and says how many the person holds, a hint that the
    // number shown is not the only one.
    const QString suffix = count >= 2 ? QStringLiteral(" /") + QString::number(count) : QString();
    // The structure chart sets its numbers off by a leading blank; the others end them with
    // blanks before the surname.
    const QString lead = structure ? QStringLiteral(" ") : QString();
    if (k > 0)
        return lead + FloatToIntText(db_.Gen(k)) + QStringLiteral("  ") + FloatToIntText(k) + suffix +
               QStringLiteral("  ");
    const double m = db_.PNToKek(pn);
    const QString bracketed = FloatToIntText(m) + suffix + QStringLiteral("] ");
    if (level > 0 && m != 0) return lead + QString::number(level) + QStringLiteral("  [") + bracketed;
    if (level > 0) return lead + QString::number(level) + u' ';
    if (m > 0) return (structure ? QStringLiteral("  [") : QStringLiteral(" [")) + bracketed;
    return QString();
}

QString ChartBuilder::labelOccupation(int pn) {
    // The preferred life phase with its place: "Schmied in Köln" (with "' in ' vor
    // Ortsangaben" the place's own preposition), else "Schmied, Köln".
    if (!familydb::GetBeruf(db_, pn)) return QString();
    reports::phrases::PhraseContext& c = phrases();
    // The fields are read where GetBeruf left LTab, so nothing that moves this table may come
    // between. If only the occupation or only the place is known, it stands alone without the
    // joining word.
    db::Table* l = db_.LTab;
    const QString occupation = text(l, f::Lebensph).trimmed();
    const QString ort = text(l, f::Ort);
    const QString place = phrasePlain(c, reports::phrases::PlaceText(c, ort, text(l, f::O))).trimmed();
    if (occupation.isEmpty() || place.isEmpty()) return occupation.isEmpty() ? place : occupation;
    const QString joint =
        c.on(reports::options::InOrt) ? reports::phrases::PlacePreposition(c, ort) : QStringLiteral(", ");
    return occupation + joint + place;
}

QStringList ChartBuilder::personLabel(int pn, int level, double k) {
    // Ahnen.db stands on pn (addPerson moved it there): the label reads that record, and
    // the dates come from it too, without another search.
    if (!db_.MayShowCurrentPerson()) {
        // What every output prints for a hidden person: the placeholder of the settings, or
        // with "nur Personenname" the name in parentheses, as plain text.
        reports::phrases::PhraseContext& c = phrases();
        c.SetPersonStoodOn(pn);
        QString hidden = RtfToPlainText(UnprotectBlanks(c.SuppressedPersonText(), c.protectedBlank()));
        // The placeholder can span several lines; joined by blanks it stays one line of the label.
        hidden.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return {labelQuotes(hidden.trimmed())};
    }
    db::Table* a = db_.ATab;
    const QString fname = text(a, f::FName);
    // The structure chart needs only this one line, so occupation and dates are not even looked
    // up.
    if (structureLabels) return {labelQuotes(labelNumber(pn, level, k, true) + fname)};
    QString vname = text(a, f::VName);
    // The "°" marks the call name within the given names and is not meant for print.
    vname.remove(u'°');
    // The number stands before the surname; the writer drops the lines left empty.
    QStringList lines{labelNumber(pn, level, k, false) + fname, vname, labelOccupation(pn)};
    const QString dates = labelDates(pn);
    // "2-zeilig": death (or burial) on a line of its own.
    if (!dates.isEmpty()) {
        if (labelOptions().twoLines)
            lines << dates.split(u'\n');
        else
            lines << dates.split(u'\n').join(QStringLiteral("  "));
    }
    for (QString& line : lines) line = labelQuotes(line);
    return lines;
}

// Both objects are made at the first use and kept. The options wrapper has to exist before the
// context that is built on it. The context remembers a current person, so whoever words the events
// of a person calls SetPersonStoodOn first.
reports::phrases::PhraseContext& ChartBuilder::phrases() {
    if (!phrases_) {
        phraseOptions_ = std::make_shared<LabelPhraseOptions>(options_);
        phrases_ = std::make_shared<reports::phrases::PhraseContext>(db_, *phraseOptions_);
    }
    return *phrases_;
}

// The switches are read once per builder. A change of the options after the first label does not
// reach this chart.
const ChartBuilder::LabelOptions& ChartBuilder::labelOptions() {
    if (!labelOptions_.read) {
        namespace go = graphoptions;
        labelOptions_.read = true;
        labelOptions_.places = options_.checked(go::mLabelOrt);
        labelOptions_.twoLines = options_.checked(go::m2zeilig);
        labelOptions_.noNumbers = options_.checked(go::mGrNoNum);
        labelOptions_.childMarriages = options_.checked(go::pKindEhen);
    }
    return labelOptions_;
}

// Words one pair of events for the person on whom the context stands, which labelDates has set.
// Birth falls back on baptism and death on burial within the phrase; the result is empty when it
// would hold nothing but the sign.
QString ChartBuilder::labelEventWithPlace(bool death) {
    namespace rp = reports::phrases;
    rp::PhraseContext& c = phrases();
    const reports::phrases::PersonData& p = c.person();
    rp::DateFlags flags = rp::DateFlagsOf(c, true);
    flags.yearOnly = flags.yearOnly || c.on(familydb::options::nurJahr);
    rp::EventData first, second;
    if (!death) {
        // A second birth date overrides the stored qualifier with "n"; marriageLabel treats the
        // second date of a union in the same way.
        first = {QStringLiteral("*"), DateKeyToDisplay(p.GebDat), !p.GebDat2.isEmpty() ? QStringLiteral("n") : p.GD,
                 p.GebOrt, p.GO, QString()};
        second = {QStringLiteral("~"), DateKeyToDisplay(p.TaufDat), p.TD, p.TaufOrt, p.TO, QString()};
    } else {
        const bool range = !p.SterDat2.isEmpty();
        first = {QString(QChar(0x2020)), range ? p.SterDat2 : DateKeyToDisplay(p.SterDat),
                 range ? QStringLiteral("v") : p.SD, p.SterOrt, p.SO, QString()};
        second = {QString(QChar(0x2021)), DateKeyToDisplay(p.BestDat), p.BD, p.BestOrt, p.BO, QString()};
    }
    const QString t = phrasePlain(c, rp::EventPairPhrase(c, first, second, flags)).trimmed();
    // A pair without date or place says only its sign (and " ..."): no line for it.
    if (t.isEmpty() || t == first.sign || t == QLatin1String("...") ||
        t == phrasePlain(c, rp::EmptyPhrase(c, first.sign)).trimmed() || t == first.sign + QStringLiteral(" ..."))
        return QString();
    return t;
}

QString ChartBuilder::labelDates(int pn) {
    // Birth (or baptism) and death (or burial) as the reports show them: display dates, the
    // qualifier in words ("um 1719"), nothing for a date not known.
    // "mit Ort" words the events with their places; birth and death are parted by a line
    // break here, which the caller keeps or turns into two blanks.
    reports::phrases::PhraseContext& c = phrases();
    if (!c.SetPersonStoodOn(pn)) return QString();
    const bool places = labelOptions().places;
    const QString birth = places ? labelEventWithPlace(false) : reports::phrases::BirthDateSign(c, true).trimmed();
    const QString death = places ? labelEventWithPlace(true) : reports::phrases::DeathDateSign(c, true).trimmed();
    QString dates = birth;
    // The break stands only between two texts, so a person without a birth date gets no empty line
    // before the death.
    if (!death.isEmpty()) dates += (dates.isEmpty() ? QString() : QStringLiteral("\n")) + death;
    const QString blank = c.protectedBlank();
    if (blank != QLatin1String(" ")) dates.replace(blank, QStringLiteral(" "));
    // The label knows two signs only: baptism takes the sign of birth, death and burial take "+".
    // A baptism "~ um 1719" thus reads "* um 1719". This comes last because the phrases and the
    // tests in labelEventWithPlace work with the original signs.
    dates.replace(u'~', u'*');
    dates.replace(QChar(0x2020), u'+');
    dates.replace(QChar(0x2021), u'+');
    return dates;
}

QStringList ChartBuilder::marriageLabel(int en, int man, int woman) {
    // Ehen.db stands on the couple record found by GetEhe.
    const bool shown = (man >= 1 && db_.GoToValPN(man)) || (woman > 0 && db_.GoToValPN(woman));
    // One partner who may be shown is enough for the full label. If neither may be shown, the
    // union keeps its node and its place in the drawing, but tells no date or place.
    if (!shown) return {QStringLiteral("oo...")};
    // The checks above may have moved the tables, and callers that come from a list of couples
    // have long left this record. Fetching the couple again makes sure that the fields below
    // belong to this union.
    familydb::GetEhe(db_, man, woman);
    Q_UNUSED(en);
    const QString sign = text(db_.ETab, f::MarriageKind).trimmed().toUpper() == QLatin1String("U")
                             ? QStringLiteral("o-o")
                             : QStringLiteral("oo");
    // A second or later marriage of either partner shows both ordinals ("oo 2/1").
    const int ordinalM = number(db_.ETab, f::ENrM), ordinalF = number(db_.ETab, f::ENrF);
    const QString head = ordinalM > 1 || ordinalF > 1
                             ? sign + u' ' + QString::number(ordinalM) + u'/' + QString::number(ordinalF)
                             : sign;
    // "mit Ort": the place after a blank, or on a line of its own with "2-zeilig".
    QString place;
    if (labelOptions().places)
        place = phrasePlain(phrases(), reports::phrases::PlaceText(phrases(), text(db_.ETab, f::Ort), text(db_.ETab, f::O))).trimmed();
    const auto withPlace = [&](const QString& line) -> QStringList {
        if (place.isEmpty()) return {line};
        if (labelOptions().twoLines) return {line, place};
        return {line + u' ' + place};
    };
    const QString stored = text(db_.ETab, f::Datum).trimmed();
    if (IsEmptyDateText(stored)) return withPlace(head);
    // The union's date as the reports word it; a date kept as typed without its day and
    // month ("  .  .1993") is read through its key so that it shows as the year alone.
    const QString key = IsStoredDateText(stored) ? stored : DisplayToDateKey(stored);
    // Neither a stored key nor readable as a date: the user's own words are shown rather than
    // lost.
    if (key.isEmpty()) return withPlace(head + u' ' + stored);  // a text that is no date stands as written
    const bool range = db_.ETab->hasField(f::Datum2) && !IsEmptyDateText(text(db_.ETab, f::Datum2));
    const reports::phrases::DateFlags flags = reports::phrases::DateFlagsOf(phrases(), true);
    const QString display = DateKeyToDisplay(key);
    const QString date = FormatQualifiedDate(display, range ? QStringLiteral("n") : text(db_.ETab, f::D), flags.words,
                                             flags.yearOnly, options_.text(familydb::options::BCGrp))
                             .trimmed();
    return withPlace(head + u' ' + date);
}

// Moves ATab to pn, so a caller must have read its own fields before. An unknown pn adds nothing.
// Every sex other than "m" gives a woman's node. The label is built only for a new node, since the
// database reads behind it are costly and AddGraphNode would drop the label of a known one.
void ChartBuilder::addPerson(int pn, double k, int mark, int level) {
    if (!db_.GoToPN(pn)) return;
    const bool man = text(db_.ATab, f::Geschl).trimmed().toLower() == QLatin1String("m");
    GraphNode node;
    node.Knoten = PersonNodeName(pn);
    node.Art = man ? NodeMan : NodeWoman;
    node.RefN = pn;
    node.Gen = level;
    node.Kek = k;
    node.mark = mark;
    if (!graph.find(node.Knoten)) node.label = personLabel(pn, level, k);
    graph.AddGraphNode(node);
}

// Enters the parents of pn one level up and joins them to pn through their union. With push they
// also go on the stack to be walked further; without it the line ends at them. With k = 5 the
// father gets 10 and the mother 11; a k of 0 stays 0 for both.
void ChartBuilder::AddParentsToGraph(int pn, int level, bool push, double k) {
    if (!db_.GoToPN(pn)) return;
    const int father = number(db_.ATab, f::Vater);
    const int mother = number(db_.ATab, f::Mutter);
    const double kf = k > 0 ? 2 * k : 0;
    const double km = k > 0 ? 2 * k + 1 : 0;
    // Moving to the record is the test whether the parent exists. Both numbers were read before,
    // because ATab stands on someone else from here on.
    const bool hasMother = mother >= 1 && db_.GoToPN(mother);
    const bool hasFather = father >= 1 && db_.GoToPN(father);
    if (hasMother) {
        addPerson(mother, km, 1, level + 1);
        if (push) stack_ << GraphEntry(mother, level + 1, km);
    }
    if (hasFather) {
        addPerson(father, kf, 1, level + 1);
        if (push) stack_ << GraphEntry(father, level + 1, kf);  // pushed last, walked first
    }
    if (!hasFather && !hasMother) return;
    const bool x = XLineProband > 0;
    const int fatherKind = x && hasFather && CountXLineNumbers(father) > 0 ? EdgeXFather : EdgeFather;
    const int motherKind = x && hasMother && CountXLineNumbers(mother) > 0 ? EdgeXMother : EdgeMother;
    if (hasFather && hasMother && familydb::GetEhe(db_, father, mother)) {
        // The number of the union is read at once: addMarriageNode may search the table again for
        // the label.
        const int en = number(db_.ETab, f::EN);
        const QString marriageNode = addMarriageNode(en, father, mother);
        graph.AddGraphEdge(PersonNodeName(father), marriageNode, fatherKind);
        graph.AddGraphEdge(PersonNodeName(mother), marriageNode, motherKind);
        graph.AddGraphEdge(marriageNode, PersonNodeName(pn), x && CountXLineNumbers(pn) > 0 ? EdgeXChild : EdgeChild);
        return;
    }
    // A parent known alone has no marriage to go through: it is joined to the child directly,
    // so the line does not break off there. (Two parents without a marked marriage stay apart.)
    if (hasFather && !hasMother) graph.AddGraphEdge(PersonNodeName(father), PersonNodeName(pn), fatherKind);
    if (hasMother && !hasFather) graph.AddGraphEdge(PersonNodeName(mother), PersonNodeName(pn), motherKind);
}

// Adds to the graph as it stands and does not empty it. A k of 0 or less counts as 1. The name of
// the start person is read before anything else moves the record.
bool ChartBuilder::MakeAncestorChart(int pn, int generations, double k) {
    if (pn <= 0 || !db_.GoToPN(pn)) return false;
    if (k <= 0) k = 1;
    personName = (text(db_.ATab, f::VName).remove(u'°') + u' ' + text(db_.ATab, f::FName)).trimmed();
    stack_.clear();
    addPerson(pn, k, 2, static_cast<int>(db_.Gen(k)));
    if (withSiblings) AddSiblingsToGraph(pn, static_cast<int>(db_.Gen(k)), k);
    // The walk starts at level 1 whatever k is, so generations counts from this person: 3 gives
    // the person, the parents and the grandparents. An entry whose level equals the limit is taken
    // from the stack but not expanded.
    stack_ << GraphEntry(pn, 1, k);
    ancestorWalk(generations);
    return true;
}

void ChartBuilder::ancestorWalk(int generations) {
    // A parentage cycle would bring a person back as its own ancestor: the level bound ends
    // every walk, and the node table absorbs repeated persons.
    highestLevel = 0;
    while (!stack_.isEmpty()) {
        int level = 0, q = 0;
        double kq = 0;
        ReadGraphEntry(stack_.takeLast(), level, q, kq);
        if (level < generations) AddParentsToGraph(q, level, true, kq);
        highestLevel = std::max(highestLevel, level);
    }
}

void ChartBuilder::AddSiblingsToGraph(int pn, int level, double k) {
    if (!db_.GoToValPN(pn) || !db_.GoToPN(pn)) return;
    const int father = number(db_.ATab, f::Vater);
    const int mother = number(db_.ATab, f::Mutter);
    if (father <= 0 && mother <= 0) return;
    const QList<int> kids = childrenOf(father, mother);
    for (const int kid : kids) {
        if (kid == pn) continue;
        // A brother or sister has the same k and level as pn. The parents therefore get the right
        // numbers 2k and 2k + 1 in the next call, whichever child brings them in first. Nothing is
        // pushed, as the parents are walked from pn.
        addPerson(kid, k, 1, level);
        AddParentsToGraph(kid, level, false, k);
    }
}

// Copies the marked unions of pn into a list, since the work on one union moves ETab and would
// break a loop over the table itself. The result is false for an unknown person and for one
// without marked unions; man is set as soon as the person is found.
bool ChartBuilder::selectedCouples(int pn, QList<Couple>& couples, bool& man) {
    couples.clear();
    if (!db_.GoToPN(pn)) return false;
    const QString sex = text(db_.ATab, f::Geschl);
    man = sex.trimmed().toLower() == QLatin1String("m");
    if (familydb::CountXMarriages(db_, sex) <= 0) return false;
    db::Table* e = db_.ETab;
    for (e->first(); !e->eof(); e->next())
        if (text(e, f::V).trimmed().toUpper() == QLatin1String("X"))
            couples.append({number(e, f::EN), number(e, f::PNM), number(e, f::PNF)});
    return true;
}

// Draws the marked unions of pn with the children that pass the variant. The result tells whether
// a child was left out because it may not be shown; a child that merely fails the variant does not
// count. The person pn must already be in the graph, as only the edges from it are added here.
bool ChartBuilder::AddChildrenToGraph(int pn, int level, bool push, const QString& stem, int variant,
                                      bool spouseParents) {
    bool leftOut = false;
    QList<Couple> couples;
    bool man = false;
    if (!selectedCouples(pn, couples, man)) return false;
    const bool x = XLineProband > 0;
    for (const Couple& c : couples) {
        const int spouse = man ? c.pnf : c.pnm;
        const QString marriage = MarriageNodeName(c.en);
        // Variants 0 to 3 draw a union even if no child passes. Variant 4 follows only children
        // who hold an ancestor number, so there a union appears only once such a child is found.
        bool draw = variant < 4;
        const QList<int> kids = childrenOf(c.pnm, c.pnf);
        for (const int kid : kids) {
            if (!db_.GoToValPN(kid)) {
                leftOut = true;
                continue;
            }
            db_.GoToPN(kid);
            const QString kidSex = text(db_.ATab, f::Geschl).trimmed().toLower();
            bool passes = false;
            switch (variant) {
            case 0: passes = true; break;
            case 1: passes = text(db_.ATab, f::FName) == stem; break;
            case 2: passes = kidSex == QLatin1String("m"); break;
            case 3: passes = kidSex == QLatin1String("f"); break;
            case 4: passes = db_.PNToKek(kid) > 0; break;
            default: break;
            }
            if (!passes) continue;
            if (variant == 4) draw = true;
            addPerson(kid, 0, 1, level + 1);
            // The number 0 goes along because ancestor numbers do not continue downwards; the
            // label then falls back on the number stored for the child. The child pushed last is
            // walked first.
            if (push) stack_ << GraphEntry(kid, level + 1, 0);
            graph.AddGraphEdge(marriage, PersonNodeName(kid), EdgeChild);
            if (labelOptions().childMarriages) AddChildMarriagesToGraph(kid, level + 1);
        }
        if (!draw) continue;
        addMarriageNode(c.en, c.pnm, c.pnf);
        const int ownKind = man ? EdgeFather : EdgeMother;
        const int spouseKind = man ? EdgeMother : EdgeFather;
        if (spouse > 0 && db_.GoToPN(spouse)) {
            addPerson(spouse, 0, 1, level);
            // Adding 8 turns a parent's edge into its dashed X form in the same colour, see
            // edgeColour.
            graph.AddGraphEdge(PersonNodeName(spouse), marriage,
                               spouseKind + (x && CountXLineNumbers(spouse) > 0 ? 8 : 0));
            if (spouseParents) AddParentsToGraph(spouse, level, false, 0);
        }
        graph.AddGraphEdge(PersonNodeName(pn), marriage, ownKind + (x && CountXLineNumbers(pn) > 0 ? 8 : 0));
    }
    return leftOut;
}

// Shows the unions and spouses of a child but neither enters nor pushes their children, so it
// stays one step deep. If the walk reaches the child later, the same nodes and edges come again
// and are absorbed by the graph.
void ChartBuilder::AddChildMarriagesToGraph(int pn, int level) {
    QList<Couple> couples;
    bool man = false;
    if (!selectedCouples(pn, couples, man)) return;
    const bool x = XLineProband > 0;
    const int ownKind = (man ? EdgeFather : EdgeMother) + (x && CountXLineNumbers(pn) > 0 ? 8 : 0);
    const int spouseKind = man ? EdgeMother : EdgeFather;
    for (const Couple& c : couples) {
        const int spouse = man ? c.pnf : c.pnm;
        const QString marriage = addMarriageNode(c.en, c.pnm, c.pnf);
        graph.AddGraphEdge(PersonNodeName(pn), marriage, ownKind);
        if (spouse > 0 && db_.GoToPN(spouse)) {
            addPerson(spouse, 0, 1, level);
            graph.AddGraphEdge(PersonNodeName(spouse), marriage,
                               spouseKind + (x && CountXLineNumbers(spouse) > 0 ? 8 : 0));
        }
    }
}

// Works in two passes: first all links of the persons and unions in the graph are read, then edges
// and persons are added. Persons brought in here are not searched for links of their own, so the
// chart grows by one step only. The result counts the links, so a person linked twice counts
// twice.
int ChartBuilder::AddConnectedPersonsToGraph(bool descent) {
    db::Table* v = db_.VbTab;
    if (!v || !v->isActive() || !v->hasField(f::PNV) || !v->hasField(f::EN) || !v->hasField(f::Art)) return 0;
    // Read through statements of the chart's own: the table the person page shows stays
    // where it is, and no work table is written.
    const QString columns = QStringLiteral("SELECT ") + db::quoteIdent(f::PNV) + QStringLiteral(", ") +
                            db::quoteIdent(f::Art) + QStringLiteral(" FROM main.data WHERE ");
    std::unique_ptr<db::ReadStatement> ofPerson, ofMarriage;
    try {
        // A marriage's witnesses carry no person number: a person's own links have EN 0.
        ofPerson = std::make_unique<db::ReadStatement>(
            *v, columns + db::quoteIdent(f::PN) + QStringLiteral(" = ? AND COALESCE(") + db::quoteIdent(f::EN) +
                    QStringLiteral(", 0) = 0 ORDER BY rowid"));
        ofMarriage = std::make_unique<db::ReadStatement>(
            *v, columns + db::quoteIdent(f::EN) + QStringLiteral(" = ? ORDER BY ") + db::quoteIdent(f::Art) +
                    QStringLiteral(", rowid"));
    } catch (const std::exception&) {
        // Nothing has been added to the graph at this point, so the chart simply stays without
        // connected persons.
        return 0;
    }
    const reports::entries::RelationKinds kinds = reports::entries::LoadRelationKinds();
    // The grid row of a relation kind (from 1; 0 none) and its backward word for the sex.
    const auto relation = [](const QList<QStringList>& rows, const QString& code, bool man, int& row) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QStringList& cells = rows.at(i);
            if (cells.isEmpty() || cells.at(0).trimmed().compare(code.trimmed(), Qt::CaseInsensitive) != 0) continue;
            // The cap keeps the kind within its colour range: row 40 of the unions becomes 29 and
            // gives kind 59, where 70 would already take the colour of the links between persons.
            // A code not found has row 0 and gives 30 or 60.
            row = static_cast<int>(std::min<qsizetype>(i + 1, 29));
            const QString word = cells.value(man ? 5 : 6).trimmed();
            return word.isEmpty() ? QStringLiteral("undefiniert") : word;
        }
        row = 0;
        return QStringLiteral("undefiniert");
    };
    struct Link {
        int pnv;
        QString target;
        QString kind;
        bool marriage;
    };
    QList<Link> links;
    const QList<GraphNode> walked = graph.nodes();
    for (const GraphNode& n : walked) {
        db::ReadStatement* s = nullptr;
        if (n.Art == NodeMarriage)
            s = ofMarriage.get();
        else if (n.Art == NodeWoman || n.Art == NodeMan)
            s = ofPerson.get();
        if (!s || n.RefN <= 0) continue;
        db::ReadStatement::Run run(*s);
        s->bind(1, n.RefN);
        while (s->step())
            links.append({static_cast<int>(s->integer(0)), n.Knoten, s->text(1), n.Art == NodeMarriage});
    }
    QList<int> persons;
    int count = 0;
    for (const Link& l : links) {
        if (l.pnv <= 0 || !db_.GoToPN(l.pnv)) continue;
        const bool man = text(db_.ATab, f::Geschl).trimmed().toLower() == QLatin1String("m");
        int row = 0;
        const QString label = relation(l.marriage ? kinds.marriage : kinds.person, l.kind, man, row);
        graph.AddGraphEdge(PersonNodeName(l.pnv), l.target, (l.marriage ? 30 : 60) + row, label);
        persons << l.pnv;
        ++count;
    }
    if (descent) {
        for (const int pnv : persons) {
            if (!db_.GoToPN(pnv)) continue;
            const int father = number(db_.ATab, f::Vater);
            const int mother = number(db_.ATab, f::Mutter);
            if (father <= 0 && mother <= 0) continue;
            if (!familydb::GetEhe(db_, father, mother)) continue;
            if (text(db_.ETab, f::V).trimmed().toUpper() != QLatin1String("X")) continue;
            const QString marriage = MarriageNodeName(number(db_.ETab, f::EN));
            // The person is joined to the parents' union only if that union already leads to
            // someone in the drawing. This needs no node lookup, as the edges show it. If the
            // person is already drawn as a child of that union, the edge is known and AddGraphEdge
            // drops it.
            const bool drawn = std::any_of(graph.edges().cbegin(), graph.edges().cend(),
                                           [&](const GraphEdge& e) { return e.Knoten == marriage; });
            if (drawn) graph.AddGraphEdge(marriage, PersonNodeName(pnv), EdgeDescends);
        }
    }
    for (const int pnv : persons) addPerson(pnv, 0, 1, 0);
    return count;
}

// Takes the entries as ancestorWalk does, and the level limit also ends a circular descent. Unlike
// there, the highest level is not reset, because MakeKinshipChart runs this once per ancestor and
// wants the highest of all runs. Likewise childLeftOut stays set once a child was withheld.
void ChartBuilder::descendantWalk(int generations, const QString& stem, int variant) {
    while (!stack_.isEmpty()) {
        int level = 0, q = 0;
        double kq = 0;
        ReadGraphEntry(stack_.takeLast(), level, q, kq);
        if (level < generations && AddChildrenToGraph(q, level, true, stem, variant)) childLeftOut = true;
        highestDescendantLevel = std::max(highestDescendantLevel, level);
    }
}

bool ChartBuilder::MakeDescendantChart(int pn, int generations, int variant) {
    if (pn <= 0 || !db_.GoToPN(pn)) return false;
    personName = (text(db_.ATab, f::VName).remove(u'°') + u' ' + text(db_.ATab, f::FName)).trimmed();
    // The surname of the start person is the one variant 1 compares with. It is read before
    // addPerson moves on.
    const QString stem = text(db_.ATab, f::FName);
    stack_.clear();
    addPerson(pn, 0, 2, 1);
    stack_ << GraphEntry(pn, 1, 0);
    descendantWalk(generations, stem, variant);
    return true;
}

bool ChartBuilder::MakeHourglassChart(int pn, int ga, int gd, double k, int variant) {
    if (!MakeAncestorChart(pn, ga, k)) return false;
    // The ancestor walk has left ATab on another person, so the start person is fetched again for
    // the surname. Its node exists already with mark 2; only the walk downwards starts anew at
    // level 1, and gd again counts the person itself.
    db_.GoToPN(pn);
    const QString stem = text(db_.ATab, f::FName);
    stack_.clear();
    stack_ << GraphEntry(pn, 1, 0);
    descendantWalk(gd, stem, variant);
    return true;
}


QString ChartBuilder::nameOf(int pn) {
    if (!db_.GoToPN(pn)) return QString();
    return (text(db_.ATab, f::VName).remove(u'°') + u' ' + text(db_.ATab, f::FName)).trimmed();
}

bool ChartBuilder::MakeFamilySheetChart(int pn, bool extended) {
    if (pn <= 0 || !db_.GoToPN(pn)) return false;
    personName = nameOf(pn);
    stack_.clear();
    addPerson(pn, 0, 2, 0);
    // With level -1 parents and children get level 0, and labelNumber then prints no level. A
    // family sheet has no generations to count.
    AddParentsToGraph(pn, -1, false, 0);
    if (!extended) {
        if (AddChildrenToGraph(pn, -1, false, QString(), 0, true)) childLeftOut = true;
        return true;
    }
    db_.GoToPN(pn);
    const QString sex = text(db_.ATab, f::Geschl);
    const bool man = sex.trimmed().toLower() == QLatin1String("m");
    // Collected first, because drawing the spouses moves ETab.
    QList<int> spouses;
    if (familydb::CountXMarriages(db_, sex) > 0)
        for (db_.ETab->first(); !db_.ETab->eof(); db_.ETab->next())
            if (text(db_.ETab, f::V).trimmed().toUpper() == QLatin1String("X"))
                spouses << number(db_.ETab, man ? f::PNF : f::PNM);
    // Each spouse is emphasised like the main person and brings the own parents and all own marked
    // unions, so children from other unions of the spouse appear too. The shared union is drawn
    // from the spouse's side in this form.
    for (const int spouse : spouses) {
        if (spouse <= 0 || !db_.GoToPN(spouse)) continue;
        addPerson(spouse, 0, 2, 0);
        AddParentsToGraph(spouse, -1, false, 0);
        // Every marked marriage of the spouse, the one with pn among them.
        if (AddChildrenToGraph(spouse, -1, false, QString(), 0)) childLeftOut = true;
    }
    if (spouses.isEmpty() && AddChildrenToGraph(pn, -1, false, QString(), 0)) childLeftOut = true;
    return true;
}

// Goes down through children who hold an ancestor number and returns the person with the smallest
// number below the one given, or 0 if there is none. From 12 over 6 and 3 to 1, each step lowers
// the mark and the person numbered 1 is returned. The set of walked persons ends the loop here,
// since no level limits it.
int ChartBuilder::walkDescendantsToSmallestNumber(double smallest) {
    int end = 0;
    QSet<int> walked;
    while (!stack_.isEmpty()) {
        int level = 0, q = 0;
        double kq = 0;
        ReadGraphEntry(stack_.takeLast(), level, q, kq);
        if (walked.contains(q)) continue;
        walked.insert(q);
        if (AddChildrenToGraph(q, 0, true, QString(), 4)) childLeftOut = true;
        const double m = db_.PNToKek(q);
        if (m > 0 && (smallest <= 0 || m < smallest)) {
            smallest = m;
            end = q;
        }
    }
    return end;
}

bool ChartBuilder::MakePersonDescentChart(int pn) {
    failure.clear();
    if (pn <= 0 || !db_.GoToPN(pn)) return false;
    personName = nameOf(pn);
    const double k = db_.PNToKek(pn);
    stack_.clear();
    addPerson(pn, k, 2, 0);
    stack_ << GraphEntry(pn, 0, k);
    const int end = walkDescendantsToSmallestNumber(k);
    // The walk fills the graph before this test, so after a false result the graph is not empty
    // and must not be taken for a chart. The message in failure tells the user why.
    if (k <= 0 || end == 0 || end == pn) {
        failure = QStringLiteral("Es kann keine Abstammungslinie ermittelt werden.\r\n\r\nEndpunkt ist mit Probanden identisch.");
        return false;
    }
    // The person is in the graph from the walk; this call only raises the mark to 2, so that both
    // ends of the line stand out.
    addPerson(end, 0, 2, 0);
    return true;
}

// Lists the ancestors by number, pn itself included. With k = 1 and two generations the rows are 1
// for pn, 2 for the father and 3 for the mother. A person who is an ancestor by two lines has two
// rows. The map is sorted, so its last row belongs to the farthest generation found.
std::map<double, int> ChartBuilder::ancestorsByNumber(int pn, int generations, double k) {
    std::map<double, int> rows;
    struct Item { int pn; int remaining; double k; };
    QList<Item> walk{{pn, generations, k}};
    while (!walk.isEmpty()) {
        const Item it = walk.takeLast();
        if (it.pn <= 0 || it.remaining <= 0 || !db_.GoToPN(it.pn)) continue;
        rows[it.k] = it.pn;
        const int father = number(db_.ATab, f::Vater);
        const int mother = number(db_.ATab, f::Mutter);
        walk.append({mother, it.remaining - 1, 2 * it.k + 1});
        walk.append({father, it.remaining - 1, 2 * it.k});
    }
    return rows;
}

bool ChartBuilder::MakeKinshipChart(int pn, int ga, int gd, double k, int variant) {
    if (pn <= 0 || !db_.GoToPN(pn)) return false;
    personName = nameOf(pn);
    const QString stem = text(db_.ATab, f::FName);
    if (k <= 0) k = 1;
    // The ancestors with every number they hold within ga generations (fathers first).
    const std::map<double, int> rows = ancestorsByNumber(pn, ga, k);
    if (rows.empty()) return false;
    const double d = db_.Gen(rows.rbegin()->first);
    if (withSiblings) AddSiblingsToGraph(pn, static_cast<int>(db_.Gen(k)), k);
    highestLevel = 0;
    // From the highest number down, so the farthest ancestors are entered first and a person met
    // again keeps the level from the first entry.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        const int a = row->second;
        if (!db_.GoToPN(a)) continue;
        if (variant == 1 && text(db_.ATab, f::FName) != stem) continue;
        // Levels count from the farthest generation downwards: if the highest number is 7, it gets
        // level 1, number 3 gets 2 and number 1 gets 3.
        const int level = static_cast<int>(d - db_.Gen(row->first)) + 1;
        addPerson(a, 0, 1, level);
        stack_.clear();
        stack_ << GraphEntry(a, level, row->first);
        // The walk starts at the ancestor's level, so gd is measured from the farthest generation
        // for all rows alike. An ancestor at level 3 with gd = 4 brings in only the children.
        descendantWalk(gd, stem, variant);
    }
    // Until now pn was entered with mark 1 like any other. With variant 1 or a short walk it may
    // be missing, hence the test.
    if (GraphNode* node = graph.find(PersonNodeName(pn))) node->mark = 2;
    highestLevel = static_cast<int>(d);
    return true;
}

// An ancestor chart with one-line labels. Siblings are switched off for the walk and the caller's
// setting is put back whatever the result; structureLabels stays on for this builder.
bool ChartBuilder::MakeFamilyStructureChart(int pn, int generations, double k) {
    structureLabels = true;
    const bool siblings = withSiblings;
    withSiblings = false;
    const bool made = MakeAncestorChart(pn, generations, k);
    withSiblings = siblings;
    return made;
}

// The label is built only for a new union, and building it moves ETab. Callers therefore read what
// they need from the record first and go on with the returned name.
QString ChartBuilder::addMarriageNode(int en, int man, int woman) {
    GraphNode m;
    m.Knoten = MarriageNodeName(en);
    m.Art = NodeMarriage;
    m.RefN = en;
    if (!graph.find(m.Knoten)) m.label = marriageLabel(en, man, woman);
    graph.AddGraphNode(m);
    return m.Knoten;
}

// Draws the union of two persons if the database has one, else nothing. Only the sex of a is
// looked at: if a is not "m", b takes the man's place. Mark 1 does not lower the mark of the main
// persons.
void ChartBuilder::linkCouple(int a, int b) {
    if (!db_.GoToPN(a)) return;
    const bool aMan = text(db_.ATab, f::Geschl).trimmed().toLower() == QLatin1String("m");
    const int man = aMan ? a : b;
    const int woman = aMan ? b : a;
    if (!familydb::GetEhe(db_, man, woman)) return;
    const int en = number(db_.ETab, f::EN);
    const QString marriageNode = addMarriageNode(en, man, woman);
    addPerson(man, 0, 1, 0);
    addPerson(woman, 0, 1, 0);
    graph.AddGraphEdge(PersonNodeName(man), marriageNode, EdgeFather);
    graph.AddGraphEdge(PersonNodeName(woman), marriageNode, EdgeMother);
}

bool ChartBuilder::MakeKinshipLinesChart(int p1, int p2, int gi, int gb, bool restricted) {
    failure.clear();
    kinshipText.clear();
    if (p1 <= 0 || p2 <= 0) {
        failure = QStringLiteral("Kein gemeinsamer Vorfahre feststellbar.");
        return false;
    }
    reports::charts::KinshipResult r;
    // The text is made before any test of the result, so it is available even when no common
    // ancestor is found and the chart fails.
    kinshipText = reports::charts::GetKinshipText(db_, p1, p2, gi, gb, true, restricted, &r);
    if (!db_.GoToPN(p1) || !db_.GoToPN(p2)) return false;
    personName = nameOf(p1);
    secondPersonName = nameOf(p2);
    stack_.clear();
    addPerson(p1, 0, 2, 0);
    addPerson(p2, 0, 2, 0);
    if (p1 != p2) linkCouple(p1, p2);
    if (r.ancestorBlood <= 0 && r.ancestorSpouse1 <= 0 && r.ancestorSpouse2 <= 0) {
        failure = QStringLiteral("Kein gemeinsamer Vorfahre feststellbar.");
        return false;
    }
    // One row per possible connection: the blood line between both persons, then the lines that
    // run through the spouse of the first and of the second. In a spouse line the spouse takes the
    // person's place as an end point and is joined to the person afterwards by linkCouple.
    const struct Line {
        int ancestor, key, x0, x1;
        int married, spouse;  // the couple linked for a spouse line
    } lines[] = {
        {r.ancestorBlood, r.keyBlood, p1, p2, 0, 0},
        {r.ancestorSpouse1, r.keySpouse1, r.spouse1, p2, p1, r.spouse1},
        {r.ancestorSpouse2, r.keySpouse2, p1, r.spouse2, p2, r.spouse2},
    };
    bool first = true;
    for (const Line& l : lines) {
        const bool spouseLine = !first;
        first = false;
        if (l.ancestor <= 0) continue;
        if (spouseLine && (l.key == 101 || l.key == 102 || l.key == 201)) continue;
        for (const int x : {l.x0, l.x1}) {
            if (x <= 0) continue;
            KinshipTree tree;
            // A tree per end point, because its ancestor numbers are counted from that person.
            tree.build(db_, x, gb);
            // Halving leads from the ancestor down to x: 11, 5, 2, 1, then 0 ends the loop. Each
            // person on the way except the ancestor gets both parents drawn, so 5 brings in 10 and
            // 11 and the chain closes link by link. An ancestor without a number in this tree ends
            // the loop at once.
            for (double w = tree.numberOf(l.ancestor); w > 0; w = std::floor(w / 2)) {
                const int y = tree.personAt(w);
                if (y <= 0) break;
                if (y != l.ancestor) AddParentsToGraph(y, tree.generationOf(y), false, w);
            }
        }
        if (spouseLine && l.spouse > 0) linkCouple(l.married, l.spouse);
    }
    return true;
}

}  // namespace charts
