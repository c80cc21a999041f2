/*
 * Walks down the descendants of a person with an explicit stack of text lines instead of
 * recursion. A caller starts the walk, pushes the first person, then pops a line, lets EnterPerson
 * check it against the path above and pushes that person's children or marriages, until the stack
 * is empty. The code of the person popped last is the base for the codes of the children pushed
 * next, so the calls have to keep this order. Running numbers per generation are kept in counters
 * that the work table methods use for their rows.
 */
#include "lists/descendantwalk.h"

#include "common/datevalue.h"
#include "familydb/childreads.h"
#include "familydb/dboptions.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phraseoptions.h"
#include "settings/optionids.h"
#include "settings/programcontext.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace lists {

namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

namespace {

// Room set aside once per walk to spare reallocations; it is no limit, as the stack grows beyond
// it.
constexpr qsizetype kStackReserve = 5000;
const QString kCutoffYear = settings::options::EStichjT;  // "Ehen-Stichjahr" year

// Trims the padding of a stack column. A column without a number means a malformed line and
// throws, so the walk does not go on with a wrong person.
int toNumber(const QString& s) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    if (!ok) throw std::runtime_error("Nachfahrenstapel: keine Zahl in \"" + s.toStdString() + "\"");
    return v;
}

bool isSelected(const QString& v) { return v.toUpper() == QLatin1String("X"); }

// The date value of a marriage for the cut-off test; an empty date gives 0 (before every
// cut-off). A date of the year alone ("1889") counts as that year: the date parser only
// reads full dates and would take it for undated.
double marriageDateValue(const QString& date) {
    const double v = ParseDateValue(date, QString()).Value;
    if (v > 0) return v;
    bool ok = false;
    const int year = date.trimmed().toInt(&ok);
    // Text that is no number, such as "um 1889", gives 0 when the parser found no date in it
    // either, and so counts as undated.
    return ok && year > 0 ? year : 0;
}

}  // namespace

// Appends one child to the parent's code: parent "1", generation 2, no letter, child 3 gives "13";
// with letter index 2 it is "1B3".
QString ChildDescendantCode(const QString& parentCode, int generation, int letterIndex, int childNumber) {
    QString code = parentCode;
    // A dot opens each group of three generations, at 4, 7, 10 and so on: the first child of "132"
    // in generation 4 becomes "132.1".
    if (generation > 1 && (generation - 1) % 3 == 0) code += QLatin1Char('.');
    if (letterIndex > 0) code += reports::phrases::StemLetters(letterIndex);
    // One character per child as far as possible: 9 stays "9", 10 becomes "a", 35 "z". From 36 on
    // the number stands in brackets, "(36)", so that it cannot be read as two generations.
    if (childNumber >= 1 && childNumber <= 9) code += QChar(u'0' + childNumber);
    else if (childNumber >= 10 && childNumber <= 35) code += QChar(u'a' + childNumber - 10);
    else code += QLatin1Char('(') + QString::number(childNumber) + QLatin1Char(')');
    return code;
}

DescendantWalk::DescendantWalk(familydb::FamilyDatabase& db, const familydb::OptionSource& options)
    : db_(db), options_(options), ownReads_(std::make_unique<familydb::ChildReads>(db)), reads_(ownReads_.get()) {}

// Defined here, where ChildReads is a complete type, as the unique_ptr needs to delete it.
DescendantWalk::~DescendantWalk() = default;

// Clears what belongs to one walk. The generation counters are left alone, so a caller who wants
// numbers from 1 clears them separately.
void DescendantWalk::Start() {
    stack_.clear();
    stack_.reserve(kStackReserve);
    path_.clear();
    onPath_.clear();
    cycleNoted_.clear();
    cycles_.clear();
    codesCut_ = 0;
    maxDepth_ = 0;
    popped_ = 0;
    baseLevel_ = -1;
    DescendantCode = QStringLiteral("1");
    PoppedPN = 0;
    PoppedDescendantCode.clear();
    PoppedEN = 0;
}

// The stem part of gen is ignored: 103 and 203 share the slot of generation 3. Adding the count
// before taking 1 away keeps the index from going negative when gen % 100 is 0.
int& DescendantWalk::counter(int gen) {
    const int g = ((gen % 100) + GenerationCounterCount - 1) % GenerationCounterCount;
    return GenerationCounters[static_cast<size_t>(g)];
}

