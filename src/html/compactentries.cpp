/*
 * Builds the short HTML forms of persons and marriages for lists and table cells, with a small
 * linked picture where asked. An entry starts with the privacy check, which also makes that person
 * the current one of the shared phrase state, from which names and life data are then read.
 * Looking at a partner or at other records can move that state, so a person is set again before
 * its own fields are used. Database reads go through cached cursors whose position and range
 * outlive a call. A marriage is first picked into a plain record, then turned into a line.
 */
#include "html/compactentries.h"

#include "common/dates.h"
#include "common/fileservices.h"
#include "common/htmltext.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/media.h"
#include "familydb/personpage.h"
#include "html/personentries.h"
#include "html/picturerecorder.h"
#include "html/rtfpage.h"
#include "html/sitelists.h"
#include "html/sitetext.h"
#include "platform/db/table.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace html {

namespace f = familydb::fields;
namespace t = familydb::tables;
using reports::phrases::EventData;

// Drops the former state first, so a failed load leaves all persons without letters instead of
// with answers from the table before. A PN that occurs twice keeps the generation of its last row,
// as a later insert replaces the earlier one.
bool ResultStemLetters::load(const QString& path) {
    open_ = false;
    gen_.clear();
    const std::unique_ptr<db::Table> k = OpenSiteTable(path);
    if (!k || !k->hasField(f::PN) || !k->hasField(f::Gen))
        return false;
    try {
        for (k->first(); !k->eof(); k->next())
            gen_.insert(k->value(f::PN).toInt(), k->value(f::Gen).toInt());
    } catch (const std::exception&) {
        // Rows read before the failure are thrown away too, so a broken table does not answer for
        // some persons and stay silent for others.
        gen_.clear();
        return false;
    }
    open_ = true;
    return true;
}

QString ResultStemLetters::CurrentStemLetters(int pn) const {
    const auto it = gen_.constFind(pn);
    // The hundreds carry the stem: 305 / 100 gives stem 3, and 2714 / 100 gives 27 and so "AA". A
    // value below 100 is stem 0 and has no letters.
    if (it == gen_.constEnd() || it.value() < 100)
        return QString();
    return reports::phrases::StemLetters(it.value() / 100);
}

namespace {

const QString kCompactNbsp = QStringLiteral("&nbsp;");
const QString kCompactEllipsis = QStringLiteral("...");

// Turns blanks inside a tag as well, so markup with attributes has to be added after this call, as
// CompactNameBlock does with its span.
QString compactNbsp(QString s) { return s.replace(u' ', kCompactNbsp); }
// The entity is the non-breaking hyphen, so a double name stays on one line. It holds no blank,
// and the entity for the blank holds no hyphen, so the two helpers can run in either order.
QString compactHyphens(QString s) { return s.replace(u'-', QStringLiteral("&#8209;")); }

// A settings sign as HTML: RTF converted, an entity kept, plain text escaped.
QString compactSignHtml(const QString& symbol, const QString& fallback) {
    // A backslash or a brace marks the setting as RTF. The default "o|o" holds neither and is no
    // entity, so it takes the plain escape at the end.
    const QString s = symbol.isEmpty() ? fallback : symbol;
    if (s.contains(u'\\') || s.contains(u'{'))
        return RtfToHtml(s).trimmed();
    // The pattern has to cover the whole text: "&dagger;" or a row of entities passes unchanged,
    // while "&dagger; x" counts as plain text and is escaped.
    static const QRegularExpression entity(QStringLiteral("^(&[A-Za-z]+;|&#[0-9]+;)+$"));
    if (entity.match(s).hasMatch())
        return s;
    return EscapeText(s);
}

// Rounds halves to the even number, as the picture sizes are computed.
int compactRoundEven(double v) { return int(std::nearbyint(v)); }

bool compactIsWebPicture(const QString& file) {
    // The ending alone decides, in any letter case, so "HOF.JPG" counts; a name without an ending
    // does not.
    const QString ext = QFileInfo(file).suffix().toLower();
    return ext == QLatin1String("gif") || ext == QLatin1String("ico") || ext == QLatin1String("jpeg") ||
           ext == QLatin1String("jpg") || ext == QLatin1String("png");
}

}  // namespace

