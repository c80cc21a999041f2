// List templates: line formats, the files and tables they are kept in, their readers and
// the commands of the template page (see listtemplates.h).

#include "settings/listtemplates.h"
#include "common/safefilewriter.h"

#include "common/charsets.h"
#include "common/fileservices.h"
#include "common/namekeys.h"
#include "common/showmessage.h"
#include "common/textroutines.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/chartlines.h"
#include "settings/optionids.h"
#include "settings/optionstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace settings {

namespace f = familydb::fields;
namespace o = options;
using familydb::rows::text;

namespace {

// A linear search through the few marker characters; the comparison is by UTF-16 code unit, so it
// is exact and knows no case.
bool isMarker(QChar c) {
    for (char16_t m : kMarkerChars)
        if (c.unicode() == m)
            return true;
    return false;
}

// Every canonical "[n]" of a line (followed by "  #" when ancestorsOnly) as numbers.
void bracketedPNs(const QString& line, bool ancestorsOnly, QList<int>& out) {
    // Starting at -1 lets the search begin at position 0, and each round resumes one past the
    // bracket just handled. Results are appended; out is not cleared, so containsPN can collect
    // over all lines of a template.
    qsizetype close = -1;
    while ((close = line.indexOf(u']', close + 1)) >= 0) {
        if (ancestorsOnly && line.mid(close + 1, 3) != QLatin1String("  #"))
            continue;
        // Searching backwards from the closing bracket pairs it with the nearest opening one: "[x
        // [12]" gives 12.
        const qsizetype open = line.lastIndexOf(u'[', close);
        if (open < 0)
            continue;
        const QString digits = line.mid(open + 1, close - open - 1);
        bool ok = false;
        const int pn = digits.toInt(&ok);
        // Writing the number back must give the same text, which drops forms such as "[007]",
        // "[+7]" or "[ 7]".
        if (ok && QString::number(pn) == digits)
            out << pn;
    }
}

}  // namespace

// ---------------------------------------------------------------- line formats

QString FillNameField(const QString& text, int width) {
    // Padding comes before the markers are moved, so they count towards the width and the field
    // keeps its length. With width 6, "Ab°c" becomes "Ab°c  " and then "Abc  °".
    QString field = text;
    if (field.size() < width)
        field += QString(width - field.size(), u' ');
    QString plain, markers;
    for (QChar c : field)
        (isMarker(c) ? markers : plain) += c;
    return plain + markers;
}

QString KekuleTemplateText(double k) {
    // NaN and infinity are written as 1 too, so the text after "#" is a plain number in every
    // case.
    if (!std::isfinite(k) || k == 0)
        return QStringLiteral("1");
    // Every integer up to 2^53 is exact in a double and in this text.
    return QString::number(std::round(k), 'f', 0);
}

// For person 12 with Kekule number 5 the line ends in "   [12]  #5 ". The two blanks and "#" after
// the bracket are what bracketedPNs looks for in ancestor lines, so both must change together; the
// last blank ends the number for EntryKekule.
QString AncestorLine(const QString& familyName, const QString& givenNames, int pn, double kek, bool first) {
    QString name = StripNameParticle(NameKey(familyName));
    // The blank goes in before the padding, so the field is still filled to the same width.
    // EntryFamilyName trims it away again.
    if (first)
        name.prepend(u' ');
    return FillNameField(name, AncestorNameWidth) + QStringLiteral(", ") + NameKeyKeepPrefix(givenNames) +
           QStringLiteral("   [") + QString::number(pn) + QStringLiteral("]  #") + KekuleTemplateText(kek) +
           u' ';
}

// Family name, given names and dates share one padded field, and the comma follows that field.
// EntryFamilyName therefore returns all of them for such a line, unless a name or date itself
// contains ", ".
QString DescendantLine(const QString& familyName, const QString& givenNames, const QString& birth,
                       const QString& death, int pn, const QString& blank) {
    QString rest = NameKeyKeepPrefix(givenNames);
    rest.remove(QChar(0x00B0));
    if (!birth.isEmpty())
        rest += u' ' + birth;
    if (!death.isEmpty())
        rest += u' ' + death;
    // Replacing an empty string would insert a blank around every character, and replacing a blank
    // by itself would do nothing, so both cases are left out. The family name is added afterwards
    // and is not touched.
    if (!blank.isEmpty() && blank != QLatin1String(" "))
        rest.replace(blank, QStringLiteral(" "));
    const QString name = StripNameParticle(NameKey(familyName)) + u' ' + rest;
    return FillNameField(name, DescendantNameWidth) + QStringLiteral(",    [") + QString::number(pn) +
           QStringLiteral("] ");
}

