#pragma once
// The family book and the house book ("Familienbuch", "Häuserbuch"), written headless from
// the family book window's options into the report file of kind 341 or 342: the sets are
// formed (SQL set files with the place list, or picked tables), every marriage marked "X"
// of a set person becomes a family block, persons without such a marriage and not shown as
// children become single-person blocks; the blocks are numbered in the order of their sort
// keys (marriages from the cut-off year on get no number and are referred to as [-/-];
// single persons may get their own range from the next full hundred), written with their
// chapter and section headings, followed by the house chronicle; the closing of the report
// writes the person register "Personen-Register (Hauptpersonen)".
//
// Whatever ends a run (a bad set file, unusable groups, an error, the end), the run puts
// back the options it switched, drops its block table and the set table "$SQLTemp$.db",
// clears the abbreviation state of the report and leaves no report file open.

#include "lists/ancestorlist.h"
#include "lists/familybook/fbgroups.h"
#include "lists/familybook/fbsets.h"
#include "lists/itemprotocol.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace lists::familybook {

class FamilyBookSettings;

inline constexpr int ReportKindFamilyBook = 341;
inline constexpr int ReportKindHouseBook = 342;
inline const QString BlockTableName = QStringLiteral("_MarrScr.db");
// The marriage of the cut-off year or later: no number, referred to as [-/-].
inline constexpr int HiddenBlock = -1111;

// One block of the book: a marriage (EN above 0) or a single person (PN above 0).
struct Block {
    int MN = 0;
    int EN = 0;
    int PN = 0;
    int PNM = 0;
    int PNF = 0;
    QString Sort;
};

// One line of the person register: the sort key and the reference texts.
struct RegisterLine {
    QString key;
    QStringList refs;
};

class FamilyBookGenerator {
public:
    FamilyBookGenerator(ListRun& run, const FamilyBookSettings& settings);
    ~FamilyBookGenerator();
    FamilyBookGenerator(const FamilyBookGenerator&) = delete;
    FamilyBookGenerator& operator=(const FamilyBookGenerator&) = delete;

    // Writes the whole book under `heading` into the open report and closes it (the shipped
    // heading, a prompt, counts as none). False when nothing was written (groups not
    // usable); errors propagate after everything is undone.
    bool GenerateFamilyBook(const QString& heading);

    // What the last run numbered and registered (for the window's labels and for tests).
    const QList<Block>& blocks() const { return blocks_; }
    int FamilyBlockCount() const { return familyBlockCount_; }
    const QList<RegisterLine>& registerLines() const { return register_; }
    // Persons counted by the statistics after the book (0 without "Statistik erstellen").
    int statisticsPersons() const { return statisticsPersons_; }
    // Status texts of the stages ("Nummerierung der Objekte" ...), with the row count.
    std::function<void(const QString& text, int maximum)> progress;
    // Where "einbinden" of groups takes its groups from (empty: groups are never usable).
    GroupSource groupSource;

private:
    struct Work {
        int Num = 0;
        int gen = 0;
        int lfd = 0;
        QString Sort;
    };
    void prepareSets();
    void admitPerson(int pn, const QString& sort, int pass);
    void addMenge2();
    void markChildren(int en, int pnm, int pnf, int mark);
    void addSingleRows();
    void houseBookCleanUp();
    void numberBlocks();
    void numberSinglePerson(Block& b, int base, int counter);
    void storeTables();
    void writeFrontMatter(const QString& title);
    void writeBlocks();
    void writeAbbreviationList();
    void writeHouseChronicle();
    void writeGroupSection();
    void prepareRegister();
    void writePersonRegister();
    void writeStatisticsPart(const QString& title);
    QString coupleSurname(int pnm, int pnf);
    QString separator() const;
    QString referenceOf(int pn, const Work& w);
    void step(const QString& text, int maximum);

    ListRun& run_;
    const FamilyBookSettings& s_;
    ListRunTables tables_;
    std::unique_ptr<db::Table> blockTable_;
    // VNamen.db, read-only, while "Nachschlagetab. verwend." sorts by preferred given names.
    std::unique_ptr<db::Table> givenNames_;
    std::unique_ptr<reports::sources::SourceNotes> notes_;
    std::unique_ptr<reports::phrases::PhraseContext> ctx_;
    bool houseBook_ = false;
    int sortChoice_ = 0;
    QList<SetRow> menge1_;
    QMap<int, QString> persons_;  // the person table of the run: PN -> set sort text
    QMap<int, Work> work_;
    QList<Block> blocks_;
    QSet<int> blockENs_;
    int familyBlockCount_ = 0;
    QList<RegisterLine> register_;
    int statisticsPersons_ = 0;
    QList<BookGroup> groups_;
};

// The "Start" of the window without the window: the question about hidden persons, the
// set check ("Ungenügende Mengendefinition!"), the report file of kind 341 or 342 under the
// heading, then the book. A failed run shows its error and leaves nothing open.
// `inspect` (may be empty) sees the generator after a written book; `groups` answers the
// groups of "einbinden".
ItemResult RunFamilyBookItem(ListRun& run, const FamilyBookSettings& settings,
                             const std::function<void(const FamilyBookGenerator&)>& inspect = {},
                             const GroupSource& groups = {});

}  // namespace lists::familybook
