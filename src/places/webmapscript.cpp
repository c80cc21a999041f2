/*
 * Builds the lines of the web map's JavaScript data script and saves them. StartWebMapScript gives
 * the head with the Ort constructor, the empty array and the defaults; AllPlacesScript and
 * OnTabToJsList then walk a table, fill a WebMapPlace for a located row or group and add it with
 * WebMapPlaceLine. Text that becomes part of HTML goes through HtmlText first and JsString last.
 * Both walks move the cursor of the table they are given and leave it at the end.
 */
#include "places/webmapscript.h"
#include "common/safefilewriter.h"

#include "common/coordinates.h"
#include "common/htmltext.h"
#include "places/orteconstants.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace places {

namespace f = fields::orte;

namespace {

// QString::number ignores the user's locale, so the decimal sign is a point even on a German
// system; a comma would split the number into two arguments of the script.
QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

// The web site's page names: prefix and at least six digits, the number 0 left out.
// The list pages of a site are numbered with six digits from "000000" on.
QString pageFileName(const QString& prefix, int n) {
    // Pads to six digits and lifts negative numbers to 0: prefix "o" and 3 give "o000003.htm". A
    // number above 999999 just gets longer.
    return prefix + QStringLiteral("%1").arg(std::max(0, n), 6, 10, QLatin1Char('0')) + QStringLiteral(".htm");
}

QString value(db::Table& t, const QString& field) {
    return t.hasField(field) ? t.value(field).toString() : QString();
}

}  // namespace

// Works on single UTF-16 units, so the two halves of a surrogate pair pass unchanged one after the
// other. Both kinds of quotes are escaped, which lets WebMapTitleLine swap the outer double quotes
// for single ones.
QString JsString(const QString& text) {
    QString r;
    r.reserve(text.size() + 2);
    r += u'"';
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"': r += QLatin1String("\\\""); break;
        case u'\\': r += QLatin1String("\\\\"); break;
        case u'\'': r += QLatin1String("\\'"); break;
        case u'\n': r += QLatin1String("\\n"); break;
        case u'\r': r += QLatin1String("\\r"); break;
        case u'\t': r += QLatin1String("\\t"); break;
        // "<" and ">" never reach the script as such, so no "</script>" can end the block of
        // a page that embeds the data; "&" likewise for pages that read it as HTML.
        case u'<': r += QLatin1String("\\u003C"); break;
        case u'>': r += QLatin1String("\\u003E"); break;
        case u'&': r += QLatin1String("\\u0026"); break;
        // The line and paragraph separators count as line ends in older JavaScript, where they
        // would break the string literal.
        case 0x2028: r += QLatin1String("\\u2028"); break;
        case 0x2029: r += QLatin1String("\\u2029"); break;
        default:
            if (c.unicode() < 0x20)
                r += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                r += c;
        }
    }
    r += u'"';
    return r;
}

