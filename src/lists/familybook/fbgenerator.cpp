/*
 * Builds a family book or a house book as RTF report text from sets of persons found by query or
 * read from a saved table. RunFamilyBookItem opens the report, runs FamilyBookGenerator and turns
 * its exceptions into a result. Inside the generator, data moves in a fixed order:
 * writeFrontMatter loads the first set, prepareSets turns persons into sorted blocks, numberBlocks
 * gives them numbers, storeTables copies them to tables, and writeBlocks prints them. The stages
 * share persons_, work_ and blocks_ in memory and the context ctx_, which points at the run's
 * tables. A scope guard in GenerateFamilyBook undoes options, tables and report state on every way
 * out.
 */
#include "lists/familybook/fbgenerator.h"

#include "common/datevalue.h"
#include "common/memomarkup.h"
#include "common/namekeys.h"
#include "common/showmessage.h"
#include "familydb/childreads.h"
#include "familydb/children.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "familydb/paths.h"
#include "familydb/personpage.h"
#include "lists/familybook/fbsettings.h"
#include "lists/familybook/fbshared.h"
#include "lists/legend.h"
#include "lists/listframe.h"
#include "lists/listoptions.h"
#include "platform/db/collation.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/marriagetexts.h"
#include "reports/familybook/familybookblocks.h"
#include "reports/familybook/personline.h"
#include "reports/lists/listappendices.h"
#include "reports/lists/listwork.h"
#include "reports/output/reportkinds.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/sources/sourcenotes.h"
#include "reports/statistics/lifedatastatistics.h"
#include "reports/statistics/statisticsreport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <exception>

namespace lists::familybook {

namespace f = familydb::fields;
namespace k = keys;
namespace opt = lists::options;
using familydb::rows::number;
using familydb::rows::text;
using namespace detail;

namespace {

// Creates the run's block table in the database folder and returns it open and empty. The Sort
// field holds 240 characters, so storeTables cuts its keys to that length. The index on EN and
// Sort exists for a house book alone, where one marriage can have several rows under different
// addresses.
std::unique_ptr<db::Table> createBlockTable(familydb::FamilyDatabase& db, bool houseBook) {
    db::TableDef def;
    def.add(QStringLiteral("NN"), db::FieldType::AutoInc)
        .add(f::MN, db::FieldType::Integer)
        .add(f::EN, db::FieldType::Integer)
        .add(f::PN, db::FieldType::Integer)
        .add(f::PNM, db::FieldType::Integer)
        .add(f::PNF, db::FieldType::Integer)
        .add(f::Sort, db::FieldType::Alpha, 240);
    def.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("NN"), db::ixPrimary | db::ixUnique);
    def.addIndex(QStringLiteral("InxEN"), f::EN, db::ixCaseInsensitive);
    def.addIndex(QStringLiteral("InxPN"), f::PN, db::ixCaseInsensitive);
    def.addIndex(QStringLiteral("InxMN"), f::MN, db::ixCaseInsensitive);
    def.addIndex(QStringLiteral("InxPNM"), f::PNM + QStringLiteral(";") + f::MN, db::ixCaseInsensitive);
    def.addIndex(QStringLiteral("InxPNF"), f::PNF + QStringLiteral(";") + f::MN, db::ixCaseInsensitive);
    def.addIndex(QStringLiteral("InxSort"), f::Sort, db::ixCaseInsensitive);
    if (houseBook) def.addIndex(QStringLiteral("InxENSort"), f::EN + QStringLiteral(";") + f::Sort, db::ixCaseInsensitive);
    auto t = std::make_unique<db::Table>();
    t->setDatabaseName(db.state().DatabaseDir);
    t->setTableName(BlockTableName);
    t->setDefinitionForCreate(def);
    // The listener is told about the path before createTable puts a new file there.
    db.listener().tableFileReplaced(t->filePath());
    t->createTable();
    t->open();
    return t;
}

// Checks for the file first, so calling it when no set table was made does nothing.
void dropSetTable(familydb::FamilyDatabase& db) {
    const QString path = QDir(db.state().DatabaseDir).filePath(SetTableName);
    if (QFileInfo::exists(path)) db::deleteTable(path);
}

}  // namespace

FamilyBookGenerator::FamilyBookGenerator(ListRun& run, const FamilyBookSettings& settings)
    : run_(run), s_(settings), tables_(run.db, &run.appendices.work()) {}

// ctx_ holds plain pointers to tables it does not own, so they are cleared before the block table
// goes. The catch is needed because an exception leaving a destructor would end the program.
FamilyBookGenerator::~FamilyBookGenerator() {
    if (ctx_) {
        ctx_->workTable = nullptr;
        ctx_->blockTable = nullptr;
    }
    try {
        db::dropRunTable(blockTable_);
    } catch (...) {
    }
}

// Reports the phase first, then asks whether the user wants to stop. Cancelling works by throwing
// RunCancelled, so a caller must be in a state that the scope guard of GenerateFamilyBook can
// undo. A request made between two calls takes effect at the next one.
void FamilyBookGenerator::step(const QString& t, int maximum) {
    if (progress) progress(t, maximum);
    if (run_.control.status) run_.control.status(t);
    if (run_.control.cancelRequested && run_.control.cancelRequested()) throw RunCancelled{};
}

