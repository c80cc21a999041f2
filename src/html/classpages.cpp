/*
 * Sorts the persons of a result table into classes such as names, places, field values and
 * connected persons, and writes index pages for each class that has rows. WriteClassPages runs
 * first: it names the classes, fills one table per chosen class, counts the rows and writes the
 * menu pages. WriteClassIndexPages reopens those tables by name, and classSets reports from the
 * links and captions the menus left behind. The class entries are the state all of them share.
 * DropClassTables removes the tables, at the latest from the destructor.
 */
#include "html/classpages.h"
#include "html/namegroups.h"

#include "common/namekeys.h"
#include "common/showmessage.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/pageframe.h"
#include "html/personentries.h"
#include "html/personpages.h"
#include "html/siteprepare.h"
#include "html/sitetables.h"
#include "html/sitetext.h"
#include "places/placesservice.h"
#include "places/placestring.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "reports/entries/connected.h"
#include "reports/lists/listwork.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace html {

namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

// Stands between the class key and the person's part in the sort text of a row, so rows of one key
// stay together and are ordered by person within it.
const QString kClassBang = QStringLiteral(" !");
const QString kClassNameTable = QStringLiteral("_KlAuxi.db");

// A class with a fixed index. The index picks the slot in the entry and scratch arrays, the menu
// set and the number in the page's file name, so changing one moves all of these.
struct ClassDef {
    int index;
    const char* table;
    const char* caption;
    const char* sw;  // the window's switch; empty for the assignment classes
};

// Classes -5 to 18 in index order.
const ClassDef kClassDefs[] = {
    {-5, "_Ahnen.db", "Ahnen", ""},
    {-4, "_NonAhnen.db", "Nicht-Ahnen", ""},
    {-3, "_NFstam.db", "Nachfahren-Stämme", ""},
    {-2, "_Zuord.db", "Stammes-Personen", ""},
    {-1, "_NonZuord.db", "Nicht Zuordenbare", ""},
    {0, "_FNamen.db", "Familiennamen", "abfFName"},
    {1, "_ENamen.db", "Geänderte Namen", "abfEName"},
    {2, "_VNamen.db", "Vornamen", "abfVName"},
    {3, "_LebensPh.db", "Lebensphasen", "abfLebensphasen"},
    {4, "_TodesUrs.db", "Todesursachen", "abfTU"},
    {5, "_Orte.db", "Alle Orte", "abfOrte"},
    {6, "_GOrte.db", "Geburtsorte", "abfGeb"},
    {7, "_TOrte.db", "Tauforte", "abfTauf"},
    {8, "_SOrte.db", "Sterbeorte", "abfSter"},
    {9, "_BOrte.db", "Bestattungsorte", "abfBest"},
    {10, "_HkOrte.db", "Herkunftsorte", "abfHerk"},
    {11, "_WOrte.db", "Wohnorte", "abfWohn"},
    {12, "_HOrte.db", "Heiratsorte", "abfHeir"},
    {13, "_Sign.db", "Signatur", "abfSignatur"},
    {14, "_VSig.db", "VSig", "abfVSig"},
    {15, "_Status.db", "Status", "abfStatus"},
    {16, "_Forscher.db", "Forscher", "abfForscher"},
    {17, "_Paten.db", "Paten", "abfPaten"},
    {18, "_TrauZg.db", "Trauzeugen", "abfTrauzg"},
};

// The field classes 13 to 16: the person's field and the option that expands its
// abbreviations from the abbreviation table.
struct FieldClassDef {
    int index;
    // Holds the address of the field name, not a copy; the string is read only while a person is
    // being evaluated.
    const QString* field;
    const char* fromTable;
};
const FieldClassDef kFieldClasses[] = {
    {13, &f::Signatur, "mPSigAbk"},
    {14, &f::VSig, "mVSigAbk"},
    {15, &f::Status, "mStatAbk"},
    {16, &f::Forscher, "mForschAbk"},
};

// Indexed by the result of classSetOf. The title is the heading of the menu page and, with
// "index.htm" behind it, also its file name.
const char* const kSetTitles[] = {"Personen-Zuordnungen", "Merkmale", "Orte", "Verbundene Personen"};
// The first attribute is complete. The other three are left open at the end: classSets appends the
// captions of the classes present and the closing quote.
const char* const kSetAttrs[] = {
    "title=\"Index der Personen, nach verschiedenen Kategorien geordnet\"",
    "title=\"Besondere Personenmerkmale: ",
    "title=\"Orte personenbezogener Ereignisse: ",
    "title=\"Nichtverwandtschaftliche Personenverbindungen: ",
};
// One text for each of the classes -5 to -1, found at index + 5, so class -3 takes the third.
const char* const kAssignmentAttrs[] = {
    "title=\"Index der Personen, die Ahnen sind\"",
    "title=\"Index der Personen, die keine Ahnen sind\"",
    "title=\"Index der Stammespersonen, mit Stammesbezeichnung\"",
    "title=\"Index der Stammespersonen\"",
    "title=\"Index der Personen, die keinem Stamm zugeordnet werden können\"",
};

// Set 0 holds the negative classes, set 1 the classes 0 to 4 and 13 to 16, set 2 the places 5 to
// 12, set 3 everything above 16. The field classes must be tested before the places, otherwise 13
// to 16 would fall through to set 3.
int classSetOf(int index) {
    if (index < 0)
        return 0;
    if (index <= 4 || (index >= 13 && index <= 16))
        return 1;
    if (index <= 12)
        return 2;
    return 3;
}

// Opens a separate read-only handle, so that the ranges and index changes made here belong to this
// handle alone. A missing file and a failed open both give null; callers treat that as a table
// without rows.
std::unique_ptr<db::Table> openOwnTable(const QString& folder, const QString& name) {
    // Lookup tables are found without regard to the case of their file names.
    const QString path = db::findFileNoCase(folder, name);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    auto table = std::make_unique<db::Table>();
    table->setTableName(path);
    table->setReadOnly(true);
    try {
        table->open();
    } catch (const std::exception&) {
        return nullptr;
    }
    return table;
}

