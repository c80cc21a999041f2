// The list writer's tables in their least form (see listwork.h).

#include "reports/lists/listwork.h"

#include "common/dates.h"
#include "common/namekeys.h"
#include "common/showmessage.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QDir>
#include <QFileInfo>

namespace reports {

namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

namespace {

const QString& kSort = f::Sort;

// A stored or display date as short display text ("12.03.1850", "1850"); empty when empty.
QString shortDate(const QString& stored) {
    if (IsEmptyDateText(stored))
        return QString();
    QString d = DateKeyToDisplay(stored).trimmed();
    // A date without day or month may begin with dots or blanks, which are cut. Unlike the
    // appendix list, this gives an empty text when nothing else remains.
    while (d.startsWith(u'.') || d.startsWith(u' '))
        d.remove(0, 1);
    return d;
}

// The second date counts only when the first yields no text, so a baptism or burial never stands
// beside a known birth or death.
QString signedDate(const QString& sign, const QString& stored, const QString& sign2, const QString& stored2) {
    const QString first = shortDate(stored);
    if (!first.isEmpty())
        return sign + first;
    const QString second = shortDate(stored2);
    return second.isEmpty() ? QString() : sign2 + second;
}

}  // namespace

QString NormalizeSurname(const QString& name) {
    const QString t = name.trimmed();
    // Tested before the marker characters are removed, so the text must begin with "verh " as
    // stored, apart from blanks.
    if (t.startsWith(QLatin1String("verh ")))
        return QStringLiteral("NN.");
    // Markers go first, since one standing in front would hide the particle from
    // StripNameParticle. A name consisting of nothing else becomes "(leer)".
    const QString n = StripNameParticle(RemoveMarkerChars(t).trimmed());
    return n.isEmpty() ? QStringLiteral("(leer)") : n;
}

ListWorkTables::ListWorkTables(FamilyDatabase& db) : db_(db) {}

ListWorkTables::~ListWorkTables() {
    try {
        closeListTable();
        if (STab)
            STab->close();
    } catch (...) {
    }
}

bool ListWorkTables::openListTable() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Tabelle wählen");
    choice.folder = db_.state().DatabaseDir;
    choice.filters = {QStringLiteral("Tabellen (*.db)")};
    const QString path = ui::interaction().chooseOpenFile(choice);
    // An empty path means no choice was made, and the current list table stays open.
    if (path.isEmpty())
        return false;
    return openListTableAt(path);
}

bool ListWorkTables::openListTableAt(const QString& path) {
    // The old table is closed before the new one is tried, so after a failure there is no current
    // list table.
    closeListTable();
    const QFileInfo info(path);
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(info.absolutePath());
    t->setTableName(info.fileName());
    try {
        t->open();
    } catch (const std::exception&) {
        ShowMessageKind(QStringLiteral("Tabelle kann nicht geöffnet werden: ") + path, 2);
        return false;
    }
    if (!t->hasField(f::PN)) {
        ShowMessageKind(QStringLiteral("Tabelle hat kein Feld PN!"), 2);
        return false;
    }
    // Reached only with an open table that has PN. Until here the local pointer owns it and
    // discards it on an early return.
    KTab = std::move(t);
    return true;
}

void ListWorkTables::createResultTable(const QString& path) {
    // The file about to be created may be the very one that is open as the current table.
    closeListTable();
    const QFileInfo info(path);
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(info.absolutePath());
    t->setTableName(info.fileName());
    db::TableDef def;
    def.add(f::PN, db::FieldType::Integer, 0, true)
        .add(f::Kek, db::FieldType::Number)
        .add(kSort, db::FieldType::Alpha, 240)
        .add(f::Num, db::FieldType::Integer)
        .add(f::Gen, db::FieldType::Integer)
        .add(f::Memo, db::FieldType::Memo, 240);
    def.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
    // PN as second part gives persons with the same sort text a fixed order.
    def.addIndex(QStringLiteral("InxF2"), f::Sort + u';' + f::PN, db::ixCaseInsensitive);
    t->setDefinitionForCreate(def);
    db_.listener().tableFileReplaced(path);
    t->createTable();
    t->open();
    KTab = std::move(t);
}

