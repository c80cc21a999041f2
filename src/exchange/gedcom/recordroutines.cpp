#include "exchange/gedcom/recordroutines.h"

#include "common/coordinates.h"
#include "common/dates.h"
#include "common/memomarkup.h"
#include "common/textroutines.h"
#include "familydb/datalists.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "platform/db/table.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>

namespace exchange::gedcom {

QString ExtractXref(QStringView line) {
    const qsizetype a = line.indexOf(u'@');
    if (a < 0) return QString();
    const qsizetype b = line.indexOf(u'@', a + 1);
    if (b < 0) return QString();
    // A pointer stands as a word of its own and holds no blank: the "@" of two e-mail
    // addresses in a text ("a@b.de, c@d.de") enclose no pointer.
    if (a > 0 && !line[a - 1].isSpace()) return QString();
    const QStringView xref = line.mid(a + 1, b - a - 1);
    for (QChar c : xref)
        if (c.isSpace()) return QString();
    return xref.toString();
}

void AppendToText(int mode, const QString& text, QString& target, const QString& separator) {
    if (mode == ContinuationMode) {
        target += text;
        return;
    }
    if (mode == BlankLineMode) {
        // An empty continuation line is an empty line of the text (a paragraph's end).
        if (!target.isEmpty()) target.append(separator);
        target += text;
        return;
    }
    if (text.trimmed().isEmpty()) return;
    if (target.isEmpty()) {
        target = text;
        return;
    }
    const qsizetype numbered = text.indexOf(QLatin1String(".)"));
    // Appended part by part: no joined temporary, and the target's room grows ahead.
    if (!text.isEmpty() && text.at(0).isDigit() && numbered >= 0 && numbered <= 2) {
        target.append(separator).append(text);
        return;
    }
    if (target.endsWith(u'-')) {
        target.chop(1);
        target += text;
        return;
    }
    switch (mode) {
    case 0: target.append(separator).append(text); break;
    case 1: target.append(u' ').append(text); break;
    case -2:
        while (!target.isEmpty() && (target.back() == u' ' || target.back() == u'\r' || target.back() == u'\n'))
            target.chop(1);
        target += text;
        break;
    default: target += text; break;
    }
}

QString AgeText(const QString& value, bool* tooLong) {
    if (tooLong) *tooLong = false;
    QString v = value;
    v.replace(QLatin1String("AGE "), QString());
    v = v.trimmed().toLower();
    if (v.size() >= 13) {
        if (tooLong) *tooLong = true;
        return QString();
    }
    if (v == QLatin1String("child")) return QStringLiteral("Kind");
    if (v == QLatin1String("infant")) return QStringLiteral("Säugling");
    if (v == QLatin1String("stillborn")) return QStringLiteral("Totgeburt");
    QString digits, years, months, days;
    for (const QChar c : v) {
        if (c.isDigit()) {
            digits += c;
        } else if (c == u'y' || c == u'm' || c == u'd') {
            if (digits.isEmpty()) continue;
            if (c == u'y') years = digits + QStringLiteral(" J");
            else if (c == u'm') months = digits + QStringLiteral(" M");
            else days = digits + QStringLiteral(" T");
            digits.clear();
        }
    }
    return (days + u' ' + months + u' ' + years).simplified();
}

GedcomName SplitGedcomName(const QString& value, bool nsfxToGivenName) {
    GedcomName n;
    QString v = value;
    while (v.contains(QLatin1String("  "))) v.replace(QLatin1String("  "), QLatin1String(" "));
    const qsizetype first = v.indexOf(u'/');
    if (first < 0) {
        n.given = v.trimmed();
        return n;
    }
    const qsizetype second = v.indexOf(u'/', first + 1);
    const QString givenPart = v.left(first).trimmed();
    // One "/" only ("Johann /Müller"): a slash left open by the writing program. The given
    // names stay and the rest is the family name, rather than losing the whole name.
    const QString familyPart = (second < 0 ? v.mid(first + 1) : v.mid(first + 1, second - first - 1)).trimmed();
    QString suffix = second < 0 ? QString() : v.mid(second + 1).trimmed();
    // Slashes left over behind the family name ("Bertha/Bertrada /Laon //") are no suffix.
    if (QString(suffix).remove(u'/').trimmed().isEmpty()) suffix.clear();
    suffix.replace(QLatin1String("Wird "), QLatin1String("wird "));
    if (nsfxToGivenName) {
        n.family = familyPart;
        n.given = (givenPart + u' ' + suffix).trimmed();
    } else {
        n.family = (familyPart + u' ' + suffix).trimmed();
        n.given = givenPart;
        n.suffix = suffix;
    }
    return n;
}

QString MarkUnderlinedCallName(const QString& given) {
    QString t = given;
    const qsizetype open = t.indexOf(u'_');
    if (open < 0 || (open > 0 && t.at(open - 1) != u' ')) return t;
    t.remove(open, 1);
    const qsizetype close = t.indexOf(u'_', open);
    if (close >= 0 && (close == t.size() - 1 || t.at(close + 1) == u' ')) t[close] = QChar(0x00B0);
    return t;
}

QString BareFileName(const QString& value) {
    const QString v = value.trimmed();
    if (v.isEmpty()) return QString();
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (scheme.match(v).hasMatch()) return QString();  // C:, file:, http: ...
    if (v.contains(u'/') || v.contains(u'\\')) return QString();
    if (v == QLatin1String(".") || v == QLatin1String("..") || v.startsWith(QLatin1String(".."))) return QString();
    for (const QChar c : v)
        if (c.unicode() < 0x20) return QString();
    return v;
}

bool ParseCoordinatePair(const QString& text, double& longitude, double& latitude) {
    longitude = latitude = 0;
    const QString t = text.trimmed();
    if (t.isEmpty()) return true;
    const qsizetype blank = t.indexOf(u' ');
    if (blank < 0) return MaidenheadToGeo(t, longitude, latitude);
    struct Part {
        QChar hemisphere;
        double value = 0;
    };
    auto read = [](QString p, Part& out) {
        p = p.trimmed().toUpper();
        if (p.isEmpty()) return false;
        if (p.back().isLetter()) {
            out.hemisphere = p.back();
            p.chop(1);
        } else if (p.front().isLetter()) {
            out.hemisphere = p.front();
            p.remove(0, 1);
        }
        return TryParseDegrees(FixDecimalSeparator(p.trimmed()), out.value);
    };
    Part first, second;
    if (!read(t.left(blank), first) || !read(t.mid(blank + 1), second)) return false;
    const bool firstIsLatitude = first.hemisphere == u'N' || first.hemisphere == u'S';
    const Part& lat = firstIsLatitude ? first : second;
    const Part& lon = firstIsLatitude ? second : first;
    latitude = lat.hemisphere == u'S' ? -std::abs(lat.value) : lat.value;
    longitude = lon.hemisphere == u'W' ? -std::abs(lon.value) : lon.value;
    return true;
}

QString MediaFileName(const QString& value, bool* hadFolder) {
    if (hadFolder) *hadFolder = false;
    const QString v = value.trimmed();
    static const QRegularExpression address(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (v.isEmpty() || address.match(v).hasMatch()) return QString();
    const qsizetype cut = std::max(v.lastIndexOf(u'/'), v.lastIndexOf(u'\\'));
    QString name = v.mid(cut + 1);
    if (cut < 0 && name.size() >= 2 && name.at(1) == u':') name = name.mid(2);  // "C:bild.jpg"
    if (hadFolder) *hadFolder = name != v;
    return BareFileName(name);
}

QString DisarmAttachments(const QString& text, QStringList* refused) {
    if (!text.contains(QLatin1String("~~"))) return text;
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    for (;;) {
        const qsizetype at = text.indexOf(QLatin1String("~~"), pos);
        if (at < 0) {
            out += QStringView(text).mid(pos);
            break;
        }
        out += QStringView(text).mid(pos, at - pos);
        // The attachment's name runs to the next blank or line end.
        qsizetype end = at + 2;
        while (end < text.size() && !text.at(end).isSpace()) ++end;
        const QString name = text.mid(at + 2, end - at - 2);
        if (!name.isEmpty() && BareFileName(name) == name) {
            out += QStringView(text).mid(at, end - at);
        } else {
            if (refused) refused->append(name);
            out += name;
        }
        pos = end;
    }
    return out;
}

QString NormalisePage(const QString& value) {
    QString prefix;
    QString rest = value;
    if (rest.contains(QLatin1String("PAGE"))) {
        prefix = rest.left(7);
        rest = rest.mid(7);
    }
    rest = rest.trimmed();
    // The page text stays as the file wrote it, in the form a location holds it (blanks as
    // "_", ", " as "/", the other characters of references as look-alikes); only a bare
    // number gets "S." in front. A day's, a month's or a year's date (a citation's DATE as
    // the import keeps it and the export writes it back) is no page number.
    static const QRegularExpression dayDate(
        QStringLiteral("^(?:\\d{1,2}\\.\\d{1,2}\\.\\d{3,4}(?!\\d)|\\d{1,2}\\.\\d{4}(?![\\d.])|\\d{4}$)"));
    if (!rest.isEmpty() && rest.at(0).isDigit() && !dayDate.match(rest).hasMatch()) rest.prepend(QLatin1String("S."));
    return prefix + encodeSourceLocation(rest);
}

QString DropRepeatedFurtherNames(const QString& memo, const QStringList& names) {
    static const QString lead = QStringLiteral("Weiterer Name: ");
    static const QString typeOpens = QStringLiteral(" (");
    const QString newline = QStringLiteral("\r\n");
    const QStringList lines = memo.split(newline);
    // A person may have thousands of NAME lines: every step below looks lines and words up
    // in hashes, so the work grows with the memo, not with its square.
    QSet<qsizetype> nameLengths;
    for (const QString& name : names) nameLengths.insert(name.size());
    // The lines the NAME lines wrote: for each name the first line not yet taken that is its
    // own, with or without the name's type in brackets. Each further-name line is listed, in
    // line order, under each text a name must be to own it: the rest of the line, and the
    // rest up to a " (" that opens the type.
    QHash<QStringView, QList<qsizetype>> owners;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith(lead)) continue;
        const QStringView rest = QStringView(lines.at(i)).mid(lead.size());
        if (nameLengths.contains(rest.size())) owners[rest].append(i);
        for (qsizetype at = rest.indexOf(typeOpens); at >= 0; at = rest.indexOf(typeOpens, at + 1))
            if (nameLengths.contains(at)) owners[rest.left(at)].append(i);
    }
    QList<bool> taken(lines.size(), false);
    QHash<QStringView, qsizetype> nextOwner;  // per text: the first entry not looked at yet
    QList<qsizetype> own;
    QList<QStringList> ownWords;
    for (const QString& name : names) {
        const auto found = owners.constFind(QStringView(name));
        if (found == owners.constEnd()) continue;
        qsizetype& next = nextOwner[QStringView(name)];
        while (next < found->size() && taken.at(found->at(next))) ++next;
        if (next == found->size()) continue;
        const qsizetype i = found->at(next++);
        taken[i] = true;
        own << i;
        ownWords << name.split(u' ', Qt::SkipEmptyParts);
    }
    // The further-name lines of notes, as sets of their words, and for each word the notes
    // that hold it.
    QList<QSet<QString>> noted;
    QHash<QString, QList<qsizetype>> notesWith;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (taken.at(i) || !lines.at(i).startsWith(lead)) continue;
        const QStringList words = lines.at(i).mid(lead.size()).split(u' ', Qt::SkipEmptyParts);
        const QSet<QString> set(words.begin(), words.end());
        for (const QString& w : set) notesWith[w].append(noted.size());
        noted << set;
    }
    if (noted.isEmpty()) return memo;
    // A name line goes when one note holds every word of it: only the notes holding its
    // rarest word are looked at, and names of the same words are decided once.
    QHash<QString, bool> decided;
    const auto heldByANote = [&](const QStringList& words) {
        if (words.isEmpty()) return true;
        QStringList key = words;
        key.sort();
        key.removeDuplicates();
        const QString joined = key.join(QChar(0x1F));
        if (const auto d = decided.constFind(joined); d != decided.constEnd()) return *d;
        const QList<qsizetype>* fewest = nullptr;
        for (const QString& w : std::as_const(key)) {
            const auto list = notesWith.constFind(w);
            if (list == notesWith.constEnd()) return decided[joined] = false;
            if (!fewest || list->size() < fewest->size()) fewest = &*list;
        }
        bool held = false;
        for (const qsizetype n : *fewest) {
            const QSet<QString>& note = noted.at(n);
            if (std::all_of(key.begin(), key.end(), [&](const QString& w) { return note.contains(w); })) {
                held = true;
                break;
            }
        }
        return decided[joined] = held;
    };
    QList<bool> drop(lines.size(), false);
    bool any = false;
    for (qsizetype k = 0; k < own.size(); ++k) {
        if (heldByANote(ownWords.at(k))) {
            drop[own.at(k)] = true;
            any = true;
        }
    }
    if (!any) return memo;
    QStringList kept;
    kept.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!drop.at(i)) kept << lines.at(i);
    return kept.join(newline);
}

