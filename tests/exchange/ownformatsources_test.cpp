// The own format carries what its rows cite: the sources named in persons (source field,
// its continuation in the memo, memo, godparent and cause-of-death fields), unions, life
// phases, media rows and connections, and the godparent links between its persons. The
// round trip goes into a fresh database and into one whose sources table already holds a
// key of the family with another meaning: that key arrives under a new one and every
// citation follows it, while the receiving family keeps its own source. Every result is
// checked by SQL over the tables, against sets taken from the fixture's own table of
// citations, never by the code that does the work.

#include "exchange/transfer/ownexport.h"
#include "exchange/transfer/ownimport.h"
#include "exchange/transfer/sourcecitations.h"
#include "familydb/fields.h"
#include "familydb/personcircle.h"
#include "familydb/schema.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"
#include "support/exportfamily.h"
#include "support/headlessdb.h"

#include <QDir>
#include <QRegularExpression>

#include <map>
#include <set>
#include <tuple>

namespace exchangetest::unit_ownformatsources_test {
namespace {

using exchange::transfer::OwnExportResult;
using exchange::transfer::OwnImportResult;
namespace f = familydb::fields;
namespace t = familydb::tables;

// Rows of an SQL statement over the tables of a folder, each as column -> text.
QList<QMap<QString, QString>> sql(const QString& folder, const QString& text, const QVariantMap& params = {}) {
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql(text);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QList<QMap<QString, QString>> rows;
    for (; !q.eof(); q.next()) {
        QMap<QString, QString> row;
        for (const QString& name : q.fieldNames()) row.insert(name, q.asString(name));
        rows << row;
    }
    q.close();
    return rows;
}

// The sources of the family's lookup folder.
struct Source {
    const char* key;
    const char* meaning;
    const char* memo;
};
const Source kSources[] = {
    {"KB", "Kirchenbuch Köln", "Taufen 1800-1850"},
    {"STA", "Standesamt Bonn", ""},
    {"PB", "Patenbuch St. Maria", ""},
    {"ARZT", "Totenschein Dr. Łukasz", ""},
    {"LANG", "Familienchronik Зыков", "Abschrift"},
    {"TRAU", "Trauregister Köln", ""},
    {"BER", "Zunftbuch der Bäcker", ""},
    {"BILD", "Bildarchiv Müller", ""},
    {"UNUSED", "Nicht zitiert", ""},
    {"OUT", "Nur außerhalb", ""},
};

// Where a citation stands: a person's field, a union's (by its number), a life phase's or
// media row's (person, Folge), a connection's (person, connected person, kind).
enum class Owner { Person, Union, Phase, Media, Link };
struct Citation {
    Owner owner;
    int a;
    int b;
    const char* art;
    QString field;
    const char* text;  // "{KEY}" stands for the key as the database in question spells it
};

// The ancestors of Otto (8), as the circle holds them.
const std::set<int> kCircle{1, 2, 3, 4, 6, 8, 9, 10, 11};
// Unions of the family by number (EN): 4 is Friedrich (6) and Sophie (9).
const std::map<int, std::pair<int, int>> kUnions{{4, {6, 9}}};

const QList<Citation>& citations() {
    static const QList<Citation> list{
        {Owner::Person, 8, 0, "", f::Quellen, "Taufe $ {KB}(12) *{STA}/S._5"},
        {Owner::Person, 8, 0, "", f::Memo, "Zog nach Bonn /{KB}(14)/ und heiratete."},
        {Owner::Person, 8, 0, "", f::TaufPat, "Hans Frei /{PB}/"},
        {Owner::Person, 8, 0, "", f::TodesUrs, "Typhus /+{ARZT}/"},
        // A source field that continues in a passage at the top of the memo.
        {Owner::Person, 6, 0, "", f::Quellen, "Geburt und Taufe nach einer Abschrift von 1901, Seite 12 bis 14, $ {STA}"},
        {Owner::Person, 6, 0, "", f::Memo, "§/ {KB}(7) {LANG} /§\r\nSchmied in Köln."},
        {Owner::Union, 4, 0, "", f::Memo, "Trauung /o{TRAU}/ in Köln"},
        {Owner::Union, 4, 0, "", f::Text, "/{KB}(20)/ Aufgebot"},
        {Owner::Phase, 3, 1, "", f::Memo, "Meister /{BER}/"},
        {Owner::Phase, 3, 1, "", f::Zusatz, "laut /{KB}(30)/"},
        {Owner::Media, 8, 1, "", f::Text, "Foto /{BILD}/"},
        {Owner::Link, 8, 1, "PAT", f::Memo, "Pate laut /{PB}/"},
        {Owner::Link, 6, 10, "PAT", f::Memo, ""},
        // Outside the circle: Hans Frei (13) is Otto's godfather, but not his ancestor.
        {Owner::Link, 8, 13, "PAT", f::Memo, "/{OUT}/"},
        {Owner::Person, 13, 0, "", f::Quellen, "$ {OUT}"},
    };
    return list;
}

bool inCircle(const Citation& c) {
    switch (c.owner) {
    case Owner::Person:
    case Owner::Phase:
    case Owner::Media: return kCircle.count(c.a) > 0;
    case Owner::Union: return kCircle.count(kUnions.at(c.a).first) && kCircle.count(kUnions.at(c.a).second);
    case Owner::Link: return kCircle.count(c.a) && kCircle.count(c.b);
    }
    return false;
}

// The text with each "{KEY}" spelled as `keys` says (unnamed keys as they are).
QString spelled(const char* text, const std::map<QString, QString>& keys = {}) {
    QString s = QString::fromUtf8(text);
    static const QRegularExpression slot(QStringLiteral("\\{([A-Z]+)\\}"));
    QString out;
    qsizetype from = 0;
    for (auto it = slot.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += s.mid(from, m.capturedStart() - from);
        const auto k = keys.find(m.captured(1));
        out += k == keys.end() ? m.captured(1) : k->second;
        from = m.capturedEnd();
    }
    return out + s.mid(from);
}

// The keys named in a text of the fixture.
QStringList keysOf(const char* text) {
    QStringList keys;
    static const QRegularExpression slot(QStringLiteral("\\{([A-Z]+)\\}"));
    for (auto it = slot.globalMatch(QString::fromUtf8(text)); it.hasNext();) keys << it.next().captured(1);
    return keys;
}

// A person's sources as reports read them: the field and the passages of its memo joined;
// and the memo without those passages.
QString wholeSources(const QString& quellen, const QString& memo) {
    static const QRegularExpression passage(QStringLiteral("§/(.*?)/§"), QRegularExpression::DotMatchesEverythingOption);
    QString whole = quellen;
    for (auto it = passage.globalMatch(memo); it.hasNext();) whole += u' ' + it.next().captured(1);
    return whole.simplified();
}
QString memoWithoutPassages(const QString& memo) {
    static const QRegularExpression passage(QStringLiteral("§/.*?/§(\r\n)?"), QRegularExpression::DotMatchesEverythingOption);
    return QString(memo).remove(passage).trimmed();
}

class OwnFormatSourcesTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        sourceDir = state().DatabaseDir;
        sourceLookup = state().LookupDir;
        testsupport::createExportFamily(sourceDir);
        makeSources(sourceLookup, kSources);
        // Godparents among the ancestors; Otto's godfather Hans Frei (8 <- 13) is in the
        // family already.
        testsupport::appendRows(sourceDir, t::Verbund,
                                {{{f::PN, 8}, {f::PNV, 1}, {f::EN, 0}, {f::Art, "PAT"}},
                                 {{f::PN, 6}, {f::PNV, 10}, {f::EN, 0}, {f::Art, "PAT"}},
                                 // A witness of Friedrich's and Sophie's union.
                                 {{f::PN, 0}, {f::PNV, 11}, {f::EN, 4}, {f::Art, "TRZ"}}});
        testsupport::appendRows(sourceDir, t::LebPhasen,
                                {{{f::PN, 3}, {f::Folge, 1}, {f::Art, "BER"}, {f::Lebensph, QStringLiteral("Bäcker")}}});
        testsupport::appendRows(sourceDir, t::Medien, {{{f::PN, 8}, {f::Folge, 1}, {f::Datei, "otto.jpg"}}});
        for (const Citation& c : citations()) write(sourceDir, c, spelled(c.text));
        ASSERT_TRUE(openDatabase());
        exportDir = home_->path() + QStringLiteral("export/");
        QDir().mkpath(exportDir);
    }

