/*
 * Holds ini text in memory as an ordered list of sections, each an ordered list of lines, and
 * turns it into bytes and back. Loading decodes the bytes and parses them line by line. The read
 * and write calls then work on memory alone, and saving serializes everything and passes it in
 * chunks to a SafeFileWriter, whose commit ends the job. Look-ups go through case-folded names and
 * hashed positions, so each insertion or removal has to keep those positions in step with the
 * vectors. The free functions at the end store long texts, memos and lists on top of the plain key
 * access, and rely on its rule that a value is one line.
 */
#include "settings/inifile.h"
#include "common/safefilewriter.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <vector>

namespace settings {

namespace {

// One hook shared by all IniFile objects. It starts as an empty std::function, which tests as
// false, so trySave skips it until one is set.
IniFile::WriteFault& writeFault() {
    static IniFile::WriteFault fault;
    return fault;
}

// Names are compared without regard to letter case: two names are the same when their
// case-folded forms are equal, which is how QString::compare(Qt::CaseInsensitive) compares
// (one code point folded at a time). The folded form is the key of the look-up tables.
QString foldedName(const QString& name) {
    const qsizetype n = name.size();
    const QChar* d = name.constData();
    // Most names need no folding at all; returning the name itself then shares its data instead of
    // building a new string.
    bool plain = true;  // ASCII without capitals: already folded
    for (qsizetype i = 0; i < n && plain; ++i)
        plain = d[i].unicode() < 0x80 && !(d[i].unicode() >= u'A' && d[i].unicode() <= u'Z');
    if (plain)
        return name;
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = d[i].unicode();
        // A valid pair is folded as one code point, since its halves have no case of their own. An
        // unpaired half falls through and is folded as a single unit.
        if (QChar::isHighSurrogate(c) && i + 1 < n && d[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(d[i], d[i + 1]);
            ++i;
        }
        const char32_t f = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(f)) {
            out += QChar(QChar::highSurrogate(f));
            out += QChar(QChar::lowSurrogate(f));
        } else {
            out += QChar(char16_t(f));
        }
    }
    return out;
}

// The index kept under the name, or `next` entered under it when the name is new.
qsizetype indexFor(QHash<QString, qsizetype>& index, const QString& folded, qsizetype next, bool& added) {
    const auto it = index.constFind(folded);
    added = it == index.constEnd();
    if (!added)
        return *it;
    // The caller has to append the element at position `next` straight afterwards, otherwise the
    // index points past the end of its vector.
    index.insert(folded, next);
    return next;
}

bool hasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

// Whatever the reader trims from a value (QString::trimmed).
bool isBlank(QChar c) { return c.isSpace(); }

// A value is quoted when reading it back without quotes would change it: blanks at its ends,
// quotes around it, or a line that would read as a section ("[key=value]").
bool needsQuotes(const QString& key, const QString& v) {
    // "key=" already reads back as an empty value, so quotes would add nothing.
    if (v.isEmpty())
        return false;
    if (isBlank(v.front()) || isBlank(v.back()))
        return true;
    // Key "[a" with value "b]" would give the line "[a=b]", which parse takes for a section named
    // "a=b". Quoted, the line ends in a quote mark and stays a key.
    if (key.startsWith(u'[') && v.back() == u']')
        return true;
    // parse strips one pair of quotes, so a value that has its own pair needs a second one around
    // it to come back whole. A lone quote mark is shorter than two characters and is not stripped,
    // so it needs none.
    return v.size() >= 2 && v.front() == u'"' && v.back() == u'"';
}

// A value has to fit on one line, because parse ends a line at either break character. "\r\n"
// counts as one break: "a\r\nb" becomes "a b", while "a\n\nb" gets two blanks.
QString oneLine(const QString& v) {
    if (!v.contains(u'\r') && !v.contains(u'\n'))
        return v;
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        if (c == u'\r' && i + 1 < v.size() && v.at(i + 1) == u'\n') {
            out += u' ';
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

// The tests run from the surest to the weakest: byte order mark, plain ASCII, error-free UTF-8,
// then the single-byte sets. The bytes of "Mär" in Windows-1252 are 4D E4 72; E4 opens a
// three-byte UTF-8 sequence that 72 cannot continue, so the UTF-8 attempt reports an error and the
// text is decoded as Windows-1252.
QString decodeFileText(const QByteArray& bytes) {
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    bool ascii = true;
    for (char ch : bytes) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString asUtf8 = utf8(bytes);
    if (!utf8.hasError())
        return asUtf8;
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252(bytes);
    // Reached when this Qt has no Windows-1252 decoder. Latin-1 maps every byte to some character,
    // so decoding still yields a text, but bytes 80 to 9F come out as control characters instead
    // of, for example, the euro sign.
    return QString::fromLatin1(bytes);
}

QByteArray encodeFileText(const QString& text) {
    QStringEncoder cp1252("windows-1252", QStringEncoder::Flag::Stateless);
    if (cp1252.isValid()) {
        QByteArray out = cp1252(text);
        if (!cp1252.hasError())
            return out;
    }
    // Taken when a character does not fit or the Windows-1252 encoder is not available. The mark
    // in front makes decodeFileText choose UTF-8 at its first test.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

}  // namespace

// what() gives "path: reason" as UTF-8, while the two parts stay available as QString for
// messages.
IniWriteError::IniWriteError(const QString& path, const QString& reason)
    : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString()), path_(path), reason_(reason) {}

IniFile::IniFile() = default;

// The result of load() is not passed on; existedOnDisk() tells whether the file was read.
IniFile::IniFile(const QString& path) : path_(path) { load(); }

// Passing an empty function switches the hook off again. It stays set for later saves of every
// IniFile until then.
void IniFile::setWriteFaultForTesting(WriteFault fault) { writeFault() = std::move(fault); }

bool IniFile::load() {
    // Content and flag are reset before anything can fail, so a failed load leaves an empty object
    // and never the content of an earlier one.
    clear();
    existed_ = false;
    if (path_.isEmpty())
        return false;
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // readAll() returns what it got before an error, so the error state is checked before parsing;
    // a partly read file is treated as unreadable.
    if (f.error() != QFileDevice::NoError)
        return false;
    parse(bytes);
    existed_ = true;
    return true;
}

// The section vector and its index are emptied together because the index holds positions in the
// vector. The path and the existed flag stay as they are.
void IniFile::clear() {
    preamble_.clear();
    sections_.clear();
    sectionIndex_.clear();
}

void IniFile::parse(const QByteArray& bytes) {
    clear();
    const QString text = decodeFileText(bytes);
    // Points into sections_, whose elements move when a section is added. That is harmless here
    // because the only call that adds one also assigns this pointer anew.
    Section* current = nullptr;
    qsizetype start = 0;
    // The "<=" lets an empty rest enter the loop once, where the check for a blank last line ends
    // it. A last line without a line break is handled normally; start then becomes size + 1 and
    // the loop stops.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r')
            ++end;
        const QString line = text.mid(start, end - start);
        // "\r\n" is skipped as one line end; a lone "\r" or "\n" ends a line as well.
        if (end < text.size() && text.at(end) == u'\r' && end + 1 < text.size() && text.at(end + 1) == u'\n')
            start = end + 2;
        else
            start = end + 1;
        const QString trimmed = line.trimmed();
        if (end >= text.size() && trimmed.isEmpty())
            break;
        // Tested before the search for "=", so "[a=b]" is a section. A header that occurs again,
        // in whatever letter case, leads back to the first section of that name, and its lines are
        // appended there.
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            current = &ensureSection(trimmed.mid(1, trimmed.size() - 2).trimmed());
            continue;
        }
        Entry e;
        const qsizetype eq = line.indexOf(u'=');
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || eq < 0) {
            if (trimmed.isEmpty())
                continue;  // blank lines are layout only; the writer puts its own
            e.isKey = false;
            e.value = line;
        } else {
            // Only the first "=" separates: "a=b=c" gives key "a" and value "b=c".
            e.key = line.left(eq).trimmed();
            QString v = line.mid(eq + 1).trimmed();
            // The quotes go after the trimming, so blanks inside them survive: key=" x " yields
            // the value with both its blanks. Only one pair is taken off.
            if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"')
                v = v.mid(1, v.size() - 2);
            e.value = v;
            // A line such as "=x" has no name to be found by, so it is kept as a raw line and
            // written back unchanged.
            if (e.key.isEmpty()) {
                e.isKey = false;
                e.value = line;
            }
        }
        if (current) {
            // A key repeated within a section: the first one counts, as the Windows
            // routines read it; later copies are dropped.
            if (e.isKey) {
                // The folded form has to be set before find and add, since both work with it and
                // not with the key as spelled.
                e.folded = foldedName(e.key);
                if (current->find(e.folded) >= 0)
                    continue;
            }
            current->add(std::move(e));
        } else {
            // A "key=value" line before the first section lands here too. It is written back by
            // serialize, but no read call finds it, as those start from a section.
            preamble_.push_back(std::move(e));
        }
    }
}

