#include "exchange/gedcom/gedcomreader.h"

#include "common/charsets.h"
#include "common/coordinates.h"
#include "common/showmessage.h"
#include "exchange/gedcom/importlog.h"
#include "exchange/gedcom/keywords.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace exchange::gedcom {

namespace {

// ASCII bytes widened into UTF-16 units, sixteen at a time where the processor allows; false
// at the first byte of 0x80 or above (the units written so far are then of no use).
bool widenAscii(const char* b, qsizetype n, char16_t* d) {
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        if (_mm_movemask_epi8(v) != 0) return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c >= 0x80) return false;
        d[i] = c;
    }
    return true;
}

QString decodeUtf8(const QByteArray& b, bool& bad) {
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = d.decode(b);
    bad = d.hasError();
    return s;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

}  // namespace

Charset CharsetForCharValue(const QString& value) {
    const QString v = value.trimmed().toUpper();
    if (v.startsWith(QLatin1String("ANSEL"))) return Charset::Ansel;
    if (v.startsWith(QLatin1String("UTF-8")) || v.startsWith(QLatin1String("UTF8"))) return Charset::Utf8;
    if (v.startsWith(QLatin1String("UNICODE")) || v.startsWith(QLatin1String("UTF-16"))) return Charset::Utf8;
    if (v.startsWith(QLatin1String("IBM")) || v.startsWith(QLatin1String("DOS")) || v == QLatin1String("CP437") ||
        v.startsWith(QLatin1String("ASCII (IBM")))
        return Charset::Dos;
    if (v.startsWith(QLatin1String("ANSI")) || v.startsWith(QLatin1String("WINDOWS")) || v == QLatin1String("CP1252"))
        return Charset::Ansi;
    if (v.startsWith(QLatin1String("ASCII"))) return Charset::Ascii;
    if (v.startsWith(QLatin1String("MAC"))) return Charset::MacRoman;
    if (v.startsWith(QLatin1String("LATIN")) || v.startsWith(QLatin1String("ISO-8859-1")) ||
        v.startsWith(QLatin1String("ISO8859-1")))
        return Charset::Latin1;
    return Charset::Automatic;
}

Charset CharsetForChoice(CharsetChoice choice) {
    switch (choice) {
    case CharsetChoice::Automatic: return Charset::Automatic;
    case CharsetChoice::Dos: return Charset::Dos;
    case CharsetChoice::Ansi: return Charset::Ansi;
    case CharsetChoice::Utf8: return Charset::Utf8;
    case CharsetChoice::Ansel: return Charset::Ansel;
    }
    return Charset::Automatic;
}

GedcomReader::GedcomReader(GedcomImportContext& context, const KeywordTable& keywords, ImportLog& log,
                           const ImportOptions& options)
    : ctx_(context), keywords_(keywords), log_(log), options_(options) {
    charset_ = CharsetForChoice(options.gcCharSet);
    charsetChosen_ = options.gcCharSet != CharsetChoice::Automatic;
}

bool GedcomReader::startPass(bool firstPass) {
    ctx_.firstPass = firstPass;
    ctx_.endFlag = false;
    ctx_.lineNumber = 0;
    continuation_ = 0;
    skipLevel_ = -1;
    lastLevel_ = 0;
    unknownLevel_ = -1;
    inKeptCitation_ = false;
    headerFlag_ = false;
    firstRecord_ = true;
    if (firstPass) {
        ignoredFlags_ = {};
    }
    if (!source_.open(path_, true)) {
        ShowFileInUseMessage(path_);
        ctx_.endFlag = true;
        return false;
    }
    return true;
}

bool GedcomReader::charsetFixed() const {
    const auto e = source_.encoding();
    return charsetChosen_ || e != LineSource::Encoding::Bytes;
}

void GedcomReader::setCharset(Charset charset) { charset_ = charset; }

void GedcomReader::applyCharValue(const QString& value) {
    if (charsetFixed()) return;
    const Charset c = CharsetForCharValue(value);
    if (c != Charset::Automatic) charset_ = c;
}

void GedcomReader::loadLongTags(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    while (!f.atEnd()) {
        const QString line = QString::fromLatin1(f.readLine()).trimmed();
        const int tab = line.indexOf(u'\t');
        if (tab > 0) addLongTag(line.left(tab).trimmed(), line.mid(tab + 1, 4));
    }
}

void GedcomReader::addLongTag(const QString& longTag, const QString& shortTag) {
    longTags_.insert(longTag.toUpper(), shortTag.left(4));
}