    static void makeSources(const QString& folder, const auto& sources) {
        db::createTableFile(folder + t::Quellen, familydb::quellenDef());
        QList<QVariantMap> rows;
        for (const Source& s : sources)
            rows << QVariantMap{{f::Abk, QString::fromUtf8(s.key)}, {f::Bedeutung, QString::fromUtf8(s.meaning)},
                                {f::Memo, QString::fromUtf8(s.memo)}};
        testsupport::appendRows(folder, t::Quellen, rows);
    }

    // Writes a citation into the closed tables of the source folder.
    static void write(const QString& folder, const Citation& c, const QString& text) {
        const QString field = c.field;
        switch (c.owner) {
        case Owner::Person:
            ASSERT_TRUE(testsupport::updatePerson(folder, c.a, {{field, text}}));
            return;
        case Owner::Union:
            db::execSqlStatement(folder, QStringLiteral("UPDATE \"Ehen.db\" SET %1 = :a WHERE EN = :b").arg(field), {text, c.a});
            return;
        case Owner::Phase:
            db::execSqlStatement(folder, QStringLiteral("UPDATE \"LebPhasen.db\" SET %1 = :a WHERE PN = :b AND Folge = :c").arg(field),
                                 {text, c.a, c.b});
            return;
        case Owner::Media:
            db::execSqlStatement(folder, QStringLiteral("UPDATE \"Medien.db\" SET %1 = :a WHERE PN = :b AND Folge = :c").arg(field),
                                 {text, c.a, c.b});
            return;
        case Owner::Link:
            if (sql(folder, QStringLiteral("SELECT PN FROM \"Verbund.db\" WHERE PN = :p AND PNV = :v AND Art = :a"),
                    {{"p", c.a}, {"v", c.b}, {"a", c.art}})
                    .isEmpty())
                testsupport::appendRows(folder, t::Verbund, {{{f::PN, c.a}, {f::PNV, c.b}, {f::EN, 0}, {f::Art, c.art}}});
            db::execSqlStatement(folder, QStringLiteral("UPDATE \"Verbund.db\" SET %1 = :a WHERE PN = :b AND PNV = :c AND Art = :d").arg(field),
                                 {text, c.a, c.b, QString::fromUtf8(c.art)});
            return;
        }
    }