// A lookup table read once: each Vorlage with the preferred form of its first row.
QHash<QString, QString> readLookup(const QString& folder, const QString& name, const QString& keyField,
                                   const QString& valueField) {
    // The map stays empty when the table cannot be opened or lacks one of the two fields. Lookups
    // by word then find nothing and the class that depends on them gets no rows.
    QHash<QString, QString> map;
    auto table = openOwnTable(folder, name);
    if (!table || !table->hasField(keyField) || !table->hasField(valueField))
        return map;
    db::ReadGuard read({table.get()});
    for (table->first(); !table->eof(); table->next()) {
        const QString key = table->value(keyField).toString();
        if (!map.contains(key))
            map.insert(key, table->value(valueField).toString());
    }
    return map;
}

// The values of a person's result row that a connected person's class row is built from. The
// numbers stay 0 when the result table lacks the field.
struct ResultRow {
    QString sort;
    double kek = 0;
    int num = 0;
    int gen = 0;
};

}  // namespace

// Keeps ASCII letters, digits, "_" and "-" and replaces every other character one for one. A
// transliterated "A & B" becomes "A___B", so different texts can end in the same stem;
// prepareEntries resolves that with the class index.
QString SafeTableStem(const QString& text) {
    QString s = Transliterate(text);
    for (QChar& c : s) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'_' || c == u'-';
        if (!plain)
            c = u'_';
    }
    return s.isEmpty() ? QStringLiteral("_") : s;
}

// 7 gives "07", 23 gives "23" and -3 gives "-03". The sign is put in front separately, because
// "-3" already fills two places and would get no zero.
QString ClassPageNumber(int index) {
    if (index < 0)
        return u'-' + QString::number(-index).rightJustified(2, u'0');
    return QString::number(index).rightJustified(2, u'0');
}

// The name alone is the primary key, so a key has exactly one row and the walk in key order is the
// order of the index pages. The table comes back open and belongs to the caller, who also has to
// drop it.
std::unique_ptr<db::Table> CreateIndexNameTable(const QString& folder, const QString& name) {
    auto names = std::make_unique<db::Table>();
    names->setDatabaseName(folder);
    names->setTableName(name);
    db::TableDef n;
    n.add(names::Name, db::FieldType::Alpha, 240, true)
        .add(names::FileNr, db::FieldType::Integer)
        .add(names::FN, db::FieldType::Integer)
        .add(names::Anz, db::FieldType::Integer);
    n.addIndex(QStringLiteral("PrimaryIndex"), names::Name, db::ixPrimary | db::ixUnique);
    names->setDefinitionForCreate(n);
    names->createTable();
    names->open();
    return names;
}

// Gives each name a page and an entry number and returns the number of pages used, which is 1 even
// for an empty table. Pages are filled in key order and a name is never divided between two pages.
int AssignIndexNamePages(db::Table& names, int firstPage) {
    int page = 0, sum = 0, fn = 0;
    bool first = true;
    QString previous;
    names.setIndexName(QString());
    for (names.first(); !names.eof(); names.next()) {
        const int anz = names.value(names::Anz).toInt();
        sum += anz;
        // A page ends before the name that would take it past the limit, or before a name
        // containing "!". With a limit of 100 and counts of 60, 30 and 20 the sums are 60, 90 and
        // 110, so the third name opens the next page and the sum restarts at 20. The first row is
        // exempt, or page 0 would stay empty.
        if (!first && (sum > names::kIndexPageSum || names.value(names::Name).toString().contains(u'!'))) {
            ++page;
            sum = anz;
        }
        const QString name = names.value(names::Name).toString().toLower();
        // The entry number rises only when the name changes without regard to case, so
        // neighbouring spellings that differ in case alone share one number.
        if (first || name != previous)
            ++fn;
        first = false;
        previous = name;
        // Only the numbers are changed here. Writing the key field would move the row within the
        // index that this loop is walking.
        names.edit();
        names.setValue(names::FileNr, firstPage + page);
        names.setValue(names::FN, fn);
        names.post();
    }
    return page + 1;
}

bool RelationKindsFitClasses(const reports::entries::RelationKinds& kinds) {
    // Person and marriage kinds share one range of class indexes, so their sum is what has to fit.
    // prepareEntries cuts the list at the same limit, and kinds beyond it would get no class.
    const qsizetype n = kinds.person.size() + kinds.marriage.size();
    if (n <= kMaxRelationClassKinds)
        return true;
    ShowMessageKind(QStringLiteral("Es sind %1 Arten verbundener Personen definiert (%2 Person -> Person, %3 Ehe -> "
                                   "Person);\r\nfür Klassen-Seiten sind höchstens %4 möglich.\r\n\r\nBitte die Klassen "
                                   "\"Verb. Personen\" abwählen oder Arten zusammenfassen.")
                        .arg(n)
                        .arg(kinds.person.size())
                        .arg(kinds.marriage.size())
                        .arg(kMaxRelationClassKinds),
                    2);
    return false;
}

// The kinds are copied, so the caller's object may go away afterwards. Database and options are
// kept as references and must outlive this object, as the destructor still asks the database for
// its folder.
ClassPages::ClassPages(familydb::FamilyDatabase& db, const familydb::OptionSource& options, int runType, int runValue,
                       const reports::entries::RelationKinds& kinds)
    : db_(db),
      options_(options),
      runType_(runType),
      runValue_(runValue),
      kinds_(std::make_unique<reports::entries::RelationKinds>(kinds)) {}

ClassPages::~ClassPages() {
    // An exception that leaves a destructor ends the program, so a failed clean-up is dropped
    // here.
    try {
        DropClassTables();
    } catch (...) {
    }
}

