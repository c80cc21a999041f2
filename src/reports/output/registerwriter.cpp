// The register writer of the closing run: one register of the report's register lists as a
// sorted, lettered list in one to three columns. Entries are data text and are escaped
// here; the references are RTF the builders made (bold numbers, links) and pass as they are.

#include "reports/output/registers.h"
#include "reports/output/reportoutput.h"

#include "common/charadvance.h"
#include "common/charsets.h"
#include "common/namekeys.h"
#include "common/rtftext.h"
#include "familydb/datalists.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/output/reportoptions.h"
#include "reports/phrases/phraseoptions.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <QRegularExpression>

namespace reports {

namespace opt = reports::options;
namespace f = familydb::fields;

namespace {

const QString kHanging = QStringLiteral("\\pard \\fi-180\\li180\\widctlpar ");
const QString kIndented = QStringLiteral("\\pard \\fi-360\\li540\\widctlpar ");
const QString kLetterStart = QStringLiteral("\\pard \\fi-360\\li540\\widctlpar ");

enum class Layout { Flat, Places, BySurname, ByRelation, Generations };

// Fixes how WriteRegister reads a key and groups the lines. A number with no test of its own, such
// as 6, gives Flat.
Layout layoutOf(int n) {
    if (n == 0 || n == 7 || n == 8) return Layout::BySurname;
    if (n == 1 || n >= 14) return Layout::Places;
    if (n == 12) return Layout::ByRelation;
    if (n == 13) return Layout::Generations;
    return Layout::Flat;
}

// Splits a person key into surname and the rest at "\:" or, in the keys of the name
// builders, at the first ", ".
void splitPerson(const QString& key, QString& surname, QString& rest) {
    // Both separators are two characters long, so one skip serves either: "Meyer, Anna" gives
    // "Meyer" and "Anna". The "\:" form is looked for first, so a ", " inside such a key does not
    // split it.
    qsizetype at = key.indexOf(QStringLiteral("\\:"));
    qsizetype skip = 2;
    if (at < 0) {
        at = key.indexOf(QStringLiteral(", "));
        skip = 2;
    }
    // A key without a separator is all surname; WriteRegister then prints the references alone on
    // the line below it.
    if (at < 0) {
        surname = key;
        rest.clear();
        return;
    }
    surname = key.left(at).trimmed();
    rest = key.mid(at + skip).trimmed();
}

// The meanings of abbreviations in the lookup folder's Abkuerz.db (empty when it cannot be read).
QHash<QString, QString> abbreviationMeanings(familydb::FamilyDatabase& db) {
    QHash<QString, QString> out;
    db::Table t;
    t.setDatabaseName(db.state().LookupDir);
    t.setTableName(familydb::tables::Abkuerz);
    // The lookup is optional: a standard exception from opening or reading ends the loop and goes
    // no further, and WriteRegister falls back to the abbreviation itself through value(key, key).
    try {
        t.setReadOnly(true);
        t.open();
        for (t.first(); !t.eof(); t.next())
            out.insert(familydb::rows::text(&t, f::Abk).trimmed(), familydb::rows::text(&t, f::Bedeutung).trimmed());
    } catch (const std::exception&) {
    }
    return out;
}

}  // namespace

QStringList LoadRegisterSuppressionList(int registerNumber) {
    QStringList lines;
    if (registerNumber != 1 && registerNumber != 2) return lines;
    familydb::readDataList(registerNumber == 1 ? QStringLiteral("FBOrte.lst") : QStringLiteral("FBBerufe.lst"), lines,
                           nullptr);
    // One pass turns four blanks into two, hence the inner loop until no pair is left. A single
    // blank at the end of a line survives, and IsSuppressedRegisterEntry needs it to match a whole
    // word.
    for (QString& l : lines) {
        while (l.contains(QStringLiteral("  "))) l.replace(QStringLiteral("  "), QStringLiteral(" "));
    }
    // With the empty lines gone, a list of nothing else comes back empty and WriteRegister prints
    // no "Unterdrückt" note.
    lines.removeAll(QString());
    return lines;
}

bool IsSuppressedRegisterEntry(const QString& entry, const QStringList& lines) {
    // The empty test matters because startsWith is true for an empty string, which would suppress
    // every entry. The comparison is case-sensitive.
    for (const QString& l : lines)
        if (!l.isEmpty() && entry.startsWith(l)) return true;
    return false;
}

QString SuppressedLinesNote(QStringList lines) {
    // The list comes by value, so sorting leaves the caller's order alone. "Bad" and "Adorf " give
    // "Adorf, Bad...".
    lines.sort();
    QStringList parts;
    for (const QString& l : lines) {
        if (l.trimmed().isEmpty()) continue;
        parts << (l.endsWith(QLatin1Char(' ')) ? l.trimmed() : l + QStringLiteral("..."));
    }
    return parts.join(QStringLiteral(", "));
}

// Writes one register in a fixed order: page break, title, notes, section start with its columns,
// the sorted entries, section end. It also empties the register, so a second call with the same
// number writes nothing until entries are filed again.
void ReportOutput::WriteRegister(bool show, const QString& title, int number) {
    if (number < 0 || number >= kRegisterCount) return;
    ReportRegister& reg = registers[number];
    if (reg.isEmpty()) return;
    // The first appendix gets no page break from here. WriteIndexField shares the flag, so
    // registers and index fields count as one run of appendices.
    if (AppendixStarted) write(QStringLiteral("\r\n\\par \\page\\pard"));
    AppendixStarted = true;

    QString shownTitle = title;
    QHash<QString, QString> meanings;
    // In registers 3 to 5 the title is itself looked up as an abbreviation. It is taken before the
    // map is cleared, so it can be spelt out even when the option leaves the entries abbreviated.
    // number - 3 indexes fromTable, so this range must match its three elements.
    if (number >= 3 && number <= 5) {
        meanings = abbreviationMeanings(db_);
        shownTitle = meanings.value(title, title);
        static const QString* const fromTable[] = {&opt::mPSigAbk, &opt::mVSigAbk, &opt::mStatAbk};
        if (!options_.checked(*fromTable[number - 3])) meanings.clear();
    }
    const QStringList suppression = LoadRegisterSuppressionList(number);

    if (show)
        writeLine(styles.heading2 + QStringLiteral("\\qc\\widctlpar {\\fs24 ") + RtfDataText(shownTitle) +
                  QStringLiteral("-Register}") + styles.body);
    else
        writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\fs24 {\\b ") + RtfDataText(shownTitle) +
                  QStringLiteral("-Register}}"));
    if (keptKind_ == 342)
        writeLine(QStringLiteral("\\par \\qc\\widctlpar Die fetten Zahlen sind die Nummern des Häuserbuchs."));
    else if (keptKind_ == 341)
        writeLine(QStringLiteral("\\par \\qc\\widctlpar Die fetten Zahlen sind die Nummern des Familienbuchs."));
    else
        writeLine(QStringLiteral("\\par \\qc\\widctlpar Die fetten Zahlen sind Personennummern."));
    if (options_.checked(opt::mSplit) && volume.number > 1 && (number < 7 || number == 11) && !options_.checked(opt::ExulB)) {
        writeLine(QStringLiteral("\r\n\\line Die vorgesetzten römischen Zahlen bezeichnen die Bandnummern."));
        WriteVolumeList();
    }
    if (number == 0) {
        if (options_.checked(opt::mEheNam))
            writeLine(QStringLiteral("\\par \\qc\\widctlpar Die Familiennamen der Frauen mit ^ sind deren Ehenamen."));
        if (options_.checked(opt::mNamChg))
            writeLine(QStringLiteral("\\par \\qc\\widctlpar Die Familiennamen der Personen mit Hochzahlen sind deren "
                                     "Namen nach Namensänderung."));
    }
    if (number == 1 && options_.checked(opt::mONList))
        writeLine(options_.checked(opt::mOrteListRed)
                      ? QStringLiteral("\\par \\qc\\widctlpar Zur Lage der Orte siehe Orteliste.\\par ")
                      : QStringLiteral("\\par \\qc\\widctlpar Zur Lage der Orte siehe Orte-zu-Namen-Liste.\\par "));
    writeLine(QStringLiteral("\\par "));
    if (!suppression.isEmpty())
        writeLine(QStringLiteral("\\par \\pard \\qc\\widctlpar {\\b Unterdrückt: ") +
                  RtfDataText(SuppressedLinesNote(suppression)) + QStringLiteral("}\\par "));
    // RTF sets columns per section, so the list needs a section of its own; \sbknone lets it start
    // without a page break. Three columns win when both options are set.
    if (options_.checked(opt::mE3sp))
        writeLine(QStringLiteral("\\par \\sect \\sectd \\sbknone\\linex0\\cols3\\colsx170 \\pard "));
    else if (options_.checked(opt::mE2sp))
        writeLine(QStringLiteral("\\par \\sect \\sectd \\sbknone\\linex0\\cols2\\colsx170 \\pard "));
    else
        writeLine(QStringLiteral("\\par \\sect \\sectd \\sbknone \\pard "));

    const Layout layout = layoutOf(number);
    const bool letters = options_.checked(opt::mAbsBst);
    QChar lastLetter;
    bool firstLetter = true;
    QString lastSurname, lastDesignation;
    bool firstGroup = true;
    QString lastGeneration;
    // The pointers lead into reg's own entries, so reg must not change while the loop runs; this
    // is why clear() comes last.
    for (const RegisterEntry* e : reg.sorted()) {
        // An entry filed only with empty references is not listed. The generation layout is exempt
        // because it takes its reference from the fifth part of the key.
        if (e->refs.isEmpty() && layout != Layout::Generations) continue;
        // Where the map is empty this is the stored key. Suppression is tested on the text after
        // the exchange.
        QString key = meanings.value(e->key, e->key);
        if (IsSuppressedRegisterEntry(key, suppression)) continue;
        QString refs = ReportRegister::referenceText(*e);
        // A blank between two closing braces would print as text, so it is dropped.
        refs.replace(QStringLiteral("} }"), QStringLiteral("}}"));
        // Under this option the references lose their bold. The loop after it takes blanks and
        // commas off the end, so that the paragraph ends right behind the last reference.
        if (options_.checked(opt::ExulB)) refs.remove(QStringLiteral("\\b "));
        while (refs.endsWith(u' ') || refs.endsWith(u',')) refs.chop(1);

        if (layout == Layout::Generations) {
            // "gg\:surname\:given and dates\:pn\:reference"; the count of equal entries follows.
            const QStringList parts = key.split(QStringLiteral("\\:"));
            // value() gives an empty string for a missing part, so a short key prints gaps instead
            // of failing. The number goes through toInt below, which drops leading zeros: "03" is
            // printed as "3. Generation".
            const QString generation = parts.value(0);
            if (generation != lastGeneration) {
                if (!lastGeneration.isEmpty()) writeLine(QStringLiteral("\\par "));
                writeLine(kIndented + QString::number(generation.toInt()) + QStringLiteral(". Generation\\par \\par "));
                lastGeneration = generation;
            }
            // Every filing counts: a person reached through two lines of the same generation
            // is filed twice under the same reference. The reference is the list's own RTF.
            const int count = e->filed;
            writeLine(kHanging + QStringLiteral("{\\b ") + RtfDataText(parts.value(1)) + QStringLiteral("} ") +
                      RtfDataText(parts.value(2)) + QLatin1Char(' ') + parts.value(4) +
                      (count > 1 ? QStringLiteral(" ") + QString::number(count) + QStringLiteral("x ") : QString()) +
                      QStringLiteral("\\par "));
            // Generation lines have no letter headings and no surname groups, so the rest of the
            // loop does not apply to them.
            continue;
        }

        QString designation, personPart = key;
        if (layout == Layout::ByRelation) {
            // The key holds the designation, " !" and the person: "x !Meyer, Anna" gives "x" and
            // "Meyer, Anna". Without the mark the whole key is the person and the designation is
            // empty.
            const qsizetype bang = key.indexOf(QStringLiteral(" !"));
            designation = bang < 0 ? QString() : key.left(bang);
            personPart = bang < 0 ? key : key.mid(bang + 2);
            // firstGroup is needed because lastDesignation starts out empty: an empty designation
            // at the head of the list would otherwise get no group start.
            if (designation != lastDesignation || firstGroup) {
                if (!firstGroup) writeLine(kHanging + QStringLiteral("\\par "));
                writeLine(QStringLiteral("{\\fs22 {\\ul {\\b ") + RtfDataText(designation) +
                          QStringLiteral("}}}\\par \\par "));
                lastDesignation = designation;
                firstGroup = false;
                // Forgetting the letter and the surname makes both appear again under the new
                // designation, even if its first person has the same ones as the last person
                // above.
                lastLetter = QChar();
                lastSurname.clear();
            }
        }
        QString shownKey = personPart;
        if (layout == Layout::Places) {
            // The country code and postcode between " §" and "%" stand in front of the place.
            const qsizetype s = shownKey.indexOf(QStringLiteral(" \u00A7"));
            // For "Adorf §D-12345%" s is 5, the code is "D-12345", the key is cut to "Adorf" and
            // the line reads "D-12345 Adorf". The search for "%" starts at s, so a percent sign
            // earlier in the name is not taken for the end mark. Without both marks the key stays
            // as it is.
            const qsizetype p = s < 0 ? -1 : shownKey.indexOf(QLatin1Char('%'), s);
            if (s >= 0 && p > s) {
                const QString code = shownKey.mid(s + 2, p - s - 2).trimmed();
                shownKey = shownKey.left(s) + shownKey.mid(p + 1);
                while (shownKey.endsWith(u' ')) shownKey.chop(1);
                if (!code.isEmpty()) shownKey = code + QLatin1Char(' ') + shownKey;
            }
        }
        // Taken from personPart and not from shownKey, so that "D-12345 Adorf" goes under the
        // letter of "Adorf" and not under that of the code.
        const QChar letter = IndexLetter(personPart);
        if (letter != lastLetter) {
            // A change of letter starts a new paragraph even when the letter headings are switched
            // off; only the printed letter depends on the option.
            writeLine((firstLetter ? QString() : QStringLiteral("\\par ")) + kLetterStart);
            if (letters) writeLine(QStringLiteral("{\\fs24 {\\b ") + RtfDataText(QString(letter)) + QStringLiteral("}}\\par \\par "));
            lastLetter = letter;
            firstLetter = false;
        }
        if (layout == Layout::BySurname || layout == Layout::ByRelation) {
            QString surname, rest;
            splitPerson(shownKey, surname, rest);
            // Comparing with the last surname is enough because sorting brings equal ones
            // together; the persons then follow indented below it.
            if (surname != lastSurname) {
                writeLine(kHanging + QStringLiteral("{\\b ") + RtfDataText(surname) + QStringLiteral("}\\par "));
                lastSurname = surname;
            }
            writeLine(kIndented + RtfDataText(rest) + refs + QStringLiteral("\\par "));
        } else {
            writeLine(kHanging + RtfDataText(shownKey) + refs + QStringLiteral("\\par "));
        }
    }
    writeLine(QStringLiteral("\\par \\pard \\par "));
    // Ends the section of the list. \sectd puts the section properties back to their defaults, so
    // the columns do not reach into the text that follows.
    writeLine(QStringLiteral("\\pard \\sect \\sectd \\sbknone\\pard \\pard \\sect \\sectd \\sbknone\\pard "));
    reg.clear();
}

}  // namespace reports

