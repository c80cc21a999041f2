#pragma once
// The family structure list ("FamilienStrukturListe"): the ancestry of a person as a text
// chart of 128 columns in a fixed-pitch font. Every line is one line of descent traced from
// a person upward, one column per generation, so that male lines (or lines that keep one
// family name) read as horizontal chains; the branches that leave a line (the mothers, or
// the fathers of a name line that follows its mother) wait on a stack and start new lines
// below. An ancestor met a second time ends its line with "-> Zeile n", n being the line
// where it stands first. A register of all lines sorted by family name follows.
//
// Entry line columns: 1-6 line number, 7-9 generation, 11-35 family name, generation g at
// column 2g + 36 (g 0 to 46) with the joining "-" in column 2g + 35. Marks: "o" a person,
// "|" a connector to a waiting branch, ">" the line goes on beyond the last generation.
//
// Names are data: every line is escaped for RTF. A person the privacy filter hides shows
// the placeholder of the settings as its name.

#include "lists/ancestorlist.h"
#include "lists/itemprotocol.h"

#include <QString>
#include <QStringList>

namespace lists {

// Report kinds: 25 father lines by the stored family name, 26 father lines by the surname
// rule with a new line at every change of name, 27 name lines.
inline constexpr int ReportKindStructureFName = 25;
inline constexpr int ReportKindStructureFather = 26;
inline constexpr int ReportKindStructureName = 27;
inline constexpr int StructureLineWidth = 128;
inline constexpr int StructureMaxGeneration = 46;

class FamilyStructureList {
public:
    explicit FamilyStructureList(ListRun& run);
    ~FamilyStructureList();
    FamilyStructureList(const FamilyStructureList&) = delete;
    FamilyStructureList& operator=(const FamilyStructureList&) = delete;

    // Writes the chart of `startPN` for `generations` generations above it, starting from
    // Kekule number `startK` (below 1 counts as 1), into the open report and closes it.
    void WriteFamilyStructureList(int startPN, int kind, int generations, double startK);

    // The chart and register lines written by the last run, as plain text (for tests and
    // the preview of what was written).
    const QStringList& plainLines() const { return plain_; }
    int lines() const { return lineCounter_; }

private:
    struct Frame {
        int pn = 0;
        double kek = 0;
        int gen = 0;
    };
    struct RegisterRow {
        int line = 0;
        int pn = 0;
        int gen = 0;
        double kek = 0;
        QString name;
    };

    QString StructureFamilyName(int pn);
    void ClearStructureLines();
    void StartStructureLine();
    void WriteStructureHeader(bool continuing);
    void AdvanceStructureLine();
    void put(QString& buffer, int column, const QString& text);
    void putRight(QString& buffer, int lastColumn, int width, const QString& text);
    static int column(int gen) { return 2 * gen + 36; }
    void writeOut(const QString& line, const QString& tail = QStringLiteral("\\par "));
    bool push(const Frame& f);
    void stepFather();
    void stepName();
    // The common start of both steps: one generation up from person_ (its parents read
    // into `father` and `mother`, 0 where missing).
    void beginStep(int& father, int& mother);

    ListRun& run_;
    struct Impl;
    std::unique_ptr<Impl> d_;
    // walk state
    int kind_ = 26;
    QString conn_, entry_, pointer_;
    bool pending_[StructureMaxGeneration + 1] = {};
    QList<Frame> stack_;
    bool stackWarned_ = false;
    int person_ = 0;
    double kek_ = 1;
    int gen_ = 0, startGen_ = 0, limit_ = 0;
    int lineCounter_ = 0, pageLines_ = 0;
    QString stemName_;
    bool continue_ = true, overflow_ = false, nameChange_ = false;
    int firstLineWithoutBranches_ = 0;
    qsizetype stackTopBeforeStep_ = 0;
    int previousGen_ = 0;
    QHash<int, int> drawn_;  // person -> line where it stands first
    QList<RegisterRow> register_;
    QStringList plain_;
};

// The menu items "Familienstrukturlisten" > "VaterStämme", "NamensStämme": opens the report
// file of the kind and writes the chart of pn with "Generationen" - 1 generations above it.
ItemResult RunFamilyStructureListItem(ListRun& run, int pn, int kind, double k);

}  // namespace lists
