// The person and family records of a GEDCOM export, with their events, dates and places.

#include "common/dates.h"
#include "common/memomarkup.h"
#include "exchange/gedcom/dateimport.h"
#include "exchange/gedcom/exportwriter.h"
#include "exchange/gedcom/keywords.h"
#include "exchange/gedcom/sharedroutines.h"
#include "familydb/datalists.h"
#include "familydb/deathrecord.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "platform/db/readstatement.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "platform/db/tablefile.h"
#include "reports/sources/eventsigns.h"
#include "reports/sources/gedcomsources.h"
#include "reports/sources/sourcenotes.h"
#include "settings/relationdefs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <climits>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>

namespace exchange::gedcom {

namespace f = familydb::fields;
using familydb::rows::text;

namespace {

const QString kV = QStringLiteral("V");
const QString kB = QStringLiteral("B");
const QString kSignatur = QStringLiteral("Signatur");
// The head lines of a person's events, made once.
const QStringList kBirtLines{QStringLiteral("1 BIRT")};
const QStringList kChrLines{QStringLiteral("1 CHR")};
const QStringList kDeatLines{QStringLiteral("1 DEAT")};
const QStringList kBuriLines{QStringLiteral("1 BURI")};

// The tags a life phase leaves as, from the keyword table.
const QStringList& eventTags() { return ExportEventTags(); }
const QStringList& attributeTags() {
    // SSN names a kind of the tag list, but no keyword the import reads.
    static const QStringList t = ExportAttributeTags() + QStringList{QStringLiteral("SSN")};
    return t;
}
const QStringList& ldsTags() { return ExportOrdinanceTags(); }

bool isLetter(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0xC0 && u <= 0xD6) ||
           (u >= 0xD8 && u <= 0xF6) || (u >= 0xF8 && u <= 0xFF);
}

bool isBlankDate(QStringView text) {
    const QStringView t = text.trimmed();
    return t.isEmpty() || t == QLatin1String(".  .");
}

// A stored date (year.month.day) in display form; empty when nothing is known.
QString displayOf(const QString& stored) {
    return isBlankDate(stored) ? QString() : DateKeyToDisplay(stored);
}
DisplayDateText displayText(QStringView stored) {
    return isBlankDate(stored) ? DisplayDateText() : DateKeyToDisplayText(stored);
}

// The value of the first memo line "<lead><value>" whose value `accept` takes, taken out of
// `memo` so that the note does not repeat it. Empty when there is none.
template <typename Accept>
QString takeLeadLine(QString& memo, const QString& lead, Accept accept) {
    // Most memos hold no such line: no line is taken apart for them.
    if (!memo.contains(lead))
        return QString();
    QStringList lines = memo.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (!line.startsWith(lead))
            continue;
        const QString value = line.mid(lead.size()).trimmed();
        if (value.isEmpty() || !accept(value))
            continue;
        lines.removeAt(i);
        memo = lines.join(QLatin1Char('\n'));
        if (memo.endsWith(QLatin1Char('\r')))
            memo.chop(1);
        return value;
    }
    return QString();
}

// A date the import kept as text beside a field that holds none ("12.05.1850", "1850u": the
// display date with its qualifier letter) as a GEDCOM date; any other text as it stands.
QString GedcomDateOfKeptText(const QString& kept) {
    static const QRegularExpression form(QStringLiteral("^(?:(\\d{2})\\.)?(?:(\\d{2})\\.)?(-?\\d{1,4})([a-z<>?!]?)$"));
    const QRegularExpressionMatch m = form.match(kept.trimmed());
    if (!m.hasMatch())
        return kept.trimmed();
    const QString day = m.captured(2).isEmpty() ? QStringLiteral("  ") : m.captured(1);
    const QString month = m.captured(2).isEmpty() ? (m.captured(1).isEmpty() ? QStringLiteral("  ") : m.captured(1)) : m.captured(2);
    const QString display = day + u'.' + month + u'.' + m.captured(3).rightJustified(4, u' ');
    const QString date = FormatGedcomDateText(display, m.captured(4)).view().toString().trimmed();
    return date.isEmpty() ? kept.trimmed() : date;
}

// The date text of an event whose date the import could not read: the first memo line
// "<lead>(…)" it kept.
QString takeDatePhrase(QString& memo, const QString& lead) {
    return takeLeadLine(memo, lead, [](const QString& phrase) { return isKeptDateValue(phrase); });
}

// The calendar escape of a dated event whose date the import read as a Julian one: its
// remark line "<lead>Julianischer Kalender" is taken out of the memo.
QString takeJulianEscape(QString& memo, const QString& lead) {
    return takeLeadLine(memo, lead, [](const QString& remark) { return remark == JulianCalendarRemark; }).isEmpty()
               ? QString()
               : JulianCalendarEscape;
}

}  // namespace

void ExportWriter::prepareFamilies() {
    // Only a union that carries the children becomes a family. A couple none of whose
    // unions is marked keeps its first union (by date, then number) as its family, so the
    // couple and their children are not lost.
    auto& fam = circle.families();
    // The unions in number order, then grouped by couple (the number order kept within a
    // couple): one sort rather than a look-up per union.
    struct Union {
        int pnm, pnf;
        const familydb::CircleFamily* row;
        int en;
    };
    std::vector<Union> unions;
    unions.reserve(fam.size());
    for (const auto& [en, fr] : fam)
        unions.push_back({fr.pnm, fr.pnf, &fr, en});
    std::stable_sort(unions.begin(), unions.end(),
                     [](const Union& x, const Union& y) { return x.pnm != y.pnm ? x.pnm < y.pnm : x.pnf < y.pnf; });
    familyByCouple_.reserve(fam.size());
    familiesOfMan_.reserve(fam.size());
    familiesOfWoman_.reserve(fam.size());
    std::vector<int> keep;
    keep.reserve(fam.size());
    for (auto from = unions.cbegin(); from != unions.cend();) {
        auto to = from;
        while (to != unions.cend() && to->pnm == from->pnm && to->pnf == from->pnf)
            ++to;
        // The couple's first marked union; else its first by date (the lowest number of
        // those of one date).
        const auto marked = std::find_if(from, to, [](const Union& u) { return u.row->v == QLatin1String("X"); });
        auto kept = marked;
        if (marked == to) {
            kept = from;
            for (auto u = from + 1; u != to; ++u)
                if (u->row->dat < kept->row->dat)
                    kept = u;
        }
        keep.push_back(kept->en);
        from = to;
    }
    std::sort(keep.begin(), keep.end());
    // The unions not kept go in one pass (the pointers above are not used after it).
    fam.eraseIf([&keep](const auto& entry) { return !std::binary_search(keep.cbegin(), keep.cend(), entry.first); });
    for (auto& [en, fr] : fam) {
        fr.fn = fr.en;
        familyByCouple_.insertOrAssign(coupleKey(fr.pnm, fr.pnf), fr.fn);
        familiesOfMan_.push_back({fr.pnm, fr.enrm, fr.fn});
        familiesOfWoman_.push_back({fr.pnf, fr.enrf, fr.fn});
    }
    for (auto* list : {&familiesOfMan_, &familiesOfWoman_})
        std::sort(list->begin(), list->end());
    counts.families = int(fam.size());

    // The tag list the program read at its start (a run without the main window reads it
    // now); without it every life phase would leave as EVEN.
    const std::array<QStringList, 4>& tagColumns = familydb::GedcomTagColumns();
    QSet<QString> listedTags;
    for (qsizetype i = 0; i < tagColumns[0].size(); ++i) {
        const QString kind = tagColumns[0].at(i).trimmed();
        if (kind.isEmpty()) continue;
        lifePhaseTags_.insert(kind, tagColumns[1].value(i).trimmed());
        listedTags.insert(tagColumns[1].value(i).trimmed());
        if (!tagColumns[2].value(i).trimmed().isEmpty()) lifePhaseMeanings_.insert(kind, tagColumns[2].value(i).trimmed());
    }
    // A tag of the keyword table that the list does not name leaves under its own kind (the
    // kind the import gives it) with the table's German name.
    for (const KeywordRow& row : KeywordRows) {
        if (!row.germanName) continue;
        const QString tag = QString::fromLatin1(row.exportText ? row.exportText : row.text);
        const QString kind = QString::fromLatin1(row.text);
        if (listedTags.contains(tag) || lifePhaseTags_.contains(kind)) continue;
        lifePhaseTags_.insert(kind, tag);
        lifePhaseMeanings_.insert(kind, QString::fromUtf8(row.germanName));
    }
    const QStringList periods = familydb::periodKinds();
    for (const QString& p : periods)
        if (!p.trimmed().isEmpty())
            periodKinds_.insert(p.trimmed().section(QLatin1Char('\t'), 0, 0).trimmed());
}

ExportWriter::FieldSlot& ExportWriter::slot(db::Table* t, const QString& name) {
    // Field names are the program's constants: their addresses tell them apart without
    // hashing the name once per row and field. The fields of a record are asked for in the
    // same order row after row, so the slot after the last one found is tried first.
    if (nextSlot_ < fieldSlots_.size()) {
        FieldSlot& s = fieldSlots_[nextSlot_];
        if (s.table == t && s.name == &name) {
            ++nextSlot_;
            return s;
        }
    }
    for (std::size_t i = 0; i < fieldSlots_.size(); ++i)
        if (fieldSlots_[i].table == t && fieldSlots_[i].name == &name) {
            nextSlot_ = i + 1;
            return fieldSlots_[i];
        }
    FieldSlot s{t, &name, t->findField(name)};
    if (t == db.ATab && personRows_) {
        const auto column = personColumns_.constFind(name.toLower());
        if (column != personColumns_.constEnd()) {
            s.column = column->first;
            s.kind = column->second;
        }
    }
    fieldSlots_.push_back(s);
    nextSlot_ = fieldSlots_.size();
    return fieldSlots_.back();
}

const db::Field& ExportWriter::personField(const FieldSlot& s) {
    if (!cursorOnPerson_) {
        cursorOnPerson_ = true;
        db.GoToPN(currentPn_);
    }
    return s.field;
}

