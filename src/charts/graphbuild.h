#pragma once
// The graph of one relationship chart: its person, marriage and other nodes and the directed
// edges between them, built by the chart builders and read once by the DOT writer. The graph
// lives in memory for one chart, so no work table is written anywhere (least of all into the
// program folder) and two charts never share one.
//
// Node names are the DOT identifiers of the chart file. The writer quotes every identifier
// and escapes every label, so a place name that begins with a digit or holds a quote stays a
// valid, distinct node.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace reports::phrases { class PhraseContext; }

namespace familydb { class FamilyDatabase; class OptionSource; class ChildReads; }

namespace charts {

// Field Art of a node.
enum NodeKind { NodeWoman = 1, NodeMan = 2, NodeMarriage = 3, NodePlace = 4, NodeMoveWoman = 5, NodeMoveMan = 6,
                NodeNote = 7, NodePointer = 8 };
// Field Art of an edge (see the DOT writer for the drawing of each).
enum EdgeKind { EdgeChild = 0, EdgeMother = 1, EdgeFather = 2, EdgeDescends = 3, EdgeXChild = 7,
                EdgeXMother = 9, EdgeXFather = 10, EdgeSuccessor = 12 };

struct GraphNode {
    QString Knoten;  // node name
    QString Text;    // free text of place, note and pointer nodes
    int Art = 0;     // NodeKind
    int RefN = 0;    // person number (1, 2, 5, 6), marriage number (3)
    int Gen = 0;     // generation or walk level
    double Kek = 0;  // Kekule number, 0 none
    int mark = 1;    // 1 normal, 2 emphasised
    QStringList label;  // the label's lines as plain text (made by the builder)
};

struct GraphEdge {
    QString Knoten;  // source
    QString Ziel;    // target
    QString Beschr;  // label, empty for none
    int Art = 0;     // EdgeKind
};

QString PersonNodeName(int pn);
QString MarriageNodeName(int en);
// Every character that is not a digit, an ASCII letter or a Latin-1 letter becomes "_".
QString PlaceNodeName(const QString& place);

class ChartGraph {
public:
    // AddGraphNode: a new name is inserted; an existing one only has its mark raised.
    void AddGraphNode(const GraphNode& node);
    // AddGraphEdge: the first edge of a source and target keeps its kind and label.
    void AddGraphEdge(const QString& source, const QString& target, int kind, const QString& label = QString());

    const QList<GraphNode>& nodes() const { return nodes_; }
    const QList<GraphEdge>& edges() const { return edges_; }
    GraphNode* find(const QString& name);
    const GraphNode* find(const QString& name) const;
    // The picture of a person node: a file name in the chart's folder.
    void setPicture(const QString& name, const QString& picture) { pictures_.insert(name, picture); }
    QString picture(const QString& name) const { return pictures_.value(name); }
    int countKind(int kind) const;

private:
    QList<GraphNode> nodes_;
    QList<GraphEdge> edges_;
    QHash<QString, qsizetype> nodeIndex_;
    QHash<QString, qsizetype> edgeIndex_;  // key: source + '\n' + target
    QHash<QString, QString> pictures_;
};

// The walk entries of the chart walks ("P %3d %8d %8d %20.17g"), pushed and read back. The
// number keeps all its digits: six significant digits would merge the numbers of a deep
// generation.
QString GraphEntry(int pn, int level, double kek);
bool ReadGraphEntry(const QString& entry, int& level, int& pn, double& kek);

// The fixed texts of a chart file apart from the graph.
struct DigraphFrame {
    QString title;
    QString headline;          // Kopfzeil, empty for none
    bool xLines = false;       // X-chromosomal lines were marked
    bool arial = false;
    int rankDirection = 0;     // 0 TB, 1 BT, 2 LR, 3 RL
    QString manColour = QStringLiteral("#E0F0FF");
    QString womanColour = QStringLiteral("#FFE0E0");
    QString marriageColour = QStringLiteral("#FFFFDF");
    QString backgroundColour = QStringLiteral("#FFFFFF");
    QString stamp;             // "Stand: ..." line
    // The family-structure chart: persons as plain coloured names, marriages as points.
    bool structure = false;
    // The layout options of the settings page: lengths in inches as written into the file,
    // empty for "Standard" (nothing written).
    bool landscape = false;    // "90° gedreht" (never with tiles)
    QString boxWidth;          // "Kastenbreite": width of every node
    QString ellipseWidth;      // "Ellipsenbreite": width of the marriage ellipses
    QString rankSep;           // "Rang-Abstand"
    bool tiles = false;        // "Kacheln": A4 pages with this margin
    QString tileMargin;
    QString sizeWidth, sizeHeight;  // "Größe einpassen", empty when not set
    QString ratio;             // "fill", "compress" or empty
};

// A DOT string literal of text: `\` and `"` escaped, line breaks written as the DOT line
// break "\n", the whole in double quotes.
QString DotQuoted(const QString& text);
// A label of lines joined by DOT line breaks, every line escaped.
QString DotLabel(const QStringList& lines);
// The chart file text (UTF-8 when written): nodes last inserted first, edges in order.
QString WriteDigraphText(const ChartGraph& graph, const DigraphFrame& frame);
// Writes text as UTF-8 into path; false with a reason when the file cannot be written.
bool WriteDigraphFile(const QString& path, const QString& text, QString* error);

// A row of the source table of the table charts.
struct SourceRow {
    int pn = 0;
    double kek = 0;
    QString memo;
};

// Builds graphs from a family database.
class ChartBuilder {
public:
    ChartBuilder(familydb::FamilyDatabase& db, const familydb::OptionSource& options);