// Sets the height first and corrects it only when the width goes over its limit. With option 40,
// 300 x 200 becomes 60 x 40; 1600 x 400 would be 160 wide, over the limit of 120, and ends at 120
// x 30. A low picture of 50 x 20 stays as it is.
bool ThumbnailSize(int w, int h, int option, int& shownWidth, int& shownHeight) {
    shownWidth = shownHeight = 0;
    if (w <= 0 || h <= 0)
        return false;
    // An option of 0 or below falls back to 40. The value also sets the width limit of 3 x H.
    const int H = option > 0 ? option : 40;
    const double r = double(w) / double(h);
    if (h >= 30)
        h = H;
    w = compactRoundEven(h * r);
    if (w > 3 * H) {
        w = 3 * H;
        h = compactRoundEven(w / r);
    }
    shownWidth = w;
    shownHeight = h;
    return true;
}

// Database, options and person entries are kept as references and must outlive this object; the
// link tables are held by value.
CompactEntries::CompactEntries(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                               PersonEntries& entries, const SiteLinkTables& links)
    : db_(db), options_(options), entries_(entries), links_(links) {}

// Defined here and not in the header, because the header only declares db::Table, while destroying
// the map of cursors needs the complete type.
CompactEntries::~CompactEntries() = default;

bool CompactEntries::on(const QString& id) const { return options_.checked(id); }

// The map owns the cursor, so callers must not delete it, and they have to test it for null. A
// position or range left by one call is still there for the next, so callers seek before they read
// and cancel their ranges.
db::Table* CompactEntries::cursor(const QString& table, const QString& index) {
    return CachedReadCursor(cursors_, db_.state().DatabaseDir, table, index);
}

// The compact entries show a person's name, life lines and religion, never its texts.
bool CompactEntries::visible(int pn) {
    // Besides the answer this has a side effect the callers rely on: pn becomes the current person
    // that phrases().person() returns. A pn of 0 or below is refused before SetPerson, so the
    // former person then stays the current one.
    return pn > 0 && entries_.phrases().SetPerson(pn, reports::phrases::PersonFields::Life);
}

// The stored value is trimmed and lowered, as the marriage methods compare it with exactly "m".
QString CompactEntries::SexOf(int pn) {
    db::Table* a = cursor(t::Ahnen, f::PN);
    if (!a || pn <= 0 || !a->findKey({pn}))
        return QString();
    return a->value(f::Geschl).toString().trimmed().toLower();
}

bool CompactEntries::Exists(int pn) {
    db::Table* a = cursor(t::Ahnen, f::PN);
    return a && pn > 0 && a->findKey({pn});
}

std::pair<int, int> CompactEntries::ParentsOf(int pn) {
    db::Table* a = cursor(t::Ahnen, f::PN);
    if (!a || pn <= 0 || !a->findKey({pn}))
        return {0, 0};
    return {a->value(f::Vater).toInt(), a->value(f::Mutter).toInt()};
}

QString CompactEntries::MiniPersonLinkTag(int pn) const {
    return miniPersonLinkTag(links_, pn);
}

// ------------------------------------------------------------------ list entry

QString CompactEntries::CompactPersonEntry(int pn, const QString& pageFolder, const QString& imagesFolder) {
    // The part behind the name grows from back to front: life lines first, then the occupation and
    // the religion are each put before it. With religion "ev", occupation "Bauer" and birth "*
    // 1850" the entry reads "Name, ev., Bauer, *&nbsp;1850".
    if (!visible(pn))
        return entries_.SuppressedHtml();
    QString b = entries_.BirthLineHtml(pn);
    QString d = entries_.DeathLineHtml(pn);
    // A death line with an ellipsis in it is dropped whole; the birth line is not tested this way.
    if (d.contains(kCompactEllipsis))
        d.clear();
    if (!d.isEmpty())
        b = b.isEmpty() ? d : b + QStringLiteral(". ") + d;
    b = compactNbsp(b);
    if (!b.isEmpty()) {
        // One leading fixed blank is taken off, as the separator put before the text already ends
        // with a blank. That separator is added after compactNbsp, so the line can still break
        // there.
        if (b.startsWith(kCompactNbsp))
            b.remove(0, kCompactNbsp.size());
        b.prepend(QStringLiteral(", "));
    }
    // The occupation is read from the family database, which has to stand on pn first; when it
    // cannot go there, the occupation is left out.
    if (on(optid::mHtmBm_mBer) && db_.GoToPN(pn)) {
        const QString phase = familydb::PreferredLifePhaseText(db_, pn).trimmed();
        if (!phase.isEmpty())
            b = QStringLiteral(", ") + compactNbsp(EscapeText(phase)) + b;
    }
    // Runs before the religion and the name are added, so hyphens in those two are not replaced
    // here.
    b = compactHyphens(b);
    // The life lines above read other records; the person is taken again for its own fields.
    visible(pn);
    const QString religion = entries_.phrases().person().Rel.trimmed();
    if (on(optid::mHtmB_mRel) && !religion.isEmpty())
        b = QStringLiteral(", ") + EscapeText(religion) + u'.' + b;
    QString n = entries_.PersonNameHtml(pn);
    while (n.endsWith(u' '))
        n.chop(1);
    // The caption is the same text without the person link, because the thumbnail is a link of its
    // own and carries the caption beside it.
    const QString caption = n + b;
    const QString tag = MiniPersonLinkTag(pn);
    QString entry = tag.isEmpty() ? n + b : tag + n + QStringLiteral("</a>") + b;
    if (on(optid::mNFpic)) {
        const QString p = PreferredThumbnail(pn, pageFolder, imagesFolder, caption);
        if (!p.isEmpty())
            entry = p + u' ' + entry;
    }
    return entry;
}