void GedcomReader::log(const QString& line, int pointer, const QString& message, bool always) {
    log_.LogImportMessage(line, pointer, message, always);
}

void GedcomReader::decode(const char* data, qsizetype size, QString& out, bool& bad) {
    bad = false;
    // Every character set reads ASCII as itself. The text keeps its buffer from line to line
    // (resize only grows it, and by more than asked).
    out.resize(size);
    if (widenAscii(data, size, reinterpret_cast<char16_t*>(out.data()))) return;
    out = decodeNonAscii(QByteArray::fromRawData(data, size), bad);
}

// A line with at least one byte of 0x80 or above.
QString GedcomReader::decodeNonAscii(const QByteArray& bytes, bool& bad) {
    bad = false;
    if (source_.encoding() != LineSource::Encoding::Bytes) {
        // A byte-order mark or UTF-16: the file is Unicode whatever its header says.
        return decodeUtf8(bytes, bad);
    }
    switch (charset_) {
    case Charset::Automatic: {
        bool notUtf8 = false;
        QString s = decodeUtf8(bytes, notUtf8);
        return notUtf8 ? DecodeCp1252(bytes) : s;
    }
    case Charset::Utf8: return decodeUtf8(bytes, bad);
    case Charset::Ascii:
        // Bytes beyond ASCII in a file that says ASCII: read as Windows ANSI, the most
        // common truth, and noted.
        bad = true;
        return DecodeCp1252(bytes);
    case Charset::Dos: return DecodeCp437(bytes);
    case Charset::Ansi: return DecodeCp1252(bytes);
    case Charset::Ansel: {
        // ANSEL's combining marks stand before a plain letter, which is never valid UTF-8;
        // a line that is valid UTF-8 comes from a program that wrote UTF-8 under an ANSEL
        // header, and the rest of the file is read as such.
        bool notUtf8 = false;
        QString s = decodeUtf8(bytes, notUtf8);
        if (notUtf8) return AnselToAnsi(bytes);
        charset_ = Charset::Utf8;
        anselHeldUtf8_ = true;
        return s;
    }
    case Charset::MacRoman: return DecodeMacRoman(bytes);
    case Charset::Latin1: return QString::fromLatin1(bytes);
    }
    return QString::fromLatin1(bytes);
}

bool GedcomReader::openContinuation() {
    // Stamm.ged continues in Stamm.g00, Stamm.g01 ...; only extensions beginning ".g" have one.
    const QFileInfo fi(path_);
    const QString suffix = fi.suffix();
    if (!suffix.startsWith(u'g', Qt::CaseInsensitive) || suffix.size() < 1) return false;
    QString next = path_;
    next.chop(suffix.size());
    next += suffix.left(1) + QStringLiteral("%1").arg(continuation_, 2, 10, QLatin1Char('0')) + suffix.mid(3);
    ++continuation_;
    if (!QFileInfo::exists(next)) {
        ctx_.endFlag = true;
        log(QStringLiteral("EOF erreicht"), 100,
            QStringLiteral("Fortsetzungsdatei ") + next + QStringLiteral(" existiert nicht, ") +
                QStringLiteral("vermutlich fehlt \"0 TRLR\" (Datei-Ende-Zeichen)"));
        return false;
    }
    if (!source_.open(next, false)) {
        ctx_.endFlag = true;
        const QString text = QStringLiteral("Fortsetzungsdatei ") + next + QStringLiteral("\r\n\r\nkann nicht geöffnet werden ");
        ShowMessageKind(text, 3);
        log(QStringLiteral("EOF erreicht"), 100,
            QStringLiteral("Fortsetzungsdatei ") + next + QStringLiteral(" kann nicht geöffnet werden: ") + source_.errorString());
        return false;
    }
    return true;
}

bool GedcomReader::nextPhysicalLine(const char*& data, qsizetype& size) {
    for (;;) {
        if (ctx_.endFlag) return false;
        if (source_.next(data, size)) return true;
        if (source_.readFailed())
            log(QStringLiteral("EOF erreicht"), 100, QStringLiteral("Lesefehler in ") + source_.path());
        source_.close();
        if (!openContinuation()) {
            if (!ctx_.endFlag) {
                // No continuation file for this kind of name: the input simply ends.
                ctx_.endFlag = true;
                log(QStringLiteral("EOF erreicht"), 100,
                    QStringLiteral("Dateiende ohne \"0 TRLR\" (Datei-Ende-Zeichen)"));
            }
            return false;
        }
    }
}