    exchange::transfer::OwnExportResult exportCircle() {
        familydb::PersonCircle circle(*database);
        familydb::CircleOptions co;
        co.base = familydb::CircleBase::Ancestors;
        co.generations = 5;
        EXPECT_TRUE(circle.BuildPersonCircle(8, co));
        EXPECT_EQ(std::set<int>(circle.persons().begin(), circle.persons().end()), kCircle);
        return exchange::transfer::ExportOwnFormat(*database, circle, exportDir, {});
    }

    // Opens a new database of its own folders, with the given persons and sources.
    void openReceivingDatabase(const QString& name, const QList<testsupport::PersonRow>& persons, const QList<Source>& sources) {
        database->CloseDBank();
        state().DatabaseDir = home_->path() + name + QStringLiteral("/");
        state().LookupDir = home_->path() + name + QStringLiteral("-nachschlag/");
        QDir().mkpath(state().DatabaseDir);
        QDir().mkpath(state().LookupDir);
        createDatabase();
        addPersons(persons);
        if (!sources.isEmpty()) makeSources(state().LookupDir, sources);
        ASSERT_TRUE(openDatabase());
        database->setLastPN(persons.isEmpty() ? 0 : persons.last().pn);
    }

    // A person of the source folder as (family name, given name, birth date).
    QVariantMap identity(int pn) const {
        const auto rows = sql(sourceDir, QStringLiteral("SELECT FName, VName, GebDat FROM \"Ahnen.db\" WHERE PN = :pn"), {{"pn", pn}});
        EXPECT_EQ(rows.size(), 1) << pn;
        return rows.isEmpty() ? QVariantMap{} : QVariantMap{{"n", rows[0]["FName"]}, {"v", rows[0]["VName"]}, {"g", rows[0]["GebDat"]}};
    }
    // That person's number in the receiving database (0 when absent or not one).
    int receivedPn(int sourcePn) const {
        const auto rows = sql(state().DatabaseDir,
                              QStringLiteral("SELECT PN FROM \"Ahnen.db\" WHERE FName = :n AND VName = :v AND GebDat = :g"),
                              identity(sourcePn));
        return rows.size() == 1 ? rows[0]["PN"].toInt() : 0;
    }

