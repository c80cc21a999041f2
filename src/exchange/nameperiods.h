#pragma once
// The surname-place-period rows of the place-name work table "OrtNamen.db": where a family
// name was met and in which years, as the names-to-places lists, the ancestor card list and
// the researcher-contact upload need them. A person adds one row per surname and place; the
// years of the events there make the row's period (Von, Bis), and a one-year row keeps the
// kind of the event that fixed it in Art ("G" birth side, "T" death side, "H" marriage,
// followed by the date's qualifier). Afterwards the rows can be thinned (short periods),
// completed (missing ends, place additions, place ids and coordinates) and written as the
// dBase card list "AKListe.dbf" in the DOS code page.
//
// Everything works on open tables without any window: the places table Orte.db (read),
// the place-name table made by CreateOrtNamenTable and, for the persons, the family
// database. The shown person and marriage stay as they were.

#include "settings/optionids.h"

#include <QString>

#include <memory>

namespace db { class Table; }
namespace familydb {
class FamilyDatabase;
class OptionSource;
}  // namespace familydb

namespace exchange {

// The options of the data exchange window the surname-place rows read.
namespace nameperiodoptions {
using settings::options::TFDExch::mFOKOLebph;  // "mit Lebensphasen": every life phase adds its place
using settings::options::TFDExch::mFOKOmark;  // "mit Ergebniscode": the look-up's code after the place id
}  // namespace nameperiodoptions

// The surname as the researcher export writes it: a trailing generation number ("Müller II",
// "Schmidt 3") dropped and a leading lower-case particle put behind the name with its own
// trailing blank ("von der Heyde" -> "Heyde von der ").
QString ReduceSurname(const QString& surname);

// The places of one run looked up once each (a fill over many persons meets few places). The
// places table must not change while a cache is used.
struct NamePlaceCache;
struct NamePlaceCacheDeleter {
    void operator()(NamePlaceCache* cache) const;
};
using NamePlaceCachePtr = std::unique_ptr<NamePlaceCache, NamePlaceCacheDeleter>;
NamePlaceCachePtr MakeNamePlaceCache();

// Stores (or widens) the row of surname and place for one year. yearText is a date or year
// text: its first four characters give the year with firstFour, else its last four. Mode 0
// needs a year; mode 1 keeps a row without one. kind is empty (a life phase) or the event's
// kind letter and qualifier. Answers whether the call was taken (a row may still have been
// refused as a duplicate).
bool StoreNamePlacePeriod(db::Table& orte, db::Table& ortNamen, const QString& surname, const QString& place,
                          const QString& yearText, const QString& religion, const QString& kind, bool firstFour,
                          int mode, NamePlaceCache* cache = nullptr);

// Sets one end ("von" or "bis"; an empty field name sets none) of the current row, which is
// in edit state, to year and marks a one-year row with kind; fills an empty Rel.
void SetPeriodEnd(db::Table& ortNamen, const QString& field, const QString& religion, int year, const QString& kind);

// The rows of person pn with the main rule ("FOKO-Regel"): the birth side (birth, baptism,
// the preferred life phase), the death side (death, burial, the preferred phase), the
// marriages when one side gave nothing, and with withLifePhases every life phase. Surnames
// starting with "verh ", "NN" or "N.N" add nothing; with reduce the surname is reduced.
void AddPersonNamePlace(familydb::FamilyDatabase& db, db::Table& orte, db::Table& ortNamen, int pn,
                        const QString& surname, bool reduce, bool withLifePhases, NamePlaceCache* cache = nullptr);

// The rows of person pn with the rule "alle am Ort": every place of the person's events,
// life phases and marriages, with its year where there is one.
void AddPersonEventPlaces(familydb::FamilyDatabase& db, db::Table& orte, db::Table& ortNamen, int pn,
                          const QString& surname, bool reduce, NamePlaceCache* cache = nullptr);

// A row holding one end only gets the other end equal to it. Answers the rows completed.
int FillMissingPeriodEnds(db::Table& ortNamen);

// The display form with addition ("Berg/Kr. Nord") of a bare place name with a postcode when
// the places table holds exactly that name and postcode with a separator; empty otherwise.
QString FindPlaceAdditionInPlaces(db::Table& orte, const QString& ort, const QString& plz);
// The same, else from the regional reload table (may be null), else the place itself.
QString FindPlaceAddition(db::Table& orte, db::Table* reload, const QString& ort, const QString& plz);

struct PlaceAdditionsResult {
    int completed = 0;  // rows whose place got its addition
    int merged = 0;     // rows that then named a place another row of the name already held
};
// Replaces every row's place by its display form with addition. A row that thereby becomes
// equal to another row of the same surname is merged into it (period widened, count added)
// and counted, never lost in a key error.
PlaceAdditionsResult AddPlaceAdditions(db::Table& orte, db::Table* reload, db::Table& ortNamen);

// Fills Foko-Id (with withResultCode followed by the look-up's result code, "(2)") and, when
// the places table has a non-zero longitude for the place, the coordinates of every row.
// Answers the rows given an id.
int AddFokoIds(db::Table& orte, db::Table& ortNamen, bool withResultCode);

inline const QString AKListeFileName = QStringLiteral("AKListe.dbf");

struct AKListeResult {
    bool written = false;
    int rows = 0;
    int replaced = 0;  // letters the DOS code page lacks, written as "?"
    QString path;
    QString reason;  // why nothing was written
};
// The ancestor card list "AKListe.dbf" in folder from the rows of the place-name table:
// NAME, JVON and JBIS (the centuries of Von and Bis), LAND (the territory; Bavarian ones as
// "BY"), STAAT, PLZ and ORT, in code page 437. Written whole or not at all.
AKListeResult WriteAKListe(db::Table& ortNamen, const QString& folder);
// The century of a year as the card list writes it: year / 100 + 1 above 100, else 0.
int CenturyOf(int year);
// LAND of the card list for a territory code.
QString CardListLand(const QString& terr);

// How the persons of a list fill the place-name table.
enum class NamePlaceRule { FokoRule = 0, AllAtPlace = 1 };

// Fills the place-name table from the persons of a list work table (its PN column): every
// person found that the privacy filter lets through adds its rows under its family name by
// rule, reduced; the family name is the one the settings' surname rule (`options`) gives.
// Answers the persons taken.
int FillNamePlaceTable(familydb::FamilyDatabase& db, const familydb::OptionSource& options, db::Table& orte,
                       db::Table& ortNamen, db::Table& work, NamePlaceRule rule, bool withLifePhases);

}  // namespace exchange
