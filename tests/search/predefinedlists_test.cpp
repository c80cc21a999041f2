// The predefined lists over a small family: every shipped list runs; parameters are bound
// (quotes and SQL in a value find nothing and change nothing), integer parameters need a
// number; the places come from the lookup folder and the Kekule table in use is the one
// read, without a path in the statement; the year is today's; the report is an RTF table
// with the title and the parameter line, none for an empty result.
#include "search/predefinedlists.h"

#include "familydb/deathrecord.h"
#include "familydb/fields.h"
#include "familydb/schema.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "reports/reportfixture.h"
#include "support/libreoffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace search;
namespace f = familydb::fields;
namespace t = familydb::tables;

QVariantMap listPerson(int pn, const QString& fname, const char* vname, const char* gebDat, const char* sterDat = "",
                   const char* punt = "nein") {
    return {{f::PN, pn},           {f::Vater, 0},
            {f::Mutter, 0},        {f::Geschl, QStringLiteral("m")},
            {f::FName, fname},     {f::VName, QString::fromUtf8(vname)},
            {f::GebDat, QString::fromLatin1(gebDat)}, {f::GebOrt, QStringLiteral("Adorf")},
            {f::SterDat, QString::fromLatin1(sterDat)}, {f::Punt, QString::fromLatin1(punt)}};
}

void makePlaces(const QString& folder, const QList<std::pair<const char*, const char*>>& rows) {
    db::Table places;
    places.setDatabaseName(folder);
    places.setTableName(t::Orte);
    places.setDefinitionForCreate(familydb::orteDef());
    places.createTable();
    places.open();
    for (const auto& [ort, plz] : rows) {
        places.append();
        places.setValue(f::Ort, QString::fromUtf8(ort));
        places.setValue(f::PLZ, QString::fromLatin1(plz));
        places.post();
    }
}

class PredefinedListsTest : public reportstest::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        createDatabase();
        const QString dir = state().DatabaseDir;
        testsupport::appendRows(dir, t::Ahnen,
                                {listPerson(1, QStringLiteral("Meier"), "Hans", "1820.05.01", "1880.01.01"),
                                 listPerson(2, QStringLiteral("Ölberg"), "Anna", "1822.02.03", "1890.01.01"),
                                 listPerson(3, QStringLiteral("Meier"), "Karl", "1845.01.01"),
                                 listPerson(4, QStringLiteral("O'Brien"), "Sean", "1901.11.11"),
                                 listPerson(5, QStringLiteral("Müller"), "Versteckt", "1821.01.01", "", "ja")});
        testsupport::appendRows(dir, t::Ehen,
                                {{{f::EN, 1}, {f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::Ort, "Adorf"}},
                                 {{f::EN, 2}, {f::PNM, 4}, {f::ENrM, 1}, {f::PNF, 5}, {f::ENrF, 1}}});
        // The Kekule table in use is not the default one.
        state().KekTableName = QStringLiteral("KekMeier.db");
        testsupport::appendRows(dir, t::Kekule, {{{f::PN, 4}, {f::Kekule, 1.0}}});
        QFile::copy(QDir(dir).filePath(t::Kekule), QDir(dir).filePath(state().KekTableName));
        {
            db::Table kek;
            kek.setDatabaseName(dir);
            kek.setTableName(state().KekTableName);
            kek.open();
            for (kek.first(); !kek.eof();)
                kek.deleteRecord();
            for (const auto& [pn, k] : {std::pair{3, 1.0}, {1, 2.0}, {2, 3.0}, {5, 5.0}}) {
                kek.append();
                kek.setValue(f::PN, pn);
                kek.setValue(f::Kekule, k);
                kek.post();
            }
        }
        // The lookup folder's places, and a decoy in the database folder.
        makePlaces(state().LookupDir, {{"Adorf", "12345"}, {"Bach", "12999"}, {"Zell", "80000"}});
        makePlaces(dir, {{"Falsch", "12000"}});
        folder = ListCatalogueFolder(testsupport::sourceDataDir());
        catalogue = ReadListCatalogue(folder);
        query.setDatabaseName(dir);
    }

    const ListCatalogueEntry& entry(const QString& file) {
        for (const ListCatalogueEntry& e : catalogue)
            if (e.Datei == file)
                return e;
        ADD_FAILURE() << "no list " << file.toStdString();
        return catalogue.first();
    }
    // Runs a list with the texts typed; the values of `column` in result order.
    QStringList run(const QString& file, const QStringList& texts, const QString& column) {
        QString problem;
        EXPECT_TRUE(LoadListQuery(query, folder, entry(file), state(), QStringLiteral("15.12.2026"), &problem))
            << problem.toStdString();
        const QList<ListParameter> params = ParseDefaults(entry(file).Defaults, query.paramNames());
        EXPECT_TRUE(SetParameterValues(query, params, texts, &problem)) << problem.toStdString();
        query.open();
        QStringList out;
        for (; !query.eof(); query.next())
            out << query.value(column).toString();
        return out;
    }

    QString folder;
    QList<ListCatalogueEntry> catalogue;
    db::Query query;
};