    // The text of a citation's field as the receiving database holds it.
    QString received(const Citation& c) const {
        const QString field = c.field;
        const QString dir = state().DatabaseDir;
        QList<QMap<QString, QString>> rows;
        switch (c.owner) {
        case Owner::Person:
            rows = sql(dir, QStringLiteral("SELECT Quellen, Memo, %1 AS X FROM \"Ahnen.db\" WHERE PN = :p").arg(field),
                       {{"p", receivedPn(c.a)}});
            if (rows.size() != 1) return QStringLiteral("<no row>");
            if (field == f::Quellen) return wholeSources(rows[0]["Quellen"], rows[0]["Memo"]);
            if (field == f::Memo) return memoWithoutPassages(rows[0]["Memo"]);
            return rows[0]["X"];
        case Owner::Union:
            rows = sql(dir, QStringLiteral("SELECT %1 AS X FROM \"Ehen.db\" WHERE PNM = :m AND PNF = :w").arg(field),
                       {{"m", receivedPn(kUnions.at(c.a).first)}, {"w", receivedPn(kUnions.at(c.a).second)}});
            break;
        case Owner::Phase:
        case Owner::Media:
            rows = sql(dir,
                       QStringLiteral("SELECT %1 AS X FROM \"%2\" WHERE PN = :p AND Folge = :b")
                           .arg(field, c.owner == Owner::Phase ? t::LebPhasen : t::Medien),
                       {{"p", receivedPn(c.a)}, {"b", c.b}});
            break;
        case Owner::Link:
            rows = sql(dir, QStringLiteral("SELECT %1 AS X FROM \"Verbund.db\" WHERE PN = :p AND PNV = :v AND Art = :a").arg(field),
                       {{"p", receivedPn(c.a)}, {"v", receivedPn(c.b)}, {"a", c.art}});
            break;
        }
        return rows.size() == 1 ? rows[0]["X"] : QStringLiteral("<%1 rows>").arg(rows.size());
    }
    // The fixture's text as the receiving database must hold it.
    static QString expected(const Citation& c, const std::map<QString, QString>& keys) {
        const QString text = spelled(c.text, keys);
        if (c.owner != Owner::Person) return text;
        if (c.field == f::Quellen) {
            const Citation* memo = nullptr;
            for (const Citation& other : citations())
                if (other.owner == Owner::Person && other.a == c.a && other.field == f::Memo) memo = &other;
            return wholeSources(text, memo ? spelled(memo->text, keys) : QString());
        }
        return c.field == f::Memo ? memoWithoutPassages(text) : text;
    }

    // Every citation of the circle arrived with its keys spelled as `keys` says, and each
    // key it names means here what it meant in the family's folder.
    void expectCitationsArrived(const std::map<QString, QString>& keys) {
        std::map<QString, QString> meaningOf;
        for (const Source& s : kSources) meaningOf[QString::fromUtf8(s.key)] = QString::fromUtf8(s.meaning);
        for (const Citation& c : citations()) {
            if (!inCircle(c)) continue;
            SCOPED_TRACE(c.text);
            EXPECT_EQ(received(c), expected(c, keys));
            for (const QString& key : keysOf(c.text)) {
                const QString here = keys.count(key) ? keys.at(key) : key;
                const auto rows = sql(state().LookupDir, QStringLiteral("SELECT Bedeutung FROM \"Quellen.db\" WHERE Abk = :k"), {{"k", here}});
                ASSERT_EQ(rows.size(), 1) << here.toStdString();
                EXPECT_EQ(rows[0]["Bedeutung"], meaningOf.at(key)) << here.toStdString();
            }
        }
    }

    // The godparent links as pairs of names, in a folder.
    static std::set<std::pair<QString, QString>> godparentNames(const QString& folder, const std::set<int>& only = {}) {
        std::set<std::pair<QString, QString>> out;
        for (const auto& row : sql(folder, QStringLiteral("SELECT V.PN, V.PNV, A.VName AS Kind, B.VName AS Pate FROM \"Verbund.db\" V, "
                                                          "\"Ahnen.db\" A, \"Ahnen.db\" B WHERE V.Art = 'PAT' AND A.PN = V.PN AND B.PN = V.PNV")))
            if (only.empty() || (only.count(row["PN"].toInt()) && only.count(row["PNV"].toInt())))
                out.insert({row["Kind"], row["Pate"]});
        return out;
    }