QString ExportWriter::col(db::Table* t, const QString& name) {
    const FieldSlot& s = slot(t, name);
    if (onPersonRow_ && t == db.ATab) {
        if (s.kind == RowKind::Text)
            return personRows_->text(s.column);
        if (s.kind == RowKind::Number)
            return personRows_->isNull(s.column) ? QString(QLatin1String("")) : QString::number(personRows_->integer(s.column));
        const db::Field& fd = personField(s);
        return fd.isValid() ? fd.asString() : QString();
    }
    return s.field.isValid() ? s.field.asString() : QString();
}

int ExportWriter::num(db::Table* t, const QString& name) {
    const FieldSlot& s = slot(t, name);
    if (onPersonRow_ && t == db.ATab) {
        if (s.kind == RowKind::Number)
            return int(personRows_->integer(s.column));
        const db::Field& fd = personField(s);
        return fd.isValid() ? fd.asInteger() : 0;
    }
    return s.field.isValid() ? s.field.asInteger() : 0;
}

QStringView ExportWriter::personText(const QString& name) {
    FieldSlot& s = slot(db.ATab, name);
    if (!onPersonRow_ || s.kind != RowKind::Text) {
        rowStrings_.push_back(col(db.ATab, name));
        return rowStrings_.back();
    }
    if (s.row != rowNumber_) {
        s.row = rowNumber_;
        const QByteArrayView bytes = personRows_->utf8(s.column);
        // A UTF-8 text never has more UTF-16 units than bytes. (Most fields are blank.)
        if (bytes.isEmpty()) {
            s.at = s.size = 0;
            s.kept = nullptr;
        } else if (std::size_t(rowTextUsed_ + bytes.size()) <= rowText_.size()) {
            QChar* at = reinterpret_cast<QChar*>(rowText_.data() + rowTextUsed_);
            s.at = rowTextUsed_;
            // A short field's plain ASCII beginning is widened here (calling the decoder costs
            // more than that); the rest, from its first other byte on, is decoded. No byte
            // below 0x80 belongs to a longer sequence, so the parts decode as the whole would.
            qsizetype ascii = 0;
            if (bytes.size() <= 64) {
                const auto* b = reinterpret_cast<const uchar*>(bytes.data());
                while (ascii < bytes.size() && b[ascii] < 0x80) {
                    at[ascii] = QChar(b[ascii]);
                    ++ascii;
                }
            }
            s.size = ascii == bytes.size() ? ascii : rowDecoder_.appendToBuffer(at + ascii, bytes.sliced(ascii)) - at;
            s.kept = nullptr;
            rowTextUsed_ += s.size;
        } else {
            rowTextWanted_ = std::max(rowTextWanted_, 2 * std::size_t(rowTextUsed_ + bytes.size()));
            rowStrings_.push_back(QString::fromUtf8(bytes));
            s.kept = &rowStrings_.back();
        }
    }
    return s.kept ? QStringView(*s.kept) : QStringView(rowText_.data() + s.at, s.size);
}

QDate ExportWriter::storedDate(db::Table* t, const QString& name) {
    const FieldSlot& s = slot(t, name);
    if (onPersonRow_ && t == db.ATab) {
        if (s.kind == RowKind::Date) {
            // Stored as ISO text beginning with yyyy-MM-dd, as the table layer reads it; plain
            // digits are read as they are.
            const QByteArrayView stored = personRows_->utf8(s.column);
            if (stored.size() < 10)
                return QDate();
            const auto digits = [&](int from, int n) {
                int value = 0;
                for (int i = from; i < from + n; ++i) {
                    if (stored[i] < '0' || stored[i] > '9')
                        return -1;
                    value = value * 10 + (stored[i] - '0');
                }
                return value;
            };
            const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
            if (year >= 0 && month >= 0 && day >= 0 && stored[4] == '-' && stored[7] == '-')
                return QDate(year, month, day);
            return QDate::fromString(QString::fromUtf8(stored.first(10)), Qt::ISODate);
        }
        const db::Field& fd = personField(s);
        return fd.isValid() ? fd.asStoredDate() : QDate();
    }
    return s.field.isValid() ? s.field.asStoredDate() : QDate();
}

namespace {

// A stored text (UTF-8) without the blanks around it, looked at as it is, without a copy:
// for plain ASCII only (nothing otherwise), whose blanks are those QString::trimmed takes off.
std::optional<QByteArrayView> trimmedAscii(QByteArrayView v) {
    if (!std::all_of(v.begin(), v.end(), [](char c) { return uchar(c) < 0x80; }))
        return std::nullopt;
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!v.isEmpty() && space(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && space(v.back()))
        v.chop(1);
    return v;
}

// Whether a stored text (UTF-8) is the one letter `lower`, in either case, blanks around it
// aside.
bool isLetterText(QByteArrayView v, char lower) {
    if (const auto t = trimmedAscii(v))
        return t->size() == 1 && (t->front() == lower || t->front() == char(lower - 'a' + 'A'));
    return QString::fromUtf8(v).trimmed().toLower() == QLatin1StringView(&lower, 1);
}

// A column one walk over a family table reads: a field by name, as text or as a number.
struct ExportColumn {
    const QString* name;
    bool number;
};

// The rows of one family table, all of them, read through one read-only statement: no
// cursor moves, no row buffer per record. They come in the order they are stored (a plain
// scan, no look-up per row). With keyOrder the walk is for rows wanted in the order of the
// primary index: the statement gives each row's key besides (keyInto), and the caller puts
// what it keeps into that order (sortByKeys) - reading them through the index would cost a
// look-up in the table per row. A table the statement cannot stand in for (a filter in force,
// a key that is not a number, a column read in another form than it is stored) is walked with
// its cursor instead, in the primary index's order. A field the table lacks reads as empty
// text or 0.
class ExportTableRows {
public:
    ExportTableRows(db::Table* t, bool keyOrder, std::vector<ExportColumn> columns)
        : table_(t), columns_(std::move(columns)) {
        if (!t || !t->isActive())
            return;
        const db::TableDef def = t->definition();
        const auto isNumber = [](db::FieldType type) {
            return type == db::FieldType::Integer || type == db::FieldType::SmallInt || type == db::FieldType::AutoInc;
        };
        const auto isText = [](db::FieldType type) { return type == db::FieldType::Alpha || type == db::FieldType::Memo; };
        bool direct = !t->filtered();
        QStringList keys;
        if (const db::IndexDef* primary = keyOrder ? def.primaryIndex() : nullptr)
            for (const QString& name : primary->fieldList()) {
                const db::FieldDef* fd = def.findField(name);
                direct = direct && fd && isNumber(fd->type);
                keys << (fd ? db::quoteIdent(fd->name) : QString());
            }
        QStringList selected;
        for (const ExportColumn& c : columns_) {
            const db::FieldDef* fd = def.findField(*c.name);
            if (!fd) {
                columnOf_.push_back(-1);
                continue;
            }
            direct = direct && (c.number ? isNumber(fd->type) : isText(fd->type));
            columnOf_.push_back(int(selected.size()));
            selected << db::quoteIdent(fd->name);
        }
        if (direct && !selected.isEmpty()) {
            firstKey_ = int(selected.size());
            keyCount_ = int(keys.size());
            try {
                statement_ = std::make_unique<db::ReadStatement>(
                    *t, QStringLiteral("SELECT ") + (selected + keys).join(QStringLiteral(", ")) +
                            QStringLiteral(" FROM main.data ORDER BY rowid"));
            } catch (const std::exception&) {
                statement_.reset();  // the cursor reads them then
            }
        }
        if (!statement_) {
            keyCount_ = 0;
            for (const ExportColumn& c : columns_)
                fields_.push_back(t->findField(*c.name));
        }
    }

    // Calls read(*this) on every row.
    template <class Read>
    void each(const Read& read) {
        if (!table_ || !table_->isActive())
            return;
        if (statement_) {
            db::ReadStatement::Run run(*statement_);
            while (statement_->step())
                read(*this);
            return;
        }
        table_->cancelRange();
        table_->setIndexName(QString());
        for (table_->first(); !table_->eof(); table_->next())
            read(*this);
    }

    QString text(int i) const {
        if (statement_)
            return columnOf_[i] < 0 ? QString() : statement_->text(columnOf_[i]);
        return fields_[i].isValid() ? fields_[i].asString() : QString();
    }
    // The column's text added to `to`, as text() would give it.
    void appendText(int i, RowTexts& to) const {
        if (!statement_)
            to.append(text(i));
        else if (columnOf_[i] < 0)
            to.append(QByteArrayView());
        else
            to.append(statement_->utf8(columnOf_[i]));
    }
    // The column's text as the file holds it, when the statement reads it (false: take text()).
    bool utf8(int i, QByteArrayView& out) const {
        if (!statement_ || columnOf_[i] < 0)
            return false;
        out = statement_->utf8(columnOf_[i]);
        return true;
    }
    // Whether the column holds the one letter `lower` (in either case, blanks around it
    // aside). The plain ASCII text of the statement is read without a copy.
    bool isLetter(int i, char lower) const {
        if (statement_ && columnOf_[i] >= 0)
            return isLetterText(statement_->utf8(columnOf_[i]), lower);
        return text(i).trimmed().toLower() == QLatin1StringView(&lower, 1);
    }
    int number(int i) const {
        if (statement_)
            return columnOf_[i] < 0 ? 0 : int(statement_->integer(columnOf_[i]));
        return fields_[i].isValid() ? fields_[i].asInteger() : 0;
    }

