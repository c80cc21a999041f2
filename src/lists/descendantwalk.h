#pragma once
// The depth-first walk over the descendants of a person that every descendant list shares.
// Persons and marriages still to visit wait as text lines on one last-in, first-out stack
// (the descendant stack); children are pushed last-born first, so the walk visits the
// descendants in pre-order with the children of a family in birth order.
//
// Person line: "P %3d %8d %s"   level, person number, descendant code
// Marriage line: "E %3d %8d %3d %3s"   level of the children, marriage number, number of
// selected marriages of the descendant, the descendant's sex
//
// The descendant code names the way down from the start person "1": one character per
// child (1-9, then a, b, ... for the 10th, 11th child; "(36)" from the 36th on, so that no
// child number ever becomes a character RTF reads as markup), a "." before the generations
// 4, 7, 10 ... and, with the numbering B3, the capital letter of the parent's marriage. The
// stack keeps the whole code, however long; a code that does not fit the 240 characters of
// a work table's sort field is stored cut and counted (codesCut()), so a list can say so.
//
// The walk is bounded: a person met again among its own ancestors on the current path (a
// parentage cycle in the data) is not followed a second time; the cycle is noted once per
// person (cycleLines()) for the list to print.

#include "familydb/familydatabase.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

namespace db { class Table; }
namespace familydb { class OptionSource; class ChildReads; }

namespace lists {

// Which children a stem walk follows.
enum StemKind { AllDescendants = 0, NameStem = 1, FatherStem = 2, MotherStem = 3 };
// Layouts of the numbered walks (code = layout * 10 + stem kind).
enum DescendantLayout { NumberedLayout = 0, SchematicLayout = 2 };

inline constexpr int GenerationCounterCount = 53;
inline constexpr int DescendantCodeFieldSize = 240;
// The numbering item of "NF-Nummerierung" that adds marriage letters.
inline constexpr int NumberingB3 = 5;

// The code of a child: parent code, "." when (generation - 1) is a positive multiple of 3,
// the marriage letter (A for 1, B for 2 ... AA after Z) when letterIndex > 0, the child
// number (1-9, a-z for 10-35, "(n)" above).
QString ChildDescendantCode(const QString& parentCode, int generation, int letterIndex, int childNumber);
// (The lists show a code through reports::phrases::FormatDescendantNumber.)

class DescendantWalk {
public:
    struct Line {
        bool marriage = false;
        int level = 0;
        int number = 0;     // PN, or EN of a marriage line
        QString code;       // person lines
        int count = 0;      // marriage lines: selected marriages of the descendant
        QString sex;        // marriage lines
    };

    // The walk reads persons, children and marriages through read-only cursors of its own,
    // opened at its first read: it never moves the database's tables nor writes a work table.
    DescendantWalk(familydb::FamilyDatabase& db, const familydb::OptionSource& options);
    ~DescendantWalk();
    DescendantWalk(const DescendantWalk&) = delete;
    DescendantWalk& operator=(const DescendantWalk&) = delete;

    // The surname a name-stem walk compares (the lists pass the rule of their settings);
    // without one the stored surname counts.
    std::function<QString(int pn)> surnameOf;
    // The table the schematic layout numbers children into in advance (none: not recorded).
    db::Table* recordTable = nullptr;

    // Empties the stack, the path and the notes; the counters stay (the lists clear them).
    void Start();
    void ClearGenerationCounters() { GenerationCounters.fill(0); }

    // ---- the stack
    void PushDescendant(int level, int pn);
    void PushMarriageEntry(int level, int en, int count, const QString& sex);
    bool empty() const { return stack_.isEmpty(); }
    // Takes the last line off the stack and decodes it; false when the stack is empty. A
    // person line sets PoppedPN and PoppedDescendantCode, a marriage line PoppedEN.
    bool Pop(Line& line);
    // Decoders of the two line formats (a line whose numbers are not numbers throws).
    static Line ParsePersonLine(const QString& text);
    static Line ParseMarriageLine(const QString& text);

    // ---- the path of the walk
    // Call for every popped person line before its children are pushed: false when the
    // person already stands on the path above it (it is its own descendant); the cycle is
    // then noted and its descendants must not be followed.
    bool EnterPerson(int level, int pn);

    // ---- pushing children and marriages
    // The children of pn that belong to the stem, last-born first, with their codes formed
    // from PoppedDescendantCode. `level` = stem * 100 + the children's generation. True when
    // the cut-off test passes and pn has a child, whether or not a child is in the stem.
    bool PushChildren(int pn, int level, const QString& surname, int code);
    bool HasStemChildren(int pn, const QString& surname, int kind);
    // Marriage lines for pn's selected marriages (first marriage popped first); with the
    // cut-off option, marriages after the cut-off year are left out.
    void PushValidMarriages(int pn, int level);
    // Person lines for the children of marriage en in the stem, with the unchanged code.
    void PushMarriageChildren(int en, int level, const QString& surname, int kind);
    // True when the cut-off option is off, pn has no selected marriage or one of them is
    // dated in or before the cut-off year.
    bool MarriageBeforeCutoff(int pn);

    // ---- recording in a work table (PN, Sort, gen, lfd)
    // A row for pn unless present; lfd = the generation's counter after adding 1.
    void AddToWorkTable(db::Table& table, int gen, int pn, const QString& code);
    // A row for pn, which the caller knows the table lacks (no search); lfd as above. False
    // when the row could not be written.
    bool AppendToWorkTable(db::Table& table, int gen, int pn, const QString& code);
    // A child numbered in advance; lfd = the counter after subtracting 1.
    void AddChildToWorkTable(db::Table& table, int gen, int pn, const QString& code);

    // ---- state
    QString DescendantCode = QStringLiteral("1");
    int PoppedPN = 0;
    QString PoppedDescendantCode;
    int PoppedEN = 0;
    std::array<int, GenerationCounterCount> GenerationCounters{};
    int& counter(int gen);

    const QStringList& cycleLines() const { return cycles_; }
    int codesCut() const { return codesCut_; }
    qsizetype maxStackDepth() const { return maxDepth_; }
    qint64 personsPopped() const { return popped_; }
    // The walk's reads; a list run that writes neither family table lets them keep their
    // rows (ChildReads::KeepRows).
    familydb::ChildReads& reads() { return *reads_; }
    // Reads through `reads` (which must outlive the walk's use) instead of its own: a list
    // whose entries ask the same persons and children asks each of them once.
    void UseReads(familydb::ChildReads& reads) { reads_ = &reads; }
    void UseOwnReads() { reads_ = ownReads_.get(); }

private:
    bool inStem(int pn, const QString& surname, int kind);
    QList<int> childrenOf(int father, int mother, bool all);
    bool addRow(db::Table& table, int gen, int lfd, int pn, const QString& code);
    void push(const QString& line);

    familydb::FamilyDatabase& db_;
    const familydb::OptionSource& options_;
    std::unique_ptr<familydb::ChildReads> ownReads_;
    familydb::ChildReads* reads_ = nullptr;
    QStringList stack_;
    QList<int> path_;
    QSet<int> onPath_;
    QSet<int> cycleNoted_;
    QStringList cycles_;
    int codesCut_ = 0;
    qsizetype maxDepth_ = 0;
    qint64 popped_ = 0;
    int baseLevel_ = -1;
};

}  // namespace lists