int EntryPN(const QString& line) {
    const qsizetype open = line.indexOf(u'[');
    const qsizetype close = line.indexOf(u']');
    // Only the first bracket of each sort counts: "a] b [12]" gives 0, although a complete pair
    // follows.
    if (open < 0 || close < 0 || close < open)
        return 0;
    return StrToIntOrZero(line.mid(open + 1, close - open - 1));
}

double EntryKekule(const QString& line) {
    const qsizetype hash = line.indexOf(u'#');
    if (hash < 0)
        return 0;
    qsizetype end = hash + 1;
    while (end < line.size() && !line.at(end).isSpace())
        ++end;
    const QString number = line.mid(hash + 1, end - hash - 1);
    // Plain digits read exactly; older files may hold the exponent form with a comma.
    bool ok = false;
    // Going through a 64-bit integer keeps plain digits away from the text-to-float routine. An
    // empty text, a number too large for 64 bits or one with an exponent fails here and goes on to
    // StrToFloatOrZero.
    const qint64 whole = number.toLongLong(&ok);
    if (ok)
        return static_cast<double>(whole);
    return StrToFloatOrZero(number);
}

QString EntryFamilyName(const QString& line) {
    // A line without ", " is taken whole. " Meyer      , Anna" gives "Meyer": the trim removes
    // both the first entry's leading blank and the padding.
    const qsizetype comma = line.indexOf(QStringLiteral(", "));
    return RemoveMarkerChars(comma >= 0 ? line.left(comma) : line).trimmed();
}

// "{Stamm A} x" gives "Stamm A". Without an opening brace everything before the closing one is the
// title, so "Stamm A}" gives the same; without a closing brace the title is empty.
QString EntryStemTitle(const QString& line) {
    const qsizetype close = line.indexOf(u'}');
    if (close < 0)
        return QString();
    const qsizetype open = line.indexOf(u'{');
    if (open < 0)
        return line.left(close);
    if (close < open)
        return QString();
    return line.mid(open + 1, close - open - 1);
}

bool IsSorted(const QStringList& entries) {
    // The sort works on a copy, so the caller's order is untouched. An empty list counts as
    // sorted.
    QStringList copy = entries;
    copy.sort(Qt::CaseInsensitive);
    return copy == entries;
}

// ---------------------------------------------------------------- kinds and files

QString TemplateExtension(TemplateKind kind, int kindIndex, int nameRule) {
    // An index beyond the plain kinds means the name stems, whose extension carries the rule:
    // ancestors with index 2 and rule 1 give ".lvn1". KindOfExtension reads back a single digit
    // only, so the rule must stay below 10.
    if (kind == TemplateKind::Ancestors) {
        switch (kindIndex) {
        case 0: return QStringLiteral(".lvv");
        case 1: return QStringLiteral(".lvm");
        default: return QStringLiteral(".lvn") + QString::number(nameRule);
        }
    }
    switch (kindIndex) {
    case 0: return QStringLiteral(".lna");
    case 1: return QStringLiteral(".lnv");
    case 2: return QStringLiteral(".lnm");
    default: return QStringLiteral(".lnn") + QString::number(nameRule);
    }
}

// The inverse of TemplateExtension; the extension is expected with its dot, in either case. When
// it returns false, nameRule has already become -1 while kindIndex keeps its old value.
bool KindOfExtension(TemplateKind kind, const QString& extension, int& kindIndex, int& nameRule) {
    const QString ext = extension.toLower();
    nameRule = -1;
    // The position in this list is the kind index, so the order must match the case numbers in
    // TemplateExtension.
    const QStringList plain = kind == TemplateKind::Ancestors
                                  ? QStringList{QStringLiteral(".lvv"), QStringLiteral(".lvm")}
                                  : QStringList{QStringLiteral(".lna"), QStringLiteral(".lnv"), QStringLiteral(".lnm")};
    const QString names = kind == TemplateKind::Ancestors ? QStringLiteral(".lvn") : QStringLiteral(".lnn");
    const int at = static_cast<int>(plain.indexOf(ext));
    if (at >= 0) {
        kindIndex = at;
        return true;
    }
    if (ext.size() == 5 && ext.startsWith(names)) {
        // Name stems come right after the plain kinds: index 2 for ancestors, 3 for descendants.
        kindIndex = static_cast<int>(plain.size());
        // A digit above the highest rule is pulled down to it, so ".lvn7" is read as rule 3.
        nameRule = qBound(0, StrToIntOrZero(ext.mid(4, 1)), 3);
        return true;
    }
    return false;
}

