#pragma once
// The family book window's options ("Familienbuch erstellen"): every check box, counter,
// choice and path of the window by its component name, with the value a settings file
// without the key gives, the place list of the SQL sets (50 rows, row 0 the main place),
// the settings files ("VLNFBuch.ini" in the database folder, named "_FBuch.opt" and
// "_HBuch.opt" files) and the place-list files ("_OList.lst").
//
// The object is plain data: the window shows and edits it, the generator reads it, a test
// fills it. It answers as an option source, so the family-book builders read the same
// values by the same names while a book is written.

#include "familydb/dboptions.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lists::familybook {

// Component names of the window (and keys of its settings files).
namespace keys {
inline const QString mHBuch = QStringLiteral("mHBuch");            // "Häuserbuch"
inline const QString m2spaltig = QStringLiteral("m2spaltig");      // "2-spaltig" blocks
inline const QString mKeep = QStringLiteral("mKeep");              // "Blöcke nicht trennen"
inline const QString mGrp2spaltig = QStringLiteral("mGrp2spaltig");// group chapters in two columns
inline const QString mKoFN = QStringLiteral("mKoFN");              // "Kinder ohne FName"
inline const QString mPatAllKind = QStringLiteral("mPatAllKind");  // "alle Kinder mit Paten"
inline const QString mStichj = QStringLiteral("mStichj");          // "Ehen-Stichjahr"
inline const QString StichjT = QStringLiteral("StichjT");          // the cut-off year
inline const QString mFBPersReg = QStringLiteral("mFBPersReg");    // person register "einfügen"
inline const QString mENam = QStringLiteral("mENam");              // "Ehenamen"
inline const QString mSectBst = QStringLiteral("mSectBst");        // "mit Abschnittsbuchstaben"
inline const QString m2sp = QStringLiteral("m2sp");                // register "2-spaltig"
inline const QString m3sp = QStringLiteral("m3sp");                // register "3-spaltig"
inline const QString mEinz5 = QStringLiteral("mEinz5");            // single persons "darstellen"
inline const QString mEigBlock = QStringLiteral("mEigBlock");      // "eig. Block am Ende"
inline const QString mEinzKinder = QStringLiteral("mEinzKinder");  // "mit Kindern"
inline const QString mEKEheP = QStringLiteral("mEKEheP");          // "mit EhePartnern"
inline const QString mFN1Kind = QStringLiteral("mFN1Kind");        // "FName des 1. Kindes"
inline const QString EdtOrt = QStringLiteral("EdtOrt");            // place-list row 0
inline const QString genM1 = QStringLiteral("genM1");              // Menge1 "erzeugen"
inline const QString genM2 = QStringLiteral("genM2");              // Menge2 "erzeugen"
inline const QString genM3 = QStringLiteral("genM3");              // Menge3 (house chronicle) "erzeugen"
inline const QString mSeqRel = QStringLiteral("mSeqRel");          // "Folge-Verwandtschaft"
inline const QString mAbk = QStringLiteral("mAbk");                // abbreviations "verwenden"
inline const QString mOpt = QStringLiteral("mOpt");                // person options "verwenden"
inline const QString mGrupp = QStringLiteral("mGrupp");            // groups "einbinden"
inline const QString mStat = QStringLiteral("mStat");              // statistics "erstellen"
inline const QString mStatEzp = QStringLiteral("mStatEzp");        // "mit Einzelpers."
inline const QString mKindTab = QStringLiteral("mKindTab");        // "Kinder-Tabulator" "mit"
inline const QString SpCtr = QStringLiteral("SpCtr");              // abbreviation columns 1 to 4
inline const QString TabCtr = QStringLiteral("TabCtr");            // child tab [mm] 20 to 75
inline const QString FTGrp = QStringLiteral("FTGrp");              // "Familienblock-Trennung"
inline const QString TLCtr = QStringLiteral("TLCtr");              // rule length [mm] 20 to 260
inline const QString TLGrp = QStringLiteral("TLGrp");              // rule kind
inline const QString SortBox = QStringLiteral("SortBox");          // "Sortierung"
inline const QString mNSTab = QStringLiteral("mNSTab");            // "Nachschlagetab. verwend."
inline const QString Menge1 = QStringLiteral("Menge1");            // picked table of Menge1
inline const QString Menge2 = QStringLiteral("Menge2");            // picked table of Menge2
inline const QString A12 = QStringLiteral("A12");                  // abbreviation file
inline const QString OptFN = QStringLiteral("OptFN");              // person option file
inline const QString SQLVerz = QStringLiteral("SQLVerz");          // folder of the SQL set files
inline const QString EinstFil1 = QStringLiteral("EinstFil1");      // last family book settings file
inline const QString EinstFil2 = QStringLiteral("EinstFil2");      // last house book settings file
inline const QString EinstFil3 = QStringLiteral("EinstFil3");      // last place list file
inline const QString Ueberschr = QStringLiteral("Ueberschr");      // the heading "Überschrift:"
inline const QString mAlleOrte = QStringLiteral("mAlleOrte");      // "alle Orte"
}  // namespace keys

inline const QString SettingsFileName = QStringLiteral("VLNFBuch.ini");
inline const QString FamilyBookSettingsEnding = QStringLiteral("_FBuch.opt");
inline const QString HouseBookSettingsEnding = QStringLiteral("_HBuch.opt");
inline const QString PlaceListEnding = QStringLiteral("_OList.lst");
inline constexpr int PlaceRows = 50;

class FamilyBookSettings : public familydb::OptionSource {
public:
    // Every option at the value a settings file without it gives; paths below the
    // database folder `databaseDir` and the program folder `programDir` (both with "/").
    FamilyBookSettings(const QString& databaseDir, const QString& programDir);

    bool checked(const QString& id) const override;
    int number(const QString& id) const override;
    QString text(const QString& id) const override;
    void set(const QString& id, const QVariant& value);
    // The typed value (bool, int or text); invalid for an unknown name.
    QVariant value(const QString& id) const { return values_.value(id); }
    bool has(const QString& id) const { return values_.contains(id); }

    // The place list: PlaceRows cells, row 0 the main place.
    QStringList places;
    // The places the set queries take: a cell that still holds the prompt text (the default
    // of row 0) is no place; with no place at all, row 0 is "%", every place.
    QStringList PlaceValues() const;
    static const QString& PlacePrompt();
    // The heading as shipped ("Überschrift"): a prompt, no name for the book's file.
    static const QString& HeadingPrompt();
    // A set table picked in this program run (never taken from a file).
    bool menge1Valid = false;
    bool menge2Valid = false;

    // The settings files. Loading clears both valid flags; false with `error` set when the
    // file cannot be written (the message of the window).
    void Load(const QString& file);
    bool Save(const QString& file, QString* error = nullptr) const;
    void LoadPlaceList(const QString& file);
    bool SavePlaceList(const QString& file, QString* error = nullptr) const;

    // The cut-off year of "Ehen-Stichjahr"; false when the field is not a whole number.
    bool CutOffYear(int& year) const;
    // At most one of the register's column choices: the one just set wins.
    void SetRegisterColumns(int columns);

    // The keys of the settings table in the order written.
    static const QStringList& KeyOrder();

private:
    QHash<QString, QVariant> values_;
    QHash<QString, QVariant> defaults_;
};

// The start check: true when one of the sets can be formed ("Ungenügende Mengendefinition!"
// else): a picked Menge1 or Menge2 whose file exists, a generated set with a main place, or
// the groups.
bool SetDefinitionSufficient(const FamilyBookSettings& s);

}  // namespace lists::familybook