void GedcomReader::unescapeValue() {
    QString& line = ctx_.lineText;
    if (valueStart_ < 0 || valueStart_ >= line.size()) return;
    // Most values hold no "@" at all: the one-character search answers them quickly.
    if (line.indexOf(u'@', valueStart_) < 0) return;
    qsizetype at = line.indexOf(QStringView(u"@@"), valueStart_);
    if (at < 0) return;
    qsizetype to = at;
    for (qsizetype from = at; from < line.size(); ++from) {
        line[to++] = line[from];
        if (line[from] == u'@' && from + 1 < line.size() && line[from + 1] == u'@') ++from;
    }
    line.truncate(to);
}

QString GedcomReader::value() const {
    if (valueStart_ < 0 || valueStart_ >= ctx_.lineText.size()) return QString();
    return ctx_.lineText.mid(valueStart_);
}

void GedcomReader::extractTag(int level) {
    Q_UNUSED(level);
    // The text after the level and its blank; a cross-reference between the first two "@"
    // is taken out; the first word of the rest is the tag.
    const QString& line = ctx_.lineText;
    xref_.clear();
    qsizetype i = 2;
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i < line.size() && line[i] == u'@') {
        const qsizetype close = line.indexOf(u'@', i + 1);
        if (close > i) {
            xref_ = line.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            ++i;  // an unterminated cross-reference: its "@" alone is dropped
        }
        while (i < line.size() && isBlank(line[i])) ++i;
    }
    qsizetype end = i;
    while (end < line.size() && !isBlank(line[end])) ++end;
    tag_.resize(end - i);
    if (end > i) std::copy(line.constData() + i, line.constData() + end, tag_.data());
    // The value starts after the tag and one blank.
    valueStart_ = end < line.size() ? end + 1 : line.size();
    tagStart_ = i;
}

QString GedcomReader::pathStep(int level) const {
    const int k = pathKeywords_[level];
    if (k == kw::noKey) return QString();  // no line of that level read yet
    if (k == UnknownPathStep) return QStringLiteral("?");
    if (k == UnderscorePathStep) return pathUnderscoreTags_[level];
    return keywords_.pathText(k);
}

QString GedcomReader::BuildTagPath(int level) const {
    QString path = pathStep(0);
    for (int l = 1; l <= level && l <= DeepestLevel; ++l) path += QStringLiteral(" \\ ") + pathStep(l);
    return path;
}

bool GedcomReader::UnderscoreTagPathKey(int level, quint64& key) {
    // The tag's number (3 bits of level, six steps of 8 bits, the tag's number above them).
    const int top = qBound(0, level, DeepestLevel);
    if (pathKeywords_[top] != UnderscorePathStep) return false;
    const QString& tag = pathUnderscoreTags_[top];
    if (tag != lastPathTag_) {
        auto it = pathTagNumbers_.constFind(tag);
        if (it == pathTagNumbers_.constEnd()) it = pathTagNumbers_.insert(tag, int(pathTagNumbers_.size()));
        lastPathTag_ = tag;
        lastPathTagNumber_ = it.value();
    }
    if (lastPathTagNumber_ >= (1 << 12)) return false;
    key = (quint64(lastPathTagNumber_) << 3) | quint64(top);
    for (int l = 0; l < top; ++l) {
        if (pathKeywords_[l] < 0) return false;
        key = (key << 8) | quint64(pathKeywords_[l] & 0xFF);
    }
    return true;
}

void GedcomReader::OfferUnderscoreTag(int level) {
    // Files repeat one custom tag in the same places many times (a link below every
    // citation): a path met before gives the same answer.
    quint64 key = 0;
    if (UnderscoreTagPathKey(level, key)) {
        if (offeredPaths_.contains(key)) return;
        offeredPaths_.insert(key);
    }
    const QString path = BuildTagPath(level);
    if (path.contains(u'?') || path.contains(QLatin1String("_TASK")) || path.contains(QLatin1String("_LOC")))
        return;
    if (options_.mNO_UID && path.contains(QLatin1String("_UID"))) return;
    if (underscoreTagSet_.contains(path)) return;
    underscoreTagSet_.insert(path);
    underscoreTags_ << path;
}