// toHtmlEscaped leaves the single quote alone, but GovLinkText puts its attributes in single
// quotes, so an apostrophe in the text would end the attribute early.
QString HtmlText(const QString& text) { return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;")); }

QStringList StartWebMapScript(bool standardMarker) {
    // The names and their order must match the arguments that WebMapPlaceLine writes, since
    // JavaScript assigns them by position. weight stands last because it alone may be left out.
    static const char* const params[] = {"num", "lat",  "lng", "latgms", "lnggms", "place", "nat",
                                         "terr", "krs", "plz", "typ",    "text",   "weight"};
    QStringList l;
    l << QStringLiteral("function Ort(num, lat, lng, latgms, lnggms, place, nat, terr, krs, plz, typ, text, weight) {");
    for (const char* p : params)
        l << QStringLiteral("\tthis.%1 = %1;").arg(QLatin1String(p));
    l << QStringLiteral("}") << QString() << QStringLiteral("var orte = new Array();")
      << (standardMarker ? QStringLiteral("var MArt = 0;") : QStringLiteral("var MArt = 1;"))
      << QStringLiteral("var doHeatMap = false;") << QStringLiteral("var doMigration = false;")
      << QStringLiteral("var titelei = ''+'';") << QString();
    return l;
}

QString WebMapPlaceLine(int index, const WebMapPlace& p, int decimals) {
    QString line = QStringLiteral("\torte[") + QString::number(index) + QStringLiteral("] = new Ort(") +
                   QString::number(p.num) + QStringLiteral(", ") + fixed(p.lat, decimals) + QStringLiteral(", ") +
                   fixed(p.lng, decimals);
    // Empty texts are written too, as "", because a gap would shift the later arguments of the
    // constructor.
    for (const QString* s : {&p.latgms, &p.lnggms, &p.place, &p.nat, &p.terr, &p.krs, &p.plz, &p.typ, &p.text})
        line += QStringLiteral(", ") + JsString(*s);
    if (p.weight)
        line += QStringLiteral(", ") + QString::number(*p.weight);
    return line + QStringLiteral(");");
}

QString WebMapTitleLine(const QString& title, bool declare) {
    QString t = title;
    t.remove(QStringLiteral(": "));
    // The underlined call name of a name text becomes italics; everything else is text.
    QString html;
    qsizetype from = 0;
    bool open = false;
    while (from < t.size()) {
        const qsizetype ul = t.indexOf(QStringLiteral("{\\ul "), from);
        const qsizetype close = open ? t.indexOf(u'}', from) : -1;
        if (open && close >= 0 && (ul < 0 || close < ul)) {
            html += HtmlText(t.mid(from, close - from)) + QStringLiteral("</i>");
            from = close + 1;
            open = false;
        } else if (!open && ul >= 0) {
            html += HtmlText(t.mid(from, ul - from)) + QStringLiteral("<i>");
            from = ul + 5;
            open = true;
        } else {
            html += HtmlText(t.mid(from));
            from = t.size();
        }
    }
    // A part without its closing brace runs to the end of the title, so its italics are closed
    // here.
    if (open)
        html += QStringLiteral("</i>");
    // JsString returns the text in double quotes; these are cut off and single quotes put in their
    // place.
    QString js = JsString(html);
    js = u'\'' + js.mid(1, js.size() - 2) + u'\'';
    return (declare ? QStringLiteral("var titelei = ") : QStringLiteral("titelei = ")) + js + u';';
}

QString GovLinkText(const QString& govBase, const QString& id) {
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // The address is escaped as a whole after the id is encoded, so an "&" or a quote in govBase
    // cannot end the attribute. The finished text still has to go through JsString, which
    // WebMapPlaceLine does.
    return QStringLiteral("GOV-Id: <a href='") + HtmlText(govBase + QStringLiteral("?id=") + UrlEncodeUmlauts(trimmed, 0)) +
           QStringLiteral("' title='Link zum GOV'>") + HtmlText(trimmed) + QStringLiteral("</a>");
}

bool SaveWebMapScript(const QStringList& lines, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    SafeFileWriter file(path);
    if (!file.open())
        return false;
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += l.toUtf8();
        bytes += "\r\n";
    }
    file.write(bytes);
    return file.commit();
}

int AllPlacesScript(db::Table& orte, bool standardMarker, const QString& govBase,
                    const std::function<QString()>& placeText, QStringList& lines) {
    lines = StartWebMapScript(standardMarker);
    lines << QStringLiteral("doHeatMap = true;") << WebMapTitleLine(QStringLiteral("Orte aus Tabellenverwaltung"), true)
          << QString();
    // The head and title are already in lines, so a closed table or one without the longitude
    // field still leaves a script, only without places.
    if (!orte.isActive() || !orte.hasField(f::gLaenge))
        return 0;
    const bool hasId = orte.hasField(f::FokoId);
    int count = 0;
    for (orte.first(); !orte.eof(); orte.next()) {
        const QString lonText = orte.value(f::gLaenge).toString();
        const QString latText = orte.value(f::gBreite).toString();
        const double lon = DegreesOrZero(lonText);
        const double lat = DegreesOrZero(latText);
        // One zero coordinate is enough to leave the row out. The count does not move then, so the
        // numbers stay without gaps.
        if (lon * lat == 0)
            continue;
        WebMapPlace p;
        p.num = ++count;
        p.lat = lat;
        p.lng = lon;
        p.latgms = latText;
        p.lnggms = lonText;
        // placeText takes no argument and reads the record the cursor stands on, so it must be
        // called within this walk and must not move the cursor.
        p.place = placeText();
        p.nat = orte.value(f::Nat).toString();
        p.terr = orte.value(f::Terr).toString();
        p.plz = orte.value(f::PLZ).toString().toUpper();
        p.text = hasId ? GovLinkText(govBase, orte.value(f::FokoId).toString()) : QString();
        p.weight = 1;
        lines << WebMapPlaceLine(count - 1, p);
    }
    return count;
}