bool ReadTemplateFile(const QString& path, QStringList& lines) {
    QFile file(path);
    // The isFile test rules out directories. On failure lines keeps what it held.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    QString text = DecodeUtf8OrCp1252(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The pair must be replaced before the single "\r"; the other way round each Windows line end
    // would become two breaks and leave an empty entry between lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    lines = text.split(u'\n');
    // A final line break leaves one empty piece after the split, which is no entry. An empty file
    // also yields just that piece and so ends as an empty list. Empty lines further up stay as
    // entries.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

bool WriteTemplateFile(const QString& path, const QStringList& lines) {
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    bool fits = true;
    // The '?' text is used only if every character fitted; otherwise it is thrown away and the
    // whole text is encoded again as UTF-8. The byte order mark is removed again by
    // ReadTemplateFile.
    QByteArray bytes = EncodeCp1252(text, '?', &fits);
    if (!fits)
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    SafeFileWriter file(path);
    if (!file.open())
        return false;
    // After a failed write the writer is cancelled and commit is not reached; the result of commit
    // itself decides whether saving succeeded.
    if (!file.write(bytes)) {
        file.cancel();
        return false;
    }
    return file.commit();
}

// ---------------------------------------------------------------- the templates

ListTemplates::ListTemplates(FamilyDatabase& db, OptionStore& options) : db_(db), options_(options) {
    // The status is set directly, because no changed callback can be attached before construction
    // ends.
    anc_.status = desc_.status = QStringLiteral("Listenvorlage leer");
}

ListTemplates::~ListTemplates() = default;

bool& ListTemplates::changedFlag(TemplateKind kind) {
    return kind == TemplateKind::Ancestors ? options_.databaseState().AncestorTemplateChanged : options_.databaseState().DescendantTemplateChanged;
}

void ListTemplates::notify(TemplateKind kind) {
    // Calling an empty std::function would throw, and the class also works with no page attached.
    if (changed)
        changed(kind);
}

void ListTemplates::setStatus(TemplateKind kind, const QString& status) {
    get(kind).status = status;
    notify(kind);
}

// Must follow every change of the entries that bypasses appendLine, or the duplicate test would
// answer from the old numbers. The index is only marked here; containsPN rebuilds it when next
// asked.
void ListTemplates::indexDirty(TemplateKind kind) {
    (kind == TemplateKind::Ancestors ? ancIndexValid_ : descIndexValid_) = false;
}

void ListTemplates::setEntries(TemplateKind kind, const QStringList& entries) {
    get(kind).entries = entries;
    // Marked before the notification, so a callback that adds an entry at once is already checked
    // against the new list.
    indexDirty(kind);
    notify(kind);
}

bool ListTemplates::containsPN(TemplateKind kind, int pn) {
    const bool anc = kind == TemplateKind::Ancestors;
    QHash<int, int>& index = anc ? ancPNs_ : descPNs_;
    bool& valid = anc ? ancIndexValid_ : descIndexValid_;
    if (!valid) {
        index.clear();
        QList<int> pns;
        for (const QString& line : get(kind).entries)
            bracketedPNs(line, anc, pns);
        // The hash counts how often each number occurs, though the test below asks only whether it
        // is there.
        for (int p : pns)
            ++index[p];
        valid = true;
    }
    return index.contains(pn);
}

// Adds the line and keeps a valid index in step; an invalid one is left for the next rebuild.
// Setting the changed flag and notifying is left to the callers.
bool ListTemplates::appendLine(TemplateKind kind, const QString& line) {
    QStringList& e = get(kind).entries;
    if (e.size() >= capacity_) {
        ShowMessageKind(QStringLiteral("LV-Überlauf"), 2);
        return false;
    }
    e << line;
    const bool anc = kind == TemplateKind::Ancestors;
    if (anc ? ancIndexValid_ : descIndexValid_) {
        QList<int> pns;
        bracketedPNs(line, anc, pns);
        for (int p : pns)
            ++(anc ? ancPNs_ : descPNs_)[p];
    }
    return true;
}

QString ListTemplates::FamilyNameByRule() {
    db::Table* a = db_.ATab;
    const QString fname = text(a, f::FName);
    switch (options_.intValue(o::FNGrp)) {
    case 1: {
        QString n = text(a, f::FName2).trimmed();
        // Only the first of several names counts: "Meyer, Schulz" gives "Meyer". If nothing stands
        // before the comma, the plain family name is used.
        const qsizetype comma = n.indexOf(u',');
        if (comma >= 0)
            n = n.left(comma);
        return n.isEmpty() ? fname : n;
    }
    case 2:
    case 3: {
        QString separator;
        const int idx = options_.require(o::FNSep);
        const int at = FindNameSeparator(fname, options_.text(o::FNSep), options_.def(idx).items,
                                         options_.checked(o::mSepAlle), separator);
        // The position counts from 1, with 0 or less meaning no separator. For "Meyer-Schulz"
        // split at "-", position 6, rule 2 takes the text from index 6, "Schulz", and rule 3 the
        // first 5 characters, "Meyer".
        if (at <= 0)
            return fname;
        return options_.intValue(o::FNGrp) == 2 ? fname.mid(at - 1 + separator.size())
                                                               : fname.left(at - 1);
    }
    default:
        return fname;
    }
}

// Differs from FamilyNameByRule under rule 1 only: there marker characters and a name particle are
// removed as well. The fallback to the family name field is returned as stored.
QString ListTemplates::SurnameByRule() {
    if (options_.intValue(o::FNGrp) != 1)
        return FamilyNameByRule();
    QString n = text(db_.ATab, f::FName2).trimmed();
    const qsizetype comma = n.indexOf(u',');
    if (comma >= 0)
        n = n.left(comma);
    n = StripNameParticle(RemoveMarkerChars(n).trimmed());
    return n.isEmpty() ? text(db_.ATab, f::FName) : n;
}

bool ListTemplates::nnSuppressed(const QString& familyName, const QString& option) const {
    // The prefixes are compared with case, and "NN" matches any name that begins with these two
    // letters. With the option off nothing is suppressed.
    return options_.checked(option) &&
           (familyName.startsWith(QLatin1String("verh ")) || familyName.startsWith(QLatin1String("NN")) ||
            familyName.startsWith(QLatin1String("N.N")));
}

QString ListTemplates::proposedName(const QString& familyField) const {
    QString given;
    for (QChar c : text(db_.ATab, f::VName)) {
        const ushort u = c.unicode();
        // Keeps blanks and Latin letters, including the accented ones of Latin-1; the gaps at 0xD7
        // and 0xF7 leave out the signs × and ÷. Digits and hyphens go, so "Anna-Maria" becomes
        // "AnnaMaria".
        if (u == ' ' || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0xC0 && u <= 0xD6) ||
            (u >= 0xD8 && u <= 0xF6) || (u >= 0xF8 && u <= 0xFF))
            given += c;
    }
    return RemoveMarkerChars(familyField).trimmed() + u' ' + given;
}