    // 0 none; else the proband of the X-chromosomal lines and the proband's sex.
    int XLineProband = 0;
    bool XLineProbandMale = false;

    // MakeAncestorChart: the person and its ancestors over `generations` generations (the
    // person's own counts as the first), numbered from k (0: 1). False when pn names nobody.
    bool MakeAncestorChart(int pn, int generations, double k);

    // MakeDescendantChart with the stem variant (0 all, 1 name stems, 2 sons only, 3
    // daughters only) over `generations` generations. False when pn names nobody.
    bool MakeDescendantChart(int pn, int generations, int variant);
    // MakeHourglassChart: ancestors over ga and descendants over gd generations.
    bool MakeHourglassChart(int pn, int ga, int gd, double k, int variant);
    // MakeFamilySheetChart: the person with parents, marked marriages and children (with the
    // spouses' parents); extended: every marked marriage of each spouse as well.
    bool MakeFamilySheetChart(int pn, bool extended);
    // MakePersonDescentChart: the lines from pn down through the children that hold a main
    // Kekule number to the one with the smallest. False (with `failure` set when there is a
    // person) when no line leads below pn.
    bool MakePersonDescentChart(int pn);
    // MakeKinshipChart: pn's ancestors over ga generations numbered from k, each with its
    // descendants down to level gd counted from the oldest generation; stem variant as above.
    bool MakeKinshipChart(int pn, int ga, int gd, double k, int variant);
    // MakeFamilyStructureChart: the ancestor walk for the structure writer.
    bool MakeFamilyStructureChart(int pn, int generations, double k);
    // MakeKinshipLinesChart: the lines from the common ancestors of the kinship search down to
    // p1 and p2 (blood generations gb, in-law generations gi). False when a person is missing
    // or no line has a common ancestor; `kinshipText` receives the kinship words.
    bool MakeKinshipLinesChart(int p1, int p2, int gi, int gb, bool restricted);

    // The charts of a table's persons (tablecharts.cpp). `persons` are the table's rows in the
    // order the chart reads them.
    // MakeDescentLinesChart: from each person with more than one Kekule number, the lowest
    // person of its line with the same count, down through the children with a main Kekule
    // number to the smallest. False (with `failure`) when no line leads anywhere.
    bool MakeDescentLinesChart(const QList<int>& persons);
    // MakeSuccessionChart: each person with parents and families, joined to the next by a
    // "Nachfolger" edge; extended: through a note with the kinship words and the row's memo.
    bool MakeSuccessionChart(const QList<SourceRow>& rows, bool extended);
    // MakeTableLinksChart: the persons with those parents, spouses and children that are
    // persons of the table too.
    bool MakeTableLinksChart(const QList<int>& persons);
    // MakePlaceChangeChart: the moves between the life places of the persons of the variant
    // (0 the person, 1 its ancestors over `generations`, 2 father line with wives, 3 name
    // line, 4 its descent lines, 5 the descent lines of the table, 6 the table's persons).
    // False (with `failure`) when the variant finds no person.
    bool MakePlaceChangeChart(int pn, int generations, double k, int variant, const QList<SourceRow>& table);
    int generationSpan = 0;     // place-change chart: generations between its persons
    QString lastPlace;          // place-change chart: the start person's latest life place

    ChartGraph graph;
    QString personName;     // the start person's name for the title
    int highestLevel = 0;
    int highestDescendantLevel = 0;
    bool childLeftOut = false;  // a child was not admitted by the privacy filter
    bool withSiblings = false;  // "Proband+Geschwister": the start person's full siblings
    bool structureLabels = false;  // labels of the family-structure chart
    QString failure;            // why a builder made no chart (shown to the user)
    QString kinshipText;        // the words of the kinship-lines chart
    QString secondPersonName;   // the second person of the kinship-lines chart

