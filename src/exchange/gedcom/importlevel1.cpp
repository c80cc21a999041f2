// The level-1 lines of the GEDCOM import: persons (names, sex, life phases, media, notes,
// family links, sources), families (partners and children) and the text records of the
// first pass (notes, media objects, repositories, sources, places).
#include "common/dates.h"
#include "exchange/gedcom/gedcomimport.h"

#include "exchange/gedcom/recordroutines.h"
#include "exchange/gedcom/sharedroutines.h"
#include "exchange/gedcom/worktables.h"
#include "familydb/familydatabase.h"
#include "common/coordinates.h"
#include "familydb/fields.h"
#include "places/placestring.h"
#include "platform/db/table.h"

#include <optional>

namespace exchange::gedcom {

namespace f = familydb::fields;
namespace wf = workfields;

// Persons and families are handled in both passes and return from the first switch, while the text
// records below it are taken in the first pass only. citationLevel_ falls back to 0 on each
// level-1 line, and the SOUR branches raise it to 1 again.
void GedcomImport::HandleLevel1Line() {
    const int keyword = ctx_.lineKeyword;
    citationLevel_ = 0;
    switch (ctx_.recordKind) {
    case kw::HEAD:
        if (keyword == kw::CHAR && ctx_.firstPass) ApplyHeaderCharset();
        return;
    case kw::SUBM:
        if (ctx_.firstPass) ReadSubmitterLine();
        return;
    case kw::INDI:
        // The log builds its tag path from these slots. Clearing the third one keeps a deeper tag
        // of the preceding lines out of messages about this line.
        ctx_.messagePath[1] = keyword;
        ctx_.messagePath[2] = 0;
        personLevel1();
        return;
    case kw::FAM: familyLevel1(); return;
    default: break;
    }
    if (!ctx_.firstPass) return;
    switch (ctx_.recordKind) {
    case kw::NOTE: noteRecordLevel1(); break;
    case kw::OBJE:
    case kw::_OBJE: mediaRecordLevel1(); break;
    case kw::REPO: repositoryLevel1(); break;
    case kw::SOUR: sourceRecordLevel1(); break;
    case kw::_LOC: placeRecordLevel1(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- persons

void GedcomImport::personLevel1() {
    // The first pass takes just two things from a person: the FAMS pointers, if the families are
    // to be built from them, and the sex. Everything else waits for the second pass, where the
    // person's ATab row is open and can be filled.
    const int keyword = ctx_.lineKeyword;
    const QString v = value();
    if (ctx_.firstPass) {
        if (keyword == kw::FAMS && options_.FamGrp == FamilyMode::FamsChil) {
            // In "1 FAMS @F1@" the tag ends at index 5, so the text from index 6 on holds the
            // blank and the pointer. The pointer is only collected here, and flushPendingFams
            // enters it later.
            const QString xref = ExtractXref(QStringView(ctx_.lineText).mid(6));
            if (!xref.isEmpty()) pendingFams_ << xref;
            return;
        }
        // In "1 SEX M" the letter stands at index 6, so a line shorter than seven characters has
        // no value and at(6) would read past its end.
        if (keyword != kw::SEX || ctx_.currentPerson <= 0 || ctx_.lineText.size() < 7) return;
        const QChar sex = ctx_.lineText.at(6).toLower();
        // Whatever letter stands here is kept in lower case for personFams, which treats anything
        // but m and f as a missing sex. Just those two reach firstPassSex_.
        ctx_.currentPersonSex = sex;
        // Written with the rest of the person in the second pass, which edits the row anyway.
        if (sex == u'f' || sex == u'm') firstPassSex_.insert(ctx_.currentPerson, {sex});
        return;
    }
    if (!personOpen_) return;
    db::Table* a = db_.ATab;
    ctx_.level1Context = keyword;
    // Memo text goes to the life phase ('g') for the tags that open one and to the person ('p')
    // for the rest.
    ctx_.memoTarget = LifePhaseKeywords().contains(keyword) ? u'g' : u'p';
    if (LifePhaseKeywords().contains(keyword)) {
        newLifePhase();
        return;
    }
    const QString xref = ExtractXref(QStringView(ctx_.lineText).mid(6));
    // Counted before the switch, so that a repeated event is noticed whatever its branch does.
    // Tags that are not counted give a null pointer.
    if (GedcomImportContext::EventTake* take = personEventTake(keyword)) ++take->count;
    // The memo is compared line by line, not searched as a whole, so the remark is added once even
    // if its words also occur inside a longer line.
    if (keyword == kw::CREM && !personMemo_.split(QStringLiteral("\r\n")).contains(CremationMemoLine))
        AppendMemo(u'p', 0, CremationMemoLine);
    switch (keyword) {
    case kw::NAME:
    case kw::ALIA:
        // A value with "@" points to another person and becomes a memo line instead of a name. If
        // the xref belongs to person 12 the line ends in " = PN12", otherwise in the remark that
        // the person is not in this database.
        if (ctx_.lineText.mid(6).contains(u'@')) {
            const int pn = personForXref(xref);
            AppendMemo(u'p', 0, QStringLiteral("Aliasperson: ") + xref +
                                    (pn > 0 ? QStringLiteral(" = PN") + QString::number(pn)
                                            : QStringLiteral(" (nicht in diesem Bestand)")));
        } else {
            // ALIA is a further name in every case, while NAME is one only from the second name
            // on, which splitName finds out by counting.
            splitName(keyword == kw::ALIA);
        }
        break;
    // The contact data have become memo text, so the context is switched from their own tag to
    // NOTE.
    case kw::PHON: AppendMemo(u'p', 0, QStringLiteral("Tel.: ") + v); ctx_.level1Context = kw::NOTE; break;
    case kw::EMAI: AppendMemo(u'p', 0, QStringLiteral("eMail: ") + v); ctx_.level1Context = kw::NOTE; break;
    case kw::FAX: AppendMemo(u'p', 0, QStringLiteral("Fax.: ") + v); ctx_.level1Context = kw::NOTE; break;
    case kw::WWW: AppendMemo(u'p', 0, v); ctx_.level1Context = kw::NOTE; break;
    case kw::AFN: AppendMemo(u'p', 0, QStringLiteral("Anc. File No.: ") + v); break;
    case kw::SUBM:
        // findKey puts the work table on the row that value() then reads. If the submitter is not
        // found, Forscher keeps what it held.
        if (notes_->findKey({xref})) a->setValue(f::Forscher, notes_->value(wf::TXT2).toString());
        break;
    case kw::NOTE:
        // An "@" alone does not make a pointer: if no xref can be taken out of the line, its text
        // is stored as an ordinary note.
        if (ctx_.lineText.mid(6).contains(u'@') && !xref.isEmpty()) AppendNoteRecord(u'p', xref, QString());
        else AppendMemo(u'p', 0, ctx_.lineText.mid(7));
        break;
    case kw::OBJE:
    case kw::_OBJE:
        // A media record known from the first pass becomes memo text, the file as "~~name " and
        // its description between "/°" and "°/". No MedTab row is made then, which mediaFolge_ = 0
        // records. An inline object, or a pointer that finds nothing, gets a row of its own
        // instead.
        if (!xref.isEmpty() && notes_->findKey({xref})) {
            const QString file = notes_->value(wf::TXT2).toString();
            const QString memo = ResolveTextReferences(notes_->value(wf::Memo).toString());
            if (!file.isEmpty()) AppendMemo(u'p', 0, QStringLiteral("~~") + file + u' ');
            if (!memo.trimmed().isEmpty()) AppendMemo(u'p', 1, QStringLiteral("/°") + memo + QStringLiteral("°/ "));
            mediaFolge_ = 0;
        } else {
            // The sequence number rises by 3 for each row and is kept in mediaFolge_. The row is
            // posted at once with nothing but its person and number, so whatever is to be added
            // later must find it by these two.
            ctx_.mediaSequence += 3;
            mediaFolge_ = ctx_.mediaSequence;
            db::Table* m = db_.MedTab;
            m->append();
            m->setValue(f::PN, ctx_.currentPerson);
            m->setValue(f::Folge, mediaFolge_);
            m->post();
        }
        break;
    case kw::FAMS: break;  // read in the first pass
    case kw::RELI: {
        const QString code = religionCode(v);
        // The code and the memo line are decided separately: one value can give both, when the
        // code fits but says less than the text. A value without a code leaves Rel as it was.
        if (!code.isEmpty()) a->setValue(f::Rel, code);
        // The field holds two letters: a value they do not say whole stays in the memo.
        if (!v.isEmpty() && !religionSaidByCode(v)) {
            AppendMemo(u'p', 0, ReligionMemoLead + v);
            keptInNote(QStringLiteral("RELI: Konfession länger als das Feld Rel (2 Zeichen), ganz in der Notiz"));
        }
        break;
    }
    case kw::IDNO:
    case kw::REFN: a->setValue(f::VSig, v); break;
    case kw::_STAT: a->setValue(f::Status, ctx_.lineText.mid(7)); break;
    case kw::_SIGN: {
        // The file's own signature takes the place of the record's key the import gave the
        // field ("Signatur übernehmen"); a value it holds already is not written twice.
        const QString signatur = a->value(f::Signatur).toString();
        if (options_.SignBox && signatur == ctx_.currentPersonXref) a->setValue(f::Signatur, v);
        else if (!signatur.split(u' ', Qt::SkipEmptyParts).contains(v)) a->setValue(f::Signatur, signatur + ctx_.lineText.mid(7));
        break;
    }
    case kw::_HERK: a->setValue(f::Herkunft, a->value(f::Herkunft).toString() + ctx_.lineText.mid(7)); break;
    case kw::SOUR:
        // The page text and key of the citation before are cleared first, or they would pass to
        // this one. If rtfCitation takes the line, nothing more is done. Otherwise a pointer is
        // looked up among the known sources and plain text is stored as a new one. An xref that is
        // not known gives an empty key, and cite is called with it all the same.
        citationLevel_ = 1;
        pageText_.clear();
        citationKey_.clear();
        if (rtfCitation(kw::INDI, xref, v)) break;
        if (!xref.isEmpty()) citationKey_ = keyBySource_.value(xref);
        else if (!v.isEmpty()) citationKey_ = storeSource(v);
        cite(kw::INDI, citationKey_);
        break;
    case kw::SEX:
    case kw::BIRT:
    case kw::CHR:
    case kw::BAPM:
    case kw::DEAT:
    case kw::CREM:
    case kw::BURI:
    case kw::FAMC: famcPointer_ = xref; break;
    case kw::ASSO:
    // 0 stands for no associated person, so one named by an earlier ASSO line does not stay in
    // force when this line has no pointer.
    case kw::_ASSO: associatedPerson_ = xref.isEmpty() ? 0 : personForXref(xref); break;
    case kw::CHAN: break;
    case kw::Unknown: break;  // the driver hands it to the tag assignment
    case kw::SPFD: SpecialFieldLine(true); break;
    default:
        // Tags known to be unsupported are only marked as ignored. An unknown one is logged, and
        // its context is set to 0 so that the lines below it are not taken for details of a known
        // tag.
        if (IgnoredIndiKeywords().contains(keyword)) {
            reader_->MarkIgnoredKeyword(1, keyword);
        } else {
            logLine(3, QStringLiteral("Schlüsselwort unbekannt für Niveau 1"));
            ctx_.level1Context = 0;
        }
        break;
    }
}

// Decides whether a name is the person's main name or a further one, and leaves the writing to
// applyName. The first name is the main one unless the caller says alias or the text carries
// "VARIATION ", a marker that is cut out before the name is split.
void GedcomImport::splitName(bool alias) {
    QString line = ctx_.lineText;
    ++ctx_.nameCount;
    if (ctx_.nameCount > 1 || line.contains(QLatin1String("VARIATION "))) {
        alias = true;
        line.remove(QLatin1String("VARIATION "));
    }
    if (!alias) {
        // Kept for a GIVN line that shows the given names held a "/" of their own.
        firstNameValue_ = line.mid(7);
        // Must be read before applyName runs, because that adds variants and suffix parts to
        // FName2.
        fname2BeforeName_ = db_.ATab->value(f::FName2).toString();
    }
    applyName(line.mid(7), alias, QString());
}

// Splits a GEDCOM name and writes it to the open ATab row. A main name fills FName and VName. A
// further name is added to FName2 and VName2 and also gets a memo line. FName2 can change in
// several steps, so it is built in a local copy and set once at the end.
void GedcomImport::applyName(const QString& value, bool alias, const QString& givenLead) {
    db::Table* a = db_.ATab;
    GedcomName n = SplitGedcomName(value, options_.nsfxToGivenName);
    // trimmed() removes the joining blank when there is no lead or no given name.
    n.given = (givenLead + u' ' + n.given).trimmed();
    const QString& line = value;
    QString family = n.family;
    QString fname2 = a->value(f::FName2).toString();
    // One letter is a real surname (Chinese "Li" written "L", or a file's initial); only a
    // surname without any letter is unknown.
    // A variant in brackets is one of the family name itself, not of a suffix behind it
    // ("/READE/ (COL.)" is a suffix the export writes back as NSFX).
    const qsizetype suffixAt = n.suffix.isEmpty() ? -1 : family.lastIndexOf(n.suffix);
    // With the family "READE (COL.)" and the suffix "(COL.)", suffixAt is 6 and only "READE " is
    // searched for a bracket. None is found, so the family stays whole. Without a suffix, or with
    // one at the very start, the whole family is searched.
    const QString bracketed = suffixAt > 0 ? family.left(suffixAt) : family;
    if (family.isEmpty() || (family.size() == 1 && !family.at(0).isLetter())) {
        // The placeholder is for main names only. A further name without a surname stays empty, so
        // that "NN." does not get into FName2.
        family = alias ? QString() : QStringLiteral("NN.");
    } else if (const qsizetype open = bracketed.indexOf(u'('); open >= 0) {
        // "Meier (Mayer)" has its brackets at 6 and 12: the variant is the five characters from 7,
        // "Mayer", and the family becomes "Meier". An FName2 of "Maier" grows to "Maier, Mayer".
        // If the closing bracket is missing, the rest of the text is the variant.
        const qsizetype close = family.indexOf(u')', open);
        const QString variant = family.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
        if (!variant.isEmpty()) fname2 = fname2.isEmpty() ? variant : fname2 + QStringLiteral(", ") + variant;
        family = (family.left(open) + (close < 0 ? QString() : family.mid(close + 1))).trimmed();
        // A surname that is only its variant ("/(-----)/") is as unknown as an empty one.
        if (family.isEmpty() && !alias) family = QStringLiteral("NN.");
    }
    if (!alias) {
        if (!n.suffix.isEmpty()) {
            // A suffix is noted in FName2 by the bare surname between the slashes and a degree
            // sign, placed before what the field holds. "John /Reade/ (COL.)" has its slashes at 5
            // and 11, so the part is "Reade"; with "Rede" already there the result is "Reade°,
            // Rede".
            const qsizetype slash = line.indexOf(u'/');
            const qsizetype end = line.indexOf(u'/', slash + 1);
            const QString part = line.mid(slash + 1, end - slash - 1).trimmed();
            fname2 = part + QChar(0x00B0) + (fname2.isEmpty() ? QString() : QStringLiteral(", ") + fname2);
        }
        setFitted(a, f::FName, family);
        setFitted(a, f::VName, MarkUnderlinedCallName(n.given));
    } else {
        if (!family.isEmpty()) fname2 = fname2.isEmpty() ? family : fname2 + QStringLiteral(", ") + family;
        const QString vname = a->value(f::VName).toString();
        // The given names are added only if they differ from the main ones. For Anna, the further
        // name "Anna /Schmidt/" adds Schmidt to FName2 and leaves VName2 alone.
        if (!n.given.isEmpty() && n.given != vname) {
            const QString v2 = a->value(f::VName2).toString();
            a->setValue(f::VName2, v2.isEmpty() ? n.given : v2 + QStringLiteral(", ") + n.given);
        }
        // The full further name is kept in the memo as well, since FName2 and VName2 hold surnames
        // and given names in separate lists that no longer show which belong together.
        ctx_.furtherNameGiven = (n.given + u' ' + family).trimmed();
        if (!ctx_.furtherNameGiven.isEmpty()) {
            AppendMemo(u'p', 0, FurtherNameLead + ctx_.furtherNameGiven);
            furtherNames_ << ctx_.furtherNameGiven;
        }
    }
    a->setValue(f::FName2, fname2);
}

void GedcomImport::newLifePhase() {
    const int keyword = ctx_.lineKeyword;
    db::Table* l = db_.LTab;
    // Has to run before the sequence number moves on, because the place still held back belongs to
    // the life phase before this one.
    FlushLifePhasePlace();
    ctx_.lifePhaseSequence += 3;
    const QString v = value();
    lifePhaseFolge_ = ctx_.lifePhaseSequence;
    l->append();
    l->setValue(f::PN, ctx_.currentPerson);
    l->setValue(f::Folge, ctx_.lifePhaseSequence);
    // Both dates start in the padded form of an empty date, so a phase without any date still has
    // its fields filled.
    l->setValue(f::VonDatum, PadMissingDay(QString()));
    l->setValue(f::BisDatum, PadMissingDay(QString()));
    l->setValue(f::Art, LifePhaseKindForTag(keywords_, keyword, v, tagColumns_, nullptr).left(4));
    if (!v.isEmpty()) {
        if (keyword == kw::RESI) {
            // The residence's value is its place, written with the place of the phase.
            ctx_.lifePhasePlace.place = v;
            ctx_.pendingLifePhasePerson = ctx_.currentPerson;
        } else if (v.size() > 255) {
            l->setValue(f::Lebensph, QStringLiteral("siehe Lebensphasen-Memo"));
            l->setValue(f::Memo, safeText(v));
        } else {
            l->setValue(f::Lebensph, v);
        }
    }
    // Only the first title or occupation is marked as the preferred one. The flag is cleared here,
    // so later ones stay unmarked.
    if (ctx_.firstOccupation && (keyword == kw::TITL || keyword == kw::OCCU)) {
        l->setValue(f::Vorzug, QStringLiteral("X"));
        ctx_.firstOccupation = false;
    }
    // Stored once, complete, when the phase ends.
    openLifePhase_ = {true, ctx_.currentPerson, lifePhaseFolge_};
}

// The families a person names in FAMS are entered once the person's record is read to its
// end, in the first pass: the sex may follow the FAMS lines, and a FAM record may come before
// its partners' records, which the second pass would then not have linked yet.
void GedcomImport::flushPendingFams() {
    // The list is emptied before the loop so that nothing is carried over to the next person. The
    // ordinal restarts at 0, which gives the first family the number 1.
    const QStringList fams = pendingFams_;
    pendingFams_.clear();
    ctx_.famsOrdinal = 0;
    for (const QString& xref : fams) personFams(xref);
}

// Enters the current person as a partner in the family's row, together with the position of that
// family in the person's own FAMS list. The row is created on first mention, whichever partner
// comes first, and the other partner later finds it under the same key.
void GedcomImport::personFams(const QString& xref) {
    ctx_.currentFamilyXref = xref;
    ++ctx_.famsOrdinal;
    const QChar sex = ctx_.currentPersonSex;
    FamilyRow& family = familyRows_[familyKey(xref)];
    bool husband = sex == u'm';
    if (sex != u'm' && sex != u'f') {
        // Without a sex the person takes the partner place still free (the husband's first),
        // rather than leaving the family without this partner.
        log_.LogImportMessage(ctx_.logLine, 1, QStringLiteral("Sexfehler: ") + QString(sex) + QStringLiteral(" @") +
                                                    ctx_.currentPersonXref + QStringLiteral("@"));
        husband = family.pnm == 0;
    }
    (husband ? family.pnm : family.pnf) = ctx_.currentPerson;
    (husband ? family.enrM : family.enrF) = ctx_.famsOrdinal;
}

// ---------------------------------------------------------------- families

void GedcomImport::familyLevel1() {
    // In the first pass the family's links are only gathered for use ahead of the second pass. In
    // the second pass they are written: partners to the union, children to their own ATab rows and
    // the remaining text to the union's memo.
    const int keyword = ctx_.lineKeyword;
    if (ctx_.firstPass) {
        // last() must not be called on an empty list, hence the first test. Each CHIL line adds a
        // new entry to the children, while HUSB and WIFE fill one place each.
        if (!familiesAhead_.isEmpty() && (keyword == kw::HUSB || keyword == kw::WIFE || keyword == kw::CHIL)) {
            FamilyAhead& ahead = familiesAhead_.last();
            const QString linked = ExtractXref(QStringView(ctx_.lineText).mid(6));
            (keyword == kw::HUSB ? ahead.husb : keyword == kw::WIFE ? ahead.wife : ahead.children.emplaceBack()) = linked;
        }
        // The separate pair in family_ is needed only where unions get rows of their own, and only
        // while a family is open.
        if (options_.FamGrp != FamilyMode::OwnUnionRows || !family_.open) return;
        const QString xref = ExtractXref(QStringView(ctx_.lineText).mid(6));
        if (keyword == kw::HUSB) family_.husb = xref;
        else if (keyword == kw::WIFE) family_.wife = xref;
        return;
    }
    ctx_.level1Context = keyword;
    ctx_.memoTarget = u'e';
    const QString xref = ExtractXref(QStringView(ctx_.lineText).mid(6));
    switch (keyword) {
    case kw::HUSB:
    case kw::WIFE:
        // In the other modes the partners do not come from these lines. With FamsChil, for
        // instance, they were already entered from the persons' FAMS lines.
        if (options_.FamGrp == FamilyMode::HusbWifeChil) familyPartner(keyword == kw::HUSB);
        break;
    case kw::CHIL: familyChild(); break;
    case kw::NOTE:
        if (ctx_.lineText.mid(6).contains(u'@') && !xref.isEmpty()) AppendNoteRecord(u'e', xref, QString());
        else AppendMemo(u'e', 0, ctx_.lineText.mid(7));
        break;
    case kw::OBJE:
    case kw::_OBJE:
        // Unlike with a person, no MedTab row is made for a family: the picture is kept as a
        // reference in the union's memo, and keptInNote reports that.
        if (!xref.isEmpty() && notes_->findKey({xref})) {
            const QString file = notes_->value(wf::TXT2).toString();
            const QString memo = notes_->value(wf::Memo).toString();
            if (!file.isEmpty()) {
                AppendMemo(u'e', 0, QStringLiteral("~~") + file + u' ');
                keptInNote(QStringLiteral("OBJE unter FAM: Bild der Familie als Verweis in der Notiz der Verbindung"));
            }
            if (!memo.trimmed().isEmpty()) AppendMemo(u'e', 1, QStringLiteral("/°") + memo + QStringLiteral("°/ "));
        }
        break;
    case kw::_STAT: {
        if (options_.mNo_STAT) break;
        QString s = value();
        // Just these two values are translated; any other goes into the memo as it stands in the
        // file.
        if (s == QLatin1String("MARRIED")) s = QStringLiteral("verheiratet");
        else if (s == QLatin1String("DIVORCED")) s = QStringLiteral("geschieden");
        if (!s.isEmpty()) AppendMemo(u'e', 0, QStringLiteral("Partnerschaftsverhältnis: ") + s);
        break;
    }
    case kw::SOUR:
        citationLevel_ = 1;
        pageText_.clear();
        citationKey_.clear();
        if (rtfCitation(kw::FAM, xref, value())) break;
        if (!xref.isEmpty()) citationKey_ = keyBySource_.value(xref);
        else if (!value().isEmpty()) citationKey_ = storeSource(value());
        cite(kw::FAM, citationKey_);
        break;
    case kw::MARR:
    case kw::ORDI:
        // MARR and ORDI share one count, so only the one that comes first can stand for the
        // family's own row. ownEventRow is asked before that, as an event with its own row must
        // not claim the family's row too.
        ++ctx_.marriageCount;
        if (ownEventRow(keyword)) StartFamilyEventRecord(keyword);
        else if (ctx_.marriageCount == 1) unionRowEvent_ = true;  // the family's row is its marriage
        break;
    case kw::ASSO:
    case kw::_ASSO: associatedPerson_ = xref.isEmpty() ? 0 : personForXref(xref); break;  // a witness
    case kw::SPFD: SpecialFieldLine(false); break;
    case kw::Unknown: break;
    default:
        // Asked first, so that an event with a row of its own gets it before the lists are
        // consulted. A known family event without one needs nothing at this level. Only what is in
        // neither list is logged as unknown.
        if (ownEventRow(keyword)) {
            StartFamilyEventRecord(keyword);
            break;
        }
        if (FamilyEventKeywords().contains(keyword)) break;
        if (IgnoredFamKeywords().contains(keyword)) reader_->MarkIgnoredKeyword(1, keyword);
        else logLine(3, QStringLiteral("Schlüsselwort unbekannt für Niveau 1 unter FAM"));
        break;
    }
}

// Enters one partner in the union row being edited and remembers him for the CHIL lines, where
// familyChild reads unionHusband_ and unionWife_.
void GedcomImport::familyPartner(bool husband) {
    if (!unionOpen_) return;
    const QString xref = ExtractXref(QStringView(ctx_.lineText).mid(6));
    // Checked before the count below is raised, so that a person who is not defined does not use
    // up an ordinal.
    if (personForXref(xref) <= 0) {
        logLine(8, QStringLiteral("Person nicht definiert"));
        return;
    }
    // The person's count of marriages named so far gives the ordinal of this one.
    const int ordinal = ++marriagesOfXref_[xref];
    const int pn = partnerForXref(xref, husband);
    db::Table* e = db_.ETab;
    e->setValue(husband ? f::PNM : f::PNF, pn);
    e->setValue(husband ? f::ENrM : f::ENrF, ordinal);
    (husband ? unionHusband_ : unionWife_) = pn;
    // find() is used instead of [], which would create a row for a family that has none. A row
    // that exists is kept in step with the union's partners.
    if (const auto family = familyRows_.find(familyKey(ctx_.currentFamilyXref)); family != familyRows_.end())
        (husband ? family->pnm : family->pnf) = pn;
}

// Makes the current union's partners the parents of a child. Parents found first stay in Vater and
// Mutter, and further ones are noted in the memo. A child who still has neither parent afterwards
// is put on the pending list.
void GedcomImport::familyChild() {
    const QString xref = ExtractXref(QStringView(ctx_.lineText).mid(6));
    const int pn = personForXref(xref);
    if (pn <= 0) {
        logLine(8, QStringLiteral("Person nicht definiert"));
        return;
    }
    db::Table* a = db_.ATab;
    writeLaterRow(pn);
    // A row that holds foreseen parents: the decisions go by the parents the family links
    // gave so far, and only a memo note is written here.
    ParentsAhead* const ahead = parentsAhead_.find(pn);
    const bool foreseen = ahead != nullptr;
    // A row with foreseen parents is not looked up yet, which saves a search for children who need
    // no memo note. For the others the row must be found now, because it is edited directly.
    if (!foreseen && !a->findKey({pn})) return;
    // Where unions have rows of their own, links are made regardless of familyActive; in the other
    // modes that flag must be set.
    const bool active = ctx_.familyActive || options_.FamGrp == FamilyMode::OwnUnionRows;
    if (active && unionOpen_) {
        bool changed = false;
        // The memo is read only when a second parent is noted in it: most children have
        // one family, and the edit then reads and writes nothing but the parent fields.
        std::optional<QString> memo;
        // For a foreseen row the lookup left out above is made here. It also places ATab on the
        // row that the edit further down writes to.
        const auto readMemo = [&] {
            if (foreseen) a->findKey({pn});
            return a->value(f::Memo).toString();
        };
        // Handles one parent. Child 12 with father 5 who is named in a second family with husband
        // 9 keeps Vater 5, gets "Weiterer Vater: PN=9" in the memo, and the case is logged. A
        // parent of 0 means that the union has no such partner.
        auto link = [&](int parent, const QString& field, const QString& further, const QString& message) {
            if (parent == 0) return;
            if (parent == pn) {
                // A person named as a child of his own family would become his own parent.
                logLine(8, QStringLiteral("Person als eigenes Kind genannt: PN=") + QString::number(pn));
                return;
            }
            // Points to the parent decided so far if the row holds foreseen parents, and is null
            // otherwise. In that case the table field itself is the current state.
            int* decided = foreseen ? (field == f::Vater ? &ahead->decided.vater : &ahead->decided.mutter) : nullptr;
            const int now = decided ? *decided : a->value(field).toInt();
            // A father made up for a family without partners gives way to a real parent
            // named by another family of the child, and is no further father beside one.
            const bool madeUp = fictitiousFathers_.contains(parent);
            // With 900 made up and 5 real: 5 replaces 900, but 900 coming after 5 changes nothing
            // and leaves no note. Of two made-up fathers the first stays.
            if (now == 0 || (fictitiousFathers_.contains(now) && !madeUp)) {
                // Only the decision is updated. changed stays false, because for a foreseen row it
                // stands for a memo that has to be written.
                if (decided) *decided = parent;
                else {
                    a->setValue(field, parent);
                    changed = true;
                }
            } else if (now != parent && !madeUp) {
                const QString note = further + QString::number(parent);
                // Loaded at most once per child. The second call of link works on the same text,
                // so the mother's note joins the father's instead of overwriting it.
                if (!memo) memo = readMemo();
                if (!memo->contains(note)) {
                    AppendToText(0, note, *memo);
                    if (!foreseen) a->setValue(f::Memo, *memo);
                    changed = true;
                }
                logLine(3, message + QString::number(pn) + QStringLiteral(" bereits besetzt"));
            }
        };
        // The edit has to be open before link sets any field. If nothing changed it is cancelled
        // below, and the row is not written.
        if (!foreseen) a->edit();
        link(unionHusband_, f::Vater, QStringLiteral("Weiterer Vater: PN="), QStringLiteral("Vater von PN="));
        link(unionWife_, f::Mutter, QStringLiteral("Weitere Mutter: PN="), QStringLiteral("Mutter von PN="));
        if (foreseen) {
            // For a foreseen row changed becomes true only after the memo was loaded, so *memo
            // holds a value here and ATab stands on the child's row.
            if (changed) {
                a->edit();
                a->setValue(f::Memo, *memo);
                a->post();
            }
        } else if (changed) {
            a->post();
        } else {
            a->cancel();
        }
    }
    // Looked at after linking, so a child who has just received a parent is not listed. The test
    // for the xref keeps a child named in several families from being listed twice.
    const ParentPair now = foreseen ? ahead->decided : ParentPair{a->value(f::Vater).toInt(), a->value(f::Mutter).toInt()};
    if (now.vater == 0 && now.mutter == 0 && !ctx_.pendingChildren.contains(xref))
        ctx_.pendingChildren << xref;
}

// ---------------------------------------------------------------- text records (pass 1)

void GedcomImport::noteRecordLevel1() {
    // A note record begins at level 0, so the CONT and CONC lines of its own text arrive here at
    // level 1. They differ only in the mode in which they are joined to the memo.
    const QString v = ctx_.lineText.mid(7);
    switch (ctx_.lineKeyword) {
    case kw::NOTE: AppendToText(0, safeText(v), record_.memo); break;
    case kw::CONT: AppendToText(BlankLineMode, safeText(v), record_.memo); break;
    case kw::CONC: AppendToText(ContinuationMode, safeText(v), record_.memo); break;
    case kw::REFN: AppendToText(0, QStringLiteral("REFN: ") + v, record_.memo); break;
    case kw::SOUR: AppendToText(1, v.trimmed(), record_.memo); break;
    default: ctx_.level1Context = ctx_.lineKeyword; break;
    }
}

void GedcomImport::mediaRecordLevel1() {
    // Descriptive text is gathered in the memo, while format and file name have fields of their
    // own. Only a name passed through mediaName is kept as the file, not the path as written.
    const QString v = ctx_.lineText.mid(7);
    switch (ctx_.lineKeyword) {
    case kw::TITL: AppendToText(1, safeText(v), record_.memo); break;
    case kw::NOTE: AppendToText(0, safeText(v), record_.memo); break;
    case kw::FORM: record_.txt1 = v.trimmed(); break;
    case kw::FILE: record_.txt2 = mediaName(v.trimmed()); break;
    default: break;
    }
}

void GedcomImport::repositoryLevel1() {
    // Cutting at 6 and trimming suits both tag lengths: the value of "1 WWW x" starts at 6, that
    // of "1 NAME x" at 7.
    const QString v = ctx_.lineText.mid(6).trimmed();
    QString text;
    int mode = 0;
    switch (ctx_.lineKeyword) {
    case kw::NAME:
    case kw::ADDR: text = v; break;
    case kw::PHON: text = QStringLiteral("Tel.: ") + v; break;
    case kw::EMAI: text = QStringLiteral("eMail: ") + v; break;
    case kw::WWW: text = QStringLiteral("Internet: ") + v; break;
    case kw::NOTE:
        // A note with "@" is taken for a pointer and adds no text.
        if (!v.contains(u'@')) text = v;
        break;
    case kw::REFN: text = QStringLiteral("ReferenzNr.: ") + v; break;
    case kw::CONT: text = v; mode = BlankLineMode; break;
    case kw::CONC: text = v; mode = ContinuationMode; break;
    default: break;
    }
    if (!text.isEmpty()) AppendToText(mode, safeText(text), record_.memo);
}

void GedcomImport::sourceRecordLevel1() {
    QString v = ctx_.lineText.mid(7);
    // Joins text to the title (0), the description (1) or the source text (2) and remembers which.
    // CONT and CONC carry no target of their own, so after AUTH they continue the description and
    // after TITL the title.
    const auto put = [&](int field, int mode, const QString& text) {
        record_.lastField = field;
        QString& target = field == 0 ? record_.title : field == 1 ? record_.descr : record_.text;
        AppendToText(mode, safeText(text), target);
    };
    switch (ctx_.lineKeyword) {
    case kw::TITL: put(0, 0, v); break;
    case kw::NOTE:
    case kw::TEXT: put(2, 0, v); break;
    case kw::CONT: put(record_.lastField, BlankLineMode, v); break;
    case kw::CONC: put(record_.lastField, ContinuationMode, v); break;
    case kw::REPO:
        put(1, 0, SourceRepositoryLead + v);
        ctx_.level1Context = kw::REPO;  // its call number follows one level deeper
        break;
    case kw::REFN: put(1, 0, QStringLiteral("ReferenzNr.: ") + v); break;
    case kw::ABBR: put(1, 0, SourceAbbreviationLead + v); break;
    case kw::AUTH: put(1, 0, SourceAuthorLead + v); break;
    case kw::PUBL: put(1, 0, SourcePublicationLead + v); break;
    case kw::CALN: put(1, 0, SourceCallNumberLead + v); break;
    case kw::OBJE:
    case kw::_OBJE: {
        const QString xref = ExtractXref(QStringView(ctx_.lineText).mid(6));
        // The lookup finds the object only if its record was read before this source. Otherwise
        // the tag becomes the context for the lines below it.
        if (!xref.isEmpty() && notes_->findKey({xref})) put(2, 0, QStringLiteral("~~") + notes_->value(wf::TXT2).toString());
        else ctx_.level1Context = ctx_.lineKeyword;
        break;
    }
    default: ctx_.level1Context = ctx_.lineKeyword; break;
    }
}

void GedcomImport::placeRecordLevel1() {
    // The value after the tag, whatever its length (_FPOST, _MAIDE ...).
    const QString v = reader_->value().trimmed();
    const auto setCoordinates = [&](bool ok, double longitude, double latitude) {
        if (!ok) {
            logLine(7, QStringLiteral("ungültiger Wert"));
            return;
        }
        // The first valid coordinates win, whether they come from MAP or _MAIDE. An empty
        // longitude or "0" counts as not set yet and may be replaced.
        if (!record_.laenge.isEmpty() && record_.laenge != QLatin1String("0")) return;
        record_.laenge = FormatDegrees(longitude);
        record_.breite = FormatDegrees(latitude);
    };
    switch (ctx_.lineKeyword) {
    case kw::NAME: {
        ++ctx_.nameCount;
        ctx_.level1Context = kw::NAME;  // its addition (NAMC) follows one level deeper
        if (ctx_.nameCount == 1) {
            QString name = v;
            // "(?)" has to go before the single "?", which would otherwise leave an empty pair of
            // brackets in the name.
            name.remove(QLatin1String("(?)"));
            name.remove(u'?');
            QString place = name.trimmed(), zusatz, tz, suffix;
            places::SplitPlaceName(place, zusatz, tz, suffix);
            record_.ort = place;
            record_.zusatz = zusatz;
            record_.tz = tz;
        } else {
            AppendToText(0, QStringLiteral("Weiterer Name: ") + v, record_.memo);
        }
        break;
    }
    case kw::NOTE:
    case kw::OBJE:
    case kw::_OBJE: AppendToText(0, safeText(v), record_.memo); break;
    case kw::_FPOST:
    case kw::POST: {
        QString rest, plz, nat;
        places::SplitCountryPostcode(v, rest, plz, nat);
        // If neither a postcode nor a country can be split off, the whole value is kept as the
        // postcode, so that it is not lost.
        if (plz.isEmpty() && nat.isEmpty() && !v.isEmpty()) plz = v;
        if (!plz.isEmpty()) {
            // The first postcode keeps the field and further ones go to the memo. The country
            // below follows the same rule.
            if (record_.plz.isEmpty()) record_.plz = plz;
            else AppendToText(0, QStringLiteral("Weitere PLZ = ") + plz, record_.memo);
        }
        if (!nat.isEmpty()) {
            if (record_.nat.isEmpty()) record_.nat = nat;
            else AppendToText(0, QStringLiteral("Weitere Nat = ") + nat, record_.memo);
        }
        break;
    }
    case kw::_FSTAE: record_.terr = v; break;
    case kw::_FCTRY: record_.nat = v; break;
    case kw::_GOV:
    case kw::_FOKOI: record_.fokoId = v; break;
    case kw::MAP:
        // Without a value the coordinates stand on the lines below, so only the context is set.
        // With one, the line itself holds the pair.
        if (v.isEmpty()) {
            ctx_.level1Context = kw::MAP;
        } else {
            double longitude = 0, latitude = 0;
            const bool ok = ParseCoordinatePair(v, longitude, latitude);
            setCoordinates(ok, longitude, latitude);
        }
        break;
    case kw::_MAIDE: {
        double longitude = 0, latitude = 0;
        const bool ok = MaidenheadToGeo(v, longitude, latitude);
        setCoordinates(ok, longitude, latitude);
        break;
    }
    case kw::_LOC:
    case kw::_DMGD:
    case kw::_AIDN:
    case kw::TYPE: reader_->MarkIgnoredKeyword(1, ctx_.lineKeyword); break;
    default: break;
    }
}

}  // namespace exchange::gedcom