// The layout is made anew: every line ends with "\r\n" and one blank line separates the sections,
// whatever the file had before. Names keep their spelling, and quotes are added only where
// needsQuotes asks for them.
QByteArray IniFile::serialize() const {
    QString out;
    auto appendEntry = [&out](const Entry& e) {
        if (!e.isKey) {
            out += e.value;
        } else {
            out += e.key;
            out += u'=';
            if (needsQuotes(e.key, e.value)) {
                out += u'"';
                out += e.value;
                out += u'"';
            } else {
                out += e.value;
            }
        }
        out += QStringLiteral("\r\n");
    };
    for (const Entry& e : preamble_)
        appendEntry(e);
    // With nothing in front, the first section gets no blank line before it.
    bool first = preamble_.empty();
    for (const Section& s : sections_) {
        if (!first)
            out += QStringLiteral("\r\n");
        first = false;
        out += u'[';
        out += s.name;
        out += QStringLiteral("]\r\n");
        for (const Entry& e : s.entries)
            appendEntry(e);
    }
    return encodeFileText(out);
}

void IniFile::save() {
    QString reason;
    if (!trySave(&reason))
        throw IniWriteError(path_, reason);
}

bool IniFile::trySave(QString* reason) {
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (path_.isEmpty())
        return fail(QStringLiteral("kein Dateiname"));
    // The whole text is built before the writer is opened, so the writing loop deals with finished
    // bytes only.
    const QByteArray bytes = serialize();
    SafeFileWriter f(path_);
    if (!f.open())
        return fail(f.errorString());
    constexpr qint64 chunk = 4096;
    qint64 written = 0;
    while (written < bytes.size()) {
        // The hook sees the count before each chunk: for 10000 bytes it is called with 0, 4096 and
        // 8192, and once more with 10000 after the loop.
        if (writeFault() && writeFault()(written)) {
            f.cancel();
            return fail(QStringLiteral("Schreibfehler"));
        }
        const qint64 n = std::min(chunk, static_cast<qint64>(bytes.size()) - written);
        // fromRawData makes no copy, it only refers to the buffer; `bytes` therefore has to stay
        // alive and unchanged until the loop is over.
        if (!f.write(QByteArray::fromRawData(bytes.constData() + written, qsizetype(n)))) {
            // The reason is fetched before cancel(), so it does not depend on what cancel() does
            // to the writer's state.
            const QString why = f.errorString();
            f.cancel();
            return fail(why);
        }
        written += n;
    }
    // Lets a test fail the save when all bytes are written but not yet committed. For empty
    // content this is the only call of the hook.
    if (writeFault() && writeFault()(written)) {
        f.cancel();
        return fail(QStringLiteral("Schreibfehler"));
    }
    if (!f.commit())
        return fail(f.errorString());
    // Set only after the commit, so a failed save leaves the flag as it was.
    existed_ = true;
    return true;
}