    // The number of key values per row that the caller has to order the rows by: 0 when they
    // come in the key's order already.
    int keyCount() const { return keyCount_; }
    // Adds the current row's key values to `keys`. A blank value comes before every number,
    // as in the index.
    void keyInto(std::vector<qint64>& keys) const {
        for (int k = firstKey_; k < firstKey_ + keyCount_; ++k)
            keys.push_back(statement_->isNull(k) ? std::numeric_limits<qint64>::min() : statement_->integer(k));
    }

private:
    db::Table* table_;
    std::vector<ExportColumn> columns_;
    std::vector<int> columnOf_;
    std::vector<db::Field> fields_;
    std::unique_ptr<db::ReadStatement> statement_;
    int firstKey_ = 0, keyCount_ = 0;
};

// Puts rows kept from a walk in stored order into the order of their keys (keyCount values
// per row, in `keys`), rows of equal keys in the order they were stored: the order an
// ORDER BY over the key and then the rowid gives.
template <class Row>
void sortByKeys(std::vector<Row>& rows, const std::vector<qint64>& keys, int keyCount) {
    if (keyCount == 0 || rows.size() < 2)
        return;
    const std::size_t n = rows.size();
    const auto before = [&](std::size_t x, std::size_t y) {
        const qint64* a = keys.data() + x * std::size_t(keyCount);
        const qint64* b = keys.data() + y * std::size_t(keyCount);
        return std::lexicographical_compare(a, a + keyCount, b, b + keyCount);
    };
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    bool sorted = true;
    for (std::size_t i = 1; i < n && sorted; ++i)
        sorted = !before(i, i - 1);
    if (sorted)
        return;
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<Row> sortedRows;
    sortedRows.reserve(n);
    for (const std::size_t i : order)
        sortedRows.push_back(std::move(rows[i]));
    rows = std::move(sortedRows);
}

// Whether a stored date text is the empty date ".  .", blanks around it aside.
bool isEmptyDateText(QByteArrayView v) {
    if (const auto t = trimmedAscii(v))
        return *t == QByteArrayView(".  .");
    return QString::fromUtf8(v).trimmed() == QLatin1String(".  .");
}

}  // namespace

void RowTexts::append(QByteArrayView utf8) {
    if (!utf8.isEmpty())
        bytes_.append(utf8.data(), std::size_t(utf8.size()));
    // The end is held in 31 bits; no table's texts come near that.
    if (bytes_.size() >= kNull)
        throw std::length_error("row texts too large");
    ends_.push_back(std::uint32_t(bytes_.size()) | (utf8.isNull() ? kNull : 0));
}

void RowTexts::append(const QString& text) {
    if (text.isNull())
        append(QByteArrayView());
    else
        append(QByteArrayView(text.toUtf8()));
}

void RowTexts::reserveFor(const db::Table* table) {
    if (!table || !table->isActive())
        return;
    const qint64 stored = QFileInfo(table->filePath()).size();
    if (stored > 0)
        bytes_.reserve(bytes_.size() + std::size_t(std::min<qint64>(stored, kNull - 1)));
}

QByteArrayView RowTexts::utf8(std::uint32_t i) const {
    const std::uint32_t end = ends_[i];
    if (end & kNull)
        return QByteArrayView();
    const std::uint32_t start = i ? ends_[i - 1] & ~kNull : 0;
    // (A string's data is never null: an empty text stays an empty, not a blank, one.)
    return QByteArrayView(bytes_.data() + start, qsizetype(end - start));
}

QString RowTexts::text(std::uint32_t i) const {
    const QByteArrayView v = utf8(i);
    return v.isNull() ? QString() : QString::fromUtf8(v);
}

void ExportWriter::preloadRows() {
    {
        ExportTableRows rows(db.LTab, false, {{&f::PN, true}, {&f::Folge, true}, {&f::Art, false}, {&f::Vorzug, false},
                                       {&f::VonDatum, false}, {&kV, false}, {&f::BisDatum, false}, {&kB, false},
                                       {&f::Lebensph, false}, {&f::Ort, false}, {&f::O, false}, {&f::Zusatz, false},
                                       {&f::Memo, false}});
        static_assert(PhaseRow::TextCount == 11);
        phaseTexts_.reserveFor(db.LTab);
        rows.each([&](const ExportTableRows& l) {
            const int pn = l.number(0);
            if (!inCircle(pn))
                return;
            phases_.push_back({pn, l.number(1), phaseTexts_.next()});
            for (int c = 2; c < 2 + PhaseRow::TextCount; ++c)
                l.appendText(c, phaseTexts_);
        });
        // Rows stored in their key's order need no sorting (and no moving).
        const auto byKey = [](const PhaseRow& x, const PhaseRow& y) { return x.pn != y.pn ? x.pn < y.pn : x.folge < y.folge; };
        if (!std::is_sorted(phases_.cbegin(), phases_.cend(), byKey))
            std::stable_sort(phases_.begin(), phases_.end(), byKey);
    }
    if (o.mediaTable) {
        ExportTableRows rows(db.MedTab, true, {{&f::PN, true}, {&f::Datei, false}, {&f::Art, false}, {&f::Datum, false},
                                         {&f::D, false}, {&f::Text, false}});
        static_assert(MediaRow::TextCount == 5);
        mediaTexts_.reserveFor(db.MedTab);
        std::vector<qint64> keys;
        rows.each([&](const ExportTableRows& m) {
            const int pn = m.number(0);
            if (!inCircle(pn))
                return;
            mediaRows_.push_back({pn, mediaTexts_.next()});
            for (int c = 1; c < 1 + MediaRow::TextCount; ++c)
                m.appendText(c, mediaTexts_);
            m.keyInto(keys);
        });
        sortByKeys(mediaRows_, keys, rows.keyCount());
        // A person's rows in the key's order, found by his number.
        const auto byPerson = [](const MediaRow& x, const MediaRow& y) { return x.pn < y.pn; };
        if (!std::is_sorted(mediaRows_.cbegin(), mediaRows_.cend(), byPerson))
            std::stable_sort(mediaRows_.begin(), mediaRows_.end(), byPerson);
    }
    if (o.associations) {
        ExportTableRows rows(db.VbTab, true, {{&f::PNV, true}, {&f::Art, false}, {&f::EN, true}, {&f::PN, true}});
        struct Link {
            LinkRow row;
            int en, pn;
        };
        std::vector<Link> links;
        std::vector<qint64> keys;
        // The few kinds of link there are: each kind's text is made once and shared.
        std::vector<std::pair<QByteArray, QString>> kinds;
        rows.each([&](const ExportTableRows& v) {
            const int pnv = v.number(0);
            if (!inCircle(pnv))
                return;
            QString art;
            QByteArrayView stored;
            if (v.utf8(1, stored) && !stored.isNull()) {
                const auto known = std::find_if(kinds.cbegin(), kinds.cend(), [&](const auto& k) { return QByteArrayView(k.first) == stored; });
                if (known != kinds.cend()) {
                    art = known->second;
                } else {
                    art = QString::fromUtf8(stored).trimmed();
                    if (kinds.size() < 64)
                        kinds.emplace_back(stored.toByteArray(), art);
                }
            } else {
                art = v.text(1).trimmed();
            }
            links.push_back({{pnv, art}, v.number(2), v.number(3)});
            v.keyInto(keys);
        });
        sortByKeys(links, keys, rows.keyCount());
        for (const Link& link : links) {
            if (link.en > 0)
                linksByUnion_[link.en].push_back(link.row);
            else
                linksByPerson_[link.pn].push_back(link.row);
        }
    }
    // The godparents' sex, for the RELA text of their links: one walk reads it for all of
    // them, instead of a search per link while the persons are written.
    std::vector<int> godparents;
    for (const auto& [pn, links] : linksByPerson_)
        for (const LinkRow& link : links)
            if (link.art == QLatin1String("PAT"))
                godparents.push_back(link.pnv);
    // In number order: looked up one after the other, they are found on the table's pages
    // one after the other.
    std::sort(godparents.begin(), godparents.end());
    godparents.erase(std::unique(godparents.begin(), godparents.end()), godparents.end());
    // Few godparents among many persons are looked up one by one through the number's
    // index; many are read in one walk over the table.
    std::unique_ptr<db::ReadStatement> byNumber;
    db::Table* a = db.ATab;
    if (!godparents.empty() && a && a->isActive() && !a->filtered() &&
        qint64(godparents.size()) * 4 < qint64(a->recordCount())) {
        const db::TableDef def = a->definition();
        const db::FieldDef* pnField = def.findField(f::PN);
        const db::FieldDef* sexField = def.findField(f::Geschl);
        const auto isNumber = [](db::FieldType type) {
            return type == db::FieldType::Integer || type == db::FieldType::SmallInt || type == db::FieldType::AutoInc;
        };
        if (pnField && sexField && isNumber(pnField->type) &&
            (sexField->type == db::FieldType::Alpha || sexField->type == db::FieldType::Memo)) {
            try {
                byNumber = std::make_unique<db::ReadStatement>(
                    *a, QStringLiteral("SELECT ") + db::quoteIdent(sexField->name) + QStringLiteral(" FROM main.data WHERE ") +
                            db::quoteIdent(pnField->name) + QStringLiteral(" = ? ORDER BY rowid DESC LIMIT 1"));
            } catch (const std::exception&) {
                byNumber.reset();  // the walk reads them then
            }
        }
    }
    if (byNumber) {
        for (const int pn : godparents) {
            db::ReadStatement::Run run(*byNumber);
            byNumber->bind(1, pn);
            if (byNumber->step())
                maleByPn_.insert(pn, isLetterText(byNumber->utf8(0), 'm'));
        }
    } else if (!godparents.empty()) {
        ExportTableRows rows(db.ATab, false, {{&f::PN, true}, {&f::Geschl, false}});
        rows.each([&](const ExportTableRows& a) {
            const int pn = a.number(0);
            if (std::binary_search(godparents.cbegin(), godparents.cend(), pn))
                maleByPn_.insert(pn, a.isLetter(1, 'm'));
        });
    }
    const bool second = db.ETab && db.ETab->hasField(f::Datum2);
    std::vector<ExportColumn> unionColumns = {{&f::PNM, true},  {&f::PNF, true}, {&f::EN, true},   {&f::MarriageKind, false},
                                              {&f::Datum, false}, {&f::D, false},  {&f::Datum2, false}, {&f::Ort, false},
                                              {&f::O, false},     {&f::Text, false}, {&f::Memo, false}};
    if (o.specialFields)
        for (const QString& name : o.unionSpecialFields)
            if (!name.trimmed().isEmpty())
                unionColumns.push_back({&name, false});
    ExportTableRows unions(db.ETab, false, std::move(unionColumns));
    unionTexts_.reserveFor(db.ETab);
    static_assert(UnionRow::TextCount == 8);
    unions.each([&](const ExportTableRows& e) {
        const std::pair<int, int> couple{e.number(0), e.number(1)};
        if (!familyByCouple_.contains(coupleKey(couple.first, couple.second)))
            return;
        unions_.push_back({e.number(2), couple.first, couple.second, unionTexts_.next()});
        for (int c = 3; c < 6; ++c)
            e.appendText(c, unionTexts_);
        // The second date: blank when the table has none or it is the empty date.
        QByteArrayView stored;
        if (!second) {
            unionTexts_.append(QByteArrayView());
        } else if (e.utf8(6, stored)) {
            unionTexts_.append(isEmptyDateText(stored) ? QByteArrayView() : stored);
        } else {
            QString d2 = e.text(6);
            if (d2.trimmed() == QLatin1String(".  ."))
                d2.clear();
            unionTexts_.append(d2);
        }
        for (int c = 7; c < 11; ++c)
            e.appendText(c, unionTexts_);
        if (o.specialFields) {
            int next = 11;
            for (const QString& name : o.unionSpecialFields) {
                if (name.trimmed().isEmpty())
                    unionTexts_.append(QByteArrayView());
                else
                    e.appendText(next++, unionTexts_);
            }
        }
    });
}

