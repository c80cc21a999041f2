#pragma once
// The options of a GEDCOM 5.5.1 export as the page "&GEDCOM-Format" of the exchange window
// holds them: one row per check box (name, caption, settings key; its default is the option
// catalogue's), the five presets of "Zu exportierender Datenumfang" and the rules that tie the
// boxes together. Headless: the page shows this state and hands every click to it, and a
// test drives it without any widget.

#include "exchange/gedcom/gedcomwriter.h"

#include <QString>
#include <QStringList>

#include <array>

namespace familydb { class OptionSource; }

namespace exchange {

// The check boxes of the export options, in the order of the page.
enum class ExportBox {
    AssoBox, AliaBox, alsALIA, mNamZus, OBJEbox, mMemoOBJE, mMedFilesGC, mOrtsDS, mOrtsErg, mSFld, mGODP,
    FeldVSig, VSigNote, VSigREFN, ChanBox, BDOC, XDOC, exSPFD, MemTxt, MemTxtOrte, MTextsecret, SOURBox,
    VollSour, NoteQs, SUBMbox, SinText,
    Count
};
inline constexpr int kExportBoxCount = int(ExportBox::Count);

struct ExportBoxDef {
    ExportBox box;
    const char* name;     // the control's name (objectName, option id "TFDExch.<name>")
    const char* caption;
    const char* key;      // key in the section "DataExchange"
};
const std::array<ExportBoxDef, kExportBoxCount>& ExportBoxDefs();
const ExportBoxDef& ExportBoxDefOf(ExportBox box);

// Items of "Zu exportierender Datenumfang", "Zeichensatz" and "Ziel-Programm".
const QStringList& ExportScopeItems();
const QStringList& ExportCharsetItems();
const QStringList& TargetProgramItems();

// Option ids of the controls outside the check boxes.
inline const QString kChrSetOption = QStringLiteral("TFDExch.ChrSet");
inline const QString kZielGrpOption = QStringLiteral("TFDExch.ZielGrp");
inline const QString kHeaderOption = QStringLiteral("TFDExch.mHDausf");
inline const QString kSpecialFieldTagOption = QStringLiteral("TFDExch.SPFDEdit");
QString ExportOptionId(ExportBox box);

class GedcomExportSettings;

// What the writer reads for a run without the window: the export page as it shows the
// options of `options` (every rule applied, "SUBMbox" cleared for "anderes Programm"), with
// the researcher's data of the contact page.
exchange::gedcom::GedcomExportOptions GedcomExportOptionsFrom(const familydb::OptionSource& options);
// The same after a click on item `scope` of "Zu exportierender Datenumfang" (4: "Umfassend +
// Medien"): what the page writes when a user chooses that scope, for a run without the window.
exchange::gedcom::GedcomExportOptions gedcomExportOptionsForScope(const familydb::OptionSource& options, int scope);

class GedcomExportSettings {
public:
    GedcomExportSettings();  // every control at the catalogue's default, rules applied

    bool checked(ExportBox b) const { return checked_[std::size_t(b)]; }
    bool enabled(ExportBox b) const { return enabled_[std::size_t(b)]; }
    int charset() const { return charset_; }       // ChrSet: 0 ASCII, 1 ANSI, 2 UTF-8
    int target() const { return target_; }         // ZielGrp: 0 own program, 1 other
    int scope() const { return scope_; }           // RadioGroup1, -1 none chosen
    // The item of "Zu exportierender Datenumfang" whose preset gives exactly the boxes and the
    // character set shown now; -1 when none does (the catalogue's defaults are no preset).
    int matchingScope() const;
    bool detailedHeader() const { return header_; }

    // A user's click on a box (or a program setting it): the value, then the box's rule.
    void setChecked(ExportBox b, bool on);
    void setCharset(int item) { charset_ = item; }
    void setDetailedHeader(bool on) { header_ = on; }
    // ZielGrp: the source option rule follows.
    void setTarget(int item);
    // RadioGroup1Click: the preset of the item (each includes the ones before it), then the
    // source option rule; -1 runs the source rule only.
    void applyScope(int item);

    // The rules, as the clicks run them.
    void QuellenOptClick();  // source option rule
    void MemTxtClick();      // text option rule
    void SOURBoxClick();
    void FeldVSigClick();
    void VSigNoteClick();
    void VSigREFNClick();
    void exSPFDClick();

    // The stored values: every box by its option id, the character set, the target, the
    // header and the special fields' keyword, then the rules, so that a settings file cannot
    // leave a contradiction.
    void readFrom(const familydb::OptionSource& options);
    // What the writer reads; the researcher's data come from the contact page's options.
    exchange::gedcom::GedcomExportOptions writerOptions(const familydb::OptionSource& options) const;
    // The page's choices into the writer's options (the researcher's data left as they are).
    void fill(exchange::gedcom::GedcomExportOptions& o) const;

    // The special-field page: the keyword and the fields chosen in its two grids (row r of a
    // grid is special field r), which the window hands over before a run.
    QString specialFieldTag;
    QStringList personSpecialFields;
    QStringList unionSpecialFields;

private:
    void set(ExportBox b, bool on);  // value only; the click rule runs when it changed
    void runRule(ExportBox b);
    std::array<bool, kExportBoxCount> checked_{};
    std::array<bool, kExportBoxCount> enabled_{};
    int charset_{};  // charset_, target_ and header_ are read in the constructor
    int target_{};
    int scope_ = -1;
    bool header_{};
};

}  // namespace exchange
