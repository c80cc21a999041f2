#include "charts/graphbuild.h"

#include "common/dates.h"
#include "common/kekuleanalysis.h"
#include "common/textroutines.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/children.h"
#include "familydb/fields.h"
#include "familydb/personpage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace charts {

namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

QString PersonNodeName(int pn) { return QStringLiteral("P") + QString::number(pn); }
QString MarriageNodeName(int en) { return QStringLiteral("E") + QString::number(en); }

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

void ChartGraph::AddGraphEdge(const QString& source, const QString& target, int kind, const QString& label) {
    const QString key = source + u'\n' + target;
    if (edgeIndex_.contains(key)) return;
    edgeIndex_.insert(key, edges_.size());
    edges_.append({source, target, label.left(30), kind});
}

GraphNode* ChartGraph::find(const QString& name) {
    const auto it = nodeIndex_.constFind(name);
    return it == nodeIndex_.constEnd() ? nullptr : &nodes_[it.value()];
}

int ChartGraph::countKind(int kind) const {
    int n = 0;
    for (const GraphNode& g : nodes_)
        if (g.Art == kind) ++n;
    return n;
}

QString GraphEntry(int pn, int level, double kek) {
    return QString::asprintf("P %3d %8d %8d %20.17g", level, pn, -1, kek);
}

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

QString nodeStatement(const GraphNode& n, const DigraphFrame& fr) {
    QString s = DotQuoted(n.Knoten) + QStringLiteral(" [ label=");
    switch (n.Art) {
    case NodeWoman:
    case NodeMoveWoman:
        s += DotLabel(n.label) + QStringLiteral(", shape=box, ");
        if (n.mark >= 2) s += QStringLiteral("peripheries=2, ");
        s += QStringLiteral("color=red, fillcolor=") + DotQuoted(fr.womanColour);
        break;
    case NodeMan:
    case NodeMoveMan:
        s += DotLabel(n.label) + QStringLiteral(", shape=box, ");
        if (n.mark >= 2) s += QStringLiteral("peripheries=2, ");
        s += QStringLiteral("color=blue, fillcolor=") + DotQuoted(fr.manColour);
        break;
    case NodeMarriage:
        s += DotLabel(n.label) + QStringLiteral(", shape=ellipse, color=darkgoldenrod, fillcolor=") +
             DotQuoted(fr.marriageColour);
        break;
    case NodePlace:
        s += DotLabel(n.label) + QStringLiteral(", shape=box, color=darkgoldenrod, fillcolor=") +
             DotQuoted(fr.marriageColour);
        break;
    case NodeNote:
        s += DotLabel(n.label) + QStringLiteral(", shape=box, width=1, color=darkgreen, fontcolor=darkgreen, fillcolor=") +
             DotQuoted(fr.marriageColour);
        break;
    default:
        s += DotQuoted(n.Text) + QStringLiteral(", shape=plaintext, fontsize=16, fillcolor=") +
             DotQuoted(fr.backgroundColour);
        break;
    }
    return s + QStringLiteral(" ];");
}

QString edgeStatement(const GraphEdge& e) {
    QString s = DotQuoted(e.Knoten) + QStringLiteral(" -> ") + DotQuoted(e.Ziel);
    const QString colour = edgeColour(e.Art);
    QStringList attrs;
    if (!e.Beschr.isEmpty()) {
        attrs << QStringLiteral("label=") + DotQuoted(e.Beschr);
        if (colour.startsWith(QLatin1String("color="))) attrs << QStringLiteral("font") + colour.section(u',', 0, 0);
    }
    if (!colour.isEmpty()) attrs << colour;
    if (e.Art == EdgeSuccessor) attrs << QStringLiteral("style=dashed");
    if (attrs.isEmpty()) return s + u';';
    return s + QStringLiteral(" [ ") + attrs.join(QStringLiteral(", ")) + QStringLiteral(" ];");
}

}  // namespace