// Must run before any entry is used: it gives each class its table name and caption and sets
// last_, the upper bound of the loops over the classes. The entries are cleared first, so a second
// run does not append the stem suffix to a caption twice.
void ClassPages::prepareEntries() {
    for (ClassEntry& e : table_)
        e = ClassEntry{};
    for (const ClassDef& d : kClassDefs) {
        ClassEntry& e = at(d.index);
        e.table = QString::fromLatin1(d.table);
        e.caption = QString::fromUtf8(d.caption);
    }
    // The last digit of the run value names the kind of stem: 21 % 10 is 1, which makes the
    // caption "Nachfahren-Stämme (Namensstämme)". Other digits leave the caption as it is.
    const int stemKind = runValue_ % 10;
    if (stemKind == 1)
        at(-3).caption += QStringLiteral(" (Namensstämme)");
    else if (stemKind == 2)
        at(-3).caption += QStringLiteral(" (Vaterstämme)");
    else if (stemKind == 3)
        at(-3).caption += QStringLiteral(" (Mutterstämme)");
    // The connection kinds: person kinds first, then marriage kinds, each named by its
    // plural; two plurals that reduce to one file name keep apart by their index.
    const qsizetype kinds = std::min<qsizetype>(kinds_->person.size() + kinds_->marriage.size(), kMaxRelationClassKinds);
    // Three person kinds and two marriage kinds give last_ = 23, with the person kinds at 19 to 21
    // and the marriage kinds at 22 and 23. WriteClassPages computes the row of a kind back from
    // its index, so this order must be the same in both places.
    last_ = 18 + static_cast<int>(kinds);
    // Names are compared in lower case, because two names that differ only in case can mean the
    // same file. The fixed tables are entered first, so that no connection kind can take one of
    // their names.
    QSet<QString> taken;
    for (const ClassDef& d : kClassDefs)
        taken.insert(QString::fromLatin1(d.table).toLower());
    int index = 19;
    const auto addKinds = [&](const QList<QStringList>& rows, QChar suffix) {
        for (const QStringList& row : rows) {
            if (index > last_)
                return;
            ClassEntry& e = at(index);
            // Column 4 is the plural; when it is blank or the row is too short, column 0 serves as
            // the caption.
            e.caption = row.value(4).trimmed().isEmpty() ? row.value(0) : row.value(4).trimmed();
            QString name = u'_' + SafeTableStem(e.caption) + suffix + QStringLiteral(".db");
            // Two person kinds called "Helfer" give "_Helferx.db" and, for the second at index 21,
            // "_Helferx21.db". The suffixes "x" and "y" already separate a person kind from a
            // marriage kind of the same name.
            if (taken.contains(name.toLower()))
                name = u'_' + SafeTableStem(e.caption) + suffix + QString::number(index) + QStringLiteral(".db");
            taken.insert(name.toLower());
            e.table = name;
            ++index;
        }
    };
    addKinds(kinds_->person, u'x');
    addKinds(kinds_->marriage, u'y');
}

// Decides for the classes up to 18 only; for a connection kind it returns false, since
// WriteClassPages chooses those itself. For run type 2 the value 11 allows class -3 alone, while
// 21 allows -3, -2 and -1. The run type and value decide the negative classes, not a switch.
bool ClassPages::wanted(int index) const {
    if (index == -5 || index == -4)
        return runType_ == 0 && runValue_ == 4;
    if (index == -3)
        return runType_ == 2 && runValue_ >= 10;
    if (index == -2 || index == -1)
        return runType_ == 2 && runValue_ >= 20 && runValue_ <= 39;
    // The class of places of origin needs the general option for origins in addition to its own
    // switch.
    if (index == 10 && !options_.checked(optid::mHerk))
        return false;
    for (const ClassDef& d : kClassDefs)
        if (d.index == index)
            return options_.checked(QString::fromLatin1(d.sw));
    return false;
}