// Returns false when the chapter groups are wanted but not to be had, which is decided before
// StartList. Other failures leave as exceptions, and RunFamilyBookItem translates them.
bool FamilyBookGenerator::GenerateFamilyBook(const QString& heading) {
    // The shipped heading is a prompt for the user's own: left as it is, the book is headed
    // by its kind alone ("Familienbuch"), not "Familienbuch Überschrift".
    const QString title = heading.trimmed() == FamilyBookSettings::HeadingPrompt() ? QString() : heading;
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    reports::ReportOptions& o = report.options();
    houseBook_ = s_.checked(k::mHBuch);
    // Limited to 0, 1 or 2 whatever the settings hold. With 0 the lookup table of given names is
    // not opened at all.
    sortChoice_ = std::clamp(s_.number(k::SortBox), 0, 2);
    givenNames_.reset();
    if (sortChoice_ > 0 && s_.checked(k::mNSTab)) {
        const QString folder = familydb::withSlash(db.state().LookupDir);
        // A missing lookup file is no error: givenNames_ stays null, and the sort key functions
        // are then handed a null pointer.
        if (QFileInfo::exists(folder + familydb::tables::VNamen)) {
            givenNames_ = std::make_unique<db::Table>();
            givenNames_->setDatabaseName(folder);
            givenNames_->setTableName(familydb::tables::VNamen);
            givenNames_->setReadOnly(true);
            givenNames_->open();
        }
    }
    // Starts from empty collections, so a second run on the same object does not mix in persons or
    // numbers of the first.
    familyBlockCount_ = 0;
    blocks_.clear();
    blockENs_.clear();
    persons_.clear();
    work_.clear();
    register_.clear();

    // Taken before the first override below, since the guard puts back exactly this state. The
    // person number is kept as well because the run moves the database from person to person.
    const QHash<QString, QVariant> savedOverrides = o.overrides();
    const reports::ClosingWriters savedClosing = report.closing;
    const int shownPN = db.state().CurrentPN;
    // Every way out: options back, abbreviations off, block and set tables gone, no report
    // left open, the register writer of this run unhooked.
    auto undo = qScopeGuard([&] {
        givenNames_.reset();
        // The pointers in ctx_ are cleared before the tables they point at are dropped.
        // CloseReportFile(false) applies to a run that ended early with the report still open.
        try {
            if (ctx_) {
                ctx_->workTable = nullptr;
                ctx_->blockTable = nullptr;
            }
            db::dropRunTable(blockTable_);
            tables_.dropRunTables();
            dropSetTable(db);
            o.setOverrides(savedOverrides);
            report.FamilyBookAbbreviations = false;
            report.volume.active = false;
            if (report.isOpen()) report.CloseReportFile(false);
            report.closing = savedClosing;
            run_.appendices.ReleaseTables();
            run_.appendices.work().dropWorkTable();
            if (shownPN > 0 && db.isDatabaseOpen()) db.GoToPN(shownPN);
            if (report.statusText) report.statusText(QString());
        } catch (const std::exception&) {
            // Undoing goes as far as it can; the error that ended the run is the one reported.
        }
    });

    // The window's options are what the family-book builders read while the book is written.
    for (const QString& key : FamilyBookSettings::KeyOrder()) o.override(key, s_.value(key));
    // Comes after the loop so that the value read as a number is the one that stands.
    o.override(k::TabCtr, s_.number(k::TabCtr));
    // Two-column output switches this option off for the run, whatever the window says. It has to
    // follow the loop, which could otherwise set it again.
    if (s_.checked(k::m2spaltig)) o.override(k::mKindTab, false);

    groups_.clear();
    if (s_.checked(k::mGrupp)) {
        // The groups are checked before anything is written: a book without its chapters
        // is not made.
        std::optional<QList<BookGroup>> usable;
        if (groupSource) usable = groupSource();
        // A missing groupSource and one that returns no value both end here. An empty list does
        // hold a value and is accepted.
        if (!usable) {
            run_.ui.showMessage(2, QStringLiteral("Das Familienbuch kann nicht erstellt werden"));
            return false;
        }
        groups_ = *usable;
    }

    const int startPN = report.StartList(houseBook_ ? QStringLiteral("Häuserbuch") : QStringLiteral("Familienbuch"), true,
                                         false);
    tables_.OpenWorkTable();
    db::Table* stab = tables_.STab();
    if (stab) report.workTablePath = stab->filePath();
    blockTable_ = createBlockTable(db, houseBook_);
    notes_ = std::make_unique<reports::sources::SourceNotes>(db, o);
    notes_->StartEndnoteTable();
    // The context receives raw pointers to the work table, block table and notes, all of which
    // stay owned by the generator. The tables and notes are therefore created first.
    ctx_ = std::make_unique<reports::phrases::PhraseContext>(db, o, &report);
    ctx_->workTable = stab;
    ctx_->blockTable = blockTable_.get();
    ctx_->notes = notes_.get();

    {
        // The guard covers the writing of the content and is released at the closing brace, before
        // FinishList runs. The order of the calls inside matters: front matter fills menge1_,
        // prepareSets builds blocks_ from it, and numbering must be complete before the tables are
        // stored and the blocks printed.
        familydb::FrozenDisplaysGuard frozen(db);
        writeFrontMatter(title);
        prepareSets();
        numberBlocks();
        storeTables();
        writeBlocks();
        if (s_.checked(k::m2spaltig)) report.writeLine(kSectionEnd);
        writeGroupSection();
        writeHouseChronicle();
        prepareRegister();
    }
    // The lambda captures this, so it must not outlive the generator. It is unhooked right after
    // FinishList, and by the guard if something throws before that.
    report.closing.familyBookPersonRegister = [this] { writePersonRegister(); };
    ctx_->blockTable = nullptr;
    if (s_.checked(k::mStat)) run_.ui.showMessage(1, QStringLiteral("Familienbuch abgeschlossen"));
    report.FinishList(startPN, true, o.checked(opt::mAbBem));
    report.closing = savedClosing;
    // Runs after the saved closing writers are back, so the person register hook is no longer in
    // place while the statistics part is written.
    if (s_.checked(k::mStat)) writeStatisticsPart(title);
    return true;
}

// ------------------------------------------------------------------ front matter