QString WriteDigraphText(const ChartGraph& graph, const DigraphFrame& fr) {
    QStringList out;
    out << QStringLiteral("digraph VorlindGrafik { ") << QString();
    out << QStringLiteral("bgcolor=") + DotQuoted(fr.backgroundColour) + u';';
    out << (fr.arial ? QStringLiteral("edge [ arrowsize=0.5, fontsize=8, fontname=Arial ];")
                     : QStringLiteral("edge [ arrowsize=0.5, fontsize=8 ];"));
    out << (fr.arial ? QStringLiteral("node [ fontsize=8, style=filled, fontname=Arial ];")
                     : QStringLiteral("node [ fontsize=8, style=filled ];"));
    static const char* dirs[] = {"TB", "BT", "LR", "RL"};
    out << QStringLiteral("rankdir=%1;").arg(QLatin1String(dirs[fr.rankDirection >= 0 && fr.rankDirection < 4 ? fr.rankDirection : 0]));
    out << QString();
    const QList<GraphNode>& nodes = graph.nodes();
    for (qsizetype i = nodes.size() - 1; i >= 0; --i)
        out << nodeStatement(nodes.at(i), fr);
    out << QString();
    for (const GraphEdge& e : graph.edges())
        out << edgeStatement(e);
    out << QString();
    out << QStringLiteral("overlap=false;") << QStringLiteral("splines=true;");
    if (fr.arial) out << QStringLiteral("fontname=Arial;");
    out << QStringLiteral("fontsize=16;");
    QStringList caption{QString(), fr.title};
    if (!fr.headline.isEmpty()) caption << QString() << fr.headline;
    if (fr.xLines) caption << QStringLiteral("mit X-chromosomalen Erbwegen");
    if (!fr.stamp.isEmpty()) caption << fr.stamp;
    out << QStringLiteral("label=") + DotQuoted(caption.join(u'\n')) + u';';
    out << QString() << QStringLiteral("}") << QString();
    return out.join(u'\n');
}