// Reads the result table twice: first to collect the rows of all persons, then to classify each
// one. Afterwards the connections are walked and their persons looked up in the collected rows.
// The returned total counts class rows, so a person found in three classes counts three times.
int ClassPages::WriteClassPages(db::Table& k, PageFrame& frame) {
    prepareEntries();
    frames_ = options_.checked(QStringLiteral("mFrames"));
    const QString folder = db_.state().DatabaseDir;
    const QString lookupFolder = db_.state().LookupDir.isEmpty() ? folder : db_.state().LookupDir;
    const int sortItem = options_.number(QStringLiteral("SortGrp"));

    // The scratch tables of the chosen classes.
    std::array<std::unique_ptr<db::Table>, kClassLast - kClassFirst + 1> scratch;
    // Null for a class that was not chosen. addRow, lookupRow and placeRow all accept that and do
    // nothing, so most calls below need no test of their own.
    const auto sink = [&](int index) -> db::Table* { return scratch[static_cast<size_t>(index - kClassFirst)].get(); };
    for (int i = kClassFirst; i <= 18; ++i)
        if (wanted(i))
            scratch[static_cast<size_t>(i - kClassFirst)] = CreateIndexRowsTable(folder, at(i).table, IndexRowsLayout::Class);
    // Limited by last_, so that with a shortened list the remaining indexes still point at the
    // right row of person or marriage kinds.
    const int personKinds = static_cast<int>(std::min<qsizetype>(kinds_->person.size(), last_ - 18));
    const bool paten = options_.checked(QStringLiteral("abfPaten"));
    const bool trauzg = options_.checked(QStringLiteral("abfTrauzg"));
    QHash<QString, QList<int>> personKindClasses, marriageKindClasses;
    for (int i = 19; i <= last_; ++i) {
        const bool person = i - 19 < personKinds;
        const QStringList& row = person ? kinds_->person.at(i - 19) : kinds_->marriage.at(i - 19 - personKinds);
        const QString code = row.value(0).trimmed();
        if (!options_.checked(person ? QStringLiteral("abfPPers") : QStringLiteral("abfEPers")) || code.isEmpty())
            continue;
        // When the class of godparents or of witnesses is chosen, it takes the rows of this code
        // itself, and a class of its own would list the same persons again. When it is not chosen,
        // the kind is treated like the others.
        if ((person && paten && code == QLatin1String("PAT")) || (!person && trauzg && code == QLatin1String("TRZ")))
            continue;
        scratch[static_cast<size_t>(i - kClassFirst)] = CreateIndexRowsTable(folder, at(i).table, IndexRowsLayout::Class);
        (person ? personKindClasses : marriageKindClasses)[code].append(i);
    }
    QList<db::Table*> writing;
    for (auto& s : scratch)
        if (s)
            writing << s.get();

    // What the queries read: the lookup tables once each, the person's marriages, life
    // phases and connections through tables of this run, places through the places table.
    const auto fnamen = readLookup(lookupFolder, t::FNamen, f::Vorlage, f::Vorzug);
    const auto vnamen = readLookup(lookupFolder, t::VNamen, f::Vorlage, f::Vorzug);
    const auto berufe = readLookup(lookupFolder, t::Berufe, f::Vorlage, f::Vorzug);
    const auto todesUrs = readLookup(lookupFolder, t::TodesUrs, f::Vorlage, f::Vorzug);
    const auto abkuerz = readLookup(lookupFolder, t::Abkuerz, f::Abk, f::Bedeutung);
    auto ehen = openOwnTable(folder, t::Ehen);
    auto leb = openOwnTable(folder, t::LebPhasen);
    auto verbund = openOwnTable(folder, t::Verbund);
    // The places table of the lookup folder goes first; the one beside the data is used only when
    // that cannot be opened.
    auto orte = openOwnTable(lookupFolder, t::Orte);
    if (!orte)
        orte = openOwnTable(folder, t::Orte);

    const bool withLifePhasesAll = options_.checked(optid::mLP);
    const bool withAllUnions = options_.checked(optid::mPart);
    const bool withOrigin = options_.checked(optid::mHerk);
    const bool placeNameOnly = options_.checked(optid::ohnZus);
    const bool placeSuffix = options_.checked(optid::mOrt3);
    const bool lifePhaseAddition = options_.checked(QStringLiteral("abfWoZus"));

    // Finished keys by their raw place text. The same place recurs for many persons, and each miss
    // costs a search in the places table; empty results are kept too.
    QHash<QString, QString> placeKeys;
    const auto placeKey = [&](const QString& text) -> QString {
        const auto cached = placeKeys.constFind(text);
        if (cached != placeKeys.cend())
            return *cached;
        // SplitPlaceName gets copies to work on, because the unchanged text is still needed as the
        // cache key below.
        QString name = text, addition, separator, suffix;
        places::SplitPlaceName(name, addition, separator, suffix);
        QString key;
        if (!name.isEmpty()) {
            if (placeNameOnly) {
                key = name;
            } else {
                bool found = false;
                if (orte) {
                    orte->setIndexName(QString());
                    // A name with an addition must match one record exactly. A name alone takes
                    // the first record of that name, found by a range on the name.
                    if (!addition.isEmpty()) {
                        found = orte->findKey({name, addition});
                    } else {
                        orte->setRange({name}, {name});
                        orte->first();
                        found = !orte->eof();
                    }
                    if (found)
                        key = places::FormatPlaceName(places::CurrentPlaceRecord(*orte));
                    // A range left in place would limit the next findKey to the old name.
                    if (orte->hasRange())
                        orte->cancelRange();
                }
                // A place missing from the table still gets a key, put together from its parts:
                // "Berg", "," and "Tal" give "Berg, Tal". Without separator and addition only the
                // name remains, as the trailing blank is trimmed.
                if (!found)
                    key = (separator == QLatin1String(",") ? name + separator + u' ' + addition
                                                           : name + u' ' + separator + addition)
                              .trimmed();
            }
            if (placeSuffix && !suffix.isEmpty())
                key += QStringLiteral(", ") + suffix;
        }
        placeKeys.insert(text, key);
        return key;
    };

    // The persons of the result table with their rows, for the connected persons.
    QHash<int, ResultRow> resultRows;
    const bool hasNum = k.hasField(f::Num);
    const bool hasGen = k.hasField(f::Gen);
    const bool hasKek = k.hasField(f::Kek);
    for (k.first(); !k.eof(); k.next()) {
        const int pn = k.value(f::PN).toInt();
        if (pn > 0 && !resultRows.contains(pn))
            resultRows.insert(pn, {k.value(f::Sort).toString(), hasKek ? k.value(f::Kek).toDouble() : 0,
                                   hasNum ? k.value(f::Num).toInt() : 0, hasGen ? k.value(f::Gen).toInt() : 0});
    }

    SiteSortKeys keys(db_, options_);
    reports::phrases::PhraseContext ctx(db_, options_);
    // Sort text and person together are the primary key of a class table. Someone born and buried
    // in the same place produces the same pair twice in class 5; the second post is refused and
    // cancel takes the appended row back.
    const auto addRow = [](db::Table* table, const QString& sort, int pn, double kek, int num, int gen) {
        if (!table)
            return;
        table->append();
        table->setValue(f::Sort, sort);
        table->setValue(f::PN, pn);
        table->setValue(f::Kek, kek);
        table->setValue(f::Num, num);
        table->setValue(f::Gen, gen);
        try {
            table->post();
        } catch (const std::exception&) {
            table->cancel();  // the same key and person once only
        }
    };
    const auto kekOf = [this](int pn) { return db_.KekTab ? db_.PNToKek(pn) : 0.0; };

    // The walks below move the database from person to person; this one is shown again at the end.
    const int shownBefore = db_.state().CurrentPN;
    {
        // One transaction covers both the persons and the connections of all class tables, and is
        // committed once after the last walk.
        db::TransactionGuard tx(writing);
        QList<db::Table*> reading;
        for (db::Table* r : {ehen.get(), leb.get(), verbund.get(), orte.get()})
            if (r)
                reading << r;
        db::ReadGuard read(reading);
        if (onStatus)
            onStatus(QStringLiteral("Klassenabfrage Personen"), k.recordCount());
        for (k.first(); !k.eof(); k.next()) {
            if (onStep)
                onStep();
            // From here db_.ATab stands on this person, and the steps below read it. A person that
            // GoToValPN refuses gets no row in any class of this walk, the copied assignment
            // classes included.
            const int pn = k.value(f::PN).toInt();
            if (pn <= 0 || !db_.GoToValPN(pn))
                continue;
            // A field missing from the result table counts as 0. That places the person among the
            // non-ancestors, as Kek is not above 0, and among the assigned persons, as Gen is not
            // negative.
            const ResultRow row{k.value(f::Sort).toString(), hasKek ? k.value(f::Kek).toDouble() : 0,
                                hasNum ? k.value(f::Num).toInt() : 0, hasGen ? k.value(f::Gen).toInt() : 0};
            // Assignment classes copy the result row.
            if (row.kek > 0)
                addRow(sink(-5), row.sort, pn, row.kek, row.num, row.gen);
            else
                addRow(sink(-4), row.sort, pn, row.kek, row.num, row.gen);
            if (row.gen >= 0)
                addRow(sink(-2), row.sort, pn, row.kek, row.num, row.gen);
            else
                addRow(sink(-1), row.sort, pn, row.kek, row.num, row.gen);
            const QString personKey = keys.HtmlSortKey(sortItem);
            const double kek = kekOf(pn);
            // HtmlSortKey took the person into the context already.
            const QString surname = ctx.TakeCurrentPerson() ? reports::phrases::SurnameByRule(ctx) : QString();
            const QString fname = db_.ATab->value(f::FName).toString();
            // The hundreds of Gen pick the stem: 305 / 100 gives 3 for StemLetters. The number is
            // padded to eight digits, so 42 becomes "00000042"; unpadded, 10 would sort before 9
            // as text.
            if (sink(-3) && row.gen >= 0)
                addRow(sink(-3),
                       reports::NormalizeSurname(surname) + QStringLiteral(" (") + reports::phrases::StemLetters(row.gen / 100) +
                           QStringLiteral(") ") + kClassBang + QString::number(row.num).rightJustified(8, u'0') + kClassBang +
                           db_.ATab->value(f::VName).toString(),
                       pn, 0, row.num, row.gen);
            // Files the person under the preferred form of the word, so spelling variants meet
            // under one key. A word that is not in the lookup table, or has a blank preferred form
            // there, gives no row.
            const auto lookupRow = [&](int index, const QHash<QString, QString>& lookup, const QString& word) {
                db::Table* s = sink(index);
                if (!s || word.isEmpty())
                    return;
                const auto it = lookup.constFind(word);
                if (it != lookup.cend() && !it->trimmed().isEmpty())
                    addRow(s, it->trimmed() + kClassBang + personKey, pn, kek, row.num, row.gen);
            };
            // Differs from lookupRow in that a place unknown to the table is still listed, under
            // the key that placeKey puts together from its parts.
            const auto placeRow = [&](int index, const QString& place) {
                db::Table* s = sink(index);
                if (!s || place.trimmed().isEmpty())
                    return;
                const QString key = placeKey(place);
                if (!key.isEmpty())
                    addRow(s, key + kClassBang + personKey, pn, kek, row.num, row.gen);
            };
            // 0 surnames
            lookupRow(0, fnamen, StripNameParticle(surname));
            // 1 changed names and married names
            if (db::Table* s = sink(1)) {
                // Class 1 orders equal names by date of birth, where most other classes use the
                // person key.
                const QString birthKey = reports::BirthSortDate(db_) + kClassBang;
                if (options_.checked(optid::mNamChg) && nameSeparator) {
                    QString separator;
                    // The position counts from 1. For "Meier gen. Huber" with position 7 and
                    // separator "gen." the left part is the first six characters, trimmed to
                    // "Meier", and the right part starts at offset 10 and gives "Huber". The marks
                    // tell the first name from the second in the index.
                    const int p = nameSeparator(fname, separator);
                    if (p > 0) {
                        const QString parts[] = {fname.left(p - 1).trimmed(), fname.mid(p - 1 + separator.size()).trimmed()};
                        const QString marks[] = {QStringLiteral("¹"), QStringLiteral("²")};
                        for (int i = 0; i < 2; ++i) {
                            const auto it = fnamen.constFind(parts[i]);
                            if (it != fnamen.cend() && !it->trimmed().isEmpty())
                                addRow(s, it->trimmed() + marks[i] + kClassBang + birthKey, pn, kek, row.num, row.gen);
                        }
                    }
                }
                if (options_.checked(optid::mEheNam) && ehen &&
                    db_.ATab->value(f::Geschl).toString().trimmed() == QLatin1String("f")) {
                    // The husbands are collected first and visited afterwards, so the range over
                    // the marriages is closed before the database moves to other persons.
                    QList<int> husbands;
                    ehen->setIndexName(f::InxFrau);
                    ehen->setRange({pn}, {pn});
                    for (ehen->first(); !ehen->eof(); ehen->next()) {
                        // Only marriages marked "X" count, and of these not the ones of kind "U".
                        if (ehen->value(f::V).toString().trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) != 0 ||
                            ehen->value(f::MarriageKind).toString().trimmed().compare(QLatin1String("U"), Qt::CaseInsensitive) == 0)
                            continue;
                        if (const int h = ehen->value(f::PNM).toInt(); h > 0)
                            husbands << h;
                    }
                    ehen->cancelRange();
                    for (int h : husbands) {
                        // The husband's surname by the same rule; the woman is shown again after.
                        if (!db_.GoToPN(h))
                            continue;
                        // The husband gets a context of his own, so the one of the woman is not
                        // overwritten.
                        reports::phrases::PhraseContext husbandCtx(db_, options_);
                        const QString name =
                            husbandCtx.TakeCurrentPerson() ? StripNameParticle(reports::phrases::SurnameByRule(husbandCtx)) : QString();
                        db_.GoToPN(pn);
                        const auto it = fnamen.constFind(name);
                        if (it != fnamen.cend() && !it->trimmed().isEmpty())
                            addRow(s, it->trimmed() + u'^' + kClassBang + birthKey, pn, kek, row.num, row.gen);
                    }
                    // Needed besides the return inside the loop: a husband who cannot be reached
                    // skips that one, and the classes below must read the woman's fields.
                    db_.GoToPN(pn);
                }
            }
            // 2 given names
            if (sink(2))
                for (const QString& w : NameKey(db_.ATab->value(f::VName).toString()).split(u' ', Qt::SkipEmptyParts))
                    lookupRow(2, vnamen, w.trimmed());
            // 3 life phases, 5 and 11 their places
            struct PhasePlace {
                QString place, addition;
            };
            // Collected in one pass over the life phases, because class 5 and class 11 use the
            // same places.
            QList<PhasePlace> phasePlaces;
            if (leb && (sink(3) || sink(5) || sink(11))) {
                leb->setIndexName(QString());
                leb->setRange({pn}, {pn});
                for (leb->first(); !leb->eof(); leb->next()) {
                    const bool preferred = leb->value(f::Vorzug).toString().trimmed() == QLatin1String("X");
                    if (!withLifePhasesAll && !preferred)
                        continue;
                    // The place is taken before the kind is tested, so a phase of kind "WOH" adds
                    // its place to the place classes although it gives no row in class 3.
                    phasePlaces.append({leb->value(f::Ort).toString(), leb->value(f::Zusatz).toString().trimmed()});
                    if (!sink(3) || leb->value(f::Art).toString().trimmed() == QLatin1String("WOH"))
                        continue;
                    // The list is brought to commas first, so that each occupation named in one
                    // phase gets its own row. A text starting with "lebt" gives none.
                    QString words = AndListToCommas(leb->value(f::Lebensph).toString());
                    if (words.startsWith(QLatin1String("lebt")))
                        words.clear();
                    for (const QString& w : words.split(u',', Qt::SkipEmptyParts))
                        lookupRow(3, berufe, w.trimmed());
                }
                leb->cancelRange();
            }
            // 4 causes of death
            if (sink(4))
                for (const QString& w : RemoveQuotesAndBrackets(db_.ATab->value(f::TodesUrs).toString()).split(u',', Qt::SkipEmptyParts))
                    lookupRow(4, todesUrs, w.trimmed());
            // 5 to 12 places
            QStringList unionPlaces;
            if (ehen && (sink(5) || sink(12))) {
                // The person may stand on either side of a marriage, so both indexes are searched.
                // A place found more than once is caught later by the unique key of the class
                // table.
                for (const QString& index : {f::InxMann, f::InxFrau}) {
                    ehen->setIndexName(index);
                    ehen->setRange({pn}, {pn});
                    for (ehen->first(); !ehen->eof(); ehen->next())
                        if (withAllUnions || ehen->value(f::V).toString().trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0)
                            unionPlaces << ehen->value(f::Ort).toString();
                    ehen->cancelRange();
                }
            }
            const QString gebOrt = db_.ATab->value(f::GebOrt).toString();
            const QString taufOrt = db_.ATab->value(f::TaufOrt).toString();
            const QString sterOrt = db_.ATab->value(f::SterOrt).toString();
            const QString bestOrt = db_.ATab->value(f::BestOrt).toString();
            const QString herkunft = db_.ATab->value(f::Herkunft).toString();
            // Class 5 gathers the places that the classes 6 to 12 list separately. It takes a life
            // phase's place without the addition that class 11 may append.
            if (sink(5)) {
                for (const QString* p : {&gebOrt, &taufOrt, &sterOrt, &bestOrt})
                    placeRow(5, *p);
                if (withOrigin)
                    placeRow(5, herkunft);
                for (const PhasePlace& p : phasePlaces)
                    placeRow(5, p.place);
                for (const QString& p : unionPlaces)
                    placeRow(5, p);
            }
            placeRow(6, gebOrt);
            placeRow(7, taufOrt);
            placeRow(8, sterOrt);
            placeRow(9, bestOrt);
            if (withOrigin)
                placeRow(10, herkunft);
            // Place "Berg" with addition "Hof 3" becomes "Berg, Hof 3". With a blank place the
            // addition is left out, as it would otherwise be filed as a place itself.
            for (const PhasePlace& p : phasePlaces)
                placeRow(11, lifePhaseAddition && !p.addition.isEmpty() && !p.place.trimmed().isEmpty()
                                 ? p.place.trimmed() + QStringLiteral(", ") + p.addition
                                 : p.place);
            for (const QString& p : unionPlaces)
                placeRow(12, p);
            // 13 to 16 field values
            for (const FieldClassDef& fc : kFieldClasses) {
                db::Table* s = sink(fc.index);
                if (!s)
                    continue;
                QString value = db_.ATab->value(*fc.field).toString();
                const bool expand = options_.checked(QString::fromLatin1(fc.fromTable));
                // A comma anywhere makes commas the only separators, so "A B, C D" gives two
                // values while "A B C" gives three.
                const QStringList parts =
                    value.contains(u',') ? value.split(u',', Qt::SkipEmptyParts) : value.split(u' ', Qt::SkipEmptyParts);
                for (QString part : parts) {
                    part = part.trimmed();
                    // An abbreviation without a meaning in the table is listed as it stands.
                    if (expand && abkuerz.contains(part) && !abkuerz.value(part).trimmed().isEmpty())
                        part = abkuerz.value(part).trimmed();
                    if (!part.isEmpty())
                        addRow(s, part + kClassBang + personKey, pn, kek, row.num, row.gen);
                }
            }
        }
        // 17, 18 and the connection kinds: the connected person of each row, when visible and
        // in the result table, once per run of equal persons.
        const auto walkConnections = [&](const QString& index, const QHash<QString, QList<int>>& byCode) {
            if (!verbund || byCode.isEmpty())
                return;
            if (onStatus)
                onStatus(QStringLiteral("Klassenabfrage Verbundene Personen"), verbund->recordCount());
            QHash<int, int> previous;
            verbund->setIndexName(index);
            for (verbund->first(); !verbund->eof(); verbund->next()) {
                if (onStep)
                    onStep();
                const auto it = byCode.constFind(verbund->value(f::Art).toString().trimmed());
                if (it == byCode.cend())
                    continue;
                const int pnv = verbund->value(f::PNV).toInt();
                for (int cls : *it) {
                    // Compares with the last person seen for this class, which only works while
                    // the chosen index keeps equal persons together. The person is remembered
                    // before the checks below, so the rest of a refused person's run is skipped as
                    // well. An unseen class yields 0, which also passes over rows with person 0.
                    if (previous.value(cls) == pnv)
                        continue;
                    previous[cls] = pnv;
                    const auto r = resultRows.constFind(pnv);
                    if (r == resultRows.cend() || !db_.GoToValPN(pnv))
                        continue;
                    addRow(sink(cls), keys.HtmlSortKey(sortItem), pnv, kekOf(pnv), r->num, r->gen);
                }
            }
        };
        // Copies, so that the classes 17 and 18 can be added under their codes. The kinds of these
        // codes were left out above whenever the fixed class is chosen, so no row reaches two
        // classes with the same content.
        QHash<QString, QList<int>> personCodes = personKindClasses, marriageCodes = marriageKindClasses;
        if (sink(17))
            personCodes[QStringLiteral("PAT")].prepend(17);
        if (sink(18))
            marriageCodes[QStringLiteral("TRZ")].prepend(18);
        walkConnections(QStringLiteral("InxA"), personCodes);
        walkConnections(QStringLiteral("InxC"), marriageCodes);
        tx.commit();
    }
    if (shownBefore > 0)
        db_.GoToPN(shownBefore);

    int total = 0;
    for (int i = kClassFirst; i <= last_; ++i) {
        ClassEntry& e = at(i);
        db::Table* s = sink(i);
        e.count = s ? s->recordCount() : 0;
        e.hasRows = e.count > 0;
        total += e.count;
        // The handle is closed before the file may be deleted here or reopened by
        // WriteClassIndexPages. From now on `s` only tells that the class had a table and must not
        // be dereferenced. Empty tables of the fixed classes remain until DropClassTables.
        scratch[static_cast<size_t>(i - kClassFirst)].reset();
        // An empty class keeps no table.
        if (s && !e.hasRows && i >= 19) {
            try {
                db::deleteTable(folder + e.table);
            } catch (const std::exception&) {
            }
        }
    }
    if (onStatus)
        onStatus(QString(), 0);
    // Needs the row counts set just above, since only classes with rows get a link.
    writeSetMenus(frame);
    return total;
}