// The pointer leads into sections_ and holds only until a section is added or erased; the same
// goes for the const form.
IniFile::Section* IniFile::findSection(const QString& name) {
    const auto it = sectionIndex_.constFind(foldedName(name));
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[size_t(*it)];
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    const auto it = sectionIndex_.constFind(foldedName(name));
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[size_t(*it)];
}

namespace {
// A section of more lines than this gets its hashed index of keys.
constexpr size_t kIndexedFrom = 16;
}  // namespace

// Expects a name that is already folded. Both ways give the same answer because a key occurs once
// per section: parse drops repeats, and writeString adds a key only when this function returned
// -1.
qsizetype IniFile::Section::find(const QString& folded) const {
    if (indexed) {
        const auto it = keyIndex.constFind(folded);
        return it == keyIndex.constEnd() ? -1 : *it;
    }
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].isKey && entries[i].folded == folded)
            return qsizetype(i);
    return -1;
}

// Does not look for duplicates; the caller has to have done so. Comment lines count towards the
// size that triggers the index but are not entered in it.
void IniFile::Section::add(Entry e) {
    entries.push_back(std::move(e));
    if (indexed) {
        if (entries.back().isKey)
            keyIndex.insert(entries.back().folded, qsizetype(entries.size()) - 1);
    } else if (entries.size() > kIndexedFrom) {
        // The 17th line brings the index into being, so all lines so far are entered at once. From
        // then on each new key is entered as it is added, and the section stays indexed even if it
        // shrinks again.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].isKey)
                keyIndex.insert(entries[i].folded, qsizetype(i));
        indexed = true;
    }
}