bool ExportWriter::writeEventDatePlace(const QStringList& eventLines, QStringView d, QStringView q, QStringView pq,
                                       QStringView placeIn, QStringView d2, QStringView phrase, const QString& calendar) {
    bool wrote = false;
    if (isBlankDate(d) && !phrase.isEmpty()) {
        for (const QString& l : eventLines)
            put(l);
        put(u"2 DATE ", encodeGedcomDateValue(phrase.toString()));
        wrote = true;
    } else if (!isBlankDate(d)) {
        // Built in place: every dated event of the export passes here.
        GedcomDateText single;
        QVarLengthArray<char16_t, 64> range;
        QStringView value;
        if (!isBlankDate(d2)) {
            const auto add = [&range](QStringView part) { range.append(part.utf16(), part.size()); };
            add(u"BET ");
            add(FormatGedcomDateText(d, u" ").view());
            add(u" AND ");
            add(FormatGedcomDateText(d2, u" ").view());
            value = QStringView(range.constData(), range.size());
        } else {
            single = FormatGedcomDateText(d, q);
            value = single.view();
        }
        value = value.trimmed();
        if (!value.isEmpty()) {
            for (const QString& l : eventLines)
                put(l);
            if (calendar.isEmpty())
                put(u"2 DATE ", value);
            else
                put(u"2 DATE ", withCalendarEscape(value.toString(), calendar));
            wrote = true;
        }
    }
    const QStringView place = placeIn.trimmed();
    if (place.size() > 1) {
        if (!wrote)
            for (const QString& l : eventLines)
                put(l);
        writePlaceLines(place, pq, 2);
        wrote = true;
    }
    return wrote;
}

void ExportWriter::sourceList(int level, const QString& sourcesText, const QString& signs) {
    if (o.sourceCitations && sources_ && !sourcesText.trimmed().isEmpty())
        sources_->SourceListToGedcom(level, sourcesText, signs);
}

void ExportWriter::loadRelationNames() {
    // The definitions the settings dialog keeps; the built-in kinds when a list is missing.
    const settings::RelationDefinitions kept = settings::CurrentRelationDefinitions();
    personRelations_ = kept.person;
    marriageRelations_ = kept.marriage;
}

QString ExportWriter::relationText(const QString& kind) {
    const auto known = relationTexts_.constFind(kind);
    if (known != relationTexts_.constEnd())
        return *known;
    const auto row = settings::FindRelationDefRow(personRelations_, marriageRelations_, kind);
    const QString meaning = row ? row->value(2).trimmed() : QString();
    const QString text = EncodeGedcomValue(kind + QStringLiteral(" = ") +
                                           (meaning.isEmpty() ? QStringLiteral("unbekannt") : meaning));
    relationTexts_.insert(kind, text);
    return text;
}

void ExportWriter::putSpecialField(int row, const QString& value) {
    putText(value, QStringLiteral("1 ") + specialTag_ + QLatin1Char(' ') + QString::number(row) + QStringLiteral(", "));
}

std::vector<const QString*> ExportWriter::personFieldsRead() const {
    std::vector<const QString*> names = {&f::PN,      &f::FName,   &f::VName,   &f::Geschl,  &f::Vater,   &f::Mutter,
                                         &f::Memo,    &f::GD,      &f::TD,      &f::SD,      &f::BD,      &f::GebDat,
                                         &f::TaufDat, &f::SterDat, &f::BestDat, &f::Herkunft, &f::TaufPat, &f::GebOrt,
                                         &f::TaufOrt, &f::SterOrt, &f::BestOrt, &f::GO,      &f::TO,      &f::SO,
                                         &f::BO,      &f::Rel,     &f::TodesUrs};
    if (o.furtherNames)
        names.insert(names.end(), {&f::VName2, &f::FName2});
    if (o.identifier)
        names.push_back(&f::VSig);
    if (o.ownFields)
        names.insert(names.end(), {&kSignatur, &f::Status});
    if (o.sourceCitations)
        names.push_back(&f::Quellen);
    if (db.HasSecondDates())
        names.insert(names.end(), {&f::GebDat2, &f::SterDat2});
    if (o.submitterPerPerson && o.targetProgram == 0)
        names.push_back(&f::Forscher);
    if (o.changeDate)
        names.push_back(&f::ActDate);
    return names;
}

void ExportWriter::writeNames(const QString& nameSources, QString& memo) {
    QStringView surname = personText(f::FName).trimmed();
    QStringView given = personText(f::VName).trimmed();
    // The family name the file wrote before its suffix ("Meier°" of "Meier jun." in the
    // name variants): the suffix leaves as NSFX again.
    QStringView suffix;
    const QStringView fname2All = personText(f::FName2).trimmed();
    if (const QStringView first = fname2All.left(fname2All.indexOf(QLatin1Char(','))).trimmed();
        first.size() > 1 && first.endsWith(u'°')) {
        const QStringView original = first.chopped(1).trimmed();
        if (surname.startsWith(original) && surname.size() > original.size() + 1 && surname.at(original.size()) == u' ') {
            suffix = surname.mid(original.size() + 1).trimmed();
            surname = original;
        }
    }
    // A name prefix (a title) the import kept beside the given names it leads.
    QString prefix;
    if (memo.contains(NamePrefixLead))
        prefix = takeLeadLine(memo, NamePrefixLead, [&given](const QString& p) {
            return given.startsWith(p) && given.size() > p.size() && given.at(p.size()) == u' ';
        });
    // Texts of their own only for a nickname or a call name; the common name is written
    // from the row's texts.
    QString ownGiven, nick, callName;
    const qsizetype quote = given.indexOf(QLatin1Char('"'));
    if (quote >= 0) {
        const qsizetype close = given.indexOf(QLatin1Char('"'), quote + 1);
        nick = (close < 0 ? given.mid(quote + 1) : given.mid(quote + 1, close - quote - 1)).trimmed().toString();
        // The given names on both sides of the nickname stay given names.
        QString around = given.left(quote).toString() + QLatin1Char(' ');
        if (close >= 0)
            around += given.mid(close + 1);
        ownGiven = around.simplified();
        given = ownGiven;
    }
    const qsizetype mark = given.indexOf(u'°');
    if (mark >= 0) {
        qsizetype s = mark;
        while (s > 0 && isLetter(given.at(s - 1)))
            --s;
        callName = given.mid(s, mark - s).toString();
        QString withoutMarks = given.toString();
        withoutMarks.remove(u'°');
        ownGiven = std::move(withoutMarks);
        given = ownGiven;
    }
    QVarLengthArray<char16_t, 128> name;
    name.append(given.utf16(), given.size());
    name.append(u" /", 2);
    name.append(surname.utf16(), surname.size());
    name.append(u'/');
    if (!suffix.isEmpty()) {
        name.append(u' ');
        name.append(suffix.utf16(), suffix.size());
    }
    putEncoded(u"1 NAME ", QStringView(name.constData(), name.size()));
    const QStringView givenNames = prefix.isEmpty() ? given : given.mid(prefix.size()).trimmed();
    const std::pair<const char16_t*, QStringView> parts[] = {
        {u"2 NPFX ", prefix}, {u"2 GIVN ", givenNames}, {u"2 SURN ", surname}, {u"2 NSFX ", suffix},
        {u"2 _RUFNAME ", callName}, {u"2 NICK ", nick}};
    for (const auto& [tag, value] : parts)
        if (!value.isEmpty())
            putEncoded(QStringView(tag), value);
    if (!nameSources.isEmpty())
        sourceList(2, nameSources, QStringLiteral("^^"));

    if (!o.furtherNames)
        return;
    const QStringView vname2 = personText(f::VName2).trimmed();
    QStringView fname2 = personText(f::FName2).trimmed();
    if (!fname2.isEmpty()) {
        const qsizetype comma = fname2.indexOf(QLatin1Char(','));
        const QStringView firstElement = (comma < 0 ? fname2 : fname2.left(comma)).trimmed();
        static const QString marks = QStringLiteral("°²³¹");
        if (!firstElement.isEmpty() && marks.contains(firstElement.back()))
            fname2 = comma < 0 ? QStringView() : fname2.mid(comma + 1).trimmed();
    }
    if (o.furtherNamesAsAlia) {
        if (!vname2.isEmpty() || !fname2.isEmpty()) {
            QString alia = vname2.toString() + QStringLiteral(" /");
            alia += fname2;
            alia += QLatin1Char('/');
            alia.remove(QStringLiteral("°"));
            alia.remove(QLatin1Char('*'));
            putEncoded(u"1 ALIA ", alia);
        }
        return;
    }
    if (fname2.isEmpty())
        return;
    // The further names the import kept whole ("Weiterer Name: Anna Müller (verh.)") leave
    // whole, with their type; the rest of the variants as the fields hold them.
    QStringList families, givens;
    for (const QStringView element : fname2.split(QLatin1Char(',')))
        if (!element.trimmed().isEmpty())
            families << element.trimmed().toString();
    for (const QStringView element : vname2.split(QLatin1Char(',')))
        if (!element.trimmed().isEmpty())
            givens << element.trimmed().toString();
    for (const FurtherName& n : takeFurtherNames(memo, families, givens)) {
        putEncoded(u"1 NAME ", n.given.isEmpty() ? QLatin1Char('/') + n.family + QLatin1Char('/')
                                                 : n.given + QStringLiteral(" /") + n.family + QLatin1Char('/'));
        put(QStringLiteral("2 TYPE ") + n.type);
    }
    for (const QString& element : families) {
        putEncoded(u"1 NAME ", QLatin1Char('/') + element + QLatin1Char('/'));
        put(QStringLiteral("2 TYPE aka"));
    }
    if (!givens.isEmpty()) {
        putEncoded(u"1 NAME ", givens.join(QStringLiteral(", ")));
        put(QStringLiteral("2 TYPE aka"));
    }
}

