#include "reports/entries/entryparts.h"

#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "lookup/reportlookup.h"
#include "platform/db/table.h"
#include "reports/entries/attachments.h"
#include "reports/entries/connected.h"
#include "reports/entries/entrypartsoptions.h"
#include "reports/entries/lifephases.h"
#include "reports/entries/marriageblocks.h"
#include "reports/entries/marriageoptions.h"
#include "reports/entries/supplementoptions.h"
#include "reports/entries/supplements.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/sources/sourcelines.h"
#include "reports/sources/sourcenotes.h"
#include "reports/sources/sourceoptions.h"
#include "reports/sources/sourcetexts.h"

#include <QRegularExpression>
#include <exception>

namespace reports::entries {

namespace opt = reports::options;
namespace eopt = reports::options::entryparts;
namespace f = familydb::fields;
using phrases::PhraseContext;
using sources::SourceNotes;

namespace {

const QString kLine = QStringLiteral("\r\n\\line ");
const QString kPar = QStringLiteral("\\par ");
const QString kBlockEnd = QStringLiteral("\r\n\\par \\pard \\li1134\\widctlpar ");

// The picture-overview category of persons' memos (web-site runs).
constexpr int kPersonOverview = 1;
// The list kind that prints neither origin nor status.
constexpr int kNoOriginKind = 10;
// "im Textkörper": spelling variants as a line of the body text.
constexpr int kVariantsInBody = 1;

QString field(PhraseContext& c, const QString& name) {
    return familydb::rows::usable(c.database.ATab) ? familydb::rows::text(c.database.ATab, name) : QString();
}

// The person number of the row the person table stands on, 0 when it stands on none.
int rowPN(PhraseContext& c) {
    db::Table* a = c.database.ATab;
    return familydb::rows::usable(a) && !a->isEmpty() ? familydb::rows::number(a, f::PN) : 0;
}

// Puts the context and the person table back on pn after a builder that visits relatives;
// nothing is read again when both still stand there.
void back(PhraseContext& c, int pn) {
    if (c.person().PN == pn && rowPN(c) == pn) return;
    c.SetPerson(pn);
}

// The meaning of an abbreviation, or empty when the table does not hold it.
QString meaningOf(lookup::ReportLookup& lookup, const QString& key) {
    db::Table& t = lookup.table();
    if (key.isEmpty() || !t.isActive() || !t.locate(f::Abk, {key})) return QString();
    return t.value(f::Bedeutung).toString();
}

// Opens the abbreviation table; false when it is missing or cannot be opened (the texts then
// keep their abbreviations and the captions their defaults).
bool openAbbreviations(lookup::ReportLookup& lookup) {
    try {
        return lookup.OpenAbbreviationTable() && lookup.table().isActive();
    } catch (const std::exception&) {
        return false;
    }
}

// The spelling variants as the body text prints them, or empty.
QString variantsLine(PhraseContext& c) {
    if (!c.on(opt::mSchreibw) || c.number(opt::NamBox2) != kVariantsInBody) return QString();
    return SpellingVariantsText(c);
}

// The godparents of pn (grouped unless "fortlaufend"), when asked for and there are any; the
// context is back on pn.
QString godparents(PhraseContext& c, int pn, int listKind) {
    if (!c.on(opt::mPatT)) return QString();
    const QString text = sources::GodparentsList(c, pn, listKind, !c.on(opt::mfortlfd));
    back(c, pn);
    return text;
}

// The origin of the current person, "{\i Herkunft: }" value "\par ", filed in its register.
QString originLine(PhraseContext& c) {
    QString value = field(c, f::Herkunft).trimmed();
    if (!c.on(eopt::mHerk) || value.isEmpty()) return QString();
    if (value.contains(u'#')) value = phrases::PlaceText(c, value, QStringLiteral(" "));
    phrases::AddOriginToRegister(c, value);
    // A site with foldable texts folds the origin as it folds the life phases after it.
    return WrapCollapsible(c, QStringLiteral("{\\i Herkunft: }"), phrases::Esc(value) + kPar);
}

// The life phases of pn laid out for the list kind; `familyBook` ends them always as a block.
QString lifePhases(PhraseContext& c, int pn, int listKind, bool familyBook, SourceNotes* notes) {
    if (!c.on(opt::mLP)) return QString();
    QString l = LifePhasesText(c, pn, notes);
    back(c, pn);
    if (l.isEmpty() || (c.HtmlRun() && !familyBook)) return l;
    l.replace(QStringLiteral("\\tab "), QStringLiteral("\t"));
    l = RtfListParagraphs(l, listKind);
    StripTrailingPar(l);
    if (familyBook || listKind == 2 || listKind == 5)
        l += QStringLiteral("\\par \\pard ");
    else if (listKind != 9)
        l += kBlockEnd;
    return l;
}

// The person name of the headings ("Name: ").
QString headingName(PhraseContext& c, int pn) {
    back(c, pn);
    return phrases::PersonNameText(c);
}

}  // namespace

QString WrapCollapsible(const QString& heading, const QString& body, bool foldable) {
    if (!foldable || (body.size() <= 300 && !body.contains(QStringLiteral("INCLUDEPICTURE"))))
        return heading + body;
    QString head = heading;
    head.replace(QStringLiteral("\\par "), kLine);
    QString lead;
    if (head.contains(kLine)) {
        head.remove(kLine);
        lead = kLine;
    }
    return QStringLiteral("#klapp0#") + head + QStringLiteral("#klapp1#") + lead + body + QStringLiteral("#klapp2#");
}

QString WrapCollapsible(PhraseContext& c, const QString& heading, const QString& body) {
    // The option belongs to the site's window: asked only in a site run, where it is known.
    return WrapCollapsible(heading, body, c.HtmlRun() && c.on(QStringLiteral("mTxteinaus")));
}

namespace {

// The media of pn, under "Medien zu" when intermediate headings are asked for.
QString mediaBlock(PhraseContext& c, int pn, bool withHeading, SourceNotes* notes) {
    if (!notes) return QString();
    const QString m = PersonMediaText(c, *notes, pn);
    back(c, pn);
    if (m.isEmpty() || !withHeading || !c.on(opt::mZwiUeb)) return m;
    return WrapCollapsible(c, QStringLiteral("{\\i Medien zu ") + headingName(c, pn) + QStringLiteral("}") +
                                  (c.HtmlRun() ? kLine : kPar),
                           m);
}

// The memo of pn with its attachments, under the notes heading when asked for.
QString memoBlock(PhraseContext& c, int pn, SourceNotes* notes) {
    if (!c.on(opt::marriage::mPMemo)) return QString();
    const QString memo = field(c, f::Memo);
    QString n = MemoToRtf(TextAttachments(c, memo, kPersonOverview), c.on(opt::mSecret), c.on(opt::mBild),
                          MemoInput::EscapedRtf);
    back(c, pn);
    if (n.trimmed().isEmpty()) return QString();
    if (notes) n = notes->SourceKeysToNotes(n);
    if (!c.on(opt::mZwiUeb)) return n;
    const QString word = c.on(opt::mBild) && memo.contains(QStringLiteral("~~")) ? QStringLiteral("Notizen / Bilder zu ")
                                                                                   : QStringLiteral("Notizen zu ");
    return WrapCollapsible(c, QStringLiteral("{\\i ") + word + headingName(c, pn) + kLine + QStringLiteral("}"), n);
}

// The further marriage records of pn with witnesses and notes; the context is back on pn.
QString partnerships(PhraseContext& c, int pn, int marriageCount, const QString& sex, int listKind,
                     SourceNotes* notes) {
    const QString text = MarriageSupplementsText(c, notes, pn, marriageCount, listKind, sex);
    back(c, pn);
    return text;
}

}  // namespace

std::array<QString, 4> SignatureCaptions(PhraseContext& c) {
    std::array<QString, 4> captions{QStringLiteral("Signatur"), QStringLiteral("Vorh. Signatur"),
                                    QStringLiteral("Status"), QStringLiteral("Forscher")};
    const std::array<QString, 4> boxes{eopt::mPSigAbk, eopt::mVSigAbk, eopt::mStatAbk, eopt::mForschAbk};
    const std::array<QString, 4> keys{QStringLiteral("Signatur"), QStringLiteral("VSig"), QStringLiteral("Status"),
                                      QStringLiteral("Forscher")};
    bool any = false;
    for (const QString& box : boxes) any = any || c.on(box);
    if (!any) return captions;
    lookup::ReportLookup lookup(c.database);
    if (!openAbbreviations(lookup)) return captions;
    for (size_t i = 0; i < captions.size(); ++i) {
        if (!c.on(boxes[i])) continue;
        c.countLookup();
        const QString meaning = meaningOf(lookup, keys[i]).trimmed();
        if (!meaning.isEmpty()) captions[i] = meaning;
    }
    return captions;
}

QString ExpandAbbreviations(PhraseContext& c, const QString& text) {
    lookup::ReportLookup lookup(c.database);
    const bool open = openAbbreviations(lookup);
    QStringList parts;
    for (const QString& raw : text.split(QRegularExpression(QStringLiteral("[ ,]")), Qt::SkipEmptyParts)) {
        const QString word = raw.trimmed();
        if (word.isEmpty()) continue;
        QString meaning;
        if (open) {
            c.countLookup();
            meaning = meaningOf(lookup, word);
        }
        parts << phrases::Esc(meaning.isEmpty() ? word : meaning);
    }
    return parts.join(QStringLiteral(", "));
}

QString VariantsAndGodparentField(PhraseContext& c, SourceNotes* notes) {
    if (!c.person().valid) return QString();
    // The godparent field is read from the person table, which may have been moved since.
    back(c, c.person().PN);
    QString t = variantsLine(c);
    QString godparentField = field(c, f::TaufPat).trimmed();
    if (c.on(opt::marriage::mPatF) && !godparentField.isEmpty()) {
        if (!godparentField.endsWith(u'.')) godparentField += u'.';
        godparentField = phrases::Esc(godparentField);
        if (notes) godparentField = notes->SourceKeysToNotes(godparentField);
        t += QStringLiteral("{\\i Paten: }") + godparentField + kLine;
    }
    return t;
}

namespace {

// The parts below take pn as the current person, already passed by the privacy filter.

QString originPhases(PhraseContext& c, int pn, int marriageCount, const QString& sex, int listKind, SourceNotes* notes) {
    QString t;
    if (listKind != kNoOriginKind) t += originLine(c);

    const QString l = lifePhases(c, pn, listKind, false, notes);
    QString p;
    if (c.on(opt::mPart))
        p = c.HtmlRun() ? QStringLiteral("§§§") : partnerships(c, pn, marriageCount, sex, listKind, notes);
    const bool mediaEarly = c.on(opt::Folge1);
    const bool mediaBeforeMemo = c.on(opt::mBildvorMemo);
    t += mediaEarly ? p + l : l + p;

    if (!mediaEarly && mediaBeforeMemo) t += mediaBlock(c, pn, true, notes);
    t += memoBlock(c, pn, notes);
    if (!c.on(opt::mPart) && c.on(opt::mEMemo) && marriageCount > 0) {
        t += MarriageNotesBlock(c, pn, notes);
        back(c, pn);
    }
    if (!mediaEarly && !mediaBeforeMemo) t += mediaBlock(c, pn, true, notes);
    return t;
}

QString personSources(PhraseContext& c, int pn, int listKind, SourceNotes* notes) {
    QString t;
    if ((c.on(opt::mBiog) || c.on(opt::mXDOC)) && notes) {
        const QString text = field(c, f::Quellen) + CollectMarkedPassages(field(c, f::Memo), false);
        sources::SourceTexts texts(*notes, c.report ? &c.report->styles : nullptr);
        QString bio = texts.BiographyText(text, listKind, phrases::PersonNameText(c));
        back(c, pn);
        if (!bio.isEmpty()) t += notes->SourceKeysToNotes(bio);
    }

    struct Line {
        const QString& option;
        const QString& fieldName;
        const QString& fromTable;
        int registerNumber;        // 0: no register
        const QString* registerOption;
        size_t caption;
    };
    const Line lines[] = {
        {eopt::mPSig, f::Signatur, eopt::mPSigAbk, 1, &opt::mPSigInx, 0},
        {eopt::mVSig, f::VSig, eopt::mVSigAbk, 2, &opt::mVSigInx, 1},
        {eopt::mStatus, f::Status, eopt::mStatAbk, 3, &opt::mStatInx, 2},
        {eopt::mForsch, f::Forscher, eopt::mForschAbk, 0, nullptr, 3},
    };
    std::array<QString, 4> captions;
    bool captionsRead = false;
    for (const Line& line : lines) {
        if (c.on(line.option) && !(line.caption == 2 && listKind == kNoOriginKind)) {
            const QString value = field(c, line.fieldName).trimmed();
            if (line.registerNumber > 0 && c.on(*line.registerOption))
                phrases::AddWordsToRegister(c, line.registerNumber, value);
            if (!value.isEmpty()) {
                if (!captionsRead) {
                    captions = SignatureCaptions(c);
                    captionsRead = true;
                }
                const QString shown = c.on(line.fromTable) ? ExpandAbbreviations(c, value) : phrases::Esc(value);
                t += QStringLiteral("{\\i ") + phrases::Esc(captions[line.caption]) + QStringLiteral(": }") + shown +
                     kLine;
            }
        }
        // The person number stands right after the second signature.
        if (line.caption == 1 && c.on(eopt::mPN))
            t += QStringLiteral("{\\i PN = }") + QString::number(pn) + kLine;
    }
    return t;
}

QString familyBookOrigin(PhraseContext& c, int pn, int marriageCount, bool withPartnerships, const QString& sex,
                         int listKind, SourceNotes* notes) {
    QString t = originLine(c);
    const bool mediaEarly = c.on(opt::Folge1);
    if (mediaEarly) {
        const QString m = mediaBlock(c, pn, false, notes);
        if (!m.isEmpty()) t += m + kPar;
    }
    t += lifePhases(c, pn, listKind, true, notes);
    if (withPartnerships && c.on(opt::mPart)) t += partnerships(c, pn, marriageCount, sex, listKind, notes);
    t += memoBlock(c, pn, notes);
    if (!mediaEarly) t += mediaBlock(c, pn, true, notes);
    return t;
}

}  // namespace

QString OriginPhasesBlock(PhraseContext& c, int pn, int marriageCount, const QString& sex, int listKind,
                          SourceNotes* notes) {
    if (!c.SetPerson(pn)) return QString();
    return originPhases(c, pn, marriageCount, sex, listKind, notes);
}

QString GodparentsText(PhraseContext& c, int pn, int marriageCount, const QString& sex, int listKind,
                       SourceNotes* notes) {
    if (!c.SetPerson(pn)) return QString();
    QString t = variantsLine(c);
    t += godparents(c, pn, listKind);
    return t + originPhases(c, pn, marriageCount, sex, listKind, notes);
}

QString PersonSourcesBlock(PhraseContext& c, int pn, int listKind, SourceNotes* notes) {
    if (!c.SetPerson(pn)) return QString();
    return personSources(c, pn, listKind, notes);
}

QString GodchildrenText(PhraseContext& c, int pn, int listKind, SourceNotes* notes) {
    if (!c.SetPerson(pn)) return QString();
    QString t;
    if (c.on(opt::mPatK)) {
        t += sources::GodchildrenList(c, pn, listKind, !c.on(opt::mfortlfd));
        back(c, pn);
    }
    t += personSources(c, pn, listKind, notes);
    t += sources::SourcesLine(c, notes);
    if (notes) {
        t = sources::SourceListBlock(c, *notes, t);
        t += SourcesAndLastChange(c, *notes);
    }
    return t;
}

QString LinkedPersonsBlock(PhraseContext& c, int pn, int listKind, bool withoutMarriages, SourceNotes* notes) {
    if (!c.on(eopt::mVerbP) || !c.SetPerson(pn)) return QString();
    LinkedPersonsFlags flags;
    flags.registers = true;
    flags.withoutMarriages = withoutMarriages;
    flags.withoutWitnesses = c.on(opt::mTRZ);
    flags.withoutGodchildren = c.on(opt::mPatK);
    flags.withoutGodparents = c.on(opt::mPatT);
    flags.eachOnOwnLine = !c.on(opt::mfortlfd);
    QString t = LinkedPersonsText(c, LoadRelationKinds(), pn, listKind, flags, notes);
    back(c, pn);
    if (c.on(opt::mZwiUeb) && !t.isEmpty()) {
        QString name = phrases::PersonNameText(c);
        name.remove(QStringLiteral(": "));
        t = IndentParagraphStart(listKind) + QStringLiteral("{\\i Mit ") + name +
            QStringLiteral(" verbundene Personen:}") + t;
    }
    return t;
}

QString FamilyBookOriginBlock(PhraseContext& c, int pn, int marriageCount, bool withPartnerships, const QString& sex,
                              int listKind, SourceNotes* notes) {
    if (!c.SetPerson(pn)) return QString();
    return familyBookOrigin(c, pn, marriageCount, withPartnerships, sex, listKind, notes);
}

QString FamilyBookPersonParts(PhraseContext& c, int pn, int marriageCount, bool withPartnerships, int listKind,
                              const QString& sex, SourceNotes* notes) {
    if (!c.SetPerson(pn)) return QString();
    QString t = VariantsAndGodparentField(c, notes);
    t += godparents(c, pn, listKind);
    return t + familyBookOrigin(c, pn, marriageCount, withPartnerships, sex, listKind, notes);
}

}  // namespace reports::entries