void IniFile::Section::erase(qsizetype gone) {
    if (indexed) {
        // Has to come before the entry is erased, since the folded key is read from it.
        keyIndex.remove(entries[size_t(gone)].folded);
        // Entries behind the gap move up by one. Erasing position 3 turns b:3, c:4, d:5 into c:3,
        // d:4; without this step find would return the neighbour of the wanted key.
        for (auto i = keyIndex.begin(); i != keyIndex.end(); ++i)
            if (*i > gone)
                --*i;
    }
    entries.erase(entries.begin() + gone);
}

const IniFile::Entry* IniFile::findEntry(const Section& s, const QString& key) {
    const qsizetype i = s.find(foldedName(key));
    return i < 0 ? nullptr : &s.entries[size_t(i)];
}

// Creates a missing section at the end and keeps the spelling it was first given. The reference is
// valid until the next section is added or erased.
IniFile::Section& IniFile::ensureSection(const QString& name) {
    bool added = false;
    // The size before push_back is exactly the position the new section will have.
    const qsizetype i = indexFor(sectionIndex_, foldedName(name), qsizetype(sections_.size()), added);
    if (added)
        sections_.push_back(Section{name, {}, {}, false});
    return sections_[size_t(i)];
}

// The empty name is allowed, since "[]" reads back as an empty name. Brackets inside a name do no
// harm either: "a]" is written as "[a]]", and parse removes only the outer pair.
bool IniFile::isWritableSectionName(const QString& section) {
    if (hasLineBreak(section))
        return false;
    return section.isEmpty() || (!isBlank(section.front()) && !isBlank(section.back()));
}

// With "=" in it, key "a=b" and value "c" would read back as key "a" and value "b=c". A leading
// "[" is accepted because needsQuotes covers the case where the line would look like a section.
bool IniFile::isWritableKeyName(const QString& key) {
    if (key.isEmpty() || hasLineBreak(key) || key.contains(u'='))
        return false;
    if (key.front() == u';')
        return false;
    return !isBlank(key.front()) && !isBlank(key.back());
}

bool IniFile::sectionExists(const QString& section) const { return findSection(section) != nullptr; }

// True for a key with an empty value as well.
bool IniFile::valueExists(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    return s && findEntry(*s, key);
}

QStringList IniFile::sections() const {
    QStringList out;
    for (const Section& s : sections_)
        out << s.name;
    return out;
}

// In file order and with the spelling of the file; raw lines are left out, and an unknown section
// gives an empty list.
QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (e.isKey)
                out << e.key;
    return out;
}