void ExportWriter::writeIndi(int pn) {
    db::Table* a = db.ATab;
    // The texts of the person before are no longer looked at: their buffer is taken anew
    // (larger, when one of them did not fit).
    rowStrings_.clear();
    rowTextUsed_ = 0;
    if (rowText_.size() < rowTextWanted_)
        rowText_.resize(rowTextWanted_);
    ++counts.persons;
    putNumbered(u"0 @I", pn, u"@ INDI");
    // The citations of the name stand under its first NAME line.
    QString nameSources;
    if (o.sourceCitations && sources_) {
        const QStringView quellen = personText(f::Quellen);
        const QStringView memoText = personText(f::Memo);
        if (quellen.contains(u"^^") || memoText.contains(u"^^"))
            nameSources = quellen.toString() + CollectMarkedPassages(memoText.toString(), false);
    }
    // The memo is read once; the name lines take their own lines out of it.
    QString memo = personText(f::Memo).toString();
    writeNames(nameSources, memo);
    if (o.identifier) {
        const QStringView vsig = personText(f::VSig).trimmed();
        if (!vsig.isEmpty()) {
            if (o.identifierAsNote)
                putEncoded(u"1 NOTE Kennung = ", vsig);
            else if (o.identifierAsRefn)
                putEncoded(u"1 REFN ", vsig);
        }
    }
    // The sex as GEDCOM knows it; an empty or unreadable value is written as unknown.
    const QStringView sexField = personText(f::Geschl).trimmed();
    QStringView sex = u"U";
    if (!sexField.isEmpty() && sexField.front().unicode() < 0x80) {
        const char16_t first = sexField.front().unicode();
        if (first == u'W' || first == u'w' || (sexField.size() == 1 && (first == u'F' || first == u'f')))
            sex = u"F";
        else if (sexField.size() == 1 && (first == u'M' || first == u'm'))
            sex = u"M";
    } else if (!sexField.isEmpty()) {
        // A letter whose capital is written with more than one character.
        const QString upper = sexField.toString().toUpper();
        if (upper.startsWith(QLatin1Char('W')) || upper == QLatin1String("F"))
            sex = u"F";
        else if (upper == QLatin1String("M"))
            sex = u"M";
    }
    put(u"1 SEX ", sex);

    // The row's texts stay as they are while the source writers move Ahnen.db.
    const int father = num(a, f::Vater), mother = num(a, f::Mutter);
    // A burial the import read from a cremation leaves as one.
    bool cremation = false;
    if (memo.contains(CremationMemoLine)) {
        QStringList memoLines = memo.split(QStringLiteral("\r\n"));
        cremation = memoLines.removeAll(CremationMemoLine) > 0;
        if (cremation) memo = memoLines.join(QStringLiteral("\r\n"));
    }
    // Dates the import kept as text go back as the events' date phrases, not into the note.
    const QStringView gd = personText(f::GD), td = personText(f::TD), sd = personText(f::SD), bd = personText(f::BD);
    // Each stored date is read once and turned into its display form once.
    const QStringView storedBirth = personText(f::GebDat), storedBaptism = personText(f::TaufDat);
    const QStringView storedDeath = personText(f::SterDat), storedBurial = personText(f::BestDat);
    const DisplayDateText gebDat = displayText(storedBirth);
    const DisplayDateText taufDat = displayText(storedBaptism);
    const DisplayDateText sterDat = displayText(storedDeath);
    const DisplayDateText bestDat = displayText(storedBurial);
    // Every such line begins alike: a memo without that beginning is not searched four times.
    const bool datePhrases = memo.contains(QLatin1String("Notiz zum "));
    const auto phraseOf = [&](const DisplayDateText& display, QStringView qualifier, const QString& lead) {
        return !datePhrases || qualifier == QLatin1String("!") || display.size > 0 ? QString() : takeDatePhrase(memo, lead);
    };
    static const QString birthLead = QStringLiteral("Notiz zum Geburtsdatum: "),
                         baptismLead = QStringLiteral("Notiz zum Taufdatum: "),
                         deathLead = QStringLiteral("Notiz zum Todessdatum: "),
                         burialLead = QStringLiteral("Notiz zum Bestattungsdatum: ");
    const QString birthPhrase = phraseOf(gebDat, gd, birthLead);
    const QString baptismPhrase = phraseOf(taufDat, td, baptismLead);
    const QString deathPhrase = phraseOf(sterDat, sd, deathLead);
    const QString burialPhrase = phraseOf(bestDat, bd, burialLead);
    const bool julian = datePhrases && memo.contains(JulianCalendarRemark);
    const auto calendarOf = [&](const DisplayDateText& display, const QString& lead) {
        return julian && display.size > 0 ? takeJulianEscape(memo, lead) : QString();
    };
    const QString birthCalendar = calendarOf(gebDat, birthLead), baptismCalendar = calendarOf(taufDat, baptismLead),
                  deathCalendar = calendarOf(sterDat, deathLead), burialCalendar = calendarOf(bestDat, burialLead);
    const QStringView herkunft = personText(f::Herkunft);
    const QStringView taufpat = personText(f::TaufPat);
    const QStringView gebOrt = personText(f::GebOrt), taufOrt = personText(f::TaufOrt),
                      sterOrt = personText(f::SterOrt), bestOrt = personText(f::BestOrt);
    const QStringView go = personText(f::GO), to = personText(f::TO), so = personText(f::SO), bo = personText(f::BO);
    const bool secondDates = db.HasSecondDates();
    const DisplayDateText birth2 = secondDates ? displayText(personText(f::GebDat2)) : DisplayDateText();
    const DisplayDateText death2 = secondDates ? displayText(personText(f::SterDat2)) : DisplayDateText();
    const QStringView rel = personText(f::Rel).trimmed();
    const QStringView todesUrs = personText(f::TodesUrs);
    const QDate actDate = o.changeDate ? storedDate(a, f::ActDate) : QDate();
    // Only a couple that is a family lists its children; the rest (most of them the
    // persons without parents) are not kept.
    const int* const famc = familyByCouple_.find(coupleKey(father, mother));
    if (famc)
        children_.push_back({father, mother, (storedBirth.trimmed().isEmpty() ? storedBaptism : storedBirth).toString(), pn});

    if (o.associations) {
        const auto links = linksByPerson_.find(pn);
        if (links != linksByPerson_.end()) {
            for (const LinkRow& link : links->second) {
                putNumbered(u"1 ASSO @I", link.pnv, u"@");
                if (link.art == QLatin1String("PAT"))
                    put(QStringLiteral("2 RELA ") + link.art +
                        (maleByPn_.value(link.pnv) ? QStringLiteral(" = Pate / godfather") : QStringLiteral(" = Patin / godmother")));
                else
                    put(u"2 RELA ", relationText(link.art));
            }
        }
    }

    QString note;
    if (o.specialFields) {
        // The special fields carry the person's own fields as the user mapped them.
    } else if (o.ownFields) {
        const QStringView signatur = personText(kSignatur), status = personText(f::Status);
        if (!herkunft.isEmpty()) putText(herkunft, u"1 _HERK ");
        if (!signatur.isEmpty()) putText(signatur, u"1 _SIGN ");
        if (!status.isEmpty()) putText(status, u"1 _STAT ");
    } else {
        if (!o.godparents) {
            QString pat = taufpat.toString();
            pat.remove(QLatin1Char('\r'));
            pat.remove(QLatin1Char('\n'));
            if (!pat.isEmpty())
                note = QStringLiteral("Pate(n): ") + pat;
        }
        if (!herkunft.isEmpty()) {
            note += QStringLiteral("\r\nHerkunft: ");
            note += herkunft;
        }
    }
    // The passages the person's citations quote.
    if (o.sourceCitations && sources_ && memo.contains(QLatin1String("/: "))) {
        QSet<QString> keys;
        for (const reports::sources::SourceRef& r :
             reports::sources::SourceReferences(personText(f::Quellen).toString() + CollectMarkedPassages(memo, false)))
            if (r.eventKind != 2 && !r.numeric && !r.keyWithWord)
                keys.insert(r.word);
        takeCitationTexts(memo, keys);
    }
    // The addresses the import kept beside an event's place go back under their events.
    std::array<QString, 4> addresses;
    if (memo.contains(EventAddressLeadStart))
        for (std::size_t i = 0; i < addresses.size(); ++i)
            addresses[i] = takeLeadLine(memo, eventAddressLeads().at(int(i)), [](const QString&) { return true; });
    // The religion the import kept whole beside its two letters, with its date and place.
    QString religion, religionDate, religionPlace;
    if (!rel.isEmpty() && memo.contains(QLatin1String("Konfession: "))) {
        const QString code = rel.toString().toLower();
        religion = takeLeadLine(memo, ReligionMemoLead, [&code](const QString& v) { return religionCode(v) == code; });
        religionDate = takeLeadLine(memo, ReligionDateLead, [](const QString&) { return true; });
        religionPlace = takeLeadLine(memo, ReligionPlaceLead, [](const QString&) { return true; });
    }
    const QString memoPart = o.memoTexts ? RemoveMarkedPassages(memo) : QString();
    note = note.trimmed();
    if (!memoPart.trimmed().isEmpty())
        writeNote(1, note.isEmpty() ? memoPart : note + QStringLiteral("\r\n") + memoPart);
    else if (!note.isEmpty())
        putText(note, u"1 NOTE ");

    // Citations are asked for only under their option; without it no source text is made.
    const QString sourcesText =
        o.sourceCitations ? personText(f::Quellen).toString() + CollectMarkedPassages(memo, false) : QString();
    if (o.sourceCitations && sources_) {
        sources_->SpecialFileToGedcom(sourcesText);
        sourceList(1, sourcesText, QStringLiteral(" ^"));
    }

    // An event written with its date and place, or on the strength of its address alone;
    // its address follows.
    const auto withAddress = [this](const QStringList& lines, bool written, const QString& address) {
        if (address.isEmpty())
            return written;
        if (!written)
            for (const QString& l : lines)
                put(l);
        putEncoded(u"2 ADDR ", address);
        return true;
    };
    // The citations of an event (by their sign in the source list) under it; an event the
    // list cites but that holds nothing else is written for them.
    const auto eventCitations = [&](const QStringList& lines, bool written, const QString& signs) {
        if (!o.sourceCitations || !sources_)
            return;
        if (!written && !sources_->selectsReferences(sourcesText, signs))
            return;
        if (!written)
            put(lines.first());
        sourceList(2, sourcesText, signs);
    };
    const QStringView birthDate = gd == QLatin1String("!") ? QStringView() : gebDat.view();
    eventCitations(kBirtLines,
                   withAddress(kBirtLines,
                               writeEventDatePlace(kBirtLines, birthDate, gd, go, gebOrt, birth2.view(), birthPhrase, birthCalendar),
                               addresses[0]),
                   QStringLiteral("*"));
    bool chr = withAddress(kChrLines, writeEventDatePlace(kChrLines, taufDat.view(), td, to, taufOrt, {}, baptismPhrase, baptismCalendar),
                           addresses[1]);
    if (o.godparents && !taufpat.trimmed().isEmpty()) {
        if (!chr)
            put(QStringLiteral("1 CHR"));
        chr = true;
        putText(taufpat.trimmed(), u"2 _GODP ");
    }
    eventCitations(kChrLines, chr, QStringLiteral("**"));
    if (!religion.isEmpty()) {
        putEncoded(u"1 RELI ", religion);
    } else if (!rel.isEmpty()) {
        // The religion in capitals and a point; plain letters are raised in place.
        if (std::all_of(rel.begin(), rel.end(), [](QChar c) { return c.unicode() < 0x80; })) {
            QVarLengthArray<char16_t, 32> upper;
            for (const QChar c : rel)
                upper.append(c.unicode() >= u'a' && c.unicode() <= u'z' ? char16_t(c.unicode() - u'a' + u'A') : c.unicode());
            upper.append(u'.');
            putEncoded(u"1 RELI ", QStringView(upper.constData(), upper.size()));
        } else {
            putEncoded(u"1 RELI ", rel.toString().toUpper() + QLatin1Char('.'));
        }
    }
    if (!rel.isEmpty()) {
        if (!religionDate.isEmpty())
            putEncoded(u"2 DATE ", GedcomDateOfKeptText(religionDate));
        if (!religionPlace.isEmpty())
            putEncoded(u"2 PLAC ", religionPlace);
    }
    if (o.changeDate && actDate.isValid()) {
        put(QStringLiteral("1 CHAN"));
        put(u"2 DATE ", GedcomDateOfText(actDate).view());
    }
    const QStringView deathDate = sd == QLatin1String("!") ? QStringView() : sterDat.view();
    bool death = writeEventDatePlace(kDeatLines, deathDate, sd, so, sterOrt, death2.view(), deathPhrase, deathCalendar);
    // A death recorded without a date or a place (by its qualifier, its cause or its
    // address) is a death all the same: "Y" says so where nothing else follows the tag.
    if (!death && (familydb::qualifierRecordsEvent(sd.toString(), true) || !todesUrs.trimmed().isEmpty())) {
        put(knownEventLine(kDeatLines.first()));
        death = true;
    }
    death = withAddress(kDeatLines, death, addresses[2]);
    eventCitations(kDeatLines, death, QStringLiteral("+"));
    if (death) {
        if (!todesUrs.isEmpty()) {
            const QString cause = reports::sources::StripEventSignKeys(todesUrs.toString(), QStringLiteral(" +"), false);
            if (!QStringView(cause).trimmed().isEmpty())
                putEncoded(u"2 CAUS ", QStringView(cause).trimmed());
            if (o.sourceCitations)
                sourceList(2, CollectSlashTokens(todesUrs.toString(), true), QStringLiteral(" +"));
        }
    }
    static const QStringList cremLines{QStringLiteral("1 CREM")};
    const QStringList& burialLines = cremation ? cremLines : kBuriLines;
    bool burial = writeEventDatePlace(burialLines, bestDat.view(), bd, bo, bestOrt, {}, burialPhrase, burialCalendar);
    if (!burial && (cremation || familydb::qualifierRecordsEvent(bd.toString(), false))) {
        put(knownEventLine(burialLines.first()));
        burial = true;
    }
    eventCitations(burialLines, withAddress(burialLines, burial, addresses[3]), QStringLiteral("++"));
    if (o.specialFields)
        for (int r = 0; r < o.personSpecialFields.size(); ++r)
            if (!o.personSpecialFields.at(r).trimmed().isEmpty())
                putSpecialField(r + 1, col(a, o.personSpecialFields.at(r)));

    writeLifePhases(pn);
    writeMediaObjects(pn);
    if ((father > 0 || mother > 0) && famc)
        putNumbered(u"1 FAMC @F", *famc, u"@");
    const auto* spouseFamilies = sexField == QLatin1String("m")   ? &familiesOfMan_
                                 : sexField == QLatin1String("f") ? &familiesOfWoman_
                                                                  : nullptr;
    if (spouseFamilies) {
        auto it = std::lower_bound(spouseFamilies->begin(), spouseFamilies->end(), SpouseFamily{pn, INT_MIN, INT_MIN});
        for (; it != spouseFamilies->end() && it->pn == pn; ++it)
            putNumbered(u"1 FAMS @F", it->fn, u"@");
    }
    if (o.submitterPerPerson && o.targetProgram == 0 && !personText(f::Forscher).trimmed().isEmpty())
        put(QStringLiteral("1 SUBM @X1@"));
}