// Builds links and captions anew from the entries, so a repeated call does not double them.
// classSets reads both later and depends on this having run.
void ClassPages::writeSetMenus(PageFrame& frame) {
    const QString sep = frames_ ? QStringLiteral("frames") : QStringLiteral("unten");
    for (auto& l : links_)
        l.clear();
    for (auto& c : captions_)
        c.clear();
    for (int i = kClassFirst; i <= last_; ++i) {
        const ClassEntry& e = entry(i);
        if (!e.hasRows)
            continue;
        const int set = classSetOf(i);
        // For class 7 the link is "kninx07frames.htm" or "kninx07unten.htm". The "kninx" and
        // number part has to agree with the name passed on in WriteClassIndexPages.
        QString open = QStringLiteral("<a href=\"kninx") + ClassPageNumber(i) + sep + QStringLiteral(".htm\"");
        if (i < 0)
            open += u' ' + QString::fromUtf8(kAssignmentAttrs[i + 5]);
        links_[static_cast<size_t>(set)] << open + u'>' + HtmlNbspText(e.caption) + QStringLiteral("</a><br>");
        // Each caption is followed by a comma and a blank; classSets removes the last pair. Set 0
        // collects no captions, because its attribute text is already complete.
        if (set > 0)
            captions_[static_cast<size_t>(set - 1)] += e.caption + QStringLiteral(", ");
    }
    frame.setPageFolder(frame.folders().html);
    for (int set = 0; set < 4; ++set) {
        const QStringList& lines = links_[static_cast<size_t>(set)];
        // A set without links gets no menu page.
        if (lines.isEmpty())
            continue;
        const QString title = QString::fromUtf8(kSetTitles[set]);
        if (!frame.WriteHtmlHead(HeadEnd, title + QStringLiteral("index.htm"), title))
            continue;
        frame.line(QStringLiteral(">"));
        frame.WritePageHeading(EscapeText(title));
        frame.line(QStringLiteral("<div class=\"menu_m\">"));
        for (const QString& l : lines) {
            frame.line(QStringLiteral("<p style=\"margin-top:5pt; margin-bottom:0pt\">"));
            frame.line(l);
            frame.line(QStringLiteral("</p>"));
        }
        frame.line(QStringLiteral("</div>"));
        frame.line(QStringLiteral("<hr>"));
        frame.line(QStringLiteral("<em>") + QString::number(lines.size()) +
                   (lines.size() == 1 ? QStringLiteral(" Verweis</em>") : QStringLiteral(" Verweise</em>")));
        frame.WriteHtmlFooter(frames_ ? FootNoFramesMenu : FootRule | FootStamp | FootMenu);
    }
}

