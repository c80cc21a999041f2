/*
 * Translates between what a user types in a date field and the pair of display date and
 * one-character qualifier. ReadTypedDate takes a qualifier off the front and looks behind the date
 * if it found none there; what is left goes to readDatePart. DateEditText runs the other way and
 * takes its words from the same table kWords, so a change in that table alters both directions.
 */
#include "common/dateentry.h"

#include "common/dates.h"

#include <QRegularExpression>

namespace dateentry {

namespace {

// The words of a qualifier, as the date field shows them; `after` words follow the date.
struct Words {
    QChar code;
    const char* shown;
    bool after;
};
const Words kWords[] = {
    {u'v', "vor", false},         {u'n', "nach", false},       {u'c', "ca.", false},
    {u'u', "um", false},          {u'f', "frühestens", false}, {u'p', "spätestens", false},
    {u'm', "mindestens", false},  {u'h', "höchstens", false},  {u'e', "(err)", false},
    {u's', "(s)", false},         {u'x', "Gefallen", false},   {u'l', "Lebte noch", false},
    {u'r', "Vermisst", false},    {u'?', "(?)", true},         {u'g', "gen.", true},
};

// Further spellings a user may type for a qualifier in front of the date.
struct Alias {
    const char* typed;
    QChar code;
};
// "err." has to come before "err", which would match it too and leave the point in front of the
// date. "ca." is found in kWords before this list is tried.
const Alias kAliases[] = {{"circa", u'c'}, {"ca", u'c'}, {"err.", u'e'}, {"err", u'e'}, {"?", u'?'}};

const Words* wordsOf(QChar code) {
    for (const Words& w : kWords)
        if (w.code == code)
            return &w;
    return nullptr;
}

// A word matches at the start when a blank, a digit, a sign or the end follows it.
bool startsWithWord(const QString& text, const QString& word) {
    if (!text.startsWith(word, Qt::CaseInsensitive))
        return false;
    if (text.size() == word.size())
        return true;
    const QChar next = text.at(word.size());
    // Keeps "um" from matching a longer word that begins with it; a word ending in a sign, such as
    // "ca." or "(s)", matches whatever follows.
    return next.isSpace() || next.isDigit() || next == u'-' || next == u'.' || !word.back().isLetter();
}

// "12.3.1850", "3.1850", "1850", the display form with blanks or "_": the display date; empty
// for no date; a null string when the text is no date.
QString readDatePart(const QString& text) {
    const QString t = text.trimmed();
    // The empty and the null string differ here: ReadTypedDate tests isNull, so an empty field is
    // a valid missing date and no error.
    if (t.isEmpty() || IsEmptyDateText(t) || t == QLatin1String("__.__.____"))
        return QStringLiteral("");
    static const QRegularExpression full(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(-?\\d{1,4})$"));
    static const QRegularExpression monthYear(QStringLiteral("^(\\d{1,2})\\.(-?\\d{1,4})$"));
    static const QRegularExpression year(QStringLiteral("^-?\\d{1,4}$"));
    static const QRegularExpression masked(QStringLiteral("^[\\d _]{2}\\.[\\d _]{2}\\.[-\\d _]{4}$"));
    const auto two = [](const QString& n) { return QStringLiteral("%1").arg(n.toInt(), 2, 10, QLatin1Char('0')); };
    const auto four = [](const QString& y) { return QStringLiteral("%1").arg(y, 4, QLatin1Char(' ')); };
    if (const QRegularExpressionMatch m = full.match(t); m.hasMatch())
        return two(m.captured(1)) + u'.' + two(m.captured(2)) + u'.' + four(m.captured(3));
    if (const QRegularExpressionMatch m = monthYear.match(t); m.hasMatch())
        return QStringLiteral("  .") + two(m.captured(1)) + u'.' + four(m.captured(2));
    if (year.match(t).hasMatch())
        return QStringLiteral("  .  .") + four(t);
    // The display form as stored or typed with its blanks ("  .  .1739", "__.03.1850").
    const QString padded = text.size() == 10 ? text : t;
    // padded keeps the blanks of a ten-character text, because trimming "  .03.1850" would take
    // away the blank day and the mask would no longer fit.
    if (masked.match(padded).hasMatch())
        return NormaliseDateInput(padded);
    return QString();
}

}  // namespace

TypedDate ReadTypedDate(const QString& typed, const QString& currentQualifier) {
    TypedDate r;
    QString rest = typed.trimmed();
    QChar code;
    // A qualifier in words (or as its letter) before the date.
    for (const Words& w : kWords) {
        const QString word = QString::fromUtf8(w.shown);
        if (!w.after && startsWithWord(rest, word)) {
            code = w.code;
            rest = rest.mid(word.size()).trimmed();
            break;
        }
    }
    if (code.isNull()) {
        for (const Alias& a : kAliases) {
            const QString word = QString::fromUtf8(a.typed);
            if (startsWithWord(rest, word)) {
                code = a.code;
                rest = rest.mid(word.size()).trimmed();
                break;
            }
        }
    }
    // A single letter counts as a code if kWords knows it and a blank or digit follows, so "u
    // 1850" and "U1850" both give u.
    if (code.isNull() && rest.size() >= 2 && rest.at(0).isLetter() && wordsOf(rest.at(0).toLower()) &&
        (rest.at(1).isSpace() || rest.at(1).isDigit())) {
        code = rest.at(0).toLower();
        rest = rest.mid(1).trimmed();
    }
    // ... or after it.
    if (code.isNull()) {
        for (const Words& w : kWords) {
            const QString word = QString::fromUtf8(w.shown);
            if (w.after && rest.endsWith(word, Qt::CaseInsensitive)) {
                code = w.code;
                rest = rest.left(rest.size() - word.size()).trimmed();
                break;
            }
        }
        if (code.isNull() && rest.endsWith(u'?')) {
            code = u'?';
            rest.chop(1);
        }
    }
    // Without a qualifier the text goes in as typed, since rest is trimmed and has lost the
    // leading blanks that readDatePart may need.
    const QString date = readDatePart(code.isNull() ? typed : rest);
    if (date.isNull()) {
        // The qualifier is still filled in below, so a caller must look at ok before it uses the
        // result as a date.
        r.ok = false;
        r.display = typed;
    } else {
        r.display = date;
    }
    if (!code.isNull()) {
        r.qualifier = QString(code);
    } else {
        // A qualifier without words of its own (withheld, copied) stays with the date.
        const QChar current = QualifierChar(currentQualifier);
        if (current != u' ' && !wordsOf(current))
            r.qualifier = QString(current);
    }
    return r;
}

QString DateEditText(const QString& display, const QString& qualifier) {
    QString date;
    if (!IsEmptyDateText(display)) {
        // The text is brought to fixed places first, so that day, month and year can be cut out at
        // 0, 3 and 6.
        const QString d = DateTextToField10(display);
        const QString day = d.mid(0, 2).trimmed(), month = d.mid(3, 2).trimmed(), year = d.mid(6).trimmed();
        if (day.isEmpty() && month.isEmpty())
            date = year;
        else if (day.isEmpty())
            date = d.mid(3, 2) + u'.' + year;
        else
            date = d.left(6) + year;
    }
    const QChar q = QualifierChar(qualifier);
    const Words* w = wordsOf(q);
    if (!w)
        return date;
    const QString word = QString::fromUtf8(w->shown);
    // A qualifier may stand without a date; ReadTypedDate reads the bare word back as the same
    // code with an empty display.
    if (date.isEmpty())
        return word;
    return w->after ? date + u' ' + word : word + u' ' + date;
}

QStringList QualifierCodes(bool death) {
    // The first entry is empty and stands for no qualifier. The other codes have their words in
    // kWords; a code added here without an entry there would show no word in the field.
    QStringList codes{QString(), QStringLiteral("c"), QStringLiteral("u"), QStringLiteral("v"), QStringLiteral("n"),
                      QStringLiteral("e"), QStringLiteral("s"), QStringLiteral("g"), QStringLiteral("m"),
                      QStringLiteral("h"), QStringLiteral("f"), QStringLiteral("p"), QStringLiteral("?")};
    if (death)
        codes << QStringLiteral("x") << QStringLiteral("r") << QStringLiteral("l");
    return codes;
}

}  // namespace dateentry
