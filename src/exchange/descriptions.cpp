/*
 * Decides which places have a description worth printing and writes them as a report section.
 * HasDescription reduces a copy of the memo to what would be shown; the two collectors use it to
 * fill the place-name work table, either from the persons of a list or from the whole places
 * table. WritePlaceDescriptions then walks that table, finds each place again, turns its memo into
 * RTF and, if wanted, adds the persons connected with it. This work moves the shared cursors of
 * the family database, so displays are frozen and the shown person is restored at the end.
 */
#include "exchange/descriptions.h"
#include "exchange/reportwebmap.h"
#include "exchange/describerows.h"

#include "common/memomarkup.h"
#include "common/namekeys.h"
#include "common/rtftext.h"
#include "common/textroutines.h"
#include "exchange/placenames.h"
#include "exchange/placeusage.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/media.h"
#include "familydb/personpage.h"
#include "lists/mapsappendix.h"
#include "places/maplinks.h"
#include "places/orteconstants.h"
#include "places/placestring.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "reports/entries/attachments.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportkinds.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/sources/sourcenotes.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace exchange {

namespace f = familydb::fields;
namespace o = fields::orte;
namespace opt = reports::options;
using familydb::rows::number;
using familydb::rows::text;
using familydb::rows::usable;
using namespace describe;

namespace {

// Passed when the section's own file is opened, and compared with the open report's kind
// afterwards to learn whether that worked.
constexpr int kOwnFileKind = 401;

// Accepts the ASCII letters and the accented letters of Latin-1; 215 and 247 are left out because
// they are the multiplication and division signs. Digits, blanks and punctuation alone do not make
// a description.
bool isLetter(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 192 && u <= 255 && u != 215 && u != 247);
}

// Removes the confidential blocks "/*" ... "*/" with the line breaks and blanks after them;
// an unclosed block runs to the end; a "*/" before any "/*" goes alone.
QString withoutConfidential(QString s) {
    for (;;) {
        const qsizetype open = s.indexOf(QStringLiteral("/*"));
        const qsizetype close = s.indexOf(QStringLiteral("*/"));
        if (close >= 0 && (open < 0 || close < open)) {
            s.remove(close, 2);
            continue;
        }
        if (open < 0)
            return s;
        const qsizetype end = s.indexOf(QStringLiteral("*/"), open + 2);
        if (end < 0) {
            s.truncate(open);
            return s;
        }
        qsizetype after = end + 2;
        while (after < s.size() && (s[after] == u'\r' || s[after] == u'\n' || s[after] == u' '))
            ++after;
        s.remove(open, after - open);
    }
}

// Removes the hidden RTF groups "{\v ...}" up to their closing brace.
QString withoutHiddenGroups(QString s) {
    // The search resumes at the same index, because the removal has moved the following text
    // there.
    for (qsizetype at = s.indexOf(QStringLiteral("{\\v ")); at >= 0; at = s.indexOf(QStringLiteral("{\\v "), at)) {
        int depth = 0;
        qsizetype i = at;
        for (; i < s.size(); ++i) {
            // A backslash takes the next character with it, so the escaped braces "\{" and "\}" do
            // not change the depth.
            if (s[i] == u'\\' && i + 1 < s.size()) {
                ++i;
                continue;
            }
            if (s[i] == u'{')
                ++depth;
            else if (s[i] == u'}' && --depth == 0)
                break;
        }
        // The group ends at the brace that brings the depth back to 0: "{\v a{b}c}d" leaves "d".
        // In an unclosed group i has reached the end of the text, and qMin keeps the count within
        // it, so everything from the group on goes.
        s.remove(at, qMin(i + 1, s.size()) - at);
    }
    return s;
}