void ListWorkTables::closeListTable() {
    if (KTab)
        KTab->close();
    KTab.reset();
}

void ListWorkTables::openWorkTable() {
    // An open work table is kept with its rows. Whoever needs an empty one calls dropWorkTable
    // first.
    if (STab && STab->isActive())
        return;
    // The running numbers belong to the rows of one table and begin again with a new one.
    runningNumbers_.clear();
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(db_.state().DatabaseDir);
    t->setTableName(WorkTableName);
    db::TableDef def;
    def.add(f::PN, db::FieldType::Integer, 0, true)
        .add(kSort, db::FieldType::Alpha, 240)
        .add(f::RefNr, db::FieldType::Alpha, 240)
        .add(f::Gen, db::FieldType::Integer)
        .add(f::Lfd, db::FieldType::Integer)
        .add(f::Kek, db::FieldType::Number)
        .add(f::Num, db::FieldType::Integer);
    // Permits one row per person and serves the search by number in isListed.
    def.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
    def.addIndex(QStringLiteral("SecIndex"), f::Gen + u';' + f::Lfd);
    def.addIndex(QStringLiteral("TerIndex"), kSort);
    t->setDefinitionForCreate(def);
    t->createTable();
    t->setExclusive(true);
    t->open();
    STab = std::move(t);
}

bool ListWorkTables::isListed(int pn) {
    // A hit also moves the work table to that row, which callers use for editing. The table must
    // be in its primary order; with TerIndex set the number would be compared with sort texts.
    return STab && STab->isActive() && STab->findKey({pn});
}

void ListWorkTables::addToWorkTable(int generation, int pn, const QString& sort) {
    if (pn <= 0 || !STab || !STab->isActive() || isListed(pn))
        return;
    int& running = runningNumbers_[generation];
    // A generation counts 1 to 99, then the hundredth person gets 0 and the next 1 again. Lfd
    // therefore repeats in large generations, which SecIndex allows because it is not unique.
    running = (running + 1) % 100;
    try {
        STab->append();
        STab->setValue(f::Gen, generation);
        STab->setValue(f::Lfd, running);
        STab->setValue(f::PN, pn);
        STab->setValue(kSort, sort);
        STab->post();
    } catch (const std::exception&) {
        // The failed row is given up silently; isListed tells a caller whether the person got in.
        STab->cancel();
    }
}

void ListWorkTables::dropWorkTable() {
    if (!STab)
        return;
    // The path is needed for deleting, after the table object is gone.
    const QString path = STab->filePath();
    STab->close();
    STab.reset();
    children_.reset();
    try {
        db::deleteTable(path);
    } catch (const std::exception&) {
        // A work table that cannot be deleted is replaced by the next run.
    }
}

void ListWorkTables::clearDescendants() { descendants_.clear(); }

void ListWorkTables::pushDescendant(int level) {
    // Fixed columns that GoToDescendantEntry cuts apart again: level at 2 to 4, person at 6 to 13,
    // numbering from 15. Level 2 and person 147 give "P   2      147 ". Changing a width here
    // means changing the offsets there.
    descendants_ << QString::asprintf("P %3d %8d ", level, number(db_.ATab, f::PN)) + numbering_;
}

bool ListWorkTables::GoToDescendantEntry(const QString& line, int& level) {
    level = line.mid(2, 3).trimmed().toInt();
    const int pn = line.mid(6, 8).trimmed().toInt();
    // Kept for the children pushed next, which inherit this text at the end of their own lines.
    numbering_ = line.mid(15);
    return db_.GoToPN(pn);
}