void GedcomReader::MarkIgnoredKeyword(int level, int keyword) {
    if (level < 1 || level > 3 || keyword < 0 || keyword >= KeywordCount) return;
    // Every time: the lines below an ignored line belong to no structure of the handlers.
    if (level == 1) ctx_.level1Context = 0;
    if (level == 2) ctx_.level2Context = 0;
    if (ignoredFlags_[level - 1][keyword] || ctx_.recordKind == kw::HEAD) return;
    ignoredFlags_[level - 1][keyword] = true;
    QStringList parts;
    for (int k : ctx_.messagePath)
        if (k != 0) parts << keywords_.text(k);
    QString path = parts.join(u'.');
    const QString own = keywords_.text(keyword);
    if (!path.contains(own)) path += u'.' + own;
    const QString entry = path + QStringLiteral("\tz.B.: ") + ctx_.lineText;
    if (!ignored_.contains(entry)) ignored_ << entry;
}

bool GedcomReader::handleUnknownUnderscoreTag(int level) {
    QString& line = ctx_.lineText;
    if (tag_.isEmpty() || tag_[0] != u'_' || !xref_.isEmpty()) return false;
    if (ctx_.recordKind == kw::HEAD || ctx_.recordKind == kw::SUBM) return false;
    // The tag field becomes exactly six characters and a blank; a longer tag loses
    // characters from its front. It takes the place of everything before the value, in the
    // line's own buffer.
    std::array<QChar, 7> field;
    field.fill(u' ');
    const qsizetype from = qMax<qsizetype>(0, tag_.size() - 6);
    std::copy(tag_.constData() + from, tag_.constData() + tag_.size(), field.begin());
    line.replace(qsizetype(0), qMin(valueStart_, line.size()), field.data(), qsizetype(field.size()));
    valueStart_ = 7;
    unknownUnderscore_ = true;
    // Copies of their own, taken only when the tag changes: a text sharing the tag's buffer
    // would make the next line's tag take a new one.
    const auto keep = [this](QString& target) {
        if (target != tag_) target = QString(tag_.constData(), tag_.size());
    };
    keep(lastUnknownUnderscore_);
    pathKeywords_[level] = UnderscorePathStep;
    keep(pathUnderscoreTags_[level]);
    if (ctx_.firstPass) OfferUnderscoreTag(level);
    return true;
}

void GedcomReader::updatePath(int level, int keyword) {
    // What the level handlers keep as the message path: level 0 sets the first and clears
    // the others, level 1 sets the second and clears the third, level 2 sets the third.
    if (level == 0) {
        ctx_.startRecord(keyword);
    } else if (level == 1) {
        ctx_.messagePath[1] = keyword;
        ctx_.messagePath[2] = 0;
    } else if (level == 2) {
        ctx_.messagePath[2] = keyword;
    }
}

QString GedcomReader::CoordinateFromGedcom(int keyword, const QString& value) {
    QString v = value;
    v.remove(u' ');
    v = v.toUpper();
    bool negative = false;
    if (keyword == kw::LATI) {
        if (v.contains(u'N')) v.remove(u'N');
        else if (v.contains(u'S')) {
            v.remove(u'S');
            negative = true;
        }
    } else {
        if (v.contains(u'E')) v.remove(u'E');
        else if (v.contains(u'W')) {
            v.remove(u'W');
            negative = true;
        } else if (v.contains(u'O')) v.remove(u'O');
    }
    double degrees = 0;
    if (v.isEmpty() || !TryParseDegrees(v, degrees)) return QString();
    const QString text = FormatDegrees(std::abs(degrees));
    return (negative != (degrees < 0) ? QStringLiteral("-") : QString()) + text;
}