QString FitPersonSources(const QString& list, QString& memo) {
    // The field keeps room for the marks the editor adds.
    const int limit = 100 - 20;
    static const QRegularExpression passage(QStringLiteral("§/.*?/§(\\r\\n)?"),
                                            QRegularExpression::DotMatchesEverythingOption);
    if (memo.contains(u'§')) memo.remove(passage);  // the search only where a passage can be
    QString field = list;
    if (list.size() > limit) {
        qsizetype cut = list.lastIndexOf(u' ', limit);
        if (cut <= 0) cut = limit;
        field = list.left(cut);
        memo = QStringLiteral("§/") + list.mid(cut).trimmed() + QStringLiteral("/§") +
               (memo.isEmpty() ? QString() : QStringLiteral("\r\n") + memo);
    }
    return field.trimmed();
}

int AppendImportPersonRow(familydb::FamilyDatabase& db, const std::optional<QString>& sign,
                          const std::optional<QString>& researcher, const QDateTime& changed,
                          const QString& created) {
    const int pn = db.LastPN() + 1;
    StartImportPersonRow(db, pn, sign, researcher, changed, created);
    db.ATab->post();
    db.setLastPN(pn);
    return pn;
}

void StartImportPersonRow(familydb::FamilyDatabase& db, int pn, const std::optional<QString>& sign,
                          const std::optional<QString>& researcher, const QDateTime& changed,
                          const QString& created) {
    namespace f = familydb::fields;
    db::Table* a = db.ATab;
    a->append();
    a->setValue(f::PN, pn);
    a->setValue(f::Vater, 0);
    a->setValue(f::Mutter, 0);
    a->setValue(f::Geschl, QStringLiteral("u"));
    if (sign) a->setValue(f::Signatur, *sign);
    a->setValue(f::Punt, QStringLiteral("nein"));
    if (researcher) a->setValue(f::Forscher, *researcher);
    a->setValue(f::ActDate, changed);
    a->setValue(f::FstDate, created);
    // Dates the file does not give stay in the padded empty form every post writes.
    for (const QString* field : {&f::GebDat, &f::TaufDat, &f::SterDat, &f::BestDat}) a->setValue(*field, EmptyStoredDate);
    if (db.HasSecondDates())
        for (const QString* field : {&f::GebDat2, &f::SterDat2}) a->setValue(*field, EmptyStoredDate);
}

std::array<QStringList, 4> ImportTagColumns(int readColumn) {
    Q_UNUSED(readColumn);
    return familydb::GedcomTagColumns();
}

}  // namespace exchange::gedcom