// ------------------------------------------------------------------ stack lines

void DescendantWalk::push(const QString& line) {
    stack_.append(line);
    if (stack_.size() > maxDepth_) maxDepth_ = stack_.size();
}

// Writes fixed columns that ParsePersonLine cuts by position: level at 2, number at 6, code from
// 15, as in "P   2      345 13". A number of more than eight digits would shift them. The code is
// taken from DescendantCode, which has to be set before the call.
void DescendantWalk::PushDescendant(int level, int pn) {
    push(QStringLiteral("P %1 %2 %3").arg(level % 100, 3).arg(pn, 8).arg(DescendantCode));
}

// Same columns as a person line up to the number, then the count at 15 and the sex at 19.
void DescendantWalk::PushMarriageEntry(int level, int en, int count, const QString& sex) {
    push(QStringLiteral("E %1 %2 %3 %4").arg(level % 100, 3).arg(en, 8).arg(count, 3).arg(sex.left(3), 3));
}

DescendantWalk::Line DescendantWalk::ParsePersonLine(const QString& t) {
    Line l;
    l.level = toNumber(t.mid(2, 3));
    l.number = toNumber(t.mid(6, 8));
    // The whole code: the stack never cuts it (a cut code would give wrong child codes).
    l.code = t.mid(15).trimmed();
    return l;
}

DescendantWalk::Line DescendantWalk::ParseMarriageLine(const QString& t) {
    Line l;
    l.marriage = true;
    l.level = toNumber(t.mid(2, 3));
    l.number = toNumber(t.mid(6, 8));
    l.count = toNumber(t.mid(15, 3));
    l.sex = t.mid(19, 3).trimmed();
    return l;
}

// Takes the line pushed last, which is why the push methods go through children and marriages
// backwards. A marriage line leaves the person and code popped last in place. On an empty stack
// the line is not touched.
bool DescendantWalk::Pop(Line& line) {
    if (stack_.isEmpty()) return false;
    const QString t = stack_.takeLast();
    if (t.startsWith(u'E')) {
        line = ParseMarriageLine(t);
        PoppedEN = line.number;
    } else {
        line = ParsePersonLine(t);
        PoppedPN = line.number;
        PoppedDescendantCode = line.code;
        ++popped_;
    }
    return true;
}

// Refuses a person who already stands among those above him, which would make the walk endless.
// Someone reached by two separate branches, as after a marriage of cousins, is admitted both
// times. A refused person is not put on the path, and the caller must not push his children.
bool DescendantWalk::EnterPerson(int level, int pn) {
    // The path holds the persons above this one: as many as its level counts from the
    // lowest level seen (a walk starts at 0 or 1).
    if (baseLevel_ < 0) baseLevel_ = level;
    // With a walk begun at level 1, a person of level 3 keeps two persons above him; a sibling
    // handled before him and that sibling's descendants are dropped.
    const int depth = std::max(0, level - baseLevel_);
    while (path_.size() > depth) onPath_.remove(path_.takeLast());
    if (onPath_.contains(pn)) {
        // The message is noted once per person and walk, however often the loop is met.
        if (!cycleNoted_.contains(pn)) {
            cycleNoted_.insert(pn);
            QString name;
            const familydb::ChildReads::PersonRow p = reads_->Person(pn);
            if (p.found) name = p.given + QLatin1Char(' ') + p.surname;
            cycles_ << QString::number(pn) + QLatin1Char(' ') + name.trimmed() +
                           QStringLiteral(" ist sein eigener Nachfahr");
        }
        return false;
    }
    path_.append(pn);
    onPath_.insert(pn);
    return true;
}

// ------------------------------------------------------------------ children

QList<int> DescendantWalk::childrenOf(int father, int mother, bool all) { return reads_->Children(father, mother, all); }

// Decides whether a child continues the stem. For all descendants no record is read; in the other
// named kinds a missing record excludes the child. An empty sex fits neither father nor mother
// stems.
bool DescendantWalk::inStem(int pn, const QString& surname, int kind) {
    if (kind == AllDescendants) return true;
    const familydb::ChildReads::PersonRow p = reads_->Person(pn);
    if (!p.found) return false;
    if (kind == NameStem) return (surnameOf ? surnameOf(pn) : p.surname) == surname;
    const QString sex = p.sex.toLower();
    const QChar first = sex.isEmpty() ? QChar(u' ') : sex.at(0);
    return kind == FatherStem ? first == u'm' : kind == MotherStem ? first == u'f' : true;
}