QString WebMapLinkKind(const QString& scriptPath) {
    // The folder's name goes through all the tests before the file's own name, so
    // ".../on_x/vln_gorte.js" gives "on_" at once. The tests mind upper and lower case.
    const QFileInfo info(scriptPath);
    // Only a name made for the map tells the kind: the folder the script was written into or
    // the script's own name must begin with it. Any other folder on the way (the user's home
    // "/home/simon_", a "Familie" folder) says nothing.
    for (const QString& name : {QFileInfo(info.absolutePath()).fileName(), info.fileName()}) {
        if (name.startsWith(QLatin1String("on_")))
            return QStringLiteral("on_");
        static const QRegularExpression onDigit(QStringLiteral("^on\\d"));
        if (name.contains(onDigit))
            return QStringLiteral("on");
        if (name.startsWith(QLatin1String("mi")))
            return QStringLiteral("mi");
        if (name.startsWith(QLatin1String("ob_")))
            return QStringLiteral("ob_");
    }
    return QString();
}

OnTabScript OnTabToJsList(db::Table& t, const QString& title, const QString& scriptPath, bool standardMarker,
                          const QString& govBase,
                          const std::function<QString(const QString&, const QString&)>& namesAtPlace) {
    OnTabScript r;
    const QString kind = WebMapLinkKind(scriptPath);
    const bool groupWeight = kind == QLatin1String("on_") || kind == QLatin1String("ob_");
    r.lines = StartWebMapScript(standardMarker);
    r.lines << QStringLiteral("doHeatMap = true;") << WebMapTitleLine(title) << QString();
    if (!t.isActive())
        t.open();
    // The grouping below compares neighbouring rows only, so the sort by Ort is what keeps a place
    // to a single line. The sort by Name settles the row numbers that the anchors count.
    t.setIndexFieldNames(QStringLiteral("Ort;Name"));
    const bool hasId = t.hasField(QStringLiteral("Foko-Id"));
    int recNo = 0;
    t.first();
    while (!t.eof()) {
        const QString ort = t.value(QStringLiteral("Ort")).toString();
        // recNo counts every row, located or not, because the anchor is the row's position in the
        // whole list. With three rows for the first place, the second starts at 4 and links to
        // "#r4".
        const int groupFirst = recNo + 1;
        // The list page of the place's first row, which carries the anchor.
        const int groupPage = t.value(QStringLiteral("FileNr")).toInt();
        int located = 0;
        WebMapPlace p;
        QString link;
        // The group's rows follow each other; its data come from the last located row.
        while (!t.eof() && t.value(QStringLiteral("Ort")).toString() == ort) {
            const QString lonText = t.value(QStringLiteral("gLaenge")).toString();
            const QString latText = t.value(QStringLiteral("gBreite")).toString();
            const double lon = DegreesOrZero(lonText);
            const double lat = DegreesOrZero(latText);
            if (lon * lat != 0) {
                ++located;
                p.lat = lat;
                p.lng = lon;
                p.latgms = latText;
                p.lnggms = lonText;
                p.place = ort;
                p.nat = value(t, QStringLiteral("Nat"));
                p.terr = value(t, QStringLiteral("Terr"));
                p.plz = value(t, QStringLiteral("PLZ")).toUpper();
                const int num = t.value(QStringLiteral("num")).toInt();
                p.weight = num > 0 ? num : 1;
                // Sixteen descriptions share a page: num 16 gives (16 - 1) / 16 = page 0 and num
                // 17 page 1, so that link ends in "bon000001.htm#r17". The kinds "on" and "mi"
                // have no link of their own and fall through to the GOV link.
                if (kind == QLatin1String("on_"))
                    link = QStringLiteral("<a href='../") + pageFileName(QStringLiteral("o"), groupPage) +
                           QStringLiteral("#r") + QString::number(groupFirst) + QStringLiteral("'>Namen am Ort</a>");
                else if (kind == QLatin1String("ob_"))
                    link = QStringLiteral("<a href='../") + pageFileName(QStringLiteral("bon"), (num - 1) / 16) +
                           QStringLiteral("#r") + QString::number(num) + QStringLiteral("'>Ortsbeschreibung</a>");
                else
                    link = hasId ? GovLinkText(govBase, t.value(QStringLiteral("Foko-Id")).toString()) : QString();
                if (namesAtPlace)
                    link = namesAtPlace(ort, p.plz);
            }
            ++recNo;
            t.next();
        }
        if (located == 0)
            continue;
        if (groupWeight)
            p.weight = located;
        // placeCount is still the array index here and goes up after the line is written, so the
        // first place is orte[0] with num 1.
        p.num = r.placeCount + 1;
        p.text = link;
        r.lines << WebMapPlaceLine(r.placeCount, p);
        ++r.placeCount;
    }
    return r;
}

}  // namespace places