bool ListWorkTables::popDescendant(int& level) {
    while (!descendants_.isEmpty()) {
        // Last in, first out, so the walk goes down one line of descent before its siblings.
        // Entries whose person cannot be reached are used up and skipped.
        const QString line = descendants_.takeLast();
        if (GoToDescendantEntry(line, level))
            return true;
    }
    return false;
}

bool ListWorkTables::pushChildren(int father, int mother, int kind, const QString& familyName, int level) {
    // The father leads when both parents are given. His children are then filtered by the mother;
    // without a mother, his children by any partner count.
    const int parent = father > 0 ? father : mother;
    if (parent <= 0)
        return false;
    // The look-up table follows the database open now.
    if (children_ && QDir(children_->databaseName()) != QDir(db_.state().DatabaseDir))
        children_.reset();
    if (!children_) {
        children_ = std::make_unique<db::Table>();
        children_->setDatabaseName(db_.state().DatabaseDir);
        children_->setTableName(familydb::tables::Ahnen);
        children_->setReadOnly(true);
        children_->open();
    }
    // The index must fit the parent chosen, since the range that follows is a range of its key.
    children_->setIndexName(father > 0 ? f::InxVater : f::InxMutter);
    children_->setRange({parent}, {parent});
    QList<int> found;
    for (children_->first(); !children_->eof(); children_->next()) {
        if (father > 0 && mother > 0 && number(children_.get(), f::Mutter) != mother)
            continue;
        const QString sex = text(children_.get(), f::Geschl);
        // Kind 1 keeps children with the given family name, 2 sons and 3 daughters; another value
        // keeps them all.
        if ((kind == 1 && text(children_.get(), f::FName) != familyName) || (kind == 2 && sex != QLatin1String("m")) ||
            (kind == 3 && sex != QLatin1String("f")))
            continue;
        found << number(children_.get(), f::PN);
    }
    children_->cancelRange();
    // The last pushed is taken first: push the youngest first so the eldest comes first.
    for (auto it = found.crbegin(); it != found.crend(); ++it)
        if (db_.GoToPN(*it))
            pushDescendant(level);
    // Tells whether children matched, even if some of them could not be reached and pushed.
    return !found.isEmpty();
}

QString ListWorkTables::birthDateSign() {
    return signedDate(QStringLiteral("*"), text(db_.ATab, f::GebDat), QStringLiteral("~"), text(db_.ATab, f::TaufDat));
}

QString ListWorkTables::deathDateSign() {
    return signedDate(QString(QChar(0x2020)), text(db_.ATab, f::SterDat), QString(QChar(0x2021)),
                      text(db_.ATab, f::BestDat));
}

QString ListWorkTables::normalizeSurname(const QString& name) { return NormalizeSurname(name); }

QString ListWorkTables::birthSortDate() { return BirthSortDate(db_); }

QString BirthSortDate(FamilyDatabase& db) {
    QString date = text(db.ATab, f::GebDat);
    const QString q = text(db.ATab, f::GD);
    // A withheld birth date must not show through the sort key either, so it is treated like a
    // missing one.
    if (IsEmptyDateText(date) || (!q.isEmpty() && IsWithholdingQualifier(q.at(0))))
        date = text(db.ATab, f::TaufDat);
    if (IsEmptyDateText(date))
        return QString();
    date = date.trimmed().left(10);
    // year.month.day with zero-padded parts
    QStringList parts = date.split(u'.');
    if (parts.size() == 3) {
        // Padding makes text order equal to date order: "1850.3.7" becomes "1850.03.07" and so
        // sorts before "1850.11.02". Dates without three parts, such as "1850", stay as they are.
        parts[0] = parts[0].trimmed().rightJustified(4, u'0');
        parts[1] = parts[1].trimmed().rightJustified(2, u'0');
        parts[2] = parts[2].trimmed().rightJustified(2, u'0');
        return parts.join(u'.');
    }
    return date.trimmed();
}

}  // namespace reports