// True lets the descent go on: the option is off, the person is missing, has no marriage marked
// "X", or has at least one such marriage up to the cut-off. With 1900, marriages of 1889 and 1905
// pass, one of 1905 alone does not.
bool DescendantWalk::MarriageBeforeCutoff(int pn) {
    if (!options_.checked(settings::options::mEStichj)) return true;
    const familydb::ChildReads::PersonRow p = reads_->Person(pn);
    if (!p.found) return true;
    if (reads_->CountXMarriages(pn, p.sex) <= 0) return true;
    // A year of 0 or less counts as not set and gives way to the catalogue's default.
    const int cutoff = options_.number(kCutoffYear) > 0 ? options_.number(kCutoffYear) : settings::CatalogueDefaults().number(kCutoffYear);
    for (const familydb::ChildReads::MarriageRow& m : reads_->Marriages(pn, p.sex)) {
        if (!isSelected(m.selected)) continue;
        if (marriageDateValue(m.date) <= cutoff) return true;
    }
    return false;
}

// Pushes the children who belong to the stem, and in the schematic layout also records them. It
// answers true as soon as the person has children at all, even if none of them continues the stem.
// level carries the stem: 203 means children of generation 3 in stem 2.
bool DescendantWalk::PushChildren(int pn, int level, const QString& surname, int code) {
    const int layout = code / 10;
    const int kind = code % 10;
    const int stemBase = (level / 100) * 100;
    const int generation = level % 100;
    const familydb::ChildReads::PersonRow person = reads_->Person(pn);
    if (!person.found) return false;
    const QString sex = person.sex;
    const bool man = sex.startsWith(u'm', Qt::CaseInsensitive);
    // Only the numbering B3 letters the children by marriage.
    const bool b3 = options_.number(reports::options::NFnumBox) == NumberingB3;
    const int xCount = b3 ? reads_->CountXMarriages(pn, sex) : 0;
    // Starts one above the last letter, because the first child handled already counts it down.
    // With two marriages it begins at 3, the last couple's children get 2 (B), the first couple's
    // 1 (A). With a single marriage it stays 0 and no letter is written.
    int letter = b3 && xCount > 1 ? xCount + 1 : 0;
    if (!MarriageBeforeCutoff(pn)) return false;
    // A person whose sex does not begin with "m" is looked up as the mother.
    const QList<int> all = childrenOf(man ? pn : 0, man ? 0 : pn, true);
    if (all.isEmpty()) return false;
    QList<int> kids;
    for (const int c : all)
        if (inStem(c, surname, kind)) kids << c;
    const int n = static_cast<int>(kids.size());
    int childNumber = n;
    // Raised by n + 1 so that AddChildToWorkTable can count down while the children come last to
    // first. From 4 with three children it goes to 8, and the rows get 7, 6 and 5.
    if (layout == SchematicLayout) counter(generation) += n + 1;
    QPair<int, int> previous{0, 0};
    // Backwards, so that the first child lies on top of the stack and is popped first.
    for (qsizetype i = kids.size() - 1; i >= 0; --i) {
        const int c = kids.at(i);
        const familydb::ChildReads::PersonRow child = reads_->Person(c);
        if (!child.found) continue;
        if (b3) {
            const QPair<int, int> parents{child.father, child.mother};
            // Stops at 0, so further couples beyond the marriages marked "X" get no letter.
            if (parents != previous && letter > 0) --letter;
            previous = parents;
        }
        DescendantCode = ChildDescendantCode(PoppedDescendantCode, generation, letter, childNumber);
        // A child hidden by the filter gets no row but keeps its child number, so the codes of its
        // siblings do not move.
        if (layout == SchematicLayout && recordTable && db_.GoToValPN(c))
            AddChildToWorkTable(*recordTable, stemBase + generation, c, DescendantCode);
        PushDescendant(generation, c);
        --childNumber;
    }
    // Moves the counter to the highest number given: in the example from 5 to 7, so the next
    // family of this generation begins at 8.
    if (layout == SchematicLayout) counter(generation) += n - 1;
    return true;
}