int IniFile::readCount(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (!s)
        return 0;
    // The numbered keys are the section's keys other than the count itself.
    qsizetype others = 0;
    for (const Entry& e : s->entries)
        if (e.isKey)
            ++others;
    // The count is itself one of the keys counted above, so the number cannot drop below 0 and the
    // bounds of the clamp stay in order.
    if (valueExists(section, key))
        --others;
    // With SortCount=1000000 and only Sort1 and Sort2 beside it the answer is 2; a negative,
    // missing or unreadable count gives 0.
    return static_cast<int>(std::clamp<qsizetype>(readInteger(section, key, 0), 0, others));
}

// The default stands in for a missing section or key only; an empty value is returned as empty.
QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const Section* s = findSection(section);
    if (!s)
        return def;
    const Entry* e = findEntry(*s, key);
    return e ? e->value : def;
}

// An empty or malformed value and one outside the range of int give the default, just like a
// missing key.
int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    if (!valueExists(section, key))
        return def;
    int v = 0;
    return IniTextToInt(readString(section, key, QString()), v) ? v : def;
}

// Any number other than 0 is true, so "2" and "-1" are too. A word such as "true" is no number and
// gives the default.
bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString& section, const QString& key, double def) const {
    if (!valueExists(section, key))
        return def;
    double v = 0;
    return IniTextToFloat(readString(section, key, QString()), v) ? v : def;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    // Checked before ensureSection, so that a refused call does not leave an empty new section
    // behind.
    if (!isWritableSectionName(section) || !isWritableKeyName(key))
        return false;
    Section& s = ensureSection(section);
    // The breaks are replaced before storing, so a read from memory gives the same text as a read
    // after saving and loading.
    const QString v = oneLine(value);
    QString folded = foldedName(key);
    const qsizetype i = s.find(folded);
    if (i < 0)
        s.add(Entry{key, v, true, std::move(folded)});
    else
        s.entries[size_t(i)].value = v;
    return true;
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::writeFloat(const QString& section, const QString& key, double value) {
    return writeString(section, key, FloatToIniText(value));
}

void IniFile::eraseSection(const QString& section) {
    const auto it = sectionIndex_.constFind(foldedName(section));
    if (it == sectionIndex_.constEnd())
        return;
    // The position is copied first because the iterator is no longer usable after the erase.
    const qsizetype gone = *it;
    sectionIndex_.erase(it);
    sections_.erase(sections_.begin() + gone);
    // Later sections have moved up by one, so their stored positions have to follow.
    for (auto i = sectionIndex_.begin(); i != sectionIndex_.end(); ++i)
        if (*i > gone)
            --*i;
}

// The section stays, even when its last key goes; a missing section or key is simply ignored.
void IniFile::deleteKey(const QString& section, const QString& key) {
    Section* s = findSection(section);
    if (!s)
        return;
    const qsizetype i = s->find(foldedName(key));
    if (i >= 0)
        s->erase(i);
}

QString FloatToIniText(double value) {
    // At most 15 significant digits hide binary rounding noise: 0.1 + 0.2 is written as "0,3", not
    // as 0,30000000000000004. QString::number ignores the system locale, so the point is there to
    // be replaced.
    QString t = QString::number(value, 'g', 15);
    t.replace(u'.', u',');
    return t;
}

bool IniTextToFloat(const QString& text, double& value) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Thousands separators are not understood: "1.234,5" becomes "1.234.5" and is refused. On
    // every failure `value` keeps what it held.
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return false;
    value = v;
    return true;
}

bool IniTextToInt(const QString& text, int& value) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    if (t.at(0) == u'+' || t.at(0) == u'-')
        i = 1;
    // A sign on its own is no number.
    if (i >= t.size())
        return false;
    // isDigit also accepts the digits of other scripts, so the second test limits them to ASCII.
    // "12abc" and "1,5" are refused here.
    for (qsizetype j = i; j < t.size(); ++j)
        if (!t.at(j).isDigit() || t.at(j).unicode() > 0x7F)
            return false;
    bool ok = false;
    // The characters are fine by now; what can still fail is the range, as with 2147483648.
    const int v = t.toInt(&ok, 10);
    if (!ok)
        return false;
    value = v;
    return true;
}