bool WriteDigraphFile(const QString& path, const QString& text, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

// ---- building

ChartBuilder::ChartBuilder(familydb::FamilyDatabase& db, const familydb::OptionSource& options)
    : db_(db), options_(options) {}

int ChartBuilder::CountXLineNumbers(int pn) {
    int n = 0;
    for (const double k : db_.FillKekBox(pn))
        if (IsXChromosomalLine(XLineProbandMale, k)) ++n;
    return n;
}

QStringList ChartBuilder::personLabel(int pn, int level, double k) {
    QStringList lines;
    if (!db_.GoToValPN(pn)) {
        lines << QStringLiteral("...");
        return lines;
    }
    db_.GoToPN(pn);
    db::Table* a = db_.ATab;
    const QString fname = text(a, f::FName);
    QString vname = text(a, f::VName);
    vname.remove(u'°');
    const QString born = text(a, f::GebDat).trimmed();
    const QString died = text(a, f::SterDat).trimmed();
    const int count = db_.KekCount(pn);
    const QString suffix = count >= 2 ? QStringLiteral(" /") + QString::number(count) : QString();
    QString num;
    if (k > 0) {
        num = FloatToIntText(db_.Gen(k)) + QStringLiteral("  ") + FloatToIntText(k) + suffix;
    } else {
        const double m = db_.PNToKek(pn);
        if (level > 0 && m != 0)
            num = QString::number(level) + QStringLiteral("  [") + FloatToIntText(m) + suffix + u']';
        else if (level > 0)
            num = QString::number(level);
        else if (m > 0)
            num = u'[' + FloatToIntText(m) + suffix + u']';
    }
    QString dates;
    if (!born.isEmpty()) dates = QStringLiteral("* ") + DateKeyToDisplay(born);
    if (!died.isEmpty()) dates += (dates.isEmpty() ? QString() : QStringLiteral("  ")) + QStringLiteral("+ ") + DateKeyToDisplay(died);
    lines << num << fname << vname;
    if (!dates.isEmpty()) lines << dates;
    return lines;
}

QStringList ChartBuilder::marriageLabel(int en, int man, int woman) {
    // Ehen.db stands on the couple record found by GetEhe.
    const bool shown = (man >= 1 && db_.GoToValPN(man)) || (woman > 0 && db_.GoToValPN(woman));
    if (!shown) return {QStringLiteral("oo...")};
    familydb::GetEhe(db_, man, woman);
    Q_UNUSED(en);
    const QString sign = text(db_.ETab, f::MarriageKind).trimmed().toUpper() == QLatin1String("U")
                             ? QStringLiteral("o-o")
                             : QStringLiteral("oo");
    const QString date = text(db_.ETab, f::Datum).trimmed();
    return {date.isEmpty() ? sign : sign + u' ' + date};
}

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

void ChartBuilder::AddParentsToGraph(int pn, int level, bool push, double k) {
    if (!db_.GoToPN(pn)) return;
    const int father = number(db_.ATab, f::Vater);
    const int mother = number(db_.ATab, f::Mutter);
    const double kf = k > 0 ? 2 * k : 0;
    const double km = k > 0 ? 2 * k + 1 : 0;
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
    if (hasFather && hasMother && familydb::GetEhe(db_, father, mother)) {
        const int en = number(db_.ETab, f::EN);
        GraphNode m;
        m.Knoten = MarriageNodeName(en);
        m.Art = NodeMarriage;
        m.RefN = en;
        if (!graph.find(m.Knoten)) m.label = marriageLabel(en, father, mother);
        graph.AddGraphNode(m);
        const bool x = XLineProband > 0;
        graph.AddGraphEdge(PersonNodeName(father), m.Knoten, x && CountXLineNumbers(father) > 0 ? EdgeXFather : EdgeFather);
        graph.AddGraphEdge(PersonNodeName(mother), m.Knoten, x && CountXLineNumbers(mother) > 0 ? EdgeXMother : EdgeMother);
        graph.AddGraphEdge(m.Knoten, PersonNodeName(pn), x && CountXLineNumbers(pn) > 0 ? EdgeXChild : EdgeChild);
    }
}

bool ChartBuilder::MakeAncestorChart(int pn, int generations, double k) {
    if (pn <= 0 || !db_.GoToPN(pn)) return false;
    if (k <= 0) k = 1;
    personName = (text(db_.ATab, f::VName).remove(u'°') + u' ' + text(db_.ATab, f::FName)).trimmed();
    stack_.clear();
    addPerson(pn, k, 2, static_cast<int>(db_.Gen(k)));
    stack_ << GraphEntry(pn, 1, k);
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
    return true;
}

bool ChartBuilder::AddChildrenToGraph(int pn, int level, bool push, const QString& stem, int variant) {
    bool leftOut = false;
    if (!db_.GoToPN(pn)) return false;
    const QString sex = text(db_.ATab, f::Geschl);
    const bool man = sex.trimmed().toLower() == QLatin1String("m");
    if (familydb::CountXMarriages(db_, sex) <= 0) return false;
    struct Couple {
        int en, pnm, pnf;
    };
    QList<Couple> couples;
    db::Table* e = db_.ETab;
    for (e->first(); !e->eof(); e->next())
        if (text(e, f::V).trimmed().toUpper() == QLatin1String("X"))
            couples.append({number(e, f::EN), number(e, f::PNM), number(e, f::PNF)});
    const bool x = XLineProband > 0;
    for (const Couple& c : couples) {
        const int spouse = man ? c.pnf : c.pnm;
        const QString marriage = MarriageNodeName(c.en);
        bool draw = variant < 4;
        QList<int> kids;
        if (familydb::FillChildren(db_, c.pnm, c.pnf, false, 0) > 0 && familydb::rows::usable(db_.CTab))
            for (db_.CTab->first(); !db_.CTab->eof(); db_.CTab->next()) kids << number(db_.CTab, f::PN);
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
            if (push) stack_ << GraphEntry(kid, level + 1, 0);
            graph.AddGraphEdge(marriage, PersonNodeName(kid), EdgeChild);
        }
        if (!draw) continue;
        GraphNode m;
        m.Knoten = marriage;
        m.Art = NodeMarriage;
        m.RefN = c.en;
        if (!graph.find(marriage)) m.label = marriageLabel(c.en, c.pnm, c.pnf);
        graph.AddGraphNode(m);
        const int ownKind = man ? EdgeFather : EdgeMother;
        const int spouseKind = man ? EdgeMother : EdgeFather;
        if (spouse > 0 && db_.GoToPN(spouse)) {
            addPerson(spouse, 0, 1, level);
            graph.AddGraphEdge(PersonNodeName(spouse), marriage,
                               spouseKind + (x && CountXLineNumbers(spouse) > 0 ? 8 : 0));
        }
        graph.AddGraphEdge(PersonNodeName(pn), marriage, ownKind + (x && CountXLineNumbers(pn) > 0 ? 8 : 0));
    }
    return leftOut;
}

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
    const QString stem = text(db_.ATab, f::FName);
    stack_.clear();
    addPerson(pn, 0, 2, 1);
    stack_ << GraphEntry(pn, 1, 0);
    descendantWalk(generations, stem, variant);
    return true;
}

bool ChartBuilder::MakeHourglassChart(int pn, int ga, int gd, double k, int variant) {
    if (!MakeAncestorChart(pn, ga, k)) return false;
    db_.GoToPN(pn);
    const QString stem = text(db_.ATab, f::FName);
    stack_.clear();
    stack_ << GraphEntry(pn, 1, 0);
    descendantWalk(gd, stem, variant);
    return true;
}

}  // namespace charts