void FamilyBookGenerator::writeFrontMatter(const QString& title) {
    // Besides writing the title, this loads menge1_, which prepareSets depends on. It also fills
    // the abbreviations of ctx_ if that list is wanted, so it has to run before any block is
    // written.
    reports::ReportOutput& report = run_.report;
    const reports::ReportStyles& st = report.styles;
    const QString kind = houseBook_ ? QStringLiteral("Häuserbuch") : QStringLiteral("Familienbuch");
    // A heading that names the kind already ("Familienbuch Musterdorf") is not prefixed
    // with it a second time.
    const QString heading = title.trimmed().startsWith(kind, Qt::CaseInsensitive) || title.trimmed().isEmpty()
                                ? title.trimmed().isEmpty() ? kind : title.trimmed()
                                : kind + QStringLiteral(" ") + title;
    report.writeLine(st.title + QStringLiteral("\\qc\\widctlpar {\\b ") + reports::phrases::Esc(heading) +
                     QStringLiteral("}") + st.body + QStringLiteral("\\par "));

    // Menge1 first: its places head the book.
    step(QStringLiteral("Vorbereitungen Menge1"), 0);
    const QString sqlDir = s_.text(k::SQLVerz);
    const QString dbDir = run_.db.state().DatabaseDir;
    // A house book always runs its query. A family book does so if asked to, and otherwise reads
    // the chosen table if it is marked valid and the file exists. With neither, the set is empty
    // and no person comes from it.
    if (s_.checked(k::genM1) || houseBook_) {
        menge1_ = RunSetQuery(sqlDir, houseBook_ ? HBMenge1 : FBMenge1, dbDir, s_.PlaceValues(), s_.checked(k::mAlleOrte));
    } else if (s_.menge1Valid && QFileInfo::exists(s_.text(k::Menge1))) {
        menge1_ = ReadSetTable(s_.text(k::Menge1), houseBook_);
    } else {
        menge1_.clear();
    }
    if (houseBook_) {
        // A person met twice at one address counts once.
        QSet<QString> seen;
        QList<SetRow> kept;
        for (const SetRow& r : menge1_) {
            // The separator character keeps the parts apart: without it, person 1 at place "23"
            // and person 12 at place "3" would give the same text. The first row of each group of
            // equals is kept, and the order stays as it was.
            const QString id = QString::number(r.PN) + u'\x1f' + r.Ort + u'\x1f' + r.Zusatz;
            if (seen.contains(id)) continue;
            seen.insert(id);
            kept << r;
        }
        menge1_ = kept;
    }
    // The places line names the places the user chose. A book of every place (no place
    // entered, or only "%") would list every place of the database in front of the book
    // (pages of them in a large file), so it names none.
    bool everyPlace = true;
    for (const QString& p : s_.PlaceValues())
        everyPlace = everyPlace && (p.trimmed().isEmpty() || p.trimmed() == QLatin1String("%"));
    QStringList places;
    for (const SetRow& r : menge1_)
        if (!everyPlace && !r.Ort.trimmed().isEmpty() && !places.contains(r.Ort)) places << r.Ort;
    if (!places.isEmpty()) {
        // Duplicates were left out above by exact comparison; lessKey then puts the names in the
        // same kind of order as the blocks.
        std::sort(places.begin(), places.end(), lessKey);
        QStringList escaped;
        for (const QString& p : places) escaped << reports::phrases::Esc(p);
        report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar \\f5\\fs24\\lang1031{\\b Orte: ") +
                         escaped.join(QStringLiteral(", ")) + QStringLiteral("}\\f5") + (st.sizeBody.isEmpty() ? QStringLiteral("\\fs18") : st.sizeBody) +
                         QStringLiteral("\\lang1031\\par \\par \\pard "));
    }
    if (ctx_->on(opt::mStrInh)) report.WriteTocField(1);
    if (ctx_->on(opt::mStrEinf)) {
        report.writeLine(QStringLiteral("\\par \\par ") + st.heading1 + kCentred + QStringLiteral("Einführung") + st.body +
                         QStringLiteral("\\par "));
        report.writeLine(QStringLiteral("\\par \\qc\\widctlpar [Hier Anwender-Text einfügen]\\par \\pard \\par "));
    }
    QString chapter = QStringLiteral("Familien");
    if (s_.checked(k::mEinz5)) chapter += QStringLiteral(" und Einzelpersonen");
    report.writeLine(QStringLiteral("\\par \\par ") + st.heading1 + kCentred + chapter + st.body + QStringLiteral("\\par "));
    WriteLegend(*ctx_);
    if (s_.checked(k::mAbk)) writeAbbreviationList();
}

// Reads a text file with one short form and one long form on a line, stores the pairs in a table
// to get them in order, then prints them. The pairs also go into ctx_. If the file cannot be read
// the user is told and the book goes on without the list; a file with no usable line ends the
// method silently.
void FamilyBookGenerator::writeAbbreviationList() {
    reports::ReportOutput& report = run_.report;
    const QString file = s_.text(k::A12);
    QFile in(file);
    if (!QFileInfo(file).isFile() || !in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        run_.ui.showMessage(2, file + QStringLiteral(" existiert nicht!"));
        return;
    }
    tables_.CreateAbbreviationTable();
    db::Table* t = tables_.AbkTab();
    QTextStream stream(&in);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        // The first tab divides the line, so "geb.", tab, "geboren" gives those two values.
        // Further tabs stay in the long form, and a line without a tab is passed over.
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) continue;
        t->append();
        try {
            t->setValue(f::Abk, line.left(tab));
            t->setValue(QStringLiteral("Lang"), line.mid(tab + 1));
            t->post();
        } catch (const std::exception&) {
            // A row the table refuses is given up and reading goes on with the next line.
            t->cancel();
        }
    }
    if (t->recordCount() == 0) return;
    const reports::ReportStyles& st = report.styles;
    report.writeLine(st.heading2 + kCentred + QStringLiteral("Abkürzungen") + st.body + QStringLiteral("\\pard "));
    // One column still opens a new RTF section, but without a column setting, so that the section
    // end written after the list has its counterpart in both cases.
    const int columns = std::clamp(s_.number(k::SpCtr), 1, 4);
    report.writeLine(QStringLiteral("\\par ") + (columns == 1 ? QStringLiteral("\\sect \\sectd \\sbknone \\pard ")
                                                               : QStringLiteral("\\sect \\sectd \\sbknone\\linex0\\cols") +
                                                                     QString::number(columns) +
                                                                     QStringLiteral("\\colsx170 \\pard ")));
    t->setIndexFieldNames(f::Abk);
    for (t->first(); !t->eof(); t->next()) {
        const QString shortForm = text(t, f::Abk);
        const QString longForm = text(t, QStringLiteral("Lang"));
        report.writeLine(reports::phrases::Esc(shortForm) + QStringLiteral("\\tab ") + reports::phrases::Esc(longForm) +
                         QStringLiteral("\\par "));
        // The map runs from long form to short form, the reverse of the printed order. An entry
        // with a blank long form is printed but not entered, since it would give an empty key.
        if (!longForm.trimmed().isEmpty()) ctx_->abbreviations.insert(longForm, shortForm);
    }
    report.writeLine(QStringLiteral("\\par "));
    report.writeLine(kSectionEnd + QStringLiteral("\\par "));
    // Set once the list has really been written. Both early returns leave it untouched, and the
    // guard switches it off after the run.
    report.FamilyBookAbbreviations = true;
}

