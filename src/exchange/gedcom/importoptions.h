#pragma once
// The options of the GEDCOM import as the import tab ("&Grundeinstellungen / Start") of the
// exchange window holds them, with their captions (the message log writes them into its
// header), and the progress of the exchange runs.

#include <QString>
#include <QStringList>

namespace familydb { class OptionSource; }

namespace exchange::gedcom {

// Component names of the import options (kept in the settings section "DataExchange"; the
// option store names them "TFDExch." + the component name).
namespace optionnames {
inline const QString SignBox = QStringLiteral("SignBox");        // "Signatur übernehmen"
inline const QString OrtTabGroup = QStringLiteral("OrtTabGroup"); // places: take over, store directly, not at all
inline const QString nQuTab = QStringLiteral("nQuTab");          // "Quellen in QuellenTabelle"
inline const QString imSPFD = QStringLiteral("imSPFD");          // "Spezialfelder verwenden"
inline const QString gcCharSet = QStringLiteral("gcCharSet");    // character set, 0 "automatisch"
inline const QString FamGrp = QStringLiteral("FamGrp");          // decoding of families
inline const QString mCopyMed = QStringLiteral("mCopyMed");      // "Mediendateien übernehmen"
inline const QString mCopyDubl = QStringLiteral("mCopyDubl");    // "Dubletten nicht überschr."
inline const QString mNO_UID = QStringLiteral("mNO_UID");        // ignore "_UID"
inline const QString mNO_FREL = QStringLiteral("mNO_FREL");      // ignore "_FREL"
inline const QString mNO_MREL = QStringLiteral("mNO_MREL");      // ignore "_MREL"
inline const QString mNo_STAT = QStringLiteral("mNo_STAT");      // ignore "_STAT unter FAM"
inline const QString mHeadLst = QStringLiteral("mHeadLst");      // "Header anzeigen"
inline const QString RadioGroup2 = QStringLiteral("RadioGroup2"); // NSFX belongs to 0 family name, 1 given name
inline const QString nurListe = QStringLiteral("nurListe");      // "nur Liste": list the file only
}  // namespace optionnames

// The character-set choice of `gcCharSet`.
enum class CharsetChoice { Automatic = 0, Dos = 1, Ansi = 2, Utf8 = 3, Ansel = 4 };

// The family decoding of `FamGrp`.
enum class FamilyMode { FamsChil = 0, HusbWifeChil = 1, OwnUnionRows = 2 };

// The place mode of `OrtTabGroup`.
enum class PlaceMode { TakeOver = 0, StoreDirectly = 1, None = 2 };

// The options of one import. Their defaults are the option catalogue's ("TFDExch.SignBox" ...):
// a default-constructed value holds them, so a run without the window reads what the window
// shows before any settings file.
struct ImportOptions {
    ImportOptions();

    bool SignBox{};
    PlaceMode OrtTabGroup{};
    bool nQuTab{};
    bool imSPFD{};
    CharsetChoice gcCharSet{};
    FamilyMode FamGrp{};
    bool mCopyMed{};
    bool mCopyDubl{};
    bool mNO_UID{};
    bool mNO_FREL{};
    bool mNO_MREL{};
    bool mNo_STAT{};
    bool mHeadLst{};
    bool nsfxToGivenName{};  // RadioGroup2 item 1 "Vorname"
    bool nurListe{};
    QString specialFieldTag;  // SPFDEdit
    // The special-field lists of the exchange window ("Ahnen.db / INDI", "Ehen.db / FAM"):
    // entry n-1 names the field that special field n of an SPFD line fills (empty: none).
    QStringList personSpecialFields;
    QStringList unionSpecialFields;

    // The options as the option store holds them ("TFDExch." + component name); an option
    // the store does not know, or a choice outside the items, reads as the catalogue's default.
    static ImportOptions fromOptions(const familydb::OptionSource& options);

private:
    struct Unread {};
    explicit ImportOptions(Unread) {}
};

// Captions and items of the import tab, as the window shows them and the log header names them.
namespace captions {
inline const QString SignBox = QStringLiteral("Signatur übernehmen");
inline const QString SignBoxHint = QStringLiteral("Die Personenkennung  @...@ INDI wird in das Feld 'Signatur' übernommen");
inline const QString OrtTabGroup = QStringLiteral("Orte-Nachschlagetabelle");
inline const QString nQuTab = QStringLiteral("Quellen in QuellenTabelle");
inline const QString nQuTabHint = QStringLiteral("Quellen werden in Quellentabelle, sonst in RTF-Quellendatei geschrieben");
inline const QString imSPFD = QStringLiteral("Spezialfelder verwenden");
inline const QString gcCharSet = QStringLiteral("Zeichensatz ");  // with its trailing blank
inline const QString FamGrp = QStringLiteral("Decodierg. Familien / Filiationen");
inline const QString mCopyMed = QStringLiteral("Mediendateien übernehmen");
inline const QString mCopyDubl = QStringLiteral("Dubletten nicht überschr.");
inline const QString Ignore = QStringLiteral("Ignorieren");
inline const QString mNO_UID = QStringLiteral("_UID");
inline const QString mNO_FREL = QStringLiteral("_FREL");
inline const QString mNO_MREL = QStringLiteral("_MREL");
inline const QString mNo_STAT = QStringLiteral("_STAT unter FAM");
inline const QString mHeadLst = QStringLiteral("Header anzeigen");
inline const QString RadioGroup2 = QStringLiteral("NSFX = Zusatz zu");
inline const QString nurListe = QStringLiteral("nur Liste");
}  // namespace captions

const QStringList& CharsetItems();     // "automatisch", "ASCII (IBM, DOS)", "ANSI (Windows)", "UTF-8", "ANSEL"
const QStringList& PlaceModeItems();   // "Orte übernehmen", "Ortsbez. direkt abspeichern", "Orte nicht übernehmen"
const QStringList& FamilyModeItems();  // "FAMS, CHIL", "HUSB, WIFE, CHIL", "Eigene Ehen-DS für Ereignisse"
const QStringList& NsfxItems();        // "Familienname", "Vorname"
// The hint of FamGrp for a choice, which the log header names.
QString FamilyModeHint(FamilyMode mode);

// The progress of an exchange run: the text of the running step and a bar that counts to at
// most 2000, shown through the interaction seam (ui::Interaction::showProgress).
class ExchangeProgress {
public:
    // The step text goes to the first status panel; the bar starts at 0 with the given
    // maximum, but never more than 2000 (callers pass their item count or 2000).
    void InitPBar(int maximum, const QString& text);
    // One step further; a run may call it more often than the maximum.
    void IncPBar();
    int maximum() const { return maximum_; }
    int position() const { return position_; }
    const QString& text() const { return text_; }

private:
    int maximum_ = 0;
    int position_ = 0;
    QString text_;
};

// The one progress of the exchange runs.
ExchangeProgress& exchangeProgress();

}  // namespace exchange::gedcom