// Looks only behind the last slash, so a dot in a folder name does not count: "a.b/Haus.JPG" gives
// ".jpg", "a.b/Haus" gives an empty text.
QString extensionOf(const QString& token) {
    const QString name = token.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

bool listed(const QStringList& list, const QString& ext) {
    for (const QString& e : list)
        if (e.compare(ext, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

DescriptionMedia DescriptionMediaOf(const familydb::OptionSource& options) {
    DescriptionMedia m;
    m.pictures = options.checked(opt::mBild);
    m.audioVideo = options.checked(opt::mMemoAV);
    m.documents = options.checked(optid::mMemoDoK);
    return m;
}

bool HasDescription(const QString& memo, bool keepConfidential, const DescriptionMedia& media) {
    if (memo.isEmpty())
        return false;
    QString s = keepConfidential ? memo : withoutConfidential(memo);
    s = withoutHiddenGroups(s);
    const familydb::media::MediaExtensions ext = familydb::media::MediaExtensions::program();
    // Links are cut out of the copy as they are examined, so the letters of a file path cannot
    // pass for descriptive text in the final test. The search goes on at the same index for the
    // same reason.
    for (qsizetype at = s.indexOf(QStringLiteral("~~")); at >= 0; at = s.indexOf(QStringLiteral("~~"), at)) {
        // The position passed is counted from 1: with "~~" at index 4 the token begins at index 6,
        // which is passed as 7. The caption call below counts the same way.
        const QString token = TildeTokenAt(s, int(at) + 3);
        s.remove(at, 2 + token.size());
        TakePictureCaption(int(at) + 1, s);
        if (token.isEmpty())
            continue;
        const QString e = extensionOf(token);
        // With documents on, any extension is enough, so a ".jpg" link counts then even when
        // pictures are off. A link that does not count leaves the decision to the later links and
        // the remaining text.
        if (IsWebAddress(token) || (media.pictures && listed(ext.picture, e)) ||
            (media.audioVideo && (listed(ext.audio, e) || listed(ext.video, e))) || (media.documents && !e.isEmpty()))
            return true;
    }
    return std::any_of(s.cbegin(), s.cend(), isLetter);
}

bool HasDescription(const QString& memo, const familydb::OptionSource& options) {
    return HasDescription(memo, options.checked(opt::mSecret), DescriptionMediaOf(options));
}

// ------------------------------------------------------------------ places

bool AddDescribedPlaceRow(db::Table& orte, db::Table& ortNamen, const QString& placeString,
                          const familydb::OptionSource& options) {
    if (placeString.trimmed().isEmpty() || !findPlace(orte, placeString))
        return false;
    const places::PlaceRecord r = describe::placeRecord(orte);
    const QString shown = places::FormatPlaceName(r);
    // The existing row is looked for before the memo is examined, as many persons share a place:
    // the second person born there adds nothing and gets false.
    if (ortNamen.findKey({AnyName, shown, r.PLZ}) || !HasDescription(memoOf(orte), options))
        return false;
    // The one field gLaenge stands for all three: without it the id and both coordinates stay
    // empty.
    const bool located = orte.hasField(QString(o::gLaenge));
    return insertRow(ortNamen, {{f::Name, AnyName},
                                {f::Ort, shown},
                                {f::PLZ, r.PLZ},
                                {f::Nat, r.Nat},
                                {f::Terr, r.Terr},
                                {QString(o::FokoId), located ? field(orte, QString(o::FokoId)) : QString()},
                                {QString(o::gLaenge), located ? field(orte, QString(o::gLaenge)) : QString()},
                                {QString(o::gBreite), located ? field(orte, QString(o::gBreite)) : QString()}});
}

int CollectDescribedListPlaces(familydb::FamilyDatabase& db, db::Table& orte, db::Table& ortNamen, db::Table& work,
                               const familydb::OptionSource& options) {
    if (!usable(db.ATab))
        return 0;
    const bool allUnions = options.checked(opt::mPart);
    const bool allPhases = options.checked(opt::mLP);
    familydb::FrozenDisplaysGuard frozen(db);
    // Remembers the person and union on display, since the walk moves both tables; 0 means there
    // was none to return to.
    const int shownPn = !db.ATab->isEmpty() ? number(db.ATab, f::PN) : 0;
    const int shownEn = usable(db.ETab) && !db.ETab->isEmpty() ? number(db.ETab, f::EN) : 0;
    int walked = 0;
    // All rows of the walk belong to one transaction, committed only after the last person.
    db::TransactionGuard tx{&ortNamen};
    for (int pn : workPersons(&work)) {
        // A person output must hide gives away no place of his life.
        if (!db.GoToValPN(pn))
            continue;
        // Counts the person even if none of his places turns out to be described, so the result is
        // not the number of rows added.
        ++walked;
        QStringList strings;
        for (const QString& name : {f::GebOrt, f::TaufOrt, f::SterOrt, f::BestOrt})
            strings << text(db.ATab, name);
        if (usable(db.ETab)) {
            familydb::DisplayEhen(db, pn);
            for (db.ETab->first(); !db.ETab->eof(); db.ETab->next())
                if (allUnions || text(db.ETab, f::V).trimmed().toUpper() == QLatin1String("X"))
                    strings << text(db.ETab, f::Ort);
        }
        if (usable(db.LTab)) {
            // An old range is lifted first, then the index is chosen, and only then are the rows
            // narrowed to this person. The range is lifted again after the loop, so later readers
            // of LTab are not held to his rows.
            db.LTab->cancelRange();
            db.LTab->setIndexName(QString());
            db.LTab->setRange({pn}, {pn});
            for (db.LTab->first(); !db.LTab->eof(); db.LTab->next()) {
                if (!allPhases && text(db.LTab, f::Vorzug).trimmed().toUpper() != QLatin1String("X"))
                    continue;
                QString place = text(db.LTab, f::Ort).trimmed();
                const QString addition = db.LTab->hasField(f::Zusatz) ? text(db.LTab, f::Zusatz).trimmed() : QString();
                // Life phases keep the addition in a field of its own, while a place string
                // carries both: "Neustadt" with "Ost" becomes "Neustadt/Ost". An addition without
                // a place is dropped.
                if (!addition.isEmpty() && !place.isEmpty())
                    place += u'/' + addition;
                strings << place;
            }
            db.LTab->cancelRange();
        }
        // Empty strings and repeated places need no sorting out before this, as
        // AddDescribedPlaceRow turns both away.
        for (const QString& s : strings)
            AddDescribedPlaceRow(orte, ortNamen, s, options);
    }
    tx.commit();
    // The person has to be current again before his union can be chosen, so RestEN runs only when
    // GoToPN has succeeded.
    if (shownPn > 0 && db.GoToPN(shownPn))
        familydb::RestEN(db, shownPn, shownEn);
    return walked;
}

int CollectDescribedPlaces(db::Table& orte, db::Table& ortNamen, const familydb::OptionSource& options) {
    int inserted = 0;
    db::TransactionGuard tx{&ortNamen};
    orte.setIndexFieldNames(o::PrimaryOrder);
    for (orte.first(); !orte.eof(); orte.next()) {
        if (!HasDescription(memoOf(orte), options))
            continue;
        const places::PlaceRecord r = describe::placeRecord(orte);
        // The coordinates too, for the maps of the described places.
        const bool located = orte.hasField(QString(o::gLaenge));
        // The number advances only when the row was accepted, so a refused row leaves no gap: if
        // the second insert fails, the third place gets number 2. Country and territory are not
        // stored here; WritePlaceDescriptions reads them from the places table.
        if (insertRow(ortNamen, {{f::Name, AnyName},
                                 {f::Ort, places::FormatPlaceName(r)},
                                 {f::PLZ, r.PLZ},
                                 {f::Num, inserted + 1},
                                 {QString(o::FokoId), located ? field(orte, QString(o::FokoId)) : QString()},
                                 {QString(o::gLaenge), located ? field(orte, QString(o::gLaenge)) : QString()},
                                 {QString(o::gBreite), located ? field(orte, QString(o::gBreite)) : QString()}}))
            ++inserted;
    }
    tx.commit();
    return inserted;
}

QString ConnectedPersonsText(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                             db::Table& display, const QString& shownPlace) {
    const QString head = QStringLiteral("\\par \\par {\\b Mit dem Ort} ") + reports::RtfDataText(shownPlace);
    reports::phrases::PhraseContext c(db, options);
    QStringList lines;
    display.setIndexName(UsageSortIndex);
    for (display.first(); !display.eof(); display.next()) {
        const int pn = display.value(f::PN).toInt();
        if (!c.SetPerson(pn))
            continue;  // held back by the privacy filter, or gone
        QString line = QStringLiteral("- ") + reports::phrases::NameWithVariants(c);
        // On success the occupation is read from the current row of LTab, so nothing may move that
        // table between the two calls.
        if (familydb::GetBeruf(db, pn)) {
            const QString phase = text(db.LTab, f::Lebensph).trimmed();
            if (!phase.isEmpty())
                line += QStringLiteral(", ") + reports::RtfDataText(phase);
        }
        // The phase has been read, so any range still on LTab is lifted before the life dates are
        // put together.
        if (usable(db.LTab))
            db.LTab->cancelRange();
        QString dates = reports::phrases::LifeDatesSummary(c, true).trimmed();
        // The dates follow a comma in the line, so the parentheses go: "(1850-1910)" is added as
        // ", 1850-1910". A summary that is empty without them adds nothing.
        dates.remove(u'(').remove(u')');
        if (!dates.trimmed().isEmpty())
            line += QStringLiteral(", ") + reports::RtfDataText(dates.trimmed());
        const double kek = db.PNToKek(pn);
        // A person without a Kekule number, with 0 or less here, gets no "#" part.
        if (kek > 0)
            line += QStringLiteral(", #") + FloatToIntText(kek);
        lines << line;
    }
    if (lines.isEmpty())
        return head + QStringLiteral("{\\b  sind keine Personen verbunden}\\par ");
    QString body = lines.join(QStringLiteral("\\par "));
    // Nine lines stay in one column, ten go into two. The columns are a property of an RTF
    // section, so the list gets a section of its own without a page break, and "\sectd" afterwards
    // returns the following text to one column.
    if (lines.size() > 9)
        body = QStringLiteral("\\sect \\sectd \\sbknone\\linex0\\cols2\\colsx170 \\pard ") + body +
               QStringLiteral("\\pard \\sect \\sectd \\sbknone\\pard \\pard \\sect \\sectd \\sbknone\\pard ");
    return head + QStringLiteral(" {\\b verbundene Personen:}\\par \\par ") + body + QStringLiteral("\\par ");
}

int WritePlaceDescriptions(familydb::FamilyDatabase& db, reports::ReportOutput& report, db::Table* work,
                           bool listMode, reports::sources::SourceNotes* notes, const lists::MapsAppendixSource* maps) {
    const familydb::OptionSource& options = report.options();
    std::unique_ptr<db::Table> orte = OpenPlacesForReading(db);
    if (!orte || (listMode && !usable(work)))
        return 0;
    if (report.statusText)
        report.statusText(QStringLiteral("OrtsBeschreibungsListe wird erstellt"));
    familydb::FrozenDisplaysGuard frozen(db);
    const int shownPn = db.state().CurrentPN;
    // Lives until the function returns, so the temporary table is deleted on the early returns as
    // well.
    DescriptionTable table(db);
    if (listMode)
        CollectDescribedListPlaces(db, *orte, *table, *work, options);
    else
        CollectDescribedPlaces(*orte, *table, options);
    // Leaves before a file is opened or a heading written, so a run without described places
    // leaves the report as it was.
    if ((*table).isEmpty())
        return 0;

    // Only list mode can have a file of its own; without a list the option is ignored.
    const bool ownFile = listMode && options.checked(opt::mEDatei);
    // Kept before another file is opened, because the name of the main file is needed again when
    // the own file is closed.
    const QString mainFile = report.OutputFileName();
    if (ownFile) {
        report.OpenReportFile(reports::ReportBaseName(mainFile), kOwnFileKind);
        if (report.OpenReportKind() != kOwnFileKind)
            return 0;
        // The new file starts with empty registers and its own picture count. Clearing
        // AppendixStarted keeps the first heading from beginning with a page break.
        report.ClearRegisters();
        report.styles.pictureCounter = 0;
        report.AppendixStarted = false;
    }
    if (report.statusText)
        report.statusText(QStringLiteral("Ortsbeschreibungen werden erstellt"));
    familydb::WaitCursorGuard cursor;
    const bool geo = orte->hasField(QString(o::gLaenge)) && options.checked(optid::mLage);
    const bool withPersons = options.checked(opt::mZugehPers);
    const bool confidential = options.checked(opt::mSecret);
    const bool pictures = options.checked(opt::mBild);
    // The persons of each place go through the display table, made once here and deleted
    // when the run ends however it ends. Without a list every place would walk the whole
    // database; one index over it finds the same persons.
    std::unique_ptr<PlaceUsage> usage;
    // Built on the object in usage and declared after it, so it is destroyed first.
    std::unique_ptr<PlaceDisplayTable> shownPersons;
    std::unique_ptr<PlacePersonIndex> index;
    if (withPersons) {
        usage = std::make_unique<PlaceUsage>(db, UsageDescriberFor(db, options));
        shownPersons = std::make_unique<PlaceDisplayTable>(db, *usage);
        if (!listMode)
            index = std::make_unique<PlacePersonIndex>(db);
    }
    std::unique_ptr<db::Table> territories = geo ? OpenLookupForReading(db, familydb::tables::Abkuerz) : nullptr;
    reports::phrases::PhraseContext c(db, options, &report);
    c.notes = notes;

    // Rows with the same shown name and postcode are printed once. The check is needed because
    // CollectDescribedPlaces adds its rows without looking for an existing one.
    QSet<QString> written;
    int count = 0;
    (*table).setIndexName(QStringLiteral("Inx2Ort"));
    for ((*table).first(); !(*table).eof(); (*table).next()) {
        QString place = text(&*table, f::Ort), zusatz, tz, suffix;
        // The work table holds the display form, while the places table is searched by name and
        // addition, so the text is taken apart again; place itself is shortened to the bare name.
        places::SplitPlaceName(place, zusatz, tz, suffix);
        orte->setIndexFieldNames(o::PrimaryOrder);
        if (!orte->findKey({place, zusatz}))
            continue;
        const places::PlaceRecord r = describe::placeRecord(*orte);
        const QString shown = places::FormatPlaceName(r);
        const QString key = shown + u' ' + text(&*table, f::PLZ);
        if (written.contains(key))
            continue;
        written.insert(key);
        // The section heading waits for the first place that is really found and printed, so rows
        // passed over above cannot leave a heading without content.
        if (count++ == 0) {
            sectionHeading(report, QStringLiteral("Ortsbeschreibungen"));
            if (ownFile && options.checked(optid::mStrInh))
                report.WriteTocField(1);
        }
        entryHeading(report, shown);

        // The line in front of the description: country "D", postcode "12345" and a territory
        // meaning "Sachsen" give "D-12345, Sachsen." A missing part goes with its comma, and
        // without postcode and territory there is no line.
        QString lead;
        if (geo) {
            QString postcode = r.PLZ;
            if (!postcode.isEmpty() && !r.Nat.isEmpty())
                postcode = r.Nat + u'-' + postcode;
            QString territory = r.Terr;
            if (territories && !territory.isEmpty()) {
                territories->setIndexName(QString());
                // The abbreviation is replaced by its meaning when the lookup table knows it, and
                // is printed as it stands otherwise.
                if (territories->findKey({territory}))
                    territory = field(*territories, f::Bedeutung);
            }
            QStringList parts;
            if (!postcode.isEmpty())
                parts << postcode;
            if (!territory.isEmpty())
                parts << territory;
            if (!parts.isEmpty())
                lead = reports::RtfDataText(parts.join(QStringLiteral(", ")) + u'.');
        }
        const QString memo = reports::entries::TextAttachments(c, memoOf(*orte), 2);
        QString body;
        if (geo)
            body = places::PlacePositionText(field(*orte, QString(o::gLaenge)), field(*orte, QString(o::gBreite)),
                                             field(*orte, QString(o::FokoId)), true, c.protectedBlank());
        body += QStringLiteral("\\line ") + MemoToRtf(memo.trimmed(), confidential, pictures, MemoInput::EscapedRtf);
        QString rtf = lead + body;
        // Done before the list pass, so that RtfListParagraphs meets the line breaks of the memo
        // as paragraphs.
        rtf.replace(QStringLiteral("\\line "), QStringLiteral("\\par "));
        rtf = RtfListParagraphs(rtf, 2);
        if (notes && !rtf.isEmpty())
            rtf = notes->SourceKeysToNotes(rtf);
        // usage exists only when persons are wanted, so it serves as the switch here, and
        // shownPersons is then set as well. index is set only without a list, which is the only
        // branch that uses it.
        if (usage) {
            db::Table& persons = shownPersons->table();
            // Runs again for each place on the same table and path, before the persons of that
            // place are added.
            usage->CreateDisplayTable(persons, shownPersons->path());
            constexpr int byOrtAndZusatz = int(places::PlaceComparison::OrtAndZusatz);
            if (listMode)
                usage->AddListPersonsAtPlace(persons, *work, r.Ort, r.Zusatz, byOrtAndZusatz);
            else
                usage->AddAllPersonsAtPlace(persons, *index, r.Ort, r.Zusatz, byOrtAndZusatz);
            rtf += QStringLiteral("\\pard ") + ConnectedPersonsText(db, options, persons, shown);
        }
        // The brace closes the group entryHeading opened for this place. Anything that leaves the
        // loop between the two calls would unbalance the braces of the report.
        report.writeLine(rtf + QStringLiteral("}\\pard \\par \\par "));
    }
    // The maps are written while the section's file is still open, so with a file of its own they
    // land there and not in the main report.
    if (maps && count > 0 && options.checked(opt::mKarte))
        lists::WriteMapsAppendix(report, QStringLiteral("Orte mit Beschreibungen"), *table, *maps);
    if (count > 0)
        WriteReportWebMapIfWanted(report, *table, QStringLiteral("Orte mit Beschreibungen"));
    // Listing the connected persons has moved the current person again, also after the collector's
    // own restore, so this comes after the last use of the person tables.
    if (shownPn > 0)
        db.GoToPN(shownPn);
    if (report.statusText)
        report.statusText(QString());
    if (ownFile) {
        if (options.checked(optid::mStrInh))
            report.WriteTocField(2);
        // Comes last, after the maps and the closing contents field, and is given the main file's
        // name kept at the start.
        report.CloseAppendixFile(true, mainFile);
    }
    return count;
}

}  // namespace exchange