// ------------------------------------------------------------------ sets

QString FamilyBookGenerator::coupleSurname(int pnm, int pnf) {
    // Finds the surname a couple is sorted under, normally the husband's. It moves the current
    // person of ctx_, so callers must not count on that person afterwards.
    reports::phrases::PhraseContext& c = *ctx_;
    auto surnameOf = [&](int pn) -> QString {
        if (pn <= 0 || !c.SetPerson(pn)) return QString();
        // With this setting the surname of the couple's first child counts. The context is put
        // back on pn after the child is read, because the code below tests c.person(). A couple
        // without children falls back to the person's own FName.
        if (s_.checked(k::mFN1Kind)) {
            const QList<int> children = c.childReads().Children(pnm, pnf, false);
            if (!children.isEmpty()) {
                const QString first = c.childReads().Person(children.first()).surname;
                c.SetPerson(pn);
                return first;
            }
            return c.person().FName;
        }
        return reports::phrases::SurnameByRule(c);
    };
    QString name = surnameOf(pnm);
    const QString t = name.trimmed();
    // The wife's surname is used if there is no valid husband or his name is just "NN" or "NN.".
    // For a husband "NN" and a wife "Meyer" the result is "Meyer". Without a wife, "NN" stays.
    if ((pnm <= 0 || !c.person().valid || t == QLatin1String("NN") || t == QLatin1String("NN.")) && pnf > 0) {
        const QString wife = surnameOf(pnf);
        if (c.person().valid) name = wife;
    }
    return StripNameParticle(name.trimmed());
}

// Enters a person and makes a block for each of the person's marriages. The pass is 0 for a family
// book, 1 for house book rows with an address and 2 for those without. In a family book a second
// visit returns at once; in a house book it goes on, because the same person may live at another
// address, and houseBookCleanUp thins out the rows later.
void FamilyBookGenerator::admitPerson(int pn, const QString& sort, int pass) {
    familydb::FamilyDatabase& db = run_.db;
    if (pn <= 0 || !db.GoToValPN(pn)) return;
    const bool newPerson = !persons_.contains(pn);
    // The sort text of the first visit is kept. As rows with an address are admitted first, a
    // person who has both kinds of row keeps the one with the address.
    if (newPerson) persons_.insert(pn, sort);
    else if (!houseBook_) return;
    // Sex and sources are read while ATab stands on pn, where GoToValPN has just put it.
    const QString sex = text(db.ATab, f::Geschl);
    run_.report.AddSourceKeys(text(db.ATab, f::Quellen));
    const QList<reports::entries::MarriageRecord> marriages = marriagesOf(db, pn);
    int count = 0;
    for (const auto& m : marriages)
        if (m.V == QLatin1String("X")) ++count;
    if (newPerson) {
        // Num counts the marriage records whose V is "X". If pn was entered earlier as somebody's
        // partner, the real count replaces the 1000 set at the end of this method.
        Work& w = work_[pn];
        w.Num = count;
        w.Sort = sort;
    }
    for (const auto& m : marriages) {
        if (!m.isMarriage()) continue;
        // If both partners belong to the set, the marriage has already been entered through the
        // first of them.
        if (!houseBook_ && blockENs_.contains(m.EN)) continue;
        Block b;
        b.EN = m.EN;
        b.PNM = m.PNM;
        b.PNF = m.PNF;
        const QString surname = coupleSurname(m.PNM, m.PNF);
        if (!houseBook_) {
            b.Sort = MarriageSortKey(*ctx_, surname, m.Datum, sortChoice_, givenNames_.get());
        } else {
            // The sort text is place, address and a closing separator. Pass 1 builds place, "1",
            // address, marriage key; pass 2 builds place, "2", marriage key. Within a place the
            // known addresses thus come first, ordered by address, and the others follow by
            // surname. The surname is left empty in pass 1.
            const QStringList parts = sort.split(kSep);
            const QString place = parts.value(0), address = parts.value(1);
            b.Sort = pass == 1 ? place + kSep + QStringLiteral("1") + kSep + address + kSep +
                                     MarriageSortKey(*ctx_, QString(), m.Datum, sortChoice_, givenNames_.get())
                               : place + kSep + QStringLiteral("2") + kSep +
                                     MarriageSortKey(*ctx_, surname, m.Datum, sortChoice_, givenNames_.get());
        }
        blocks_ << b;
        blockENs_.insert(m.EN);
        const int other = sex == QLatin1String("m") ? m.PNF : m.PNM;
        // The partner appears in this block already, and a Num other than 0 keeps addSingleRows
        // from making a single row for the partner. An existing entry is not touched, so a real
        // count is never overwritten.
        if (other > 0 && !work_.contains(other)) work_[other].Num = 1000;
    }
}