// Works on the person the Ahnen table stands on. A suppressed name or a person already listed
// returns true without any change, so false means only that the template is full.
bool ListTemplates::AddAncestorEntry(const QString& familyName, double kek) {
    const TemplateKind K = TemplateKind::Ancestors;
    if (nnSuppressed(familyName, o::noNN))
        return true;
    if (kek == 0)
        kek = 1;
    const int pn = familydb::rows::number(db_.ATab, f::PN);
    const bool empty = anc_.entries.isEmpty();
    const QString line = AncestorLine(familyName, text(db_.ATab, f::VName), pn, kek, empty);
    // The first entry also sets the proposed template name, taken from its own name field. The
    // duplicate test is needed only when there are entries already.
    if (empty)
        options_.setValue(options_.require(o::LstEdit),
                          proposedName(line.left(line.indexOf(QStringLiteral(", ")))));
    else if (containsPN(K, pn))
        return true;
    const bool ok = appendLine(K, line);
    options_.databaseState().AncestorTemplateChanged = true;
    setStatus(K, QStringLiteral("Listenvorlage geändert"));
    return ok;
}

bool ListTemplates::AddDescendantEntry(const QString& familyName) {
    const TemplateKind K = TemplateKind::Descendants;
    if (nnSuppressed(familyName, o::noNN2))
        return true;
    const int pn = familydb::rows::number(db_.ATab, f::PN);
    const bool empty = desc_.entries.isEmpty();
    QString birth, death;
    // Without the list writer's tables the entry is still made, just without dates.
    if (work_) {
        birth = work_->birthDateSign();
        death = work_->deathDateSign();
    }
    const QString line = DescendantLine(familyName, text(db_.ATab, f::VName), birth, death, pn,
                                        familydb::ProtectedBlank(db_.options()));
    // The proposal follows the family-name rule for the current person, not the familyName passed
    // in.
    if (empty)
        options_.setValue(options_.require(o::LstEdit2),
                          proposedName(StripNameParticle(NameKey(FamilyNameByRule()))));
    else if (containsPN(K, pn))
        return true;
    const bool ok = appendLine(K, line);
    options_.databaseState().DescendantTemplateChanged = true;
    setStatus(K, QStringLiteral("Listenvorlage geändert"));
    return ok;
}