    // The keys the circle's rows cite, from the fixture's table.
    static std::set<QString> citedByCircle() {
        std::set<QString> keys;
        for (const Citation& c : citations())
            if (inCircle(c))
                for (const QString& k : keysOf(c.text)) keys.insert(k);
        return keys;
    }

    QString sourceDir, sourceLookup, exportDir;
};

TEST_F(OwnFormatSourcesTest, ExportCarriesTheCitedSourcesAndTheGodparentLinks) {
    const OwnExportResult r = exportCircle();
    ASSERT_EQ(r.status, OwnExportResult::Written) << r.error.toStdString();
    // The sources the circle cites, as the family's table holds them; none that only a
    // person outside cites, none that nobody cites.
    std::set<std::tuple<QString, QString, QString>> exported, wanted;
    for (const auto& row : sql(exportDir, QStringLiteral("SELECT Abk, Bedeutung, Memo FROM \"Quellen.db\"")))
        exported.insert({row["Abk"], row["Bedeutung"], row["Memo"]});
    for (const QString& key : citedByCircle())
        for (const auto& row : sql(sourceLookup, QStringLiteral("SELECT Abk, Bedeutung, Memo FROM \"Quellen.db\" WHERE Abk = :k"), {{"k", key}}))
            wanted.insert({row["Abk"], row["Bedeutung"], row["Memo"]});
    EXPECT_EQ(wanted.size(), 8u);
    EXPECT_EQ(exported, wanted);
    EXPECT_EQ(r.sources, 8);
    // The godparent links among the circle's persons, in Verbund.db and in Paten.db.
    std::set<std::pair<int, int>> paten;
    for (const auto& row : sql(exportDir, QStringLiteral("SELECT PN, Pate FROM \"Paten.db\"")))
        paten.insert({row["PN"].toInt(), row["Pate"].toInt()});
    EXPECT_EQ(paten, (std::set<std::pair<int, int>>{{8, 1}, {6, 10}}));
    EXPECT_EQ(r.godparents, 2);
    EXPECT_EQ(godparentNames(exportDir), godparentNames(sourceDir, kCircle));
}

TEST_F(OwnFormatSourcesTest, RoundTripIntoAFreshDatabaseKeepsSourcesCitationsAndGodparents) {
    ASSERT_EQ(exportCircle().status, OwnExportResult::Written);
    openReceivingDatabase(QStringLiteral("frisch"), {}, {});
    exchange::transfer::OwnImport run(*database);
    const OwnImportResult r = run.ImportOwnFormat(exportDir);
    ASSERT_EQ(r.status, OwnImportResult::Imported) << r.errorTexts.join('\n').toStdString();
    EXPECT_TRUE(r.renamedSources.isEmpty());
    // The same persons.
    std::set<QString> persons, circlePersons;
    for (const auto& row : sql(state().DatabaseDir, QStringLiteral("SELECT FName, VName, GebDat FROM \"Ahnen.db\"")))
        persons.insert(row["FName"] + u'|' + row["VName"] + u'|' + row["GebDat"]);
    for (int pn : kCircle) {
        const QVariantMap id = identity(pn);
        circlePersons.insert(id["n"].toString() + u'|' + id["v"].toString() + u'|' + id["g"].toString());
    }
    EXPECT_EQ(persons, circlePersons);
    // The same sources, the same citations, the same godparents.
    std::set<QString> sources;
    for (const auto& row : sql(state().LookupDir, QStringLiteral("SELECT Abk FROM \"Quellen.db\""))) sources.insert(row["Abk"]);
    EXPECT_EQ(sources, citedByCircle());
    expectCitationsArrived({});
    EXPECT_EQ(godparentNames(state().DatabaseDir), godparentNames(sourceDir, kCircle));
}