// Adds the persons of the second set without making blocks for them. They can get a row of their
// own later in addSingleRows. It runs after the first set so that existing entries keep their sort
// text and counts.
void FamilyBookGenerator::addMenge2() {
    const bool picked = s_.menge2Valid && QFileInfo::exists(s_.text(k::Menge2));
    if (!picked && !s_.checked(k::genM2)) return;
    step(QStringLiteral("Vorbereitungen Menge2"), 0);
    QList<SetRow> rows;
    // Running the query takes precedence over a chosen table if both are set.
    if (s_.checked(k::genM2)) {
        const QString sqlDir = s_.text(k::SQLVerz);
        const QString dbDir = run_.db.state().DatabaseDir;
        rows = RunSetQuery(sqlDir, FBMenge2p, dbDir, s_.PlaceValues(), s_.checked(k::mAlleOrte));
        // Couples are broken up into persons. A couple with PNM 12 and PNF 0 gives one row, for
        // 12.
        for (const SetRow& couple : RunSetQuery(sqlDir, FBMenge2e, dbDir, s_.PlaceValues(), s_.checked(k::mAlleOrte))) {
            for (int pn : {couple.PNM, couple.PNF}) {
                if (pn <= 0) continue;
                SetRow r;
                r.PN = pn;
                rows << r;
            }
        }
    } else {
        rows = ReadSetTable(s_.text(k::Menge2), false);
    }
    for (const SetRow& r : rows) {
        if (r.PN <= 0 || !run_.db.GoToValPN(r.PN)) continue;
        // The empty sort text marks a person without place or address; in a house book
        // addSingleRows puts such a person into group 3.
        if (!persons_.contains(r.PN)) persons_.insert(r.PN, QString());
        if (!work_.contains(r.PN)) work_.insert(r.PN, Work{});
    }
}

// Writes the mark into gen for those children who have an entry in work_; others are not added. A
// gen other than 0 means the person is already covered as a child. prepareSets uses -1 as a
// provisional mark, and numberBlocks replaces it with the number of the parents' block.
void FamilyBookGenerator::markChildren(int en, int pnm, int pnf, int mark) {
    Q_UNUSED(en);
    if (pnm + pnf <= 0) return;
    for (const int child : ctx_->childReads().Children(pnm, pnf, false)) {
        const auto it = work_.find(child);
        if (it != work_.end()) it->gen = mark;
    }
}

void FamilyBookGenerator::addSingleRows() {
    // Looks for persons no block covers yet: no counted marriage, not marked as a child, no row so
    // far. The result is right only after markChildren has gone through the marriage blocks.
    if (!s_.checked(k::mEinz5)) return;
    QSet<int> inBlocks;
    for (const Block& b : blocks_)
        if (b.PN > 0) inBlocks.insert(b.PN);
    for (auto it = persons_.cbegin(); it != persons_.cend(); ++it) {
        const int pn = it.key();
        const Work w = work_.value(pn);
        if (w.Num != 0 || w.gen != 0 || inBlocks.contains(pn)) continue;
        if (!ctx_->SetPerson(pn)) continue;
        Block b;
        b.PN = pn;
        QString key = PersonSortKey(*ctx_, sortChoice_, givenNames_.get());
        if (houseBook_) {
            // Three forms of stored text are told apart. Two separators in a row mean an empty
            // address, giving group 2. With "|" for the separator, "A|Gasse 4|" becomes "A|1|Gasse
            // 4|" plus the person's key. Text without a separator, as addMenge2 stores it, goes to
            // group 3 under the place ZZZZZZ.
            QString sort = it.value();
            const qsizetype first = sort.indexOf(kSep);
            if (sort.contains(QStringLiteral(" ! !")) && first >= 0)
                key = sort.left(first) + kSep + QStringLiteral("2") + kSep + key;
            else if (first >= 0)
                key = sort.left(first) + kSep + QStringLiteral("1") + kSep + sort.mid(first + kSep.size()) + key;
            else
                key = QStringLiteral("ZZZZZZ !3 !") + key;
        }
        b.Sort = key;
        blocks_ << b;
        inBlocks.insert(pn);
    }
}

void FamilyBookGenerator::houseBookCleanUp() {
    // A marriage met at several addresses keeps its known house address (group 1) and one
    // row; rows of groups 2 and 3 of a marriage already placed are dropped.
    std::stable_sort(blocks_.begin(), blocks_.end(), [](const Block& a, const Block& b) {
        if (a.EN != b.EN) return a.EN < b.EN;
        return lessKey(a.Sort, b.Sort);
    });
    // Rows are now in order of marriage number, then sort key, which the comparison with
    // previousEN relies on. Single persons have EN 0 and pass through unchanged.
    QList<Block> kept;
    QSet<QString> seen;
    int previousEN = 0;
    for (const Block& b : blocks_) {
        if (b.EN > 0) {
            const QString id = QString::number(b.EN) + u'\x1f' + b.Sort.toCaseFolded();
            if (seen.contains(id)) continue;
            seen.insert(id);
            // A further row of the same marriage survives if it belongs to group 1. A marriage
            // with keys A|1|x, A|1|y and A|2|z therefore keeps the first two rows and loses the
            // third.
            if (b.EN == previousEN && HouseBookGroup(b.Sort, true) != 1) continue;
            previousEN = b.EN;
        }
        kept << b;
    }
    blocks_ = kept;
}

void FamilyBookGenerator::prepareSets() {
    // The steps build on each other: both sets, then the child marks, then the single rows that
    // depend on those marks, then the clean-up and the final sort.
    if (!houseBook_) {
        for (const SetRow& r : menge1_) admitPerson(r.PN, r.Sort.isEmpty() ? r.Ort : r.Sort, 0);
    } else {
        // The comparison lets rows with a Zusatz through in pass 1 and rows without one in pass 2.
        for (int pass = 1; pass <= 2; ++pass)
            for (const SetRow& r : menge1_)
                if ((pass == 1) == !r.Zusatz.isEmpty())
                    admitPerson(r.PN, r.Ort + kSep + r.Zusatz + kSep, pass);
    }
    addMenge2();
    step(QStringLiteral("Vorbereitungen Kinder"), int(blocks_.size()));
    // Done for all marriages before addSingleRows, so a child is recognised wherever the parents'
    // block stands in the list.
    for (const Block& b : blocks_) markChildren(b.EN, b.PNM, b.PNF, -1);
    addSingleRows();
    if (houseBook_) houseBookCleanUp();
    // This order decides the numbers given in numberBlocks. Sorting is needed again after
    // houseBookCleanUp, which leaves the list ordered by marriage. Blocks with equal keys keep
    // their relative order.
    std::stable_sort(blocks_.begin(), blocks_.end(), [](const Block& a, const Block& b) { return lessKey(a.Sort, b.Sort); });
}