void ExportWriter::writeLifePhases(int pn) {
    PhaseRow key;
    key.pn = pn;
    const auto [first, last] = std::equal_range(phases_.cbegin(), phases_.cend(), key,
                                                [](const PhaseRow& x, const PhaseRow& y) { return x.pn < y.pn; });
    if (first == last)
        return;
    const auto rows = std::span<const PhaseRow>(&*first, std::size_t(last - first));
    // The preferred phase first, then the others in their order.
    int preferred = -1;
    for (const PhaseRow& r : rows)
        if (isLetterText(phaseTexts_.utf8(r.texts + PhaseRow::Vorzug), 'x')) {
            preferred = r.folge;
            writeLifePhase(r);
            break;
        }
    for (const PhaseRow& r : rows)
        if (r.folge != preferred)
            writeLifePhase(r);
}

void ExportWriter::writeLifePhase(const PhaseRow& row) {
    const auto text = [&](PhaseRow::Column t) { return phaseTexts_.text(row.texts + t); };
    const auto stored = [&](PhaseRow::Column t) { return phaseTexts_.utf8(row.texts + t); };
    // What a kind is written as is worked out once per kind (as stored), not once per row.
    const QByteArrayView storedKind = stored(PhaseRow::Art);
    auto known = phaseKinds_.find(QByteArray::fromRawData(storedKind.data(), storedKind.size()));
    if (known == phaseKinds_.end()) {
        const QString art = text(PhaseRow::Art).trimmed();
        PhaseKind kind;
        kind.none = art.isEmpty();
        kind.period = periodKinds_.contains(art);
        kind.tag = lifePhaseTags_.value(art);
        if (!eventTags().contains(kind.tag) && !attributeTags().contains(kind.tag) && !ldsTags().contains(kind.tag))
            kind.tag = QStringLiteral("EVEN");
        if (ldsTags().contains(kind.tag))
            kind.tag = QStringLiteral("EVEN");
        kind.event = eventTags().contains(kind.tag);
        kind.meaning = EncodeGedcomValue(lifePhaseMeanings_.value(art, art));
        kind.attributePrefix = QStringLiteral("1 ") + kind.tag + QLatin1Char(' ');
        known = phaseKinds_.insert(storedKind.toByteArray(), kind);
    }
    const PhaseKind& kind = *known;
    if (kind.none)
        return;
    const bool period = kind.period;
    const QString& tag = kind.tag;
    QString value = EncodeGedcomValue(text(PhaseRow::Text).trimmed());
    if (value.isEmpty())
        value = kind.meaning;
    QString memo = text(PhaseRow::Memo);
    // An event that came with a value and a TYPE leaves with both in their places.
    const QString eventType =
        kind.event && tag != QLatin1String("RESI") ? takeLeadLine(memo, LifePhaseTypeLead, [](const QString&) { return true; })
                                                   : QString();
    if (tag == QLatin1String("RESI")) {
        put(QStringLiteral("1 RESI"));
    } else if (!eventType.isEmpty() || (kind.event && value == QLatin1String("Y"))) {
        // "Y" says the event took place, on the event's own line as it came.
        putText(value, kind.attributePrefix);
        if (!eventType.isEmpty())
            putText(EncodeGedcomValue(eventType), QStringLiteral("2 TYPE "));
    } else if (kind.event) {
        put(u"1 ", tag);
        if (!value.isEmpty())
            putText(value, QStringLiteral("2 TYPE "));
    } else {
        putText(value, kind.attributePrefix);
    }
    const QByteArrayView v = stored(PhaseRow::V);
    const QByteArrayView b = stored(PhaseRow::B);
    // "g" or "i" when the qualifier begins with it, else a blank.
    const auto dateQualifier = [](QByteArrayView q) {
        static const QString g = QStringLiteral("g"), i = QStringLiteral("i"), none = QStringLiteral(" ");
        return q.startsWith('g') ? g : q.startsWith('i') ? i : none;
    };
    const QString startQ = dateQualifier(v), endQ = dateQualifier(b);
    const QString s = FormatGedcomDate(text(PhaseRow::Von), startQ).trimmed();
    const QString e = FormatGedcomDate(text(PhaseRow::Bis), endQ).trimmed();
    QString date;
    if (s.isEmpty() && !e.isEmpty())
        date = endQ == QLatin1String(" ") && period ? QStringLiteral("TO ") + e : e;
    else if (!s.isEmpty() && e.isEmpty())
        date = startQ == QLatin1String(" ") && period ? QStringLiteral("FROM ") + s : s;
    else if (!s.isEmpty())
        date = period ? QStringLiteral("FROM ") + s + QStringLiteral(" TO ") + e : QStringLiteral("BET ") + s + QStringLiteral(" AND ") + e;
    if (!date.trimmed().isEmpty())
        put(u"2 DATE ", date.trimmed());
    else if (const QString phrase = takeDatePhrase(memo, LifePhaseDatePhraseLead); !phrase.isEmpty())
        put(u"2 DATE ", encodeGedcomDateValue(phrase));  // a date the import kept as text
    const QString ort = text(PhaseRow::Ort).trimmed();
    const QString zusatz = text(PhaseRow::Zusatz).trimmed();
    const QByteArrayView placeQ = stored(PhaseRow::O);
    const bool addressWritten = ort.size() > 1 && writePlaceLines(ort, text(PhaseRow::O), 2, zusatz);
    QString uncertain;
    if (v.startsWith('?')) uncertain += QStringLiteral("Das Anfangsdatum dieser Lebensphase ist unsicher.\r\n");
    if (b.startsWith('?')) uncertain += QStringLiteral("Das Enddatum dieser Lebensphase ist unsicher.\r\n");
    // A place written is written with its mark of uncertainty.
    if (placeQ.startsWith('?') && ort.size() <= 1)
        uncertain += QStringLiteral("Der Ort dieser Lebensphase ist unsicher.\r\n");
    if (!zusatz.isEmpty() && !addressWritten)
        put(u"2 ADDR ", EncodeGedcomValue(zusatz));
    // The memo's source token is the phase's citations (below), no note.
    QString notePart =
        o.memoTexts ? reports::sources::StripEventSignKeys(readMemoSourceToken(memo).rest, QStringLiteral("^"), false) : QString();
    QString extra = uncertain.isEmpty() ? QString() : QStringLiteral("\r\nAnmerkungen:\r\n") + uncertain;
    if (!notePart.trimmed().isEmpty())
        writeNote(2, notePart + extra);
    else if (!extra.trimmed().isEmpty())
        putText(extra.trimmed(), QStringLiteral("2 NOTE "));
    sourceList(2, CollectSlashTokens(memo, true), QStringLiteral("^"));
}

