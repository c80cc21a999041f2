/*
 * Keeps the choices for a GEDCOM export as two flag arrays, checked and enabled, with the
 * character set, target and header beside them. A change to a box goes through set(), which stores
 * the value and runs that box's rule, and a rule may set further boxes the same way until nothing
 * changes. Stored options are loaded without rules and the rules are run afterwards, while a scope
 * preset is a series of such changes. At the end fill() turns the state into the writer's options,
 * joining dependent boxes with the box they hang on.
 */
#include "exchange/exportoptions.h"

#include "familydb/dboptions.h"
#include "settings/programcontext.h"

namespace exchange {

namespace {

using B = ExportBox;

// Rows stand in the order of the enum, because ExportBoxDefOf uses the enum value as the index.
// The last column is not always the name: FeldVSig, VSigNote and SUBMbox are spelled differently
// there.
constexpr std::array<ExportBoxDef, kExportBoxCount> kDefs{{
    {B::AssoBox, "AssoBox", "Verbundene Personen (ASSO)", "AssoBox"},
    {B::AliaBox, "AliaBox", "Weitere NamensSchreibweisen", "AliaBox"},
    {B::alsALIA, "alsALIA", "als ALIA (nicht standardgemäß)", "alsALIA"},
    {B::mNamZus, "mNamZus", "Zu- und Vorsätze (NSFX, SPFX)", "mNamZus"},
    {B::OBJEbox, "OBJEbox", "aus Medientabelle", "OBJEbox"},
    {B::mMemoOBJE, "mMemoOBJE", "in Notizen (Memo-Texte)", "mMemoOBJE"},
    {B::mMedFilesGC, "mMedFilesGC", "Mediendateien kopieren", "mMedFilesGC"},
    {B::mOrtsDS, "mOrtsDS", "OrtsDatensätze (_LOC)", "mOrtsDS"},
    {B::mOrtsErg, "mOrtsErg", "OrtsErgänzungen (unter PLAC)", "mOrtsErg"},
    {B::mSFld, "mSFld", "_HERK, _SIGN, _STAT", "mSFld"},
    {B::mGODP, "mGODP", "Paten (als _GODP) ", "mGODP"},
    {B::FeldVSig, "FeldVSig", "Feld VSig", "FeldvSig"},
    {B::VSigNote, "VSigNote", "als NOTE", "VSigNOTE"},
    {B::VSigREFN, "VSigREFN", "als REFN", "VSigREFN"},
    {B::ChanBox, "ChanBox", "Letzte Änderung (CHAN)", "ChanBox"},
    {B::BDOC, "BDOC", "Sonder-Texte B_*.rtf", "BDOC"},
    {B::XDOC, "XDOC", "Sonder-Texte X_*.rtf", "XDOC"},
    {B::exSPFD, "exSPFD", "Spezialfelder verwenden", "exSPFD"},
    {B::MemTxt, "MemTxt", "Memo-Texte", "MemTxt"},
    {B::MemTxtOrte, "MemTxtOrte", "Memo-Texte zu Orten", "MemTxtOrte"},
    {B::MTextsecret, "MTextsecret", "ohne Vertrauliches", "MTextsecret"},
    {B::SOURBox, "SOURBox", "Quellenhinweise", "SOURBox"},
    {B::VollSour, "VollSour", "mit Quellentexten", "VollSour"},
    {B::NoteQs, "NoteQs", "auch in Texten", "NoteQs"},
    {B::SUBMbox, "SUBMbox", "Feld Forscher (SUBM)", "SubmBox"},
    {B::SinText, "SinText", "als /S.../ im Text", "SinText"},
}};

}  // namespace

const std::array<ExportBoxDef, kExportBoxCount>& ExportBoxDefs() { return kDefs; }
const ExportBoxDef& ExportBoxDefOf(ExportBox box) { return kDefs[std::size_t(box)]; }

QString ExportOptionId(ExportBox box) {
    return QStringLiteral("TFDExch.") + QLatin1String(ExportBoxDefOf(box).name);
}

const QStringList& ExportScopeItems() {
    static const QStringList items{QStringLiteral("Grunddaten"), QStringLiteral("+ Notizen + Quellenhinweise"),
                                   QStringLiteral("+ QuellenTexte + OrtsDaten"), QStringLiteral("Umfassend"),
                                   QStringLiteral("Umfassend + Medien")};
    return items;
}

const QStringList& ExportCharsetItems() {
    static const QStringList items{QStringLiteral("ASCII (IBM, DOS)"), QStringLiteral("ANSI (Windows)"),
                                   QStringLiteral("UTF-8")};
    return items;
}

const QStringList& TargetProgramItems() {
    static const QStringList items{QStringLiteral("Vorlind"), QStringLiteral("anderes Programm")};
    return items;
}

GedcomExportSettings::GedcomExportSettings() {
    // Rules write the enabled flag of some boxes only; a box such as ChanBox has none and would
    // stay greyed without this fill.
    enabled_.fill(true);
    readFrom(settings::CatalogueDefaults());
}

void GedcomExportSettings::set(ExportBox b, bool on) {
    // This return ends the mutual calls of the VSig pair. Checking VSigNote clears VSigREFN, whose
    // rule asks for VSigNote to be on again; it already is, so the chain stops.
    if (checked_[std::size_t(b)] == on) return;
    checked_[std::size_t(b)] = on;
    runRule(b);
}

void GedcomExportSettings::setChecked(ExportBox b, bool on) {
    // A click on a box that is already in that state changes nothing, as on the page.
    set(b, on);
}

void GedcomExportSettings::runRule(ExportBox b) {
    switch (b) {
    case B::NoteQs: QuellenOptClick(); break;
    case B::AssoBox:
    case B::AliaBox:
    case B::OBJEbox:
    case B::mMemoOBJE:
    case B::MemTxt: MemTxtClick(); break;
    case B::SOURBox: SOURBoxClick(); break;
    case B::FeldVSig: FeldVSigClick(); break;
    case B::VSigNote: VSigNoteClick(); break;
    case B::VSigREFN: VSigREFNClick(); break;
    case B::exSPFD: exSPFDClick(); break;
    default: break;
    }
}

void GedcomExportSettings::setTarget(int item) {
    target_ = item;
    QuellenOptClick();
}

// SinText is derived here and overwritten each time, whereas SUBMbox is only cleared for another
// program and is not checked again when the target returns to 0. With target 1 and both NoteQs and
// SOURBox on, SinText becomes enabled and checked; with target 0 it is off and greyed.
void GedcomExportSettings::QuellenOptClick() {
    const bool own = target_ == 0;
    enabled_[std::size_t(B::SUBMbox)] = own;
    if (!own) set(B::SUBMbox, false);
    // "/S.../ im Text" only makes sense for citations in texts, and only another program
    // needs the marks; it is also off while there are no citations at all.
    const bool sinText = checked(B::NoteQs) && checked(B::SOURBox) && !own;
    enabled_[std::size_t(B::SinText)] = sinText;
    set(B::SinText, sinText);
}

// Changes only what can be clicked. The check marks of the dependent boxes survive, so switching
// MemTxt off and on brings the earlier choice back, and fill() has to join mMemoOBJE and alsALIA
// with their parent box.
void GedcomExportSettings::MemTxtClick() {
    enabled_[std::size_t(B::alsALIA)] = checked(B::AliaBox);
    for (B b : {B::MemTxtOrte, B::MTextsecret, B::mMemoOBJE}) enabled_[std::size_t(b)] = checked(B::MemTxt);
}

void GedcomExportSettings::SOURBoxClick() {
    const bool on = checked(B::SOURBox);
    enabled_[std::size_t(B::VollSour)] = on;
    enabled_[std::size_t(B::NoteQs)] = on;
    if (!on) {
        set(B::VollSour, false);
        set(B::NoteQs, false);
    }
    // Needed even though clearing NoteQs runs it too: when NoteQs was off already, or SOURBox was
    // just switched on, no other call would refresh SinText.
    QuellenOptClick();
}

void GedcomExportSettings::FeldVSigClick() {
    const bool on = checked(B::FeldVSig);
    enabled_[std::size_t(B::VSigNote)] = on;
    enabled_[std::size_t(B::VSigREFN)] = on;
    set(B::VSigNote, !checked(B::VSigREFN));
}

void GedcomExportSettings::VSigNoteClick() { set(B::VSigREFN, !checked(B::VSigNote)); }
void GedcomExportSettings::VSigREFNClick() { set(B::VSigNote, !checked(B::VSigREFN)); }

void GedcomExportSettings::exSPFDClick() {
    if (checked(B::exSPFD)) {
        set(B::mSFld, false);
        enabled_[std::size_t(B::mSFld)] = false;
    } else {
        enabled_[std::size_t(B::mSFld)] = true;
    }
}

void GedcomExportSettings::applyScope(int item) {
    scope_ = item;
    if (item >= 0) {
        // Each box that changes runs its rule as it is cleared. Clearing VSigNote switches
        // VSigREFN on, and clearing VSigREFN a step later switches VSigNote back on, so the pair
        // ends with VSigNote checked whatever stood there before.
        for (const ExportBoxDef& d : kDefs) set(d.box, false);
        // A preset never lets confidential passages out: "ohne Vertrauliches" stays on (a
        // user may still clear it by hand afterwards).
        set(B::MTextsecret, true);
    }
    if (item >= 1) {
        charset_ = 2;
        set(B::MemTxt, true);
        set(B::SOURBox, true);
    }
    if (item >= 2) {
        set(B::VollSour, true);
        set(B::mOrtsErg, true);
    }
    if (item >= 3) {
        for (B b : {B::AliaBox, B::AssoBox, B::mGODP, B::mOrtsDS, B::NoteQs, B::SinText, B::MemTxtOrte, B::mSFld})
            set(b, true);
        set(B::mOrtsErg, false);
    }
    if (item >= 4) {
        set(B::OBJEbox, true);
        set(B::mMemoOBJE, true);
    }
    // Settles SinText last. Item 3 checks it directly, but with target 0 the source rule takes it
    // off again.
    QuellenOptClick();
}

int GedcomExportSettings::matchingScope() const {
    for (int item = 0; item < int(ExportScopeItems().size()); ++item) {
        GedcomExportSettings preset = *this;
        preset.applyScope(item);
        // A box its rules disable says nothing of the scope (the pair of VSig keeps one on).
        bool same = preset.charset_ == charset_;
        // A box greyed in both states is skipped. With FeldVSig off, for instance, a stored
        // VSigREFN instead of VSigNote does not prevent a match.
        for (const ExportBoxDef& d : kDefs)
            if (preset.enabled(d.box) || enabled(d.box))
                same = same && preset.checked(d.box) == checked(d.box);
        if (same)
            return item;
    }
    return -1;
}

void GedcomExportSettings::readFrom(const familydb::OptionSource& options) {
    // Written straight into the array, since rules fired halfway through would judge boxes not
    // read yet.
    for (const ExportBoxDef& d : kDefs) checked_[std::size_t(d.box)] = options.checked(ExportOptionId(d.box));
    charset_ = qBound(0, options.number(kChrSetOption), 2);
    target_ = qBound(0, options.number(kZielGrpOption), 1);
    header_ = options.checked(kHeaderOption);
    specialFieldTag = settings::TextOrDefault(options, kSpecialFieldTagOption);
    // A settings file with both VSig boxes, or with neither, is brought back to one.
    if (checked(B::VSigNote) == checked(B::VSigREFN)) checked_[std::size_t(B::VSigREFN)] = !checked(B::VSigNote);
    // These run whether or not a value changed, because the enabled flags come from them.
    // Beforehand a pair with both boxes on has kept VSigNote, and one with both off has got
    // VSigREFN.
    MemTxtClick();
    SOURBoxClick();
    FeldVSigClick();
    exSPFDClick();
    QuellenOptClick();
}

exchange::gedcom::GedcomExportOptions GedcomExportSettings::writerOptions(const familydb::OptionSource& options) const {
    exchange::gedcom::GedcomExportOptions o;
    fill(o);
    exchange::gedcom::TakeResearcherContact(options, o);
    return o;
}

// A box that is greyed can still be checked, so alsALIA, mMemoOBJE, NoteQs and the VSig pair count
// only together with their parent. With MemTxt off and mMemoOBJE checked, mediaInNotes is false.
void GedcomExportSettings::fill(exchange::gedcom::GedcomExportOptions& o) const {
    o.charset = exchange::gedcom::ExportCharset(qBound(0, charset_, 2));
    o.detailedHeader = header_;
    o.targetProgram = target_;
    o.associations = checked(B::AssoBox);
    o.furtherNames = checked(B::AliaBox);
    o.furtherNamesAsAlia = checked(B::AliaBox) && checked(B::alsALIA);
    o.mediaTable = checked(B::OBJEbox);
    o.mediaInNotes = checked(B::MemTxt) && checked(B::mMemoOBJE);
    o.copyMedia = checked(B::mMedFilesGC);
    o.ownFields = checked(B::mSFld) && !checked(B::exSPFD);
    o.godparents = checked(B::mGODP);
    o.identifier = checked(B::FeldVSig);
    o.identifierAsNote = checked(B::FeldVSig) && checked(B::VSigNote);
    o.identifierAsRefn = checked(B::FeldVSig) && checked(B::VSigREFN);
    o.changeDate = checked(B::ChanBox);
    o.memoTexts = checked(B::MemTxt);
    o.withoutConfidential = checked(B::MTextsecret);
    o.sourceCitations = checked(B::SOURBox);
    o.citationsInTexts = checked(B::SOURBox) && checked(B::NoteQs);
    o.fullSourceTexts = checked(B::VollSour);
    o.specialTextsB = checked(B::BDOC);
    o.specialTextsX = checked(B::XDOC);
    o.submitterPerPerson = checked(B::SUBMbox);
    o.placeRecords = checked(B::mOrtsDS);
    o.placeDetails = checked(B::mOrtsErg);
    o.placeMemoTexts = checked(B::MemTxtOrte);
    o.specialFields = checked(B::exSPFD);
    o.specialFieldTag = specialFieldTag;
    o.personSpecialFields = personSpecialFields;
    o.unionSpecialFields = unionSpecialFields;
}

exchange::gedcom::GedcomExportOptions GedcomExportOptionsFrom(const familydb::OptionSource& options) {
    GedcomExportSettings page;
    page.readFrom(options);
    return page.writerOptions(options);
}

exchange::gedcom::GedcomExportOptions gedcomExportOptionsForScope(const familydb::OptionSource& options, int scope) {
    GedcomExportSettings page;
    page.readFrom(options);
    page.applyScope(scope);
    return page.writerOptions(options);
}

}  // namespace exchange

namespace exchange::gedcom {

// Default writer options are the page's defaults. The settings constructor must not create a
// GedcomExportOptions itself, or the two constructors would call each other without end.
GedcomExportOptions::GedcomExportOptions() { GedcomExportSettings().fill(*this); }

}  // namespace exchange::gedcom