// ------------------------------------------------------------------ numbering

void FamilyBookGenerator::numberSinglePerson(Block& b, int base, int counter) {
    // Gives the block and the person's work_ entry the same number, base plus counter, so base 300
    // and counter 1 make 301. The caller has already raised the counter, so a person passed over
    // here leaves a gap and a block with MN 0, which writeBlocks does not print.
    auto it = work_.find(b.PN);
    if (it == work_.end()) {
        run_.ui.showMessage(0, QStringLiteral("Problem ") + QString::number(b.PN));
        return;
    }
    if (it->Num == 0 && it->gen == 0) {
        it->lfd = base + counter;
        b.MN = base + counter;
    }
}

void FamilyBookGenerator::numberBlocks() {
    familydb::FamilyDatabase& db = run_.db;
    step(QStringLiteral("Nummerierung der Objekte"), int(blocks_.size()));
    int cutOff = 0;
    // A cut-off field that holds no whole number shows every marriage.
    const bool cut = s_.checked(k::mStichj) && s_.CutOffYear(cutOff);
    const bool singles = s_.checked(k::mEinz5);
    const bool ownRange = s_.checked(k::mEigBlock);
    int counter = 0;
    for (Block& b : blocks_) {
        if (b.EN > 0 && b.MN == 0) {
            // A marriage that cannot be found keeps MN 0 and uses up no number.
            if (!familydb::GoToEN(db, b.EN)) continue;
            const auto m = reports::entries::CurrentMarriage(db);
            if (cut && ParseDateValue(m.Datum, QStringLiteral(" ")).Value > cutOff) {
                b.MN = HiddenBlock;
            } else {
                // Hidden marriages do not raise the counter, so visible blocks are numbered
                // without gaps for them. Their children keep the provisional mark -1.
                b.MN = ++counter;
                ++familyBlockCount_;
                markChildren(b.EN, b.PNM, b.PNF, b.MN);
            }
        } else if (b.PN > 0 && singles && !ownRange) {
            // Here single persons share the counter with the families, so numbers follow the sort
            // order. In a house book groups 1 and 2 are numbered now and group 3 waits for the
            // second pass.
            const int g = HouseBookGroup(b.Sort, houseBook_);
            if (!houseBook_ || g == 1 || g == 2) numberSinglePerson(b, 0, ++counter);
        }
    }
    if ((singles && ownRange) || houseBook_) {
        step(QStringLiteral("Nummerierung Einzelpersonen"), int(persons_.size()));
        // A house book without a separate range simply continues the running counter, so the base
        // is 0.
        if (houseBook_ && !ownRange) {
            familyBlockCount_ = 0;
        } else {
            counter = 0;
            // The base moves to the next full hundred above the family numbers: 245 families give
            // 300, 200 also give 300, and none give 100. From here on the field holds this base
            // instead of a count, and writeBlocks quotes it in its note to the reader.
            familyBlockCount_ = (familyBlockCount_ / 100 + 1) * 100;
        }
        for (Block& b : blocks_)
            if (b.PN > 0 && b.MN == 0) numberSinglePerson(b, familyBlockCount_, ++counter);
    }
}

void FamilyBookGenerator::storeTables() {
    // Copies work_ and blocks_ into the run's tables, each in its own transaction. The work table
    // may be absent and is then skipped. A row that fails is cancelled while the others are still
    // stored.
    db::Table* stab = tables_.STab();
    if (stab) {
        db::TransactionGuard tx({stab});
        for (auto it = work_.cbegin(); it != work_.cend(); ++it) {
            stab->append();
            try {
                stab->setValue(f::PN, it.key());
                stab->setValue(f::Num, it->Num);
                stab->setValue(f::Gen, it->gen);
                stab->setValue(f::Lfd, it->lfd);
                stab->setValue(f::Sort, it->Sort.left(240));
                stab->post();
            } catch (const std::exception&) {
                stab->cancel();
            }
        }
        tx.commit();
    }
    db::Table* t = blockTable_.get();
    db::TransactionGuard tx({t});
    for (const Block& b : blocks_) {
        t->append();
        try {
            t->setValue(f::MN, b.MN);
            t->setValue(f::EN, b.EN);
            t->setValue(f::PN, b.PN);
            t->setValue(f::PNM, b.PNM);
            t->setValue(f::PNF, b.PNF);
            // The cut affects the table alone. Printing order comes from blocks_ in memory, which
            // keeps the full key.
            t->setValue(f::Sort, b.Sort.left(240));
            t->post();
        } catch (const std::exception&) {
            t->cancel();
        }
    }
    tx.commit();
}

// ------------------------------------------------------------------ blocks

QString FamilyBookGenerator::separator() const {
    // A setting of 0 stands for 73; after that the length is held between 20 and 260. For 73 the
    // tab position becomes 73 * 3402 / 60 = 4139 twips, and a rule made of characters gets 73 * 27
    // / 50 = 39 of them.
    const int length = std::clamp(s_.number(k::TLCtr) == 0 ? 73 : s_.number(k::TLCtr), 20, 260);
    const QString w = QString::number(length * 3402 / 60);
    const int n = length * 27 / 50;
    QString rule = QStringLiteral("\\pard ");
    switch (s_.number(k::TLGrp)) {
    case 0: rule += QStringLiteral("\\tldot\\tx") + w + QStringLiteral(" \\tab "); break;
    case 1: rule += QStringLiteral("\\tlhyph\\tx") + w + QStringLiteral(" \\tab "); break;
    case 2: rule += QStringLiteral("\\tlul\\tx") + w + QStringLiteral(" \\tab "); break;
    case 3: rule += QString(n, u'='); break;
    case 4: rule += QString(n, u'~'); break;
    default: break;
    }
    // The rule built above is used in cases 2 and 3. The others end a block with line breaks alone
    // or a new page, and an unknown value gives no separator at all.
    switch (s_.number(k::FTGrp)) {
    case 0: return QStringLiteral("\\par \\pard ");
    case 1: return QStringLiteral("\\par \\pard \\par ");
    case 2: return rule + QStringLiteral("\\par \\pard ");
    case 3: return rule + QStringLiteral("\\par \\pard \\par ");
    case 4: return QStringLiteral("\\pard \r\n\\par \\page\\pard\\pard ");
    default: return QString();
    }
}