bool DescendantWalk::HasStemChildren(int pn, const QString& surname, int kind) {
    const familydb::ChildReads::PersonRow person = reads_->Person(pn);
    if (!person.found) return false;
    const bool man = person.sex.startsWith(u'm', Qt::CaseInsensitive);
    const QList<int> kids = childrenOf(man ? pn : 0, man ? 0 : pn, true);
    for (qsizetype i = kids.size() - 1; i >= 0; --i)
        if (inStem(kids.at(i), surname, kind)) return true;
    return false;
}

// Pushes the marriages marked "X", last one first, so that they are popped in their own order.
void DescendantWalk::PushValidMarriages(int pn, int level) {
    const familydb::ChildReads::PersonRow person = reads_->Person(pn);
    if (!person.found) return;
    const QString sex = person.sex;
    struct M {
        int en;
        double year;
    };
    QList<M> marriages;
    for (const familydb::ChildReads::MarriageRow& m : reads_->Marriages(pn, sex))
        if (isSelected(m.selected)) marriages.append({m.en, marriageDateValue(m.date)});
    const bool cut = options_.checked(settings::options::mEStichj);
    const int cutoff = options_.number(kCutoffYear) > 0 ? options_.number(kCutoffYear) : settings::CatalogueDefaults().number(kCutoffYear);
    // Counts the marriages before the cut-off test: of 1889 and 1905 with the year 1900 only the
    // first is pushed, but its line says 2.
    const int count = static_cast<int>(marriages.size());
    for (qsizetype i = marriages.size() - 1; i >= 0; --i) {
        if (cut && marriages.at(i).year > cutoff) continue;
        PushMarriageEntry(level, marriages.at(i).en, count, sex);
    }
}

// Pushes the children this couple has together. No child code is built here, so the lines carry
// the DescendantCode that stands at the call.
void DescendantWalk::PushMarriageChildren(int en, int level, const QString& surname, int kind) {
    familydb::ChildReads::MarriageRow m;
    if (!reads_->Marriage(en, m)) return;
    const QList<int> kids = childrenOf(m.pnm, m.pnf, false);
    for (qsizetype i = kids.size() - 1; i >= 0; --i)
        if (inStem(kids.at(i), surname, kind)) PushDescendant(level, kids.at(i));
}

// ------------------------------------------------------------------ work table

bool DescendantWalk::addRow(db::Table& table, int gen, int lfd, int pn, const QString& code) {
    QString stored = code;
    if (stored.size() > DescendantCodeFieldSize) {
        // Only the stored copy is cut and counted; the stack keeps the full code, so the codes of
        // later generations stay right.
        stored.truncate(DescendantCodeFieldSize);
        ++codesCut_;
    }
    table.append();
    try {
        table.setValue(f::PN, pn);
        table.setValue(f::Sort, stored);
        table.setValue(f::Gen, gen);
        table.setValue(f::Lfd, lfd);
        table.post();
    } catch (const std::exception&) {
        // A row the table refuses is withdrawn, so that the table can be used again. The running
        // number taken by the caller is not given back and leaves a gap.
        table.cancel();
        return false;
    }
    return true;
}

// The empty index name selects the key by person, so a person stands in the table once and the
// first row wins. The counter moves only when a row is tried.
void DescendantWalk::AddToWorkTable(db::Table& table, int gen, int pn, const QString& code) {
    if (pn <= 0) return;
    table.setIndexName(QString());
    if (table.findKey({pn})) return;
    addRow(table, gen, ++counter(gen), pn, code);
}

// Leaves out the look-up of AddToWorkTable and answers whether the table took the row.
bool DescendantWalk::AppendToWorkTable(db::Table& table, int gen, int pn, const QString& code) {
    return pn > 0 && addRow(table, gen, ++counter(gen), pn, code);
}

// Counts down and therefore relies on PushChildren having raised the counter for the whole family.
// A child already in the table uses no number, which leaves a gap but no duplicate.
void DescendantWalk::AddChildToWorkTable(db::Table& table, int gen, int pn, const QString& code) {
    if (pn <= 0) return;
    table.setIndexName(QString());
    if (table.findKey({pn})) return;
    addRow(table, gen, --counter(gen), pn, code);
}

}  // namespace lists