    // The node of person pn (kind by sex, label of number, names and dates).
    void AddPersonNode(int pn, double k, int mark, int level) { addPerson(pn, k, mark, level); }
    void AddParentsToGraph(int pn, int level, bool push, double k);
    // The marked marriages of pn with their spouses and the children that pass the variant;
    // true when a child was left out for privacy.
    bool AddChildrenToGraph(int pn, int level, bool push, const QString& stem, int variant,
                            bool spouseParents = false);
    // AddSiblingsToGraph: pn's full siblings (children of exactly pn's parents) with number k.
    void AddSiblingsToGraph(int pn, int level, double k);
    // The marked marriages of child pn with their spouses ("Nachf.: KinderEhen").
    void AddChildMarriagesToGraph(int pn, int level);
    // AddConnectedPersonsToGraph: the connected persons (godparents, witnesses, ...) of every
    // person and marriage node, each with an edge labelled by its relation kind; with
    // `descent` ("Abstammung") also the edge from the marriage of their parents when that
    // marriage is drawn. Answers the number of links found.
    int AddConnectedPersonsToGraph(bool descent);

private:
    struct Couple {
        int en, pnm, pnf;
    };
    // The marriages marked "X" of pn (whom the database then stands on) and whether pn is a
    // man; false when pn is missing or has no such marriage.
    bool selectedCouples(int pn, QList<Couple>& couples, bool& man);
    void addPerson(int pn, double k, int mark, int level);
    // Walks the descendants of the persons on the stack, adding the children of each to the
    // graph, and answers the walked person with the smallest Kekule number below `smallest`
    // (any number when `smallest` is not above 0); 0 when there is none. Each person is
    // walked once, so that a parentage cycle cannot keep the walk going.
    int walkDescendantsToSmallestNumber(double smallest);
    // The ancestors of pn (number k) within `generations` generations, pn's own included,
    // under every Kekule number they hold; the database is left on the last one read.
    std::map<double, int> ancestorsByNumber(int pn, int generations, double k);
    // The label of person pn, read from the record Ahnen.db stands on (pn's): the number and
    // surname, the given names, the occupation and the dates, each line without double quotes;
    // a hidden person's label is the text printed for hidden persons.
    QStringList personLabel(int pn, int level, double k);
    // The number before the surname: generation and Kekule number (k, else pn's main number
    // in brackets), " /" and the count of pn's numbers when it has several; empty with "keine
    // Nummerierung". `structure` spaces it as the family-structure chart does.
    QString labelNumber(int pn, int level, double k, bool structure);
    // The occupation line: pn's preferred life phase with its place; empty without one.
    QString labelOccupation(int pn);
    QStringList marriageLabel(int en, int man, int woman);
    // The node of marriage en of man and woman (labelled when it is new); answers its name.
    QString addMarriageNode(int en, int man, int woman);
    int CountXLineNumbers(int pn);
    void descendantWalk(int generations, const QString& stem, int variant);
    void ancestorWalk(int generations);
    QString nameOf(int pn);
    void linkCouple(int a, int b);
    void AddTableParentsToGraph(int pn, const QSet<int>& table);
    bool AddTableFamiliesToGraph(int pn, const QSet<int>& table);
    QList<std::pair<int, double>> placeChangePersons(int pn, int generations, double k, int variant,
                                                     const QList<SourceRow>& table);

    // The children of a couple as the children grid lists them, read through statements
    // prepared once per builder: a chart writes no work table and moves no shared cursor.
    QList<int> childrenOf(int father, int mother);

    familydb::FamilyDatabase& db_;
    const familydb::OptionSource& options_;
    QStringList stack_;  // DescendantStack
    std::shared_ptr<familydb::ChildReads> reads_;
    // The dates of the labels are worded as the reports word them.
    std::shared_ptr<reports::phrases::PhraseContext> phrases_;
    reports::phrases::PhraseContext& phrases();
    // The date line of a person's label, empty when no date is known; Ahnen.db stands on pn.
    QString labelDates(int pn);
    // The "mit Ort" phrase of birth (or baptism) or of death (or burial) of pn; Ahnen.db
    // stands on pn.
    QString labelEventWithPlace(bool death);
    // The option reads of the label and builder options, once per builder.
    struct LabelOptions {
        bool read = false;
        bool places = false;     // "mit Ort"
        bool twoLines = false;   // "2-zeilig"
        bool noNumbers = false;  // "keine Nummerierung"
        bool childMarriages = false;  // "Nachf.: KinderEhen"
    } labelOptions_;
    const LabelOptions& labelOptions();
    // The options the labels' phrases read: the index-entry switches are off, so that no
    // word-processor code ends up in a label.
    std::shared_ptr<familydb::OptionSource> phraseOptions_;
};

}  // namespace charts