void FamilyBookGenerator::writeBlocks() {
    // Prints the numbered blocks in number order, putting headings in wherever group, place or
    // section name changes. It needs the block table filled by storeTables as well as blocks_,
    // because the table is positioned on the block being written.
    familydb::FamilyDatabase& db = run_.db;
    reports::ReportOutput& report = run_.report;
    reports::phrases::PhraseContext& c = *ctx_;
    const reports::ReportStyles& st = report.styles;
    const bool singles = s_.checked(k::mEinz5), ownRange = s_.checked(k::mEigBlock);
    const bool twoColumns = s_.checked(k::m2spaltig);
    step(QStringLiteral("Ausgabe der Objekte"), int(blocks_.size()));

    report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar Fette {\\b Nummern} bezeichnen Darstellungsblöcke. In eckigen "
                                    "Klammern [..] wird auf andere Blöcke verwiesen, in spitzen Klammern <..> auf Blöcke "
                                    "von Eltern.\\par "));
    int cutOff = 0;
    if (s_.checked(k::mStichj) && s_.CutOffYear(cutOff))
        report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar Familien ab ") + QString::number(cutOff) +
                         QStringLiteral(" werden nicht dargestellt. Mit [-/-] wird auf nicht dargestellte Blöcke "
                                        "hingewiesen.\\par "));
    const QString notice = reports::phrases::GetSuppressionNotice(c);
    if (c.on(opt::oLeb) && !notice.isEmpty()) report.writeLine(notice + QStringLiteral("\\par "));
    report.writeLine(QStringLiteral("\\par "));
    QString chapter = singles ? QStringLiteral("Familien und Einzelpersonen") : QStringLiteral("Familien");
    // With a separate range the note names the base worked out in numberBlocks, for example 300
    // when singles start at 301.
    if (singles && ownRange) {
        report.writeLine(QStringLiteral("\\pard \\qc\\widctlpar Nummern unter {\\b ") + QString::number(familyBlockCount_) +
                         QStringLiteral("} beziehen sich auf Familien-(Ehe-)Blöcke, darüber auf Einzelpersonenblöcke.") +
                         QStringLiteral("\\par \\par "));
        if (!houseBook_) {
            report.writeLine(st.heading2 + kCentred + QStringLiteral("Familien") + st.body + QStringLiteral("\\par \\pard "));
            chapter = QStringLiteral("Familien");
        } else {
            chapter.clear();
        }
    }
    // A house book opens its columns after each place heading instead. The last column section is
    // closed by GenerateFamilyBook.
    if (twoColumns && !houseBook_) report.writeLine(QStringLiteral("\\par ") + kColumns2);

    // Blocks with MN 0 or below are left out. Sorting indexes leaves blocks_ in key order, and it
    // moves single persons with their own number range behind the families.
    QList<int> order;
    for (int i = 0; i < blocks_.size(); ++i)
        if (blocks_[i].MN > 0) order << i;
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return blocks_[a].MN < blocks_[b].MN; });

    // The starting values are ones no real block is expected to have, so the first block counts as
    // a change and gets its headings.
    QString previousSection = QStringLiteral("??"), previousPlace = QStringLiteral("$$$");
    int previousGroup = -111, previousPerson = -99999;
    bool singleChapterWritten = false;
    db::Table* t = blockTable_.get();
    t->setIndexFieldNames(f::MN);
    for (int i : order) {
        const Block& b = blocks_[i];
        const int n = b.MN;
        const int g = HouseBookGroup(b.Sort, houseBook_);
        const QString p1 = b.Sort.section(kSep, 0, 0);
        const int person = b.PN;
        if (!report.NextVolumeIfDue(int(order.size()), QString::number(n), BlockGroupKey(b.Sort), chapter)) break;
        // In a house book the flag is worked out afresh for each block. It is false just where
        // group 3 follows group 1 or 2, so the heading for other places of residence is printed at
        // that change and not again.
        if (houseBook_) singleChapterWritten = !(g == 3 && (previousGroup == 1 || previousGroup == 2));
        if (singles && (ownRange || houseBook_) && !singleChapterWritten && person > 0) {
            const QString name = houseBook_ ? QStringLiteral("Familien an anderen Wohnorten") : QStringLiteral("Einzelpersonen");
            if (twoColumns) report.writeLine(kSectionEnd);
            // Separator style 4 has already ended the previous block with a page break, and a
            // second one would leave an empty page.
            if (s_.number(k::FTGrp) != 4) report.writeLine(kPageBreak);
            report.writeLine(st.heading2 + kCentred + name + st.body + QStringLiteral("\\par \\pard "));
            chapter = name;
            singleChapterWritten = true;
            previousSection = QStringLiteral("??");
            if (twoColumns) report.writeLine(QStringLiteral("\\par ") + kColumns2);
        }
        // A new heading is due when the group or place changes, or when the first single person
        // follows a family in a book with separate ranges. Group 3 gets no heading here, but the
        // section name is still reset so that it is printed again.
        if (houseBook_ && (previousGroup != g || (ownRange && person > 0 && previousPerson == 0) || p1 != previousPlace)) {
            if (g == 1 || g == 2) {
                QString name = p1 + ((person == 0 || !ownRange) ? QStringLiteral(": Familien ") : QStringLiteral(": Einzelpersonen "));
                name += g == 1 ? QStringLiteral("mit bekannten ") : QStringLiteral("ohne bekannte ");
                name += QStringLiteral("Hausadressen");
                if (twoColumns) report.writeLine(kSectionEnd);
                report.writeLine(QStringLiteral("\\par \\par \\pard ") + st.heading2 + kCentred +
                                 reports::phrases::Esc(name) + st.body + QStringLiteral("\\par \\pard "));
                chapter = name;
                if (twoColumns) report.writeLine(QStringLiteral("\\par ") + kColumns2);
            }
            previousSection = QStringLiteral("??");
        }
        previousGroup = g;
        previousPerson = person;
        previousPlace = p1;

        const QString section = BlockSectionName(b.Sort, houseBook_);
        c.FamilySurname = section;
        // Names are compared in their transliterated form, so spellings that Transliterate makes
        // equal share one heading, printed as the first of them is written.
        if (Transliterate(section) != previousSection) {
            // Style 2 ends a block with the rule and no blank line, so the space above the heading
            // is added here.
            if (s_.number(k::FTGrp) == 2) report.writeLine(QStringLiteral("\\par "));
            report.writeLine(st.heading3 + reports::phrases::Esc(section.toUpper()) + st.body +
                             QStringLiteral("\\keepn\\widctlpar \\par "));
            previousSection = Transliterate(section);
        }
        // Puts the block table, which ctx_ also points at, on the current block. The search relies
        // on the index on MN being active.
        if (!t->findKey({n})) continue;
        if (b.EN > 0) {
            if (!familydb::GoToEN(db, b.EN)) continue;
            const auto m = reports::entries::CurrentMarriage(db);
            const int husbandCount = work_.value(m.PNM).Num;
            if (m.PNM > 0) c.SetPerson(m.PNM);
            DateValue date;
            // This call comes first because it receives date by address, and both partner blocks
            // below are then given that date.
            report.writeLine(reports::familybook::FamilyBookMarriageEntry(c, m.PNM, m.PNF, husbandCount, &date, notes_.get()));
            bool husbandBefore = false, wifeBefore = false;
            // The database is put back on this marriage before each further part, since writing a
            // part may read other persons and marriages.
            familydb::GoToEN(db, b.EN);
            report.writeLine(reports::familybook::HouseBookBlock(c, m.PNM, b.EN, date, n, &husbandBefore, notes_.get()));
            familydb::GoToEN(db, b.EN);
            report.writeLine(reports::familybook::HouseBookBlock(c, m.PNF, b.EN, date, n, &wifeBefore, notes_.get()));
            familydb::GoToEN(db, b.EN);
            // In a house book the children are left out if both partner calls have set their
            // flags. A family book does not look at the flags and lists the children whenever
            // there is at least one.
            if (!(houseBook_ && husbandBefore && wifeBefore)) {
                int count = 0;
                const QString children = reports::familybook::FamilyBookChildList(c, m.PNM, m.PNF, notes_.get(), &count);
                if (count >= 1) report.writeLine(children);
            }
            c.SetCurrentIndexKey(QString());
            report.writeLine(separator());
        } else if (singles && person > 0) {
            report.writeLine(reports::familybook::FamilyBookPartnerEntry(c, person, notes_.get()) + QStringLiteral("\\pard "));
            report.writeLine(separator());
        }
        // Sets the index on MN again for the next findKey, in case one of the entry builders has
        // chosen another.
        t->setIndexFieldNames(f::MN);
    }
}