// ------------------------------------------------------------------ pictures

QString CompactEntries::PreferredPictureFile(int pn) {
    // The index sorts by person and then by Folge, so the range holds the pictures of pn in that
    // order and the first fitting one wins. A marked row with another file type, such as a tif, is
    // passed over and the search goes on.
    db::Table* m = cursor(t::Medien, f::PN + u';' + f::Folge);
    if (!m || pn <= 0)
        return QString();
    QString found;
    m->setRange({pn}, {pn});
    for (m->first(); !m->eof(); m->next()) {
        const QString file = m->value(f::Datei).toString().trimmed();
        if (m->value(f::Vorzug).toString().trimmed().toUpper() == QLatin1String("X") && compactIsWebPicture(file)) {
            found = file;
            break;
        }
    }
    // The loop is left with break and not with return so that this line is reached; the cached
    // cursor would otherwise keep the range of this person.
    m->cancelRange();
    return found;
}

QString CompactEntries::PreferredThumbnail(int pn, const QString& pageFolder, const QString& imagesFolder,
                                           const QString& caption) {
    // Checks the person itself, since it can be called without CompactPersonEntry. Everything that
    // can fail is settled before the first file is copied, so an empty result leaves no file
    // behind.
    if (!visible(pn))
        return QString();
    const QString file = PreferredPictureFile(pn);
    const QString root = options_.text(optid::JPGEdit);
    if (file.isEmpty() || root.trimmed().isEmpty())
        return QString();
    // A name from the data is searched below the picture folder only; folder parts that
    // would leave it are not followed.
    QString relative = file;
    // Backslashes are turned first, so that the tests on the next line also see "..\x" or a
    // leading "\". The colon catches a drive such as "C:/bilder/hof.jpg". Two dots inside a
    // harmless name count as well, and that name then goes through SafeFileName too.
    relative.replace(u'\\', u'/');
    if (relative.startsWith(u'/') || relative.contains(QStringLiteral("..")) || relative.contains(u':'))
        relative = SafeFileName(relative);
    if (relative.isEmpty())
        return QString();
    const QString picture = FindFileInPaths(relative, root);
    if (picture.isEmpty())
        return QString();
    // A ready thumbnail is looked for by name alone, without the folder part: "1900/hof.jpg" asks
    // for "hof_t.jpg". Only the last ending is cut, so "hof.alt.jpg" asks for "hof.alt_t.jpg".
    const QString thumbName = QFileInfo(relative).completeBaseName() + QStringLiteral("_t.jpg");
    const QString thumb = FindFileInPaths(thumbName, root);
    // This name is used both for the copied file and for the address in the link, so the two must
    // be taken from the same variable.
    const QString shown = SafeFileName(NormaliseFileName(QFileInfo(relative).fileName()));
    if (shown.isEmpty())
        return QString();
    // Without a ready thumbnail the picture stands in for it, and the height attribute makes it
    // small.
    QString thumbShown = shown;
    QSize size;
    if (!thumb.isEmpty()) {
        thumbShown = SafeFileName(NormaliseFileName(QFileInfo(thumb).fileName()));
        size = familydb::media::GetPictureSize(thumb);
    } else {
        size = familydb::media::GetPictureSize(picture);
    }
    int w = 0, h = 0;
    if (!ThumbnailSize(size.width(), size.height(), options_.number(optid::NFpCtr), w, h))
        return QString();
    QDir().mkpath(imagesFolder);
    const auto copyInto = [&imagesFolder](const QString& from, const QString& name) {
        const QString target = QDir(imagesFolder).filePath(name);
        // When the picture already lies in the images folder under this name, source and target
        // are one file, and the remove below would delete the original.
        if (QFileInfo(from).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
            return;
        // QFile::copy does not overwrite an existing file, so a copy from an earlier run has to go
        // first.
        QFile::remove(target);
        QFile::copy(from, target);  // a failed copy leaves the picture out, as an unreadable one
    };
    copyInto(picture, shown);
    if (!thumb.isEmpty())
        copyInto(thumb, thumbShown);
    // The overview leads back to the page of the short entry (its anchors are the list's own).
    if (PictureRecorder* recorder = ActivePictureRecorder())
        recorder->record(relative, picture, PlainCaptionFromHtml(caption), QString());
    // Gives the way from the page to the images folder, such as "images", which then gets its
    // slash. When both are the same folder the result is ".", and the link needs the bare file
    // name.
    QString rel = QDir(pageFolder).relativeFilePath(imagesFolder);
    if (rel == QLatin1String("."))
        rel.clear();
    if (!rel.isEmpty() && !rel.endsWith(u'/'))
        rel += u'/';
    // Only the height is written; the browser derives the width from the proportion of the
    // picture.
    QString result = QStringLiteral("<a href=\"") + EscapeAttribute(rel + shown) + QStringLiteral("\"><img src=\"") +
                     EscapeAttribute(rel + thumbShown) + QStringLiteral("\" height=\"") + QString::number(h) +
                     QStringLiteral("\" alt=\"Bild: ") + EscapeAttribute(shown) + QStringLiteral("\"></a>");
    if (on(optid::mNFpicOvlay)) {
        // The first ">" ends the opening link tag, so the attribute lands inside it: <a
        // href="images/hof.jpg" rel="lightbox1">. The caption is inserted as finished HTML, so
        // callers have to hand it over escaped.
        result.insert(result.indexOf(u'>'), QStringLiteral(" rel=\"lightbox1\""));
        result = QStringLiteral("<span>") + result + QStringLiteral("<small style=\"display:none\">") + caption +
                 QStringLiteral("</small></span>");
    }
    return result;
}

// ------------------------------------------------------------------ cell entry

QString CompactEntries::CompactNameBlock(int pn) {
    if (!visible(pn))
        return entries_.SuppressedHtml();
    const auto& p = entries_.phrases().person();
    QString s = p.FName;
    // The test needs the lower-case word and its blank, so "verh Meier" becomes "NN." while
    // "Verhoeven" is kept.
    if (s.startsWith(QStringLiteral("verh ")))
        s = QStringLiteral("NN.");
    s = compactNbsp(EscapedWithEmphasis(s));
    if (on(optid::mKekm) && !s.isEmpty() && entries_.phrases().HasKekuleNumber(pn))
        s = QStringLiteral("<span class=\"kek\">") + s + QStringLiteral("</span>");
    const QString g = compactNbsp(EscapedWithEmphasis(p.VName));
    // The break is written even when the surname or the given names are empty, so the given names
    // keep the second line.
    return QStringLiteral("<b>") + s + QStringLiteral("<br>") + g + QStringLiteral("</b>");
}

QString CompactEntries::CompactBirthLine(int pn, bool withPlace) {
    if (!visible(pn))
        return QString();
    const auto& p = entries_.phrases().person();
    // A second birth date is not shown itself; it only replaces the qualifier of the first date by
    // "n". Places that are not wanted are handed over empty.
    EventData first{QStringLiteral("*"), DateKeyToDisplay(p.GebDat), p.GebDat2.isEmpty() ? p.GD : QStringLiteral("n"),
                    withPlace ? p.GebOrt : QString(), withPlace ? p.GO : QString(), QString()};
    EventData second{QStringLiteral("~"), DateKeyToDisplay(p.TaufDat), p.TD, withPlace ? p.TaufOrt : QString(),
                     withPlace ? p.TO : QString(), QString()};
    const auto flags = reports::phrases::DateFlagsOf(entries_.phrases());
    // The phrase call reports through this value which event it used; 3 is read as neither birth
    // nor baptism, and the line stays empty.
    int which = 3;
    const QString rtf = reports::phrases::EventPairPhrase(entries_.phrases(), first, second, flags, &which);
    if (which == 3)
        return QString();
    return RtfToHtml(rtf).trimmed();
}

QString CompactEntries::CompactDeathLine(int pn, bool withPlace) {
    if (!visible(pn))
        return QString();
    const auto& p = entries_.phrases().person();
    // Unlike at birth, a second death date takes the place of the first one, with "v" as its
    // qualifier. The burial is the other event of the pair.
    const bool second = !p.SterDat2.isEmpty();
    EventData first{QStringLiteral("&dagger;"), second ? p.SterDat2 : DateKeyToDisplay(p.SterDat),
                    second ? QStringLiteral("v") : p.SD, withPlace ? p.SterOrt : QString(),
                    withPlace ? p.SO : QString(), QString()};
    EventData burial{QStringLiteral("b"), DateKeyToDisplay(p.BestDat), p.BD, withPlace ? p.BestOrt : QString(),
                     withPlace ? p.BO : QString(), QString()};
    const auto flags = reports::phrases::DateFlagsOf(entries_.phrases());
    int which = 3;
    const QString rtf = reports::phrases::EventPairPhrase(entries_.phrases(), first, burial, flags, &which);
    if (which == 3)
        return QString();
    QString h = RtfToHtml(rtf).trimmed();
    // The sign arrives escaped from the conversion; the dagger is the program's own entity.
    h.replace(QStringLiteral("&amp;dagger;"), QStringLiteral("&dagger;"));
    return h;
}

QString CompactEntries::CompactCellEntry(int pn) {
    if (!visible(pn))
        return entries_.SuppressedHtml();
    // One option switches both the occupation line and the places in the life lines.
    const bool occupation = on(optid::mHtmAT_mBer);
    const QString birth = CompactBirthLine(pn, occupation);
    QString death = CompactDeathLine(pn, occupation);
    if (death.contains(kCompactEllipsis))
        death.clear();
    QString r;
    if (occupation) {
        QString o;
        if (db_.GoToPN(pn))
            o = EscapeText(familydb::PreferredLifePhaseText(db_, pn).trimmed());
        // The three breaks stand even when a part is empty, so with this option a visible person's
        // cell has the same number of breaks whatever is known.
        r = QStringLiteral("<br>\r\n") + o + QStringLiteral("<br>\r\n") + birth + QStringLiteral("<br>\r\n") + death;
    } else {
        r = birth.isEmpty() ? death : death.isEmpty() ? birth : birth + QStringLiteral("  ") + death;
        if (!r.isEmpty())
            r.prepend(QStringLiteral("<br>\r\n"));
    }
    visible(pn);
    const QString religion = entries_.phrases().person().Rel.trimmed();
    // The text so far begins with a break when it is not empty, so the religion ends up behind the
    // given names: "Anna, ev." and below it the life data. Its blank becomes a fixed one here,
    // because the replacement follows.
    if (on(optid::mHtmAT_mRel) && !religion.isEmpty())
        r = QStringLiteral(", ") + EscapeText(religion) + u'.' + r;
    // Blanks and hyphens of the data only: the line breaks above are markup.
    r.replace(QStringLiteral("<br>\r\n"), QStringLiteral("\x01"));
    r = compactHyphens(compactNbsp(r));
    r.replace(QStringLiteral("\x01"), QStringLiteral("<br>\r\n"));
    const QString nb = compactHyphens(CompactNameBlock(pn));
    const QString tag = MiniPersonLinkTag(pn);
    return tag.isEmpty() ? nb + r : tag + nb + QStringLiteral("</a>") + r;
}

// ------------------------------------------------------------------ marriages

bool CompactEntries::readMarriage(db::Table& e, CompactMarriage& m) const {
    m.en = e.value(f::EN).toInt();
    m.pnm = e.value(f::PNM).toInt();
    m.pnf = e.value(f::PNF).toInt();
    m.enrM = e.value(f::ENrM).toInt();
    m.enrF = e.value(f::ENrF).toInt();
    m.datum = e.value(f::Datum).toString();
    m.d = e.value(f::D).toString();
    // The column is asked for before it is read; in a table without it the second date is empty
    // and the marriage counts as having one date.
    m.datum2 = e.hasField(QStringLiteral("Datum2")) ? e.value(QStringLiteral("Datum2")).toString().trimmed() : QString();
    m.ort = e.value(f::Ort).toString();
    m.o = e.value(f::O).toString();
    m.kind = e.value(f::MarriageKind).toString().trimmed();
    m.text = e.value(f::Text).toString();
    return true;
}

// The partner test reads PNF, so a partner may be given only with a cursor whose index starts with
// PNM. A partner of 0 turns the test off.
bool CompactEntries::pickMarriage(db::Table& e, int pn, int partner, CompactMarriage& m) const {
    bool found = false;
    e.setRange({pn}, {pn});
    for (e.first(); !e.eof(); e.next()) {
        if (partner > 0 && e.value(f::PNF).toInt() != partner)
            continue;
        const bool marked = e.value(f::V).toString().trimmed().toUpper() == QLatin1String("X");
        // The first fitting row is kept as a reserve and a marked one overwrites it: with rows 1,
        // 2 and a marked 3, row 1 is read, row 2 passed over, and row 3 replaces row 1 and ends
        // the walk.
        if (!found || marked) {
            readMarriage(e, m);
            found = true;
        }
        if (marked)
            break;
    }
    e.cancelRange();
    return found;
}

bool CompactEntries::CoupleMarriage(int man, int woman, CompactMarriage& m) {
    // The index sorts the man's unions by ENrM, so without a mark the one with his lowest ordinal
    // is taken. Arguments in the wrong order find nothing, as the woman is not looked for under
    // PNM.
    db::Table* e = cursor(t::Ehen, QStringLiteral("PNM;ENrM"));
    if (!e || man <= 0 || woman <= 0)
        return false;
    return pickMarriage(*e, man, woman, m);
}

bool CompactEntries::MarkedMarriage(int pn, const QString& sex, CompactMarriage& m) {
    // Anything but "m" is searched on the woman's side, also an empty sex.
    const bool man = sex == QLatin1String("m");
    db::Table* e = cursor(t::Ehen, man ? QStringLiteral("PNM;ENrM") : QStringLiteral("PNF;ENrF"));
    if (!e || pn <= 0)
        return false;
    return pickMarriage(*e, pn, 0, m);
}

QString CompactEntries::marriageBody(const CompactMarriage& m, bool secondDateQualifier, bool withRange) {
    const auto flags = reports::phrases::DateFlagsOf(entries_.phrases());
    // The two switches are two ways to deal with a second date: the list line shows the range with
    // the stored qualifier, the cell line shows the first date alone with "n".
    const QString qualifier = secondDateQualifier && !m.datum2.isEmpty() ? QStringLiteral("n") : m.d;
    return RtfToHtml(reports::phrases::EventPhrase(entries_.phrases(), m.datum, qualifier,
                                                   withRange ? m.datum2 : QString(), flags, m.o, m.ort))
        .trimmed();
}

QString CompactEntries::markedMarriage(const QString& kindUpper, const QString& kind, int own, int other,
                                       int marriageCount, const QString& line) const {
    // The numbers appear when the person or the partner married more than once. With one marriage,
    // ordinals 1 and 1 give the product 1 and no numbers, while 1 and 2 give "1/2". An ordinal of
    // 0 makes the product 0, so then the count alone decides.
    const QString nums = marriageCount > 1 || own * other > 1
                             ? kCompactNbsp + QString::number(own) + u'/' + QString::number(other)
                             : QString();
    const QString sign = marriageSign(kindUpper);
    QString result;
    // For "U", "T" and "S" the sign already tells the kind, so the letter is left out; for other
    // kinds it follows the numbers and brings its own leading blank.
    if (kindUpper == QLatin1String("U"))
        result = QStringLiteral("<b class=\"ehe\">") + sign + nums + QStringLiteral("</b>") + line;
    else if (kindUpper == QLatin1String("T") || kindUpper == QLatin1String("S"))
        result = QStringLiteral("<b class=\"ehe\">") + sign + nums + QStringLiteral("</b>") + line + u'.';
    else
        result = QStringLiteral("<b class=\"ehe\">") + sign + nums + kind + QStringLiteral("</b>") + line;
    return compactHyphens(result);
}

QString CompactEntries::marriageSign(const QString& kindUpper) const {
    if (kindUpper == QLatin1String("U"))
        return compactSignHtml(options_.text(optid::Zunehel), QStringLiteral("o-o"));
    if (kindUpper == QLatin1String("T") || kindUpper == QLatin1String("S"))
        return compactSignHtml(options_.text(optid::Zschei), QStringLiteral("o|o"));
    return compactSignHtml(options_.text(optid::Zverh), QStringLiteral("oo"));
}

QString CompactEntries::CompactMarriageLine(const CompactMarriage& m, const QString& sex, int marriageCount,
                                            bool withPartner) {
    const bool man = sex == QLatin1String("m");
    const int pp = man ? m.pnf : m.pnm;
    const int own = man ? m.enrM : m.enrF;
    const int other = man ? m.enrF : m.enrM;
    const QString kindUpper = m.kind.toUpper();
    QString line = marriageBody(m, false, true);
    // The bare date text is kept, as the ellipsis test near the end must not look at a partner
    // text added in between.
    const QString bare = line;
    if (!line.isEmpty() && !line.startsWith(kCompactNbsp))
        line.prepend(kCompactNbsp);
    const QString kind = m.kind.isEmpty() ? QString() : kCompactNbsp + EscapeText(m.kind);
    const QString joining = on(optid::mEmit) ? (kindUpper == QLatin1String("T") || kindUpper == QLatin1String("S")
                                               ? QStringLiteral(" von ")
                                               : QStringLiteral(" mit "))
                                        : QStringLiteral("  ");
    if (withPartner && pp > 0) {
        // From here on the partner is the current person of the phrases, so a caller that needs
        // the first person's fields afterwards has to set that person again.
        if (visible(pp)) {
            const QString name = entries_.PersonNameHtml(pp);
            const QString tag = MiniPersonLinkTag(pp);
            line += joining + (tag.isEmpty() ? name : tag + name + QStringLiteral("</a>"));
            if (options_.number(optid::PartBox) > 0) {
                const QString b = entries_.BirthLineHtml(pp);
                const QString d = entries_.DeathLineHtml(pp);
                if (!b.isEmpty())
                    line += QStringLiteral(", ") + b;
                if (!d.isEmpty())
                    line += QStringLiteral(", ") + d;
            }
        } else {
            // The line is replaced and not extended, so the date and place of the union disappear
            // together with the partner's name.
            line = kCompactNbsp + entries_.SuppressedHtml();
        }
    } else if (withPartner && pp <= 0 && options_.number(optid::KindGrp) == 1) {
        QString t = m.text.trimmed();
        // The placeholder is dropped only for a single marriage; with several it stays, so the
        // line still says something about that union.
        if (marriageCount == 1 && t == QLatin1String("unbekannt"))
            t.clear();
        if (!t.isEmpty()) {
            // The sign is replaced after escaping, as the ampersand of the entity would otherwise
            // be escaped too. The first word is then set in bold: "Meier aus Ulm" gives "Meier" in
            // bold and the rest plain; a text without a blank stays plain.
            t = EscapeText(t).replace(u'+', QStringLiteral("&dagger;"));
            const int blank = t.indexOf(u' ');
            if (blank >= 0)
                t = QStringLiteral("<b>") + t.left(blank) + QStringLiteral("</b>") + t.mid(blank);
            line += joining + t;
        }
    } else if (!withPartner && pp > 0 && !visible(pp)) {
        line.clear();
    }
    if (bare.endsWith(kCompactEllipsis) && pp == 0)
        return QString();
    return markedMarriage(kindUpper, kind, own, other, marriageCount, line);
}

QString CompactEntries::CompactCellMarriageLine(const CompactMarriage& m, const QString& sex, int marriageCount) {
    const bool man = sex == QLatin1String("m");
    const int pp = man ? m.pnf : m.pnm;
    const int own = man ? m.enrM : m.enrF;
    const int other = man ? m.enrF : m.enrM;
    const QString kindUpper = m.kind.toUpper();
    QString line = marriageBody(m, true, false);
    // Nothing has been added to the line yet, so the ellipsis can be tested directly, without the
    // copy CompactMarriageLine keeps.
    if (line.endsWith(kCompactEllipsis) && pp == 0)
        return QString();
    if (!line.isEmpty() && !line.startsWith(kCompactNbsp))
        line.prepend(kCompactNbsp);
    const QString kind = m.kind.isEmpty() ? QString() : kCompactNbsp + EscapeText(m.kind);
    return markedMarriage(kindUpper, kind, own, other, marriageCount, line);
}

}  // namespace html