// Reads one entry per call: start with index 0 and pass the same variable back until the result is
// false. Entries must be read in order, because the stem number depends on the name of the call
// before. For names A, A, B the stems are 1, 2 and 0, and 0 adds no number to the name.
bool ListTemplates::GetLVitem(int& index, int& pn, QString& familyName, double& kek) {
    const QStringList& e = anc_.entries;
    if (e.isEmpty()) {
        ShowMessageKind(QStringLiteral("GetLVitem: Es ist keine Listenvorlage definiert!\r\n\r\n"), 2);
        return false;
    }
    ReaderState& r = reader_;
    // Index 0 starts a new pass, so nothing of an earlier, perhaps unfinished one is carried over.
    if (index == 0) {
        r = ReaderState{};
        r.proband = EntryFamilyName(e.first());
        // The four blanks reach into the padding of the name field, so "Meyer" does not match an
        // entry for "Meyerhof".
        const QString start = r.proband + QStringLiteral("    ");
        for (qsizetype i = 1; i < e.size(); ++i)
            if (e.at(i).startsWith(start)) {
                r.recurrence = true;
                break;
            }
    }
    if (index < 0 || index >= e.size())
        return false;
    const QString& line = e.at(index);
    const QString name = EntryFamilyName(line);
    r.stem = name == r.previous ? r.stem + 1 : 0;
    pn = EntryPN(line);
    kek = EntryKekule(line);
    ++index;
    // The index already points to the next entry. A name seen for the first time gets number 1
    // only if the next entry repeats it; previous must still hold the earlier name here, so it is
    // updated further down.
    if (index < e.size() && EntryFamilyName(e.at(index)) == name && r.previous != name)
        ++r.stem;
    // If the first entry's name comes back later, its entries are counted through the whole
    // template, even with others between: A, B, A gives 1, 0, 2.
    if (r.recurrence && name == r.proband) {
        ++r.running;
        r.stem = r.running;
    }
    r.previous = name;
    db_.GoToPN(pn);
    familyName = r.stem > 0 ? name + IntToStrBlankPad(r.stem, 3) : name;
    return true;
}

// Keeps no state besides the index, so entries can be read from any position. The name contains
// whatever stands before the first ", ", which for lines made by DescendantLine includes given
// names and dates.
bool ListTemplates::GetLV2item(int& index, int& pn, QString& name) {
    const QStringList& e = desc_.entries;
    if (e.isEmpty()) {
        ShowMessageKind(QStringLiteral("GetLV2item: Es ist keine Listenvorlage definiert!\r\n\r\n"), 2);
        return false;
    }
    if (index < 0 || index >= e.size())
        return false;
    const QString& line = e.at(index);
    pn = EntryPN(line);
    name = EntryFamilyName(line);
    ++index;
    db_.GoToPN(pn);
    return true;
}

// The position counts from 0. GetLV2item has already moved its index on, so the title of the entry
// just read is at index - 1.
QString ListTemplates::GetLV2StemTitle(int position) const {
    if (position < 0 || position >= desc_.entries.size())
        return QString();
    return EntryStemTitle(desc_.entries.at(position));
}

bool ListTemplates::ValidateTemplate(const QStringList& entries) {
    if (entries.isEmpty()) {
        ShowMessageKind(QStringLiteral("Listenvorlage leer!"), 2);
        return false;
    }
    bool ok = true;
    // The loop goes on after a bad line, so each invalid entry gets its own message. A missing
    // bracket counts as invalid, since EntryPN then gives 0.
    for (const QString& line : entries)
        if (EntryPN(line) <= 0) {
            ShowMessageKind(line + QStringLiteral("ist ungültig!"), 2);
            ok = false;
        }
    return ok;
}

// On an empty template the message comes first and the page is asked for after it; the result is
// still false, so the caller has to be started again once entries exist.
bool ListTemplates::CheckLVDefined() {
    if (!anc_.entries.isEmpty())
        return true;
    ShowMessageKind(QStringLiteral("Sie müssen zunächst eine Listenvorlage für Vorfahren definieren!"), 2);
    if (showTemplatePage)
        showTemplatePage(TemplateKind::Ancestors);
    return false;
}

bool ListTemplates::CheckLV2Defined() {
    if (!desc_.entries.isEmpty())
        return true;
    ShowMessageKind(QStringLiteral("Sie müssen zunächst eine Listenvorlage für Nachfahren definieren!"), 2);
    if (showTemplatePage)
        showTemplatePage(TemplateKind::Descendants);
    return false;
}

}  // namespace settings