// Returns all four sets in fixed order, including those without links, which carry a class count
// of 0. It reads what writeSetMenus collected, so it is meaningful only after WriteClassPages.
QList<ClassSet> ClassPages::classSets() const {
    QList<ClassSet> sets;
    for (int set = 0; set < 4; ++set) {
        ClassSet s;
        s.name = QString::fromUtf8(kSetTitles[set]);
        s.titleAttr = QString::fromUtf8(kSetAttrs[set]);
        if (set > 0) {
            QString captions = captions_[static_cast<size_t>(set - 1)];
            // Removes the trailing comma and blank; on an empty text chop does nothing.
            captions.chop(2);
            s.titleAttr += EscapeAttribute(captions) + u'"';
        }
        s.classes = static_cast<int>(links_[static_cast<size_t>(set)].size());
        sets << s;
    }
    return sets;
}

// Must run after WriteClassPages and before DropClassTables, as it reopens the class tables from
// the data folder. For each class it counts the keys, splits large ones, numbers the pages and
// then writes them. The result adds up what WriteIndexPages returns for each class.
int ClassPages::WriteClassIndexPages(PageFrame& frame, const SiteLinkTables& linksIn) {
    const QString folder = db_.state().DatabaseDir;
    int listed = 0;
    int pageBase = 0;
    frame.setPageFolder(frame.folders().html);
    for (int i = kClassFirst; i <= last_; ++i) {
        const ClassEntry& e = entry(i);
        if (!e.hasRows)
            continue;
        db::Table k;
        k.setDatabaseName(folder);
        k.setTableName(e.table);
        try {
            k.open();
        } catch (const std::exception&) {
            // A class whose table cannot be opened is left out and uses up no page numbers.
            continue;
        }
        k.setIndexName(QString());
        // The class's name table: one row per class key with its page and entry number; the
        // classes share one running page numbering.
        std::unique_ptr<db::Table> names = CreateIndexNameTable(folder, kClassNameTable);
        if (onStatus)
            onStatus(e.caption + QStringLiteral("-Vorbereitungen"), k.recordCount());
        {
            db::TransactionGuard tx({names.get()});
            for (k.first(); !k.eof(); k.next()) {
                if (onStep)
                    onStep();
                const QString key = SortGroupKey(k.value(f::Sort).toString());
                // A known key only raises its count; the first occurrence inserts it with a count
                // of 1. These counts are what AssignIndexNamePages fills the pages by.
                if (names->findKey({key})) {
                    names->edit();
                    names->setValue(names::Anz, names->value(names::Anz).toInt() + 1);
                    names->post();
                    continue;
                }
                names->append();
                names->setValue(names::Name, key);
                names->setValue(names::Anz, 1);
                try {
                    names->post();
                } catch (const std::exception&) {
                    names->cancel();
                }
            }
            tx.commit();
        }
        // A key of more than 250 persons is cut into sub-groups, each on an index page of its own.
        SplitLargeNameGroups(db_, *names, k);
        {
            db::TransactionGuard tx({names.get()});
            // Runs after the split, so that the sub-groups get pages too. If the first class takes
            // five pages, 0 to 4, the next one starts at 5.
            pageBase += AssignIndexNamePages(*names, pageBase);
            tx.commit();
        }
        // A copy for each class, because its name table exists only during this pass.
        SiteLinkTables links = linksIn;
        links.names = names.get();
        PersonEntries entries(db_, options_, links, runType_, runValue_);
        if (onStatus)
            onStatus(e.caption + QStringLiteral("-IndexSeiten werden erstellt"), k.recordCount());
        PersonPagesRun run{db_, options_, frame, entries, links, k, onStep};
        const int n = WriteIndexPages(run, e.caption, QStringLiteral("k"));
        listed += n;
        WriteIndexListPages(run, *names, e.caption, QStringLiteral("k"), n, e.caption + QStringLiteral("-Verzeichnis"),
                            QStringLiteral("kninx") + ClassPageNumber(i) + QStringLiteral(".htm"));
        k.close();
        db::dropRunTable(names);
    }
    if (onStatus)
        onStatus(QString(), 0);
    return listed;
}