void ExportWriter::writeMediaObjects(int pn) {
    if (!o.mediaTable)
        return;
    MediaRow key;
    key.pn = pn;
    const auto [first, last] = std::equal_range(mediaRows_.cbegin(), mediaRows_.cend(), key,
                                                [](const MediaRow& x, const MediaRow& y) { return x.pn < y.pn; });
    for (auto m = first; m != last; ++m) {
        const auto text = [&](MediaRow::Column t) { return mediaTexts_.text(m->texts + t); };
        const QString file = text(MediaRow::Datei).trimmed();
        if (file.isEmpty())
            continue;  // a row without a file has nothing to point at
        put(QStringLiteral("1 OBJE"));
        put(u"2 FILE ", mediaFileValue(file));
        QString form = text(MediaRow::Art).trimmed().toLower();
        if (form.isEmpty())
            form = QFileInfo(file).suffix().toLower();
        put(u"3 FORM ", form);
        QString title;
        const QString datum = text(MediaRow::Datum);
        if (!isBlankDate(datum))
            title = FormatGedcomDate(datum, text(MediaRow::D)) + QLatin1Char(' ');
        title = (title + text(MediaRow::Text)).trimmed();
        title.replace(QLatin1String("\r\n"), QLatin1String(" "));
        title.replace(QLatin1Char('\r'), QLatin1Char(' '));
        title.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (!title.isEmpty())
            put(u"2 TITL ", EncodeGedcomValue(o.citationsInTexts ? title : RemoveSlashTokens(title).trimmed()));
    }
}

void ExportWriter::writePersons() {
    children_.reserve(circle.persons().size());
    // One walk over the persons in PN order; a writer that moved the cursor (to a
    // godparent, for his sex) has it put back on the person before the walk goes on.
    db::Table* a = db.ATab;
    a->cancelRange();
    a->setIndexName(QString());
    int step = 0;
    if (openPersonRows()) {
        // The rows come from the statement; the cursor is moved only for a field it does not
        // give (and the flag is cleared however the walk ends).
        struct OnRow {
            bool& flag;
            ~OnRow() { flag = false; }
        } onRow{onPersonRow_};
        db::ReadStatement::Run run(*personRows_);
        while (personRows_->step()) {
            onPersonRow_ = true;
            cursorOnPerson_ = false;
            ++rowNumber_;
            const int pn = num(a, f::PN);
            currentPn_ = pn;
            if (!inCircle(pn))
                continue;
            writeIndi(pn);
            if (++step % 2000 == 0)
                QCoreApplication::processEvents();
        }
        return;
    }
    for (a->first(); !a->eof(); a->next()) {
        const int pn = num(a, f::PN);
        if (!inCircle(pn))
            continue;
        writeIndi(pn);
        if (num(a, f::PN) != pn)
            db.GoToPN(pn);
        if (++step % 2000 == 0)
            QCoreApplication::processEvents();
    }
}

bool ExportWriter::openPersonRows() {
    // Only a table read whole, in the order of a number key, whose fields are all text,
    // numbers or dates; the special fields (any field, in its display form) keep the cursor.
    db::Table* a = db.ATab;
    if (!a || !a->isActive() || a->filtered() || o.specialFields)
        return false;
    const db::TableDef def = a->definition();
    const db::IndexDef* primary = def.primaryIndex();
    if (!primary)
        return false;
    QStringList order;
    for (const QString& name : primary->fieldList()) {
        const db::FieldDef* fd = def.findField(name);
        if (!fd || (fd->type != db::FieldType::Integer && fd->type != db::FieldType::SmallInt && fd->type != db::FieldType::AutoInc))
            return false;
        order << db::quoteIdent(fd->name);
    }
    order << QStringLiteral("rowid");
    QStringList selected;
    QHash<QString, std::pair<int, RowKind>> columns;
    // Only the fields the records read under the options in force are selected.
    QSet<QString> wanted;
    for (const QString* name : personFieldsRead())
        wanted.insert(name->toLower());
    for (const db::FieldDef& fd : def.fields) {
        if (!wanted.contains(fd.name.toLower()))
            continue;
        RowKind kind = RowKind::None;
        switch (fd.type) {
        case db::FieldType::Alpha:
        case db::FieldType::Memo: kind = RowKind::Text; break;
        case db::FieldType::Integer:
        case db::FieldType::SmallInt:
        case db::FieldType::AutoInc: kind = RowKind::Number; break;
        case db::FieldType::Date:
        case db::FieldType::Timestamp: kind = RowKind::Date; break;
        default: break;
        }
        if (kind == RowKind::None)
            continue;  // read through the cursor, should a writer ask for it
        columns.insert(fd.name.toLower(), {int(selected.size()), kind});
        selected << db::quoteIdent(fd.name);
    }
    try {
        // Rows stored in the key's order (as a table filled in number order has them) are
        // read as stored, without a look-up through the index per row. The index alone
        // tells whether they are.
        QString orderBy = order.join(QStringLiteral(", "));
        {
            db::ReadStatement stored(*a, QStringLiteral("SELECT rowid FROM main.data ORDER BY ") + orderBy);
            db::ReadStatement::Run run(stored);
            bool rising = true;
            for (qint64 last = std::numeric_limits<qint64>::min(); rising && stored.step();) {
                const qint64 rowid = stored.integer(0);
                rising = rowid > last;
                last = rowid;
            }
            if (rising)
                orderBy = QStringLiteral("rowid");
        }
        personRows_ = std::make_unique<db::ReadStatement>(
            *a, QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM main.data ORDER BY ") +
                    orderBy);
    } catch (const std::exception&) {
        personRows_.reset();
        return false;
    }
    personColumns_ = std::move(columns);
    // Slots made before know nothing of the statement's columns.
    fieldSlots_.clear();
    nextSlot_ = 0;
    return true;
}