// --- long texts -------------------------------------------------------------------------

void WriteLongIniString(IniFile& ini, const QString& section, const QString& key, const QString& text) {
    // A text of 600 characters gives pieces of 255, 255 and 90 under _1 to _3 and the count 3. An
    // empty text writes no piece and the count 0.
    constexpr qsizetype piece = 255;
    int n = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype len = std::min(piece, text.size() - pos);
        // Never cut a surrogate pair: the half would not survive the file's encoding.
        if (pos + len < text.size() && text.at(pos + len - 1).isHighSurrogate() && len > 1)
            --len;
        ++n;
        ini.writeString(section, key + u'_' + QString::number(n), text.mid(pos, len));
        pos += len;
    }
    // Read while the key still holds the earlier count. After 5 pieces a text of 3 removes _4 and
    // _5; once the new count is written, nothing would tell that they exist.
    const int oldCount = ini.readCount(section, key + QStringLiteral("_cnt"));
    for (int i = n + 1; i <= oldCount; ++i)
        ini.deleteKey(section, key + u'_' + QString::number(i));
    ini.writeInteger(section, key + QStringLiteral("_cnt"), n);
}

QString ReadLongIniString(const IniFile& ini, const QString& section, const QString& key) {
    const int count = ini.readCount(section, key + QStringLiteral("_cnt"));
    QString out;
    // A missing piece adds nothing and the following ones are still joined.
    for (int i = 1; i <= count; ++i)
        out += ini.readString(section, key + u'_' + QString::number(i), QString());
    return out;
}

// --- memo texts ---------------------------------------------------------------------------