bool GedcomReader::ReadGedcomLine(int& level, int& keyword) {
    // The line is decoded into the context's line text, whose buffer is reused from line to
    // line (as is the buffer of the raw line).
    QString& text = ctx_.lineText;
    for (;;) {
        const char* bytes = nullptr;
        qsizetype byteCount = 0;
        if (!nextPhysicalLine(bytes, byteCount)) return false;
        ++ctx_.lineNumber;
        bool bad = false;
        decode(bytes, byteCount, text, bad);
        ctx_.lineKeyword = 0;
        if (anselHeldUtf8_) {
            anselHeldUtf8_ = false;
            if (ctx_.firstPass)
                log(text, 100, QStringLiteral("Datei als ANSEL bezeichnet, enthält aber UTF-8-Zeichen: als UTF-8 gelesen"),
                    true);
        }
        if (source_.hadNulBytes())
            log(text, 100, QStringLiteral("NUL-Zeichen in der Zeile entfernt"), true);
        if (source_.truncatedBytes() > 0)
            log(text.left(80), 100,
                QStringLiteral("Zeile länger als erlaubt: ") + QString::number(source_.truncatedBytes()) +
                    QStringLiteral(" Bytes am Ende übergangen"), true);
        if (bad)
            log(text, 100,
                charset_ == Charset::Ascii && source_.encoding() == LineSource::Encoding::Bytes
                    ? QStringLiteral("Zeichen außerhalb ASCII, als ANSI gelesen")
                    : QStringLiteral("UTF8-Codierungsfehler"), true);

        // Leading blanks go; an empty line is skipped. (Reads go through a const view, so
        // the text shared with the log is not copied.)
        const QString& view = text;
        qsizetype lead = 0;
        while (lead < view.size() && isBlank(view[lead])) ++lead;
        bool blank = true;
        for (qsizetype i = lead; i < view.size() && blank; ++i) blank = view[i].isSpace();
        if (blank) continue;
        if (lead > 0) text.remove(0, lead);

        // The level: a whole number in front.
        if (view[0] < u'0' || view[0] > u'9') {
            log(text, 1, QStringLiteral("ungültiges Zeichen in Spalte 1"), true);
            continue;
        }
        qsizetype digits = 0;
        int lineLevel = 0;
        while (digits < view.size() && view[digits] >= u'0' && view[digits] <= u'9') {
            if (lineLevel < 1000) lineLevel = lineLevel * 10 + (view[digits].unicode() - u'0');
            ++digits;
        }
        if (digits < view.size() && !isBlank(view[digits])) {
            log(text, int(digits) + 1, QStringLiteral("ungültiges Zeichen nach der Stufe"), true);
            continue;
        }
        if (digits > 1 && lineLevel <= DeepestLevel) text = QString::number(lineLevel) + text.mid(digits);  // "06" -> "6"

        // Header lines and the listing.
        const bool headLine = lineLevel == 0 && text.startsWith(QLatin1String("0 HEAD"));
        if (firstRecord_ && lineLevel == 0) {
            firstRecord_ = false;
            if (ctx_.firstPass && !headLine) log(text, 1, QStringLiteral("Datei beginnt nicht mit 0 HEAD"));
        }
        if (headLine) headerFlag_ = ctx_.firstPass && options_.mHeadLst;
        const int rk = ctx_.recordKind;
        if (rk == kw::INDI || rk == kw::FAM || rk == kw::NOTE || rk == kw::SOUR) headerFlag_ = false;
        if (options_.nurListe) listing_ << text;
        else if (headerFlag_) headerList_ << text;

        // Deeper lines than the import knows are skipped, each with its message.
        if (lineLevel > DeepestLevel) {
            log(text, 1,
                QStringLiteral("Stufe ") + text.left(digits) + QStringLiteral(" zu tief (höchstens ") +
                    QString::number(DeepestLevel) + QStringLiteral("), Zeile übergangen"), true);
            continue;
        }
        // Below an unknown tag everything deeper is skipped.
        if (skipLevel_ >= 0 && lineLevel > skipLevel_) continue;
        skipLevel_ = -1;
        // Below an unknown tag of a person or a family (a social security number, a cause
        // of death of another program) a citation still cites its source for the record:
        // it and its lines pass, the tag's other lines do not.
        if (unknownLevel_ >= 0) {
            if (lineLevel <= unknownLevel_) {
                unknownLevel_ = -1;
                inKeptCitation_ = false;
            } else if (lineLevel == unknownLevel_ + 1) {
                QStringView rest = QStringView(text).mid(digits);
                while (!rest.isEmpty() && isBlank(rest.front())) rest = rest.mid(1);
                inKeptCitation_ = rest.startsWith(QLatin1String("SOUR")) && (rest.size() == 4 || isBlank(rest[4]));
                if (!inKeptCitation_) continue;
            } else if (!inKeptCitation_) {
                continue;
            }
        }
        // A line more than one level below the line before has no parent: it and its
        // subordinate lines are skipped.
        if (lineLevel > lastLevel_ + 1) {
            // Said once: the second pass meets the same line.
            if (ctx_.firstPass)
                log(text, 1,
                    QStringLiteral("Stufensprung von ") + QString::number(lastLevel_) + QStringLiteral(" auf ") +
                        QString::number(lineLevel) + QStringLiteral(", Zeile übergangen"),
                    true);
            skipLevel_ = lastLevel_ + 1;
            continue;
        }
        lastLevel_ = lineLevel;
        ctx_.lineLevel = lineLevel;

        if (text.size() < 3) continue;
        if (text.size() < 6) text.resize(6, u' ');  // in the line's own buffer

        extractTag(lineLevel);
        // Long standard tags are shortened to their four-character form, in the tag only
        // (a value that happens to hold the same word stays as it is).
        if (tag_.size() == 8 && tag_ == QLatin1String("_RUFNAME")) {
            ctx_.lineText.replace(tagStart_, tag_.size(), QStringLiteral("_RUFN"));
            valueStart_ -= tag_.size() - 5;
            tag_ = QStringLiteral("_RUFN");
        } else if (tag_.size() > 4 && !tag_.startsWith(u'_')) {
            QString shortTag = tag_.left(4);
            if (tag_.size() > 5) shortTag = longTags_.value(tag_.toUpper(), shortTag);
            ctx_.lineText.replace(tagStart_, tag_.size(), shortTag);
            valueStart_ -= tag_.size() - shortTag.size();
            tag_ = shortTag;
        }

        // "@@" is how a file writes one "@" of a text (an e-mail address in a note): the value
        // keeps one. A pointer ("@N1@") has no doubled "@" and stays as it is.
        unescapeValue();

        if (lineLevel == 0) ctx_.recordKind = 0;
        const int found = keywords_.lookUp(lineLevel, tag_);
        if (found != kw::noKey) {
            keyword = found;
            level = lineLevel;
            ctx_.lineKeyword = found;
            pathKeywords_[lineLevel] = found;
            updatePath(lineLevel, found);
            if (lineLevel == 0 && (found == kw::TRLR || found == kw::TRAI)) ctx_.endFlag = true;
            if (!charLineOutside_ && lineLevel == 1 && ctx_.recordKind == kw::HEAD && found == kw::CHAR && ctx_.firstPass)
                applyCharValue(value());
            if (!ctx_.firstPass && (found == kw::LATI || found == kw::LONG) && ctx_.recordKind != kw::_LOC &&
                ctx_.placeTableFilled) {
                const QString v = value();
                // The line loses its first seven characters. They are moved within its own
                // buffer (a removal at the front would leave the buffer's start unused).
                QString& line = ctx_.lineText;
                if (line.size() < 7) {
                    line = QString();
                } else {
                    QChar* d = line.data();
                    std::copy(d + 7, d + line.size(), d);
                    line.truncate(line.size() - 7);
                }
                if (eventCoordinate) eventCoordinate(found, v);
            }
            return true;
        }
        if (handleUnknownUnderscoreTag(lineLevel)) {
            keyword = kw::Unknown;
            level = lineLevel;
            ctx_.lineKeyword = kw::Unknown;
            return true;
        }
        // An unknown tag: reported once (first pass, or second pass for families), its
        // subordinate lines skipped.
        const bool report = (ctx_.firstPass && ctx_.recordKind != kw::FAM) ||
                            (!ctx_.firstPass && ctx_.recordKind == kw::FAM);
        // The unknown line takes the place of the lines of its level and below in the path
        // the log names (else a level-1 line would be named below the last event's source).
        if (lineLevel >= 1 && lineLevel <= 2) {
            ctx_.messagePath[2] = 0;
            if (lineLevel == 1) ctx_.messagePath[1] = 0;
        }
        switch (lineLevel) {
        case 0:
            log(ctx_.lineText, 3, QStringLiteral("Schlüsselwort auf Niveau 0 nicht bekannt"));
            pathKeywords_[0] = UnknownPathStep;
            skipLevel_ = 0;
            break;
        case 1:
        case 2:
            if (report) log(ctx_.lineText, 3, QStringLiteral("hier unbekannt"));
            if (lineLevel == 1) ctx_.level1Context = 0;
            else ctx_.level2Context = 0;
            if (ctx_.recordKind == kw::INDI || ctx_.recordKind == kw::FAM) {
                unknownLevel_ = lineLevel;
                inKeptCitation_ = false;
            } else {
                skipLevel_ = lineLevel;
            }
            pathKeywords_[lineLevel] = UnknownPathStep;
            break;
        case 3:
            if (report) {
                log(ctx_.lineText, 3, QStringLiteral("hier unbekannt"));
                pathKeywords_[3] = UnknownPathStep;
            }
            skipLevel_ = 3;
            break;
        default:
            pathKeywords_[lineLevel] = UnknownPathStep;
            break;
        }
    }
}

}  // namespace exchange::gedcom