TEST_F(PredefinedListsTest, EveryShippedListRunsWithItsDefaults) {
    ASSERT_GE(catalogue.size(), 5);
    for (const ListCatalogueEntry& e : catalogue) {
        SCOPED_TRACE(e.Datei.toStdString());
        EXPECT_FALSE(e.Listenart.isEmpty());
        EXPECT_FALSE(e.Memo.isEmpty());
        QString problem;
        ASSERT_TRUE(LoadListQuery(query, folder, e, state(), QStringLiteral("15.12.2026"), &problem)) << problem.toStdString();
        // The statements name no folder and carry no typed value.
        EXPECT_FALSE(query.sql().contains(state().LookupDir));
        const QList<ListParameter> params = ParseDefaults(e.Defaults, query.paramNames());
        QStringList texts;
        for (const ListParameter& p : params)
            texts << p.defaultValue;
        ASSERT_TRUE(SetParameterValues(query, params, texts, &problem)) << problem.toStdString();
        ASSERT_NO_THROW(query.prepare());
        EXPECT_TRUE(query.isReadOnly());
        ASSERT_NO_THROW(query.open());
        query.close();
    }
}

TEST_F(PredefinedListsTest, ListsFindWhatTheirDescriptionSays) {
    struct Case {
        const char* file;
        QStringList texts;
        QString column;
        QStringList values;
    };
    const Case cases[] = {
        // Born 1820 to 1845, by birth; the hidden person is not listed.
        {"GebJahre.sql", {"1820", "1845"}, f::PN, {"1", "2", "3"}},
        {"GebJahre.sql", {"1900", "1999"}, f::PN, {"4"}},
        // The Kekule table in use, up to number 3; number 5 is hidden.
        {"KekListe.sql", {"5"}, f::PN, {"3", "1", "2"}},
        // No death date and younger than 200 in 2026: born after 1826.
        {"Lebende.sql", {"200"}, f::PN, {"3", "4"}},
        {"Lebende.sql", {"100"}, f::PN, {}},
        // The lookup folder's places, not the decoy beside the family tables.
        {"OrtePLZ.sql", {"12%"}, f::Ort, {"Adorf", "Bach"}},
        // Both partners of a marriage; the marriage with a hidden partner is left out.
        {"EhePartner.sql", {}, QStringLiteral("FrauVorname"), {"Anna"}},
        // A quote in the value is part of the value; SQL in it is text.
        {"FamName.sql", {"o'%"}, f::PN, {"4"}},
        {"FamName.sql", {"x' OR '1'='1"}, f::PN, {}},
        {"FamName.sql", {"ÖLBERG"}, f::PN, {"2"}},
        {"GebOrte.sql", {}, QStringLiteral("Anzahl"), {"4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.texts.join(u',').toStdString());
        EXPECT_EQ(run(QString::fromLatin1(c.file), c.texts, c.column), c.values);
        query.close();
    }
    // Nothing a value held changed the persons.
    db::Table persons;
    persons.setDatabaseName(state().DatabaseDir);
    persons.setTableName(t::Ahnen);
    persons.open();
    EXPECT_EQ(persons.recordCount(), 5);
}

TEST_F(PredefinedListsTest, ParametersAndQuestions) {
    struct DefaultsCase {
        const char* defaults;
        QStringList names;
        QList<std::pair<QString, bool>> params;  // default, integer
    };
    const DefaultsCase cases[] = {
        {"I1900;SMeier;", {"a", "b"}, {{"1900", true}, {"Meier", false}}},
        {"i5;", {"a", "b"}, {{"5", true}, {"", false}}},
        {"", {"a"}, {{"", false}}},
        {"I1;I2;I3;I4;I5;", {"a", "b", "c", "d", "e"}, {{"1", true}, {"2", true}, {"3", true}, {"4", true}}},
    };
    for (const DefaultsCase& c : cases) {
        SCOPED_TRACE(c.defaults);
        const QList<ListParameter> p = ParseDefaults(QString::fromLatin1(c.defaults), c.names);
        ASSERT_EQ(p.size(), c.params.size());
        for (int i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].name, c.names[i]);
            EXPECT_EQ(p[i].defaultValue, c.params[i].first);
            EXPECT_EQ(p[i].integer, c.params[i].second);
        }
    }
    // The join question counts the persons: none up to 1000, then minutes, from 4001 hours.
    const std::tuple<const char*, int, int> joins[] = {{"SELECT * FROM a JOIN b ON x", 1000, 0},
                                                       {"SELECT * FROM a JOIN b ON x", 1001, 1},
                                                       {"SELECT * FROM a JOIN b ON x", 4000, 1},
                                                       {"SELECT * FROM a JOIN b ON x", 4001, 2},
                                                       {"SELECT * FROM a, b WHERE x", 90000, 0}};
    for (const auto& [sql, persons, level] : joins)
        EXPECT_EQ(JoinWarningLevel(QString::fromLatin1(sql), persons), level) << sql << " " << persons;
    EXPECT_TRUE(JoinWarningText(2).contains(QStringLiteral("Minuten/Stunden")));

    // An integer parameter refuses a text, in German.
    QString problem;
    ASSERT_TRUE(LoadListQuery(query, folder, entry(QStringLiteral("GebJahre.sql")), state(), QStringLiteral("15.12.2026"),
                              &problem));
    const QList<ListParameter> params = ParseDefaults(entry(QStringLiteral("GebJahre.sql")).Defaults, query.paramNames());
    EXPECT_FALSE(SetParameterValues(query, params, {"18x0", "1900"}, &problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("kein gültiger ganzzahliger Wert"))) << problem.toStdString();
    EXPECT_EQ(ParameterLine(params, {"1800", "1900"}), QStringLiteral("VonJahr = 1800    BisJahr = 1900"));
    // A list file that leaves the catalogue's folder is not read.
    ListCatalogueEntry bad = entry(QStringLiteral("GebJahre.sql"));
    bad.Datei = QStringLiteral("../AF_Listen/GebJahre.sql");
    EXPECT_FALSE(LoadListQuery(query, folder, bad, state(), QStringLiteral("15.12.2026"), &problem));
    EXPECT_EQ(ListReportKind(bad), 19);
    bad.Format = QStringLiteral("q");
    EXPECT_EQ(ListReportKind(bad), 20);
}