// May be called at any time and more than once: without a folder it does nothing, and entries
// without a name and files already gone are skipped. Each deletion is tried on its own, so a table
// that cannot be removed does not keep the others.
void ClassPages::DropClassTables() {
    const QString folder = db_.state().DatabaseDir;
    if (folder.isEmpty())
        return;
    for (int i = kClassFirst; i <= last_; ++i) {
        const QString& name = entry(i).table;
        if (name.isEmpty())
            continue;
        const QString path = folder + name;
        if (!QFileInfo::exists(path))
            continue;
        try {
            db::deleteTable(path);
        } catch (const std::exception&) {
        }
    }
}

// Creates the table and returns it open, owned by the caller. Both layouts hold the same six
// fields and indexes; they differ in the order of the first three and in the flag on Kek.
std::unique_ptr<db::Table> CreateIndexRowsTable(const QString& folder, const QString& name, IndexRowsLayout layout) {
    auto table = std::make_unique<db::Table>();
    table->setDatabaseName(folder);
    table->setTableName(name);
    db::TableDef d;
    if (layout == IndexRowsLayout::Class)
        d.add(f::Sort, db::FieldType::Alpha, 240)
            .add(f::PN, db::FieldType::Integer, 0, true)
            .add(f::Kek, db::FieldType::Number, 0, true);
    else
        d.add(f::PN, db::FieldType::Integer, 0, true)
            .add(f::Kek, db::FieldType::Number)
            .add(f::Sort, db::FieldType::Alpha, 240);
    d.add(f::Num, db::FieldType::Integer).add(f::Gen, db::FieldType::Integer).add(f::Memo, db::FieldType::Memo, 1);
    // The primary key orders the rows by sort text and then by person, and refuses a second row
    // with the same pair. addRow in WriteClassPages relies on that refusal. A person may still
    // have many rows with different sort texts, so the index on the person is not unique.
    d.addIndex(QStringLiteral("PrimaryIndex"), f::Sort + u';' + f::PN, db::ixPrimary | db::ixUnique);
    d.addIndex(QStringLiteral("InxPN"), f::PN, db::ixCaseInsensitive);
    table->setDefinitionForCreate(d);
    table->createTable();
    table->open();
    return table;
}

}  // namespace html