// ------------------------------------------------------------------ Word fields

namespace reports {

namespace {

// Opens three groups. fieldResult() closes the inner two, adds the result group and closes the
// field, so the braces balance only when the two are used as a pair with the field code between
// them.
const QString kFieldStart = QStringLiteral("{\\field{\\*\\fldinst { ");

QString hintLine(const QString& title) {
    return QStringLiteral("\\par [hier mit WORD ") + title + QStringLiteral(" einfügen]\\par \\par \\pard ");
}

// What a field shows until the word processor updates it: printed as it stands (LibreOffice
// does not update an index on opening), so it says what to do.
QString fieldResult(const QString& name) {
    return QStringLiteral("}}{\\fldrslt {\\'ab\\'ab") + name +
           QStringLiteral(": in der Textverarbeitung aktualisieren\\'bb\\'bb}}}");
}

}  // namespace

// Writes an index that the word processor builds itself, unlike WriteRegister, which prints
// entries it has collected. The kind picks the title, the switch and the option that must be on;
// kind 0 is wanted as soon as names, places or occupations are.
void ReportOutput::WriteIndexField(bool show, int kind) {
    if (!IsChapteredReport() || kind < 0 || kind > 4) return;
    static const char* const titles[] = {"Index", "Personen-Index", "Personen-Index mit Nummern", "Orte-Index",
                                         "Berufe-/Lebensphasen-Index"};
    // Four backslashes here are two in the RTF, which stand for one in the field code. \f with a
    // letter limits the index to entries marked with that letter; kind 0 has no such limit.
    static const char* const switches[] = {"", "\\\\f n ", "\\\\f p ", "\\\\f o ", "\\\\f b "};
    const auto on = [this](const QString& id) { return options_.checked(id); };
    const bool wanted = kind == 0   ? on(opt::mNamen) || on(opt::mOrte) || on(opt::mBerufe)
                        : kind == 1 ? on(opt::mNamen)
                        : kind == 2 ? on(opt::mPersNr)
                        : kind == 3 ? on(opt::mOrte)
                                    : on(opt::mBerufe);
    if (!wanted) return;
    const QString title = QString::fromUtf8(titles[kind]);
    QString field = kFieldStart + QStringLiteral("INDEX ") +
                    (on(opt::mE3sp)   ? QStringLiteral("\\\\c 3 ")
                     : on(opt::mE2sp) ? QStringLiteral("\\\\c 2 ")
                                      : QStringLiteral("\\\\c 1 "));
    if (on(opt::mAbsBst)) field += QStringLiteral("\\\\h \"A\" ");
    if (AppendixStarted) write(QStringLiteral("\r\n\\par \\page\\pard"));
    AppendixStarted = true;
    if (show)
        writeLine(styles.heading2 + QStringLiteral("\\qc\\widctlpar {\\fs24 ") + title + QStringLiteral("}") + styles.body);
    else
        writeLine(QStringLiteral("\\pard \\qc\\widctlpar {\\fs24 {\\b ") + title + QStringLiteral("}}"));
    // Without live fields the field code built so far is dropped, and the reader gets a line
    // saying which index to insert by hand.
    if (!on(opt::mInxFeld)) {
        writeLine(hintLine(title));
        return;
    }
    field += QString::fromLatin1(switches[kind]) + fieldResult(QStringLiteral("Index-Feld"));
    writeLine(QStringLiteral("\\par ") + field + QStringLiteral("\\par "));
}

// Kind 2 is the list of pictures and returns from its own branch. Kinds 1 and 3 are tables of
// contents under the same title and differ only in the depth of the headings they take in.
void ReportOutput::WriteTocField(int kind) {
    if (!IsChapteredReport() || kind < 1 || kind > 3) return;
    const QString title = kind == 2 ? QStringLiteral("Abbildungsverzeichnis") : QStringLiteral("Inhaltsverzeichnis");
    const bool pictures = options_.checked(opt::mStrBild);
    const bool fields = options_.checked(opt::mInxFeld);
    if (kind == 2) {
        if (pictures)
            writeLine(QStringLiteral("\\par \\par ") + styles.heading2 + QStringLiteral("\\qc\\widctlpar {\\fs24 ") + title +
                      QStringLiteral("}") + styles.body);
        if (fields) {
            // \c "Abb." gathers the captions numbered by a SEQ field of that name, so the list
            // depends on captions that use exactly this label.
            if (pictures && options_.checked(opt::mBilder))
                writeLine(QStringLiteral("\\par ") + kFieldStart + QStringLiteral("TOC \\\\h \\\\z \\\\c \"Abb.\" ") +
                          fieldResult(QStringLiteral("Verzeichnis-Feld")) + QStringLiteral("\\par "));
            return;
        }
        if (pictures) writeLine(hintLine(title));
        return;
    }
    writeLine(QStringLiteral("\\pard {\\b \\f5\\fs24\\lang1031 ") + title + QStringLiteral("}\\pard \\par "));
    if (fields)
        // A live contents field of the headings 1 to 2 (1 to 3 for kind 3) in place of the hint.
        writeLine(kFieldStart + QStringLiteral("TOC \\\\o \"") + (kind == 1 ? QStringLiteral("1-2") : QStringLiteral("1-3")) +
                  QStringLiteral("\" \\\\h \\\\z \\\\u ") + fieldResult(QStringLiteral("Verzeichnis-Feld")) +
                  QStringLiteral("\\par "));
    else
        writeLine(hintLine(title));
}

// ------------------------------------------------------------------ tables

QString RtfTableRowDefinition(const QList<int>& weights, double factor) {
    // Each cell is its share plus 70 for the gaps. Weights 10 and 20 with factor 10 give the edges
    // 100 - 70 + 70 = 100 and 200 + 100 + 70 = 370. Each share is rounded on its own, so the last
    // edge can be off by a few twips when the shares are not whole numbers.
    QString rowDef = QStringLiteral("\\pard \\trowd \\trgaph70\\trleft-70 \\trautofit1");
    int x = -70;
    for (const int w : weights) {
        x = static_cast<int>(std::lround(w * factor)) + x + 70;
        rowDef += QStringLiteral("\\cellx") + QString::number(x) + QLatin1Char(' ');
    }
    return rowDef;
}

namespace {

// The room of a table row that WriteRtfTable shares among `columns` columns (twips).
double tableRowRoom(qsizetype columns) { return 9140.0 - 70.0 * double(columns - 2); }

// The body text size of the report in half-points (18 for "\fs18").
int bodyHalfPoints(const ReportOutput& out) {
    // Takes the first "\fs" in the body style; "\fs20" gives 20, that is 10 points.
    static const QRegularExpression size(QStringLiteral("\\\\fs(\\d+)"));
    const QRegularExpressionMatch m = size.match(out.styles.body);
    return m.hasMatch() ? m.captured(1).toInt() : 18;
}

// Twips `text` takes at `halfPoints`, bold a quarter wider; a character the table does not
// size counts a full em.
int textWidthTwips(const QString& text, int halfPoints, bool bold) {
    // Summed in thousandths of an em, in 64 bits because a long memo value can add up to a lot.
    // The loop sees UTF-16 units, so a character outside the basic plane counts twice.
    qint64 advance = 0;
    for (const QChar c : text) {
        const int w = CharAdvance(c, kWidestSansAdvances);
        advance += w >= 0 ? w : 1000;
    }
    if (bold) advance = advance * 125 / 100;
    // A half-point is 10 twips, so halfPoints * 10 is the em in twips; adding 999 rounds up. One
    // unsized character at 18 half-points takes 180 twips, in bold 1250 * 180 / 1000 = 225.
    return int((advance * halfPoints * 10 + 999) / 1000);
}

}  // namespace

// Measures the whole table first and then divides the row. The result adds up to the room
// WriteRtfTable uses for the same number of columns, so its factor comes out as 1 and the widths
// pass through unchanged. The table is left at its end; WriteRtfTable goes back to the first row
// itself.
QList<int> ContentColumnWidths(const ReportOutput& out, db::Table& table, const QStringList& columns) {
    const int halfPoints = bodyHalfPoints(out);
    // A cell's text stands between two gaps of 70 and the share is the cell less 70; 20 more
    // for the office's own rounding.
    constexpr int beyondText = 70 + 20;
    const qsizetype n = columns.size();
    QList<double> need(n);
    // The title sets the least width, measured in bold as the header row prints it; the values
    // below can only raise it.
    for (qsizetype i = 0; i < n; ++i) need[i] = textWidthTwips(columns[i], halfPoints, true);
    for (table.first(); !table.eof(); table.next())
        for (qsizetype i = 0; i < n; ++i)
            need[i] = std::max(need[i], double(textWidthTwips(familydb::rows::text(&table, columns[i]), halfPoints, false)));
    for (double& w : need) w += beyondText;
    const double room = tableRowRoom(n);
    double total = 0;
    for (const double w : need) total += w;
    QList<double> width(n, 0);
    if (total <= room) {
        // Two columns have a room of 9140. Needs of 1000 and 3000 leave 5140 over, shared 1 to 3:
        // the widths are 2285 and 6855.
        for (qsizetype i = 0; i < n; ++i) width[i] = need[i] + (room - total) * need[i] / total;
    } else {
        // Columns that need no more than an even share of what is left keep their need.
        QList<bool> kept(n, false);
        double left = room;
        qsizetype open = n;
        // Keeping a narrow column raises the even share of the others, so one more may fit; hence
        // the passes until nothing changes. With needs of 1000, 6000 and 12000 in a room of 9070
        // the share is 3023 at first, the 1000 is kept, and the share of 4035 after it lets no
        // other in.
        for (bool changed = true; changed && open > 0;) {
            changed = false;
            for (qsizetype i = 0; i < n; ++i)
                if (!kept[i] && need[i] <= left / double(open)) {
                    kept[i] = true;
                    width[i] = need[i];
                    left -= need[i];
                    --open;
                    changed = true;
                }
        }
        // The needs exceed the room here, so at least one column is still open and the divisor is
        // not zero. In the example above 8070 is left for needs of 18000: the columns get 2690 and
        // 5380.
        double squeezed = 0;
        for (qsizetype i = 0; i < n; ++i)
            if (!kept[i]) squeezed += need[i];
        for (qsizetype i = 0; i < n; ++i)
            if (!kept[i]) width[i] = left * need[i] / squeezed;
    }
    QList<int> result;
    int sum = 0;
    for (const double w : width) {
        // Rounding down keeps the sum from passing the room, so what is handed out below is a
        // small rest to add.
        result << int(std::floor(w));
        sum += result.last();
    }
    // The rounding's rest to the widest column, so that the row fills its room exactly.
    if (n > 0) result[int(std::max_element(result.begin(), result.end()) - result.begin())] += int(room) - sum;
    return result;
}

void WriteRtfTable(ReportOutput& out, db::Table& table, const QStringList& columns, const QString& title,
                   int groupColumn, int lastBlankColumn, const QList<int>& columnWeights,
                   const std::function<bool(db::Table&)>& include) {
    if (columns.isEmpty()) return;
    QList<int> weights;
    int sum = 0;
    // Given weights count only when there is one per column; a list of another length is ignored
    // without notice and the fields decide.
    if (columnWeights.size() == columns.size()) {
        weights = columnWeights;
        for (int w : weights) sum += w;
    }
    // The list to walk is chosen once, before the loop, so filling weights inside does not cut it
    // short. When weights were given it is empty and the loop does nothing.
    for (const QString& c : weights.isEmpty() ? columns : QStringList()) {
        int w = 6;
        const db::Field fd = table.findField(c);
        if (fd.isValid()) {
            if (fd.dataType() == db::FieldType::Memo) w = 85;
            else if (fd.dataType() == db::FieldType::Alpha) w = fd.size();
        }
        // Narrow columns are widened so that their titles have more room. The second test sees the
        // result of the first: a size of 3 becomes 4 and then 8, the default 6 becomes 9, and 8
        // becomes 12. The postcode weight is set afterwards and stays 11.
        if (w < 10) w = w * 3 / 2;
        if (w < 5) w *= 2;
        if (c.contains(QStringLiteral("PLZ"))) w = 11;
        weights << w;
        sum += w;
    }
    // The room shrinks by 70 per column because RtfTableRowDefinition adds 70 to each cell. The
    // right edge of the table is therefore 9210 for every number of columns, apart from rounding.
    const double width = tableRowRoom(columns.size());
    const double factor = sum > 0 ? width / sum : 0;
    const ReportStyles& s = out.styles;
    out.writeLine(QStringLiteral("\\pard \\par ") + s.heading2 + QStringLiteral("\\qc\\widctlpar ") + RtfDataText(title) +
                  s.body + QStringLiteral("\\par "));
    out.writeLine(RtfTableRowDefinition(weights, factor));
    out.writeLine(QStringLiteral("\\pard "));
    // \trhdr marks the row as a header that is repeated at the top of each page the table runs on
    // to.
    QString header = QStringLiteral("\\pard \\sa120\\widctlpar \\intbl {\\b \\trhdr ");
    for (const QString& c : columns) header += RtfDataText(c) + QStringLiteral("\\cell ");
    out.writeLine(header + QStringLiteral("\\row }"));
    QString previous;
    bool first = true;
    for (table.first(); !table.eof(); table.next()) {
        // Tested before the group is read, so a row left out changes neither previous nor first:
        // repeats are judged against the last row written.
        if (include && !include(table)) continue;
        const QString group =
            groupColumn >= 0 && groupColumn < columns.size() ? familydb::rows::text(&table, columns[groupColumn]) : QString();
        // first is needed because previous starts out empty; a first row with an empty group value
        // would otherwise pass for a repeat.
        const bool repeat = groupColumn >= 0 && !first && group == previous;
        QString row = QStringLiteral("\\pard \\widctlpar \\intbl ");
        for (int i = 0; i < columns.size(); ++i) {
            // Only the text is left out. The \cell is still written, since each row must have as
            // many cells as the row definition has edges. With a group column of 0 and a last
            // blank column of 1, a repeat leaves the first two cells empty.
            if (!(repeat && i >= groupColumn && i <= lastBlankColumn))
                row += RtfDataText(familydb::rows::text(&table, columns[i]));
            row += QStringLiteral("\\cell ");
        }
        out.writeLine(row + QStringLiteral("\\row "));
        previous = group;
        first = false;
    }
    out.writeLine(QStringLiteral("\\pard \\par "));
}

}  // namespace reports