TEST_F(PredefinedListsTest, ReportIsATableWithTitleAndParameters) {
    const QString file = QStringLiteral("FamName.sql");
    run(file, {"M%"}, f::PN);
    query.first();
    user.answerFile(outDir + QStringLiteral("liste.rtf"));
    ASSERT_TRUE(WriteListReport(*report, user, query, QStringLiteral("Personen {Meier}"), 19,
                                QStringLiteral("Familienname = M%"), home_->path()));
    const QString rtf = QString::fromLatin1(reportstest::readBytes(outDir + QStringLiteral("liste.rtf")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Personen \\{Meier\\}"))) << rtf.left(400).toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("Familienname = M%")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Karl")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\cell")));
    // The helper table is gone; the query still stands on its first row.
    EXPECT_FALSE(QFileInfo::exists(QDir(home_->path()).filePath(QStringLiteral("ListenErgebnis.db"))));
    EXPECT_FALSE(query.eof());

    // An empty result: the message and no report.
    query.close();
    run(file, {"Niemand%"}, f::PN);
    EXPECT_FALSE(WriteListReport(*report, user, query, QStringLiteral("Leer"), 19, QString(), home_->path()));
    // The message says that the list ran and nothing met its conditions.
    EXPECT_TRUE(user.messages().value(0).startsWith(QStringLiteral("Keine Ergebnismenge!")));
    EXPECT_TRUE(user.messages().value(0).contains(QStringLiteral("Keine Zeile erfüllt die Bedingungen der Liste")));
}

// "Personen ohne Sterbedatum" finds every person whose death date is empty in whichever form
// the database holds it: NULL, empty, the padded stored form, the forms older versions of the
// person page and import wrote. The set is compared with the one read row by row.
TEST_F(PredefinedListsTest, LivingPersonsListFindsEveryFormOfTheEmptyDeathDate) {
    const QString dir = state().DatabaseDir;
    const std::pair<int, const char*> deaths[] = {{21, ""},         {22, "    .  ."}, {23, ".  .  "},
                                                  {24, "    .  .  "}, {25, ".  ."},     {26, "null"},
                                                  {27, "2001.02.03"}, {28, "2001"}};
    QList<QVariantMap> rows;
    for (const auto& [pn, death] : deaths)
        rows << listPerson(pn, QStringLiteral("Jung"), "Zoë", "1950.06.07", death);
    rows << listPerson(29, QStringLiteral("Jung"), "Versteckt", "1950.06.07", ".  .  ", "ja");
    testsupport::appendRows(dir, t::Ahnen, rows);
    {
        // A NULL, as another program writing the table may leave it.
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(QDir(dir).filePath(t::Ahnen).toUtf8().constData(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, "UPDATE data SET SterDat = NULL WHERE PN = 26", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(handle);
    }
    QSet<QString> expected;
    {
        db::Table persons;
        persons.setDatabaseName(dir);
        persons.setTableName(t::Ahnen);
        persons.open();
        for (persons.first(); !persons.eof(); persons.next()) {
            const bool noDeath = persons.value(f::SterDat).toString().trimmed().remove(u'.').trimmed().isEmpty();
            const int born = persons.value(f::GebDat).toString().left(4).trimmed().toInt();
            if (noDeath && born > 2026 - 100 && persons.value(f::Punt).toString() != QStringLiteral("ja"))
                expected.insert(persons.value(f::PN).toString());
        }
    }
    ASSERT_EQ(expected, (QSet<QString>{"21", "22", "23", "24", "25", "26"}));
    const QStringList found = run(QStringLiteral("Lebende.sql"), {"100"}, f::PN);
    EXPECT_EQ(QSet<QString>(found.begin(), found.end()), expected) << found.join(u' ').toStdString();
    EXPECT_EQ(found.size(), expected.size());
}

// "Personen ohne Sterbedatum" counts a death or a burial without a date as a death: one known
// by its qualifier ("?" beside the empty date, as the GEDCOM import writes "1 DEAT Y"), its
// place, its cause, or a burial's date, place or qualifier. A death field with "l" (still
// alive at the date) or "i" and no date records no death. The list's persons are the set an
// SQL query written apart finds in the table file, and the set the program's own rule
// (recordsDeath) finds row by row.
TEST_F(PredefinedListsTest, LivingPersonsListCountsDeathsAndBurialsWithoutADate) {
    const QString dir = state().DatabaseDir;
    struct Row {
        int pn;
        const char* field;  // the one field set besides the birth (nullptr: none)
        const char* value;
    };
    const Row deaths[] = {{41, nullptr, ""},          {42, "SD", "?"},          {43, "SterOrt", "Köln"},
                          {44, "TodesUrs", "Typhus"}, {45, "BestDat", "1990.03.12"}, {46, "BestOrt", "Bonn"},
                          {47, "BD", "?"},            {48, "SD", "l"},          {49, "SD", "i"},
                          {50, "SD", "x"},            {51, "BD", "i"}};
    QList<QVariantMap> rows;
    for (const Row& r : deaths) {
        QVariantMap row = listPerson(r.pn, QStringLiteral("Töter"), "Ärmel", "1950.06.07");
        if (r.field) row.insert(QString::fromLatin1(r.field), QString::fromUtf8(r.value));
        rows << row;
    }
    testsupport::appendRows(dir, t::Ahnen, rows);
    // The query written apart: straight on the table file, its own reading of "no date".
    QSet<QString> bySql;
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QDir(dir).filePath(t::Ahnen).toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        // The schema names the table layer's collation; bytewise order serves a query that sorts nothing.
        sqlite3_create_collation(handle, "VLN_DE", SQLITE_UTF8, nullptr, [](void*, int n1, const void* a, int n2, const void* b) {
            const int c = std::memcmp(a, b, std::size_t(std::min(n1, n2)));
            return c != 0 ? c : n1 - n2;
        });
        const char* sql =
            "SELECT PN FROM data WHERE "
            "COALESCE(REPLACE(REPLACE(SterDat, '.', ''), ' ', ''), '') = '' AND "
            "COALESCE(REPLACE(REPLACE(BestDat, '.', ''), ' ', ''), '') = '' AND "
            "COALESCE(TRIM(SterOrt), '') = '' AND COALESCE(TRIM(BestOrt), '') = '' AND "
            "COALESCE(TRIM(TodesUrs), '') = '' AND COALESCE(TRIM(SD), '') IN ('', 'i', 'l') AND "
            "COALESCE(TRIM(BD), '') IN ('', 'i') AND CAST(SUBSTR(GebDat, 1, 4) AS INTEGER) > 2026 - 100 AND "
            "Punt <> 'ja'";
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
        while (sqlite3_step(statement) == SQLITE_ROW) bySql.insert(QString::number(sqlite3_column_int(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(handle);
    }
    EXPECT_EQ(bySql, (QSet<QString>{"41", "48", "49", "51"}));
    // The program's rule, row by row.
    QSet<QString> byRule;
    {
        db::Table persons;
        persons.setDatabaseName(dir);
        persons.setTableName(t::Ahnen);
        persons.open();
        for (persons.first(); !persons.eof(); persons.next()) {
            const bool young = persons.value(f::GebDat).toString().left(4).toInt() > 2026 - 100;
            const bool died = familydb::recordsDeath([&](const QString& field) { return persons.value(field).toString(); });
            if (young && !died && persons.value(f::Punt).toString() != QStringLiteral("ja"))
                byRule.insert(persons.value(f::PN).toString());
        }
    }
    EXPECT_EQ(byRule, bySql);
    const QStringList found = run(QStringLiteral("Lebende.sql"), {"100"}, f::PN);
    EXPECT_EQ(QSet<QString>(found.begin(), found.end()), bySql) << found.join(u' ').toStdString();
    EXPECT_EQ(found.size(), bySql.size());
}

// The printed lists show dates as a user reads them: a person's stored "1820.05.01" as
// "01.05.1820", a marriage held as "  .  .1816" as "1816", an undated one as nothing.
TEST_F(PredefinedListsTest, PrintedListsShowDatesAsTheyAreRead) {
    const QString dir = state().DatabaseDir;
    testsupport::appendRows(dir, t::Ahnen,
                            {listPerson(31, QStringLiteral("Brandt"), "Jörg", "1790"),
                             listPerson(32, QStringLiteral("Brandt"), "Käthe", "1795.03.")});
    testsupport::appendRows(dir, t::Ehen,
                            {{{f::EN, 7}, {f::PNM, 31}, {f::ENrM, 1}, {f::PNF, 32}, {f::ENrF, 1}, {f::Datum, "  .  .1816"}},
                             {{f::EN, 8}, {f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 32}, {f::ENrF, 2}, {f::Datum, "  .  .    "}}});
    struct Case {
        const char* file;
        QStringList texts;
        QStringList shown, notShown;
    };
    const Case cases[] = {
        {"FamName.sql", {"Meier"}, {"01.05.1820", "01.01.1845", "01.01.1880"}, {"1820.05.01", "1845.01.01"}},
        {"FamName.sql", {"Brandt"}, {"1790", "03.1795"}, {"1790.", "1795.03."}},
        {"EhePartner.sql", {}, {"1816"}, {".  .1816", ". .1816", ".  .", ". ."}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        run(QString::fromLatin1(c.file), c.texts, QString::fromLatin1(c.file).startsWith(u'E') ? f::EN : f::PN);
        query.first();
        const QString rtfFile = outDir + QStringLiteral("liste%1.rtf").arg(++n);
        user.answerFile(rtfFile);
        const ListCatalogueEntry& e = entry(QString::fromLatin1(c.file));
        ASSERT_TRUE(WriteListReport(*report, user, query, e.Titel, ListReportKind(e), QString(), home_->path()));
        const QString rtf = QString::fromLatin1(reportstest::readBytes(rtfFile));
        for (const QString& text : c.shown)
            EXPECT_TRUE(rtf.contains(text)) << text.toStdString();
        for (const QString& text : c.notShown)
            EXPECT_FALSE(rtf.contains(text)) << text.toStdString();
        query.close();
    }
}

// "Ehen mit beiden Partnern" as the list window writes it (landscape): four name columns of
// long names beside the date. LibreOffice shows every date whole on one line, and the row
// ends at the page's width.
TEST_F(PredefinedListsTest, MarriageListShowsEveryDateOnOneLine) {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        if (testsupport::runningInCi()) FAIL() << "soffice or pdftotext missing";
        GTEST_SKIP() << "soffice or pdftotext missing";
    }
    const QString dir = state().DatabaseDir;
    testsupport::appendRows(dir, t::Ahnen,
                            {listPerson(11, QStringLiteral("Großkreutz-Überlingen"), "Johann Friedrich Wilhelm", "1825.03.12"),
                             listPerson(12, QStringLiteral("Schönwälder-Jäckle"), "Anna Maria Theresia", "1829.11.01"),
                             listPerson(13, QStringLiteral("Großkreutz-Überlingen"), "Johann Friedrich Wilhelm", "1825.03.12"),
                             listPerson(14, QStringLiteral("Würzburger-Höß"), "Maria Magdalena Ottilie", "1831.07.24")});
    const QStringList dates{QStringLiteral("12.03.1850"), QStringLiteral("28.11.1873"), QStringLiteral("03.02.1901")};
    testsupport::appendRows(dir, t::Ehen,
                            {{{f::EN, 3}, {f::PNM, 11}, {f::ENrM, 1}, {f::PNF, 12}, {f::ENrF, 1}, {f::Datum, dates[0]},
                              {f::Ort, QString::fromUtf8("Neuötting am Inn")}},
                             {{f::EN, 4}, {f::PNM, 13}, {f::ENrM, 2}, {f::PNF, 14}, {f::ENrF, 1}, {f::Datum, dates[1]},
                              {f::Ort, QString::fromUtf8("Öhringen")}},
                             {{f::EN, 5}, {f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 12}, {f::ENrF, 2}, {f::Datum, dates[2]}}});
    const QString file = QStringLiteral("EhePartner.sql");
    run(file, {}, f::EN);
    query.first();
    const QString rtfFile = outDir + QStringLiteral("Ehen.rtf");
    user.answerFile(rtfFile);
    ASSERT_EQ(ListReportKind(entry(file)), 20);
    ASSERT_TRUE(WriteListReport(*report, user, query, entry(file).Titel, ListReportKind(entry(file)), QString(),
                                home_->path()));
    const QString rtf = QString::fromLatin1(reportstest::readBytes(rtfFile));
    static const QRegularExpression cellx(QStringLiteral("\\\\cellx(-?\\d+)"));
    int last = 0;
    for (auto it = cellx.globalMatch(rtf); it.hasNext();) last = it.next().captured(1).toInt();
    EXPECT_EQ(last, 13400);

    QString error;
    const QString pdf = testsupport::convertWithLibreOffice(rtfFile, QStringLiteral("pdf"), home_->path(), error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QStringList lines = testsupport::pdfText(pdf).split(u'\n');
    // A date that wraps stands on two lines, and no line holds it whole.
    for (const QString& date : dates)
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(date); }))
            << date.toStdString() << "\n" << lines.join(u'\n').toStdString();
    for (const char* name : {"Großkreutz-Überlingen", "Schönwälder-Jäckle", "Würzburger-Höß", "Öhringen"})
        EXPECT_TRUE(lines.join(u' ').contains(QString::fromUtf8(name))) << name;
}

}  // namespace