void ExportWriter::writeUnionEvent(const UnionRow& row) {
    const auto text = [&](UnionRow::Column t) { return unionTexts_.text(row.texts + t); };
    // The first letter of the kind, upper-cased; a plain ASCII one is read as stored.
    QString kind;
    if (const auto stored = trimmedAscii(unionTexts_.utf8(row.texts + UnionRow::A))) {
        if (!stored->isEmpty())
            kind = QChar(QLatin1Char(stored->front())).toUpper();
    } else {
        kind = text(UnionRow::A).trimmed().toUpper().left(1);
    }
    // The head lines of the common kinds, made once.
    static const QStringList marriage{QStringLiteral("1 MARR")}, annulment{QStringLiteral("1 ANUL")},
        church{QStringLiteral("1 MARR"), QStringLiteral("2 TYPE RELI")}, divorce{QStringLiteral("1 DIV")},
        engagement{QStringLiteral("1 ENGA")}, civil{QStringLiteral("1 MARR"), QStringLiteral("2 TYPE CIVIL")};
    QStringList lines;
    if (kind.isEmpty()) lines = marriage;
    else if (kind == QLatin1String("A")) lines = annulment;
    else if (kind == QLatin1String("F") || kind == QLatin1String("K")) lines = church;
    else if (kind == QLatin1String("S")) lines = divorce;
    else if (kind == QLatin1String("V")) lines = engagement;
    else if (kind == QLatin1String("Z")) lines = civil;
    else {
        lines = {QStringLiteral("1 EVEN")};
        const int i = Program().UnionKinds.indexOf(kind);
        if (i >= 0 && i < Program().UnionKindNames.size())
            lines.append(QStringLiteral("2 TYPE ") + EncodeGedcomValue(Program().UnionKindNames.at(i)));
    }
    const QString d = text(UnionRow::D);
    const QString oq = text(UnionRow::O);
    const QString datum = text(UnionRow::Datum);
    // A date the import kept as text goes back as the event's date phrase, not into the note.
    // The memo's source token is the event's citations (written by the family), no note.
    const MemoSourceToken token = readMemoSourceToken(text(UnionRow::Memo));
    QString memo = token.rest;
    if (o.sourceCitations && sources_ && memo.contains(QLatin1String("/: "))) {
        // The passages the family's citations quote: kept for the family's citations.
        QSet<QString> keys;
        for (const QString& item : token.items) {
            QString key = item.section(u'/', 0, 0);
            while (key.startsWith(u'o')) key.remove(0, 1);
            keys.insert(key);
        }
        const QHash<QString, QStringList> before = std::exchange(citationTexts_, {});
        takeCitationTexts(memo, keys);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            citationTexts_[it.key()] = it.value() + citationTexts_.value(it.key());
    }
    // A picture of the union is the family's (the union has no media rows of its own): it
    // leaves as the family's OBJE where media leave at all.
    if ((o.mediaTable || o.mediaInNotes) && memo.contains(QLatin1String("~~")))
        familyMedia_ << takeMediaReferences(memo);
    // A family event without a kind of its own leaves as its tag: its name heads the memo
    // (after the source token), and a temple of the sealing goes under it.
    QString temple;
    if (!kind.isEmpty())
        for (const FamilyEventName& n : familyEventNames()) {
            if (kind != QLatin1String(n.kind))
                continue;
            QStringList memoLines = memo.split(QStringLiteral("\r\n"));
            const qsizetype at = memoLines.indexOf(QString::fromUtf8(n.name));
            if (at != 0)
                continue;
            memoLines.removeAt(at);
            memo = memoLines.join(QStringLiteral("\r\n"));
            lines = {QStringLiteral("1 ") + QLatin1String(n.tag)};
            if (QLatin1String(n.tag) == QLatin1String("SLGS"))
                temple = takeLeadLine(memo, TempleLead, [](const QString&) { return true; });
            break;
        }
    const QString phrase = d == QLatin1String("!") || !displayOf(datum).isEmpty() ? QString()
                                                                                  : takeDatePhrase(memo, UnionDatePhraseLead);
    const QString calendar = !displayOf(datum).isEmpty() && memo.contains(JulianCalendarRemark)
                                 ? takeJulianEscape(memo, UnionDatePhraseLead)
                                 : QString();
    const bool dated = writeEventDatePlace(lines, datum, d, oq, text(UnionRow::Ort), text(UnionRow::Datum2), phrase, calendar);
    if (!dated) {
        if (familydb::qualifierRecordsEvent(d, false)) {
            // The event is known to have taken place, on a date nobody knows.
            put(knownEventLine(lines.first()));
            for (qsizetype i = 1; i < lines.size(); ++i)
                put(lines.at(i));
        } else if (kind.isEmpty()) {
            // A couple whose union row says no more than that they are a couple: the family
            // record with its partners and children says so; a bare "1 MARR" would claim a
            // marriage nobody recorded. It is written when a citation of the marriage
            // comes under it; the couple's note is the family's.
            holdEventLine(lines.first());
        } else {
            for (const QString& l : lines)
                put(l);
        }
    }
    if (!temple.isEmpty())
        putEncoded(u"2 TEMP ", temple);
    // The place's mark of uncertainty stands in its PLAC line.
    QString uncertain;
    if (d == QLatin1String("?") && dated && !displayOf(datum).isEmpty())
        uncertain += QStringLiteral("Das Datum ist unsicher.\r\n");
    QString t = text(UnionRow::Text);
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    if (t.trimmed() == QLatin1String("unbekannt"))
        t.clear();
    t = t.trimmed();
    // The words of an event's kind that no kind of union names (the file's TYPE, "Religious
    // marriage", "Verlobung per Brief") are its TYPE again where its line has none.
    if (!t.isEmpty() && heldEventLine_.isEmpty() && lines.size() == 1 && !lines.first().endsWith(QLatin1String("EVEN"))) {
        putEncoded(u"2 TYPE ", t);
        t.clear();
    }
    const QString memoPart = o.memoTexts ? reports::sources::StripEventSignKeys(memo, QStringLiteral("o"), false).trimmed() : QString();
    QString note;
    if (!t.isEmpty() && !memoPart.isEmpty())
        note = memoPart.at(0).isLower() ? t + QStringLiteral(", ") + memoPart : t + QStringLiteral("\r\n") + memoPart;
    else
        note = t.isEmpty() ? memoPart : t;
    if (!uncertain.isEmpty())
        note += QStringLiteral("\r\nAnmerkungen:\r\n") + uncertain;
    const int noteLevel = heldEventLine_.isEmpty() ? 2 : 1;
    if (!memoPart.isEmpty())
        writeNote(noteLevel, note);
    else if (!note.trimmed().isEmpty())
        putText(note.trimmed(), QString::number(noteLevel) + QStringLiteral(" NOTE "));
}

void ExportWriter::writeFamily(const familydb::CircleFamily& fr) {
    putNumbered(u"0 @F", fr.fn, u"@ FAM");
    if (fr.pnm > 0 && inCircle(fr.pnm))
        putNumbered(u"1 HUSB @I", fr.pnm, u"@");
    if (fr.pnf > 0 && inCircle(fr.pnf))
        putNumbered(u"1 WIFE @I", fr.pnf, u"@");
    const auto byCouple = [](const auto& x, const auto& y) { return x.pnm != y.pnm ? x.pnm < y.pnm : x.pnf < y.pnf; };
    const ChildRow couple{fr.pnm, fr.pnf, QString(), 0};
    for (auto [kid, end] = std::equal_range(children_.cbegin(), children_.cend(), couple, byCouple); kid != end; ++kid)
        putNumbered(u"1 CHIL @I", kid->pn, u"@");
    // Every union row of the couple is one event of the family (a marriage after an
    // engagement, a divorce), with the citations of its own source token ("oo" and a key).
    const bool citations = o.sourceCitations && sources_;
    QString familyKeys;
    UnionRow unionKey;
    unionKey.pnm = fr.pnm;
    unionKey.pnf = fr.pnf;
    const auto [first, last] = std::equal_range(unions_.cbegin(), unions_.cend(), unionKey, byCouple);
    if (first != last) {
        const UnionRow* own = nullptr;
        for (auto it = first; it != last; ++it) {
            const UnionRow& row = *it;
            writeUnionEvent(row);
            if (citations) {
                const QString keys = AppendSourceKeys(QString(), unionTexts_.text(row.texts + UnionRow::Memo), true);
                sourceList(2, keys, QStringLiteral("o"));
                familyKeys += u' ' + keys;
            }
            if (row.en == fr.en)
                own = &row;
        }
        // The union citations of the man's (else the woman's) source field: under the last
        // event, when one was written; a marriage held back because nothing was recorded of
        // it stays unwritten, and the citations are the family's own.
        if (citations && db.GoToPN(fr.pnm > 0 ? fr.pnm : fr.pnf))
            sourceList(heldEventLine_.isEmpty() ? 2 : 1,
                       col(db.ATab, f::Quellen) + CollectMarkedPassages(col(db.ATab, f::Memo), false), QStringLiteral("o"));
        // The special fields are those of the family's own union (the one that carries the
        // children), not of whichever event came last.
        if (o.specialFields && own)
            for (int r = 0; r < o.unionSpecialFields.size(); ++r)
                if (!o.unionSpecialFields.at(r).trimmed().isEmpty())
                    putSpecialField(r + 1, unionTexts_.text(own->texts + UnionRow::TextCount + std::uint32_t(r)));
    }
    for (const QString& picture : std::exchange(familyMedia_, {}))
        registerMedia(picture, QStringLiteral("1 OBJE "));
    // The family's own citations: the keys of its rows' tokens without a sign.
    if (citations && !familyKeys.trimmed().isEmpty())
        sourceList(1, QStringLiteral("$ ") + QString(familyKeys).remove(u'$'), QStringLiteral(" "));
    if (o.associations && fr.en > 0) {
        const auto links = linksByUnion_.find(fr.en);
        if (links != linksByUnion_.end())
            for (const LinkRow& link : links->second) {
                putNumbered(u"1 _ASSO @I", link.pnv, u"@");
                put(u"2 RELA ", relationText(link.art));
            }
    }
    releaseHeldEventLine({});
    citationTexts_.clear();
}

void ExportWriter::writeFamilies() {
    // A couple's children by birth (or baptism) key, then number; its unions by number.
    std::sort(children_.begin(), children_.end(), [](const ChildRow& x, const ChildRow& y) {
        if (x.pnm != y.pnm)
            return x.pnm < y.pnm;
        if (x.pnf != y.pnf)
            return x.pnf < y.pnf;
        return x.key != y.key ? x.key < y.key : x.pn < y.pn;
    });
    const auto unionOrder = [](const UnionRow& x, const UnionRow& y) {
        return x.pnm != y.pnm ? x.pnm < y.pnm : x.pnf != y.pnf ? x.pnf < y.pnf : x.en < y.en;
    };
    if (!std::is_sorted(unions_.cbegin(), unions_.cend(), unionOrder))
        std::stable_sort(unions_.begin(), unions_.end(), unionOrder);
    int step = 0;
    for (const auto& [en, fr] : circle.families()) {
        writeFamily(fr);
        if (++step % 2000 == 0)
            QCoreApplication::processEvents();
    }
}

}  // namespace exchange::gedcom
