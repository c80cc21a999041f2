#pragma once
// The state of one GEDCOM export run, shared by the frame and header writer
// (gedcomwriter.cpp) and the person and family records (exportrecords.cpp).

#include "exchange/gedcom/gedcomwriter.h"
#include "familydb/personcircle.h"
#include "platform/db/table.h"

#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace reports::sources {
class GedcomSources;
}

namespace exchange::gedcom {

// Rows of the family tables the records need, read once per export in one walk over each
// table (a look-up per person would cost a statement per person and table).
struct PhaseRow {
    int folge = 0;
    QString art, vorzug, von, v, bis, b, text, ort, o, zusatz, memo;
};
struct MediaRow {
    QString datei, art, datum, d, text;
};
struct LinkRow {
    int pnv = 0;
    QString art;
};
struct UnionRow {
    int en = 0, pnm = 0, pnf = 0;
    QString a, datum, d, datum2, ort, o, text, memo;
};

class ExportWriter {
public:
    ExportWriter(familydb::FamilyDatabase& db, const familydb::OptionSource& options, familydb::PersonCircle& circle,
                 const QString& fileName, const GedcomExportOptions& o);
    ~ExportWriter();

    GedcomExportResult run();

    // ---- lines
    void put(const QString& line);
    void flushIfFull();
    void putText(const QString& text, const QString& prefix);  // WriteContinuedText
    void writeNote(int level, const QString& text);             // WriteGedcomNote
    void registerNote(const QString& text, const QString& prefix);
    void registerMedia(const QString& reference, const QString& prefix);
    QString copyMediaFile(const QString& file);                 // the relative folder, or ""

    // ---- records (exportrecords.cpp)
    void prepareFamilies();
    void writePersons();
    void writeFamilies();
    bool writeEventDatePlace(const QStringList& eventLines, const QString& date, const QString& q,
                             const QString& pq, const QString& place, const QString& date2);
    void writePlaceLines(const QString& place, const QString& pq, int level);

private:
    void writeHeader();
    void writeSubmitter();
    void writeTextRecords();
    void writeIndi(int pn);
    void writeNames();
    void preloadRows();
    const db::Field& field(db::Table* t, const QString& name);
    QString col(db::Table* t, const QString& name);
    int num(db::Table* t, const QString& name);
    void writeLifePhases(int pn);
    void writeLifePhase(const PhaseRow& row);
    void writeMediaObjects(int pn);
    void writeFamily(const familydb::CircleFamily& f);
    void writeUnionEvent(const UnionRow& row);
    void sourceList(int level, const QString& text, const QString& signs);

public:
    familydb::FamilyDatabase& db;
    const familydb::OptionSource& options;
    familydb::PersonCircle& circle;
    QString fileName;
    GedcomExportOptions o;
    GedcomExportCounts counts;

private:
    QSaveFile file_;
    bool writeFailed_ = false;
    QByteArray buffer_;
    std::unique_ptr<reports::sources::GedcomSources> sources_;
    // Note ("N") and media ("O") records in the order they were registered.
    std::vector<std::pair<QString, QString>> notes_;
    std::vector<std::pair<QString, QString>> media_;
    // Family number by couple (father, mother) and children by couple, for FAMC and CHIL.
    std::map<std::pair<int, int>, int> familyByCouple_;
    std::map<std::pair<int, int>, std::vector<std::pair<QString, int>>> childrenByCouple_;
    std::map<int, std::vector<std::pair<int, int>>> familiesOfMan_, familiesOfWoman_;  // (ordinal, FN)
    QHash<QString, QString> lifePhaseTags_;       // kind -> GEDCOM tag
    QHash<QString, QString> lifePhaseMeanings_;  // kind -> meaning
    QSet<QString> periodKinds_;
    QSet<QString> copiedMedia_;
    struct FieldSlot {
        const db::Table* table;
        const QString* name;
        db::Field field;
    };
    std::vector<FieldSlot> fieldSlots_;
    std::map<int, std::vector<PhaseRow>> phases_;
    std::map<int, std::vector<MediaRow>> mediaRows_;
    std::map<int, std::vector<LinkRow>> linksByPerson_, linksByUnion_;
    std::map<std::pair<int, int>, std::vector<UnionRow>> unionsByCouple_;
};

}  // namespace exchange::gedcom