// ------------------------------------------------------------------ the item

ItemResult RunFamilyBookItem(ListRun& run, const FamilyBookSettings& settings,
                             const std::function<void(const FamilyBookGenerator&)>& inspect,
                             const GroupSource& groups) {
    // Entry point for one book. The checks up to the set definition come before the report file is
    // opened, so stopping there leaves no file behind from this call.
    reports::ReportOutput& report = run.report;
    if (report.tablesIdle && !report.tablesIdle()) return ItemResult::Stopped;
    if (!ConfirmSuppressedPersons(report.options(), run.ui)) return ItemResult::Stopped;
    report.ClearRegisters();
    if (!SetDefinitionSufficient(settings)) {
        run.ui.showMessage(2, QStringLiteral("Ungenügende Mengendefinition!"));
        return ItemResult::Stopped;
    }
    const int kind = settings.checked(keys::mHBuch) ? ReportKindHouseBook : ReportKindFamilyBook;
    QString title = settings.text(keys::Ueberschr).trimmed();
    // The heading names the file only through the safe-name rule; one that leaves no usable
    // name, or the shipped prompt itself, takes the book's kind.
    if (reports::TitleToFileStem(title).isEmpty() || title == FamilyBookSettings::HeadingPrompt())
        title = kind == ReportKindHouseBook ? QStringLiteral("Haeuserbuch") : QStringLiteral("Familienbuch");
    report.OpenReportFile(title, kind);
    // A different kind here means the report for this book was not opened, so nothing is
    // generated.
    if (report.OpenReportKind() != kind) return ItemResult::Stopped;
    ItemResult result = ItemResult::Stopped;
    try {
        // The generator lives inside the try block. If it throws, its guard and destructor have
        // finished before a handler shows its message.
        FamilyBookGenerator generator(run, settings);
        generator.groupSource = groups;
        result = generator.GenerateFamilyBook(settings.text(keys::Ueberschr).trimmed()) ? ItemResult::Written
                                                                                          : ItemResult::Stopped;
        // Called for a finished book while the generator still exists. The guard has already
        // dropped the run's tables by then, but the lists in memory, such as blocks_, are still
        // filled.
        if (result == ItemResult::Written && inspect) inspect(generator);
    } catch (const RunCancelled&) {
        run.ui.showMessage(1, QStringLiteral("Das Familienbuch wurde abgebrochen."));
        result = ItemResult::Cancelled;
    } catch (const SetQueryError& e) {
        // This error carries its own text for the user and is shown without the general
        // introduction used below.
        run.ui.showMessage(2, e.text);
        result = ItemResult::Failed;
    } catch (const std::exception& e) {
        run.ui.showMessage(3, QStringLiteral("Das Familienbuch konnte nicht erstellt werden:\r\n\r\n") +
                                  QString::fromLocal8Bit(e.what()));
        result = ItemResult::Failed;
    }
    report.ClearRegisters();
    return result;
}

}  // namespace lists::familybook