TEST_F(OwnFormatSourcesTest, AppendedToADatabaseWhoseKeyMeansAnotherSource) {
    ASSERT_EQ(exportCircle().status, OwnExportResult::Written);
    // "KB" means another church book here, "KBA" is taken, "STA" is the same registry.
    openReceivingDatabase(QStringLiteral("zweite"),
                          {{1, 0, 0, "m", "Schmidt", "Jürgen", "1900.01.01"}, {2, 0, 0, "f", "Schmidt", "Änne", "1902.02.02"}},
                          {{"KB", "Kirchenbuch Bonn", "eigenes"}, {"KBA", "Kirchenbuch Aachen", ""}, {"STA", "Standesamt Bonn", ""}});
    testsupport::appendRows(state().DatabaseDir, t::Verbund, {{{f::PN, 1}, {f::PNV, 2}, {f::EN, 0}, {f::Art, "PAT"}}});
    database->CloseDBank();
    ASSERT_TRUE(testsupport::updatePerson(state().DatabaseDir, 1, {{f::Quellen, QStringLiteral("$ KB(3)")}}));
    ASSERT_TRUE(openDatabase());
    const auto ownGodparents = godparentNames(state().DatabaseDir);

    exchange::transfer::OwnImport run(*database);
    const OwnImportResult r = run.ImportOwnFormat(exportDir);
    ASSERT_EQ(r.status, OwnImportResult::Imported) << r.errorTexts.join('\n').toStdString();
    EXPECT_EQ(r.renamedSources, QStringList{QStringLiteral("KB -> KBB")});
    EXPECT_TRUE(exchange::transfer::OwnImportSummary(r).contains(QStringLiteral("KB -> KBB")));
    // Every key once; the family's church book under its new key, the receiving family's
    // own under the old one, the registry they share once.
    EXPECT_TRUE(sql(state().LookupDir, QStringLiteral("SELECT Abk FROM \"Quellen.db\" GROUP BY Abk HAVING COUNT(*) > 1")).isEmpty());
    EXPECT_EQ(sql(state().LookupDir, QStringLiteral("SELECT Abk FROM \"Quellen.db\"")).size(), 3 + 7);
    expectCitationsArrived({{QStringLiteral("KB"), QStringLiteral("KBB")}});
    const auto own = sql(state().LookupDir, QStringLiteral("SELECT Bedeutung, Memo FROM \"Quellen.db\" WHERE Abk = 'KB'"));
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own[0]["Bedeutung"], QStringLiteral("Kirchenbuch Bonn"));
    EXPECT_EQ(own[0]["Memo"], QStringLiteral("eigenes"));
    EXPECT_EQ(sql(state().DatabaseDir, QStringLiteral("SELECT Quellen FROM \"Ahnen.db\" WHERE PN = 1"))[0]["Quellen"], QStringLiteral("$ KB(3)"));
    // The godparents of both families.
    auto all = godparentNames(sourceDir, kCircle);
    all.insert(ownGodparents.begin(), ownGodparents.end());
    EXPECT_EQ(godparentNames(state().DatabaseDir), all);
}

// The renaming itself, on the forms a citation takes.
TEST(SourceCitations, RenameReachesEveryFormAndNothingElse) {
    const QHash<QString, QString> renamed{{QStringLiteral("KB"), QStringLiteral("KBB")}};
    struct Case {
        const char* text;
        bool sourceField;
        const char* result;
    };
    const Case cases[] = {
        {"Taufe $ KB(12) *KB/S._5 oKB +KB ^KB", true, "Taufe $ KBB(12) *KBB/S._5 oKBB +KBB ^KBB"},
        // Before the "$" is free text; other keys and entries stay; a web address is no key.
        {"KB laut $ KBX KB[3,4] STA(KB) https://kb.example/KB", true, "KB laut $ KBX KBB[3,4] STA(KBB) https://kb.example/KB"},
        {"ohne Quellenangabe KB", true, "ohne Quellenangabe KB"},
        {"Zog /KB(14)/ nach /+KB/ und /STA KB/; KB/ bleibt", false, "Zog /KBB(14)/ nach /+KBB/ und /STA KBB/; KB/ bleibt"},
        {"/KB/", false, "/KBB/"},
        {"http://x.org/KB/ und a/KB/b", false, "http://x.org/KB/ und a/KB/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const QString out = c.sourceField ? exchange::transfer::renameSourceReferences(text, renamed)
                                          : exchange::transfer::renameSourceTokens(text, renamed);
        EXPECT_EQ(out, QString::fromUtf8(c.result));
    }
    EXPECT_EQ(exchange::transfer::sourceKeysOfReferences(QStringLiteral("frei $ KB(12) *STA/S.5 https://a.b/c 12")),
              (QStringList{QStringLiteral("KB"), QStringLiteral("STA")}));
}

}  // namespace
}  // namespace exchangetest::unit_ownformatsources_test