namespace {

// The exact form starts with this mark and never ends with "&%" (a "%" in it always
// starts a two-digit escape), while the older form always ends with "&%".
const QString kExactMemoMark = QStringLiteral("%M%");

QString escapeMemo(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // "%" has to be escaped too, or a text holding "%41" would come back as "A". "5%" followed
        // by a line feed becomes "5%25%0A", which has no line break left for writeString to turn
        // into a blank.
        if (u == u'%' || u < 0x20) {
            out += u'%';
            // Always two digits, so a tab is "%09"; unescapeMemo relies on that width.
            out += QStringLiteral("%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

QString unescapeMemo(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A "%" without two hex digits after it stays as it stands, so a damaged text loses
        // nothing here.
        if (c == u'%' && i + 2 < text.size() && hexValue(text.at(i + 1)) >= 0 && hexValue(text.at(i + 2)) >= 0) {
            out += QChar(static_cast<char16_t>(hexValue(text.at(i + 1)) * 16 + hexValue(text.at(i + 2))));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The end is tested as well because an older text may happen to begin with the mark: "%M%x&%" is
// read as the older form.
bool isExactMemoForm(const QString& stored) {
    return stored.startsWith(kExactMemoMark) && !stored.endsWith(QStringLiteral("&%"));
}

}  // namespace

// One pass: the text kept so far never holds a mark, and a mark is looked for only where
// the kept text meets the rest (a removal can join "/" and "*" into a new mark there).
// What is removed, in the order the marks are met:
// - "/*" up to and including the next "*/" and the blanks and line breaks after it; an
//   unclosed "/*" takes the rest of the text;
// - a stray "*/" with the blanks and line breaks after it, as long as a "/*" follows it;
//   once no "/*" follows, the rest of the text stays as it is.
QString RemoveConfidentialParts(const QString& input) {
    const qsizetype n = input.size();
    const QChar* s = input.constData();
    const auto opensAt = [&](qsizetype k) { return k + 1 < n && s[k] == u'/' && s[k + 1] == u'*'; };
    const auto closesAt = [&](qsizetype k) { return k + 1 < n && s[k] == u'*' && s[k + 1] == u'/'; };
    // openFrom[k]: a "/*" starts at k or later.
    std::vector<bool> openFrom(static_cast<size_t>(n) + 1, false);
    // Filled from the back, so each entry needs only its right neighbour. The extra entry at n is
    // false, which also covers the empty text.
    for (qsizetype k = n - 1; k >= 0; --k)
        openFrom[k] = opensAt(k) || openFrom[k + 1];
    if (!openFrom[0])
        return input;
    const auto afterBlanks = [&](qsizetype k) {
        // Tabs are not skipped, only blanks and line breaks.
        while (k < n && (s[k] == u'\r' || s[k] == u'\n' || s[k] == u' '))
            ++k;
        return k;
    };
    QString out;
    out.reserve(n);
    qsizetype i = 0;  // the rest of the text starts here
    for (;;) {
        if (!out.isEmpty() && i < n && out.back() == u'/' && s[i] == u'*') {
            // A passage opens with the last kept character.
            const qsizetype close = input.indexOf(QLatin1String("*/"), i);
            out.chop(1);
            if (close < 0)
                return out;
            i = afterBlanks(close + 2);
            continue;
        }
        if (!out.isEmpty() && i < n && out.back() == u'*' && s[i] == u'/') {
            // A stray closing mark: removed only while a passage still follows.
            if (!openFrom[i])
                break;
            out.chop(1);
            i = afterBlanks(i + 1);
            continue;
        }
        // Keep everything up to the next mark and its first character; the checks above
        // then take the mark.
        qsizetype k = i;
        while (k + 1 < n && !opensAt(k) && !closesAt(k))
            ++k;
        if (k + 1 >= n)
            break;
        // At least one character is moved in each pass that gets here, and both branches above
        // move i forward too, so the loop ends. The mark's second character stays in the rest,
        // where those checks expect it.
        out.append(s + i, k + 1 - i);
        i = k + 1;
    }
    out.append(s + i, n - i);
    return out;
}

QString EncodeMemoForIni(const QString& text, bool keepConfidential) {
    const QString kept = keepConfidential ? text : RemoveConfidentialParts(text);
    // An empty text, or one that was confidential throughout, is stored as an empty value without
    // the mark, which DecodeMemoFromIni turns back into an empty text.
    if (kept.isEmpty())
        return QString();
    return kExactMemoMark + escapeMemo(kept);
}

QString DecodeMemoFromIni(const QString& stored) {
    if (stored.isEmpty())
        return QString();
    if (isExactMemoForm(stored))
        return unescapeMemo(QStringView(stored).mid(kExactMemoMark.size()));
    // The older form: "%9" is a tab, each "&%" ends a line, text after the last one is lost.
    QString t = stored;
    // Done before the search for "&%", and the order matters: "&%9" is read as "&" and a tab, not
    // as a line end followed by "9". Swapping the steps would change how existing files decode.
    t.replace(QStringLiteral("%9"), QStringLiteral("\t"));
    QString out;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = t.indexOf(QStringLiteral("&%"), start);
        if (end < 0)
            break;
        out += QStringView(t).mid(start, end - start);
        out += QStringLiteral("\r\n");
        start = end + 2;
    }
    return out;
}

// --- sort list ------------------------------------------------------------------------------

void WriteSortList(IniFile& ini, const QString& section, const QStringList& items) {
    // Has to be read before the next line overwrites it. Going from 5 items to 3, the last loop
    // then knows to delete Sort4 and Sort5.
    const int old = ini.readCount(section, QStringLiteral("SortCount"));
    ini.writeInteger(section, QStringLiteral("SortCount"), static_cast<int>(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        ini.writeString(section, QStringLiteral("Sort") + QString::number(i + 1), items.at(i));
    for (int i = static_cast<int>(items.size()) + 1; i <= old; ++i)
        ini.deleteKey(section, QStringLiteral("Sort") + QString::number(i));
}

QStringList ReadSortList(const IniFile& ini, const QString& section) {
    QStringList out;
    const int count = ini.readCount(section, QStringLiteral("SortCount"));
    // A number missing in between gives an empty item, so the later items keep their positions.
    for (int i = 1; i <= count; ++i)
        out << ini.readString(section, QStringLiteral("Sort") + QString::number(i), QString());
    return out;
}

}  // namespace settings
