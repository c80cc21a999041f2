// Local SQL over table files: the dialect the program writes, run on the small family
// database of sqlfixture.h.
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "sqlfixture.h"

#include <QFile>

using namespace sqltest;

namespace {

struct SelectCase {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores
    // and must be unique in the table.
    const char* name;
    const char* sql;
    QStringList expected;  // rows, columns as text joined by "|", in order
};

// googletest finds this overload by the parameter's type and prints the readable name instead of
// the bytes of the struct.
void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class SelectStatements : public FamilyFixture, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectStatements, ReturnRowsAsTheDialectMeansThem) {
    const SelectCase& c = GetParam();
    // The lists are compared in order, so a statement that returns several rows needs an ORDER BY,
    // or a wrong order could not be told from chance.
    EXPECT_EQ(sel(QString::fromUtf8(c.sql)), c.expected) << c.sql;
}

// A null column prints as nothing: "5|" is person 5 without a marriage. SUBSTRING counts from 1,
// so "1850.03.12" gives "1850" FROM 1 FOR 4 and "03.12" FROM 6. The pattern 'Mu_ler' finds Muller
// but not Müller, as ü is not u. German order files Ä with A, which puts Ärger before Meyer. Some
// rows repeat one sort through an alias, a sub-select, a union and an expression, since each
// reaches the ordering in a different way.
const SelectCase kSelectCases[] = {
    {"JoinWithAliasesAndQuotedFileNames",
     R"(SELECT A.PN, E.EN FROM "Ahnen.db" A, "Ehen.db" E WHERE A.PN = E.PNM ORDER BY E.EN)",
     {"1|1", "3|2", "3|3"}},
    {"TableNamesWithoutExtensionAndDoubleQuotedLiteral",
     R"(SELECT a.PN FROM Ahnen a WHERE (a.Geschl="m") ORDER BY a.PN)",
     {"1", "3", "5"}},
    {"UnquotedFileNameWithExtension", "SELECT b.VName FROM Ahnen.db b WHERE b.PN = 3", {"Karl"}},
    {"TableWithoutAliasUsesItsName", "SELECT Ahnen.VName FROM Ahnen WHERE PN = 2", {"Anna"}},
    {"QualifierByFileName", R"(SELECT "Ahnen.db".VName FROM "Ahnen.db" WHERE "Ahnen.db".PN = 1)", {"Hans"}},
    {"SubstringFromFor", "SELECT SUBSTRING(a.GebDat FROM 1 FOR 4) AS Jahr FROM Ahnen a WHERE a.PN = 1", {"1850"}},
    {"SubstringFromOnly", "SELECT SUBSTRING(a.GebDat FROM 6) AS Rest FROM Ahnen a WHERE a.PN = 1", {"03.12"}},
    {"UpperAndLowerChangeUmlauts",
     "SELECT UPPER(a.FName) AS G, LOWER(a.FName) AS K FROM Ahnen a WHERE a.PN IN (1, 5) ORDER BY a.PN",
     {"MÜLLER|müller", "ÄRGER|ärger"}},
    {"UpperKeepsSharpS", "SELECT UPPER('Straße') AS S FROM Ahnen a WHERE a.PN = 1", {"STRAßE"}},
    {"OrderByGermanPutsMuellerBetweenMullerAndMumm",
     "SELECT a.FName FROM Ahnen a WHERE a.FName LIKE 'M%' ORDER BY a.FName",
     {"Meyer", "Muller", "Müller", "Mumm"}},
    // The German order also for what is not a plain column of a table file.
    {"OrderByResultNameOfAnExpressionSortsGerman",
     "SELECT UPPER(a.FName) AS G FROM Ahnen a WHERE a.FName LIKE 'M%' OR a.PN = 5 ORDER BY G",
     {"ÄRGER", "MEYER", "MULLER", "MÜLLER", "MUMM"}},
    {"OrderByColumnOfASubSelectSortsGerman",
     "SELECT s.G FROM (SELECT UPPER(a.FName) AS G FROM Ahnen a WHERE a.FName LIKE 'M%' OR a.PN = 5) s ORDER BY s.G",
     {"ÄRGER", "MEYER", "MULLER", "MÜLLER", "MUMM"}},
    {"OrderByNameOfACompoundSelectSortsGerman",
     "SELECT a.FName FROM Ahnen a WHERE a.PN = 5 UNION SELECT b.FName FROM Ahnen b WHERE b.FName LIKE 'M%' ORDER BY FName",
     {"Ärger", "Meyer", "Muller", "Müller", "Mumm"}},
    {"OrderByExpressionSortsGerman",
     "SELECT a.FName FROM Ahnen a WHERE a.FName LIKE 'M%' OR a.PN = 5 ORDER BY UPPER(a.FName) DESC",
     {"Mumm", "Müller", "Muller", "Meyer", "Ärger"}},
    {"OrderByNumberColumnsOfTwoTables",
     "SELECT a.PN, e.EN FROM Ahnen a, Ehen e WHERE a.PN = e.PNM ORDER BY a.PN DESC, e.EN",
     {"3|2", "3|3", "1|1"}},
    {"OrderByGermanSortsUmlautWithItsLetter", "SELECT a.FName FROM Ahnen a WHERE a.PN IN (5, 4, 6) ORDER BY a.FName DESC",
     {"O'Brien", "Meyer", "Ärger"}},
    {"LikeIsCaseSensitive", "SELECT a.PN FROM Ahnen a WHERE a.FName LIKE 'm%'", {}},
    {"LowerLikeFindsWithoutCase", "SELECT a.PN FROM Ahnen a WHERE LOWER(a.FName) LIKE 'mü%'", {"1"}},
    {"LikeUnderscoreIsOneCharacter", "SELECT a.PN FROM Ahnen a WHERE a.FName LIKE 'Mu_ler' ORDER BY a.PN", {"2"}},
    {"LikeWithEscapeMatchesTheWildcardItself",
     "SELECT a.PN FROM Ahnen a WHERE a.PN = 1 AND '50%' LIKE '50!%' ESCAPE '!' AND NOT ('500' LIKE '50!%' ESCAPE '!')",
     {"1"}},
    {"EmptyAlphaIsNull", "SELECT a.PN FROM Ahnen a WHERE a.GebDat IS NULL", {"4"}},
    {"EmptyAlphaComparesAsEmptyText", "SELECT a.PN FROM Ahnen a WHERE a.GebDat = ''", {"4"}},
    {"NotNullMeansNotEmpty", "SELECT COUNT(*) AS N FROM Ahnen a WHERE a.GebDat IS NOT NULL", {"5"}},
    {"EmptyTextOfUnionIsNull", "SELECT e.EN FROM Ehen e WHERE e.Text IS NULL", {"2"}},
    {"BlankTimestampIsNull", "SELECT a.PN FROM Ahnen a WHERE a.ActDate IS NULL", {"4"}},
    {"NotIsNullNegates", "SELECT COUNT(*) AS N FROM Ahnen a WHERE NOT a.GebDat IS NULL", {"5"}},
    {"GroupByHavingCount",
     "SELECT a.PNM, COUNT(a.EN) AS Anzahl FROM Ehen a GROUP BY a.PNM HAVING COUNT(a.EN) > 1",
     {"3|2"}},
    {"OrderByAliasDescending",
     "SELECT  a.PNM, Count(a.PNM) as Anzahl FROM Ehen a GROUP BY a.PNM ORDER BY Anzahl DESC, a.PNM ASC",
     {"3|2", "1|1"}},
    {"MultipleAncestorQueryOfTheLists",
     "SELECT  a.PNM, Count(a.PNM) as Mehrfachheit, b.FName, b.VName, b.GebDat\nFROM Ehen.db a, Ahnen.db b\n"
     "WHERE (a.PNM=b.PN) and (b.Geschl=\"m\")\nGROUP BY  a.PNM, b.FName, b.VName, b.GebDat\n"
     "HAVING  Count(a.PNM)>1\nORDER BY  Mehrfachheit DESC, b.FName ASC, b.GebDat ASC",
     {"3|2|Mumm|Karl|1880.05.05"}},
    {"Distinct", "SELECT DISTINCT a.Geschl FROM Ahnen a ORDER BY a.Geschl", {"f", "m"}},
    {"Aggregates", "SELECT MIN(a.PN) AS A1, MAX(a.PN) AS A2, SUM(a.PN) AS A3, AVG(a.PN) AS A4 FROM Ahnen a",
     {"1|6|21|3.5"}},
    {"SubSelectInWhere", "SELECT a.PN FROM Ahnen a WHERE a.PN IN (SELECT e.PNF FROM Ehen e) ORDER BY a.PN",
     {"2", "4", "6"}},
    {"NotInList", "SELECT a.PN FROM Ahnen a WHERE a.PN NOT IN (1, 2, 3) ORDER BY a.PN", {"4", "5", "6"}},
    {"ExistsSubSelect",
     "SELECT a.PN FROM Ahnen a WHERE EXISTS (SELECT e.EN FROM Ehen e WHERE e.PNM = a.PN) ORDER BY a.PN",
     {"1", "3"}},
    {"ScalarSubSelect",
     "SELECT a.PN, (SELECT COUNT(*) FROM Ehen e WHERE e.PNM = a.PN) AS Ehen FROM Ahnen a WHERE a.Geschl = 'm' "
     "ORDER BY a.PN",
     {"1|1", "3|2", "5|0"}},
    {"Between", "SELECT a.PN FROM Ahnen a WHERE a.PN BETWEEN 2 AND 4 ORDER BY a.PN", {"2", "3", "4"}},
    {"Concatenation", "SELECT a.FName || ', ' || a.VName AS N FROM Ahnen a WHERE a.PN = 2", {"Muller, Anna"}},
    {"TrimForms", "SELECT TRIM('  x  ') AS T1, TRIM(LEADING '0' FROM '007') AS T2, TRIM(BOTH '*' FROM '*a*') AS T3 "
                  "FROM Ahnen a WHERE a.PN = 1",
     {"x|7|a"}},
    {"CastToCharAndInteger",
     "SELECT CAST(a.PN AS CHAR(5)) || 'x' AS S, CAST('42' AS INTEGER) + 1 AS I FROM Ahnen a WHERE a.PN = 1",
     {"1x|43"}},
    {"ExtractFromTimestamp",
     "SELECT EXTRACT(YEAR FROM a.ActDate) AS Y, EXTRACT(MONTH FROM a.ActDate) AS M, EXTRACT(HOUR FROM a.ActDate) "
     "AS H FROM Ahnen a WHERE a.PN = 1",
     {"2021|6|14"}},
    {"ExtractFromDateText", "SELECT EXTRACT(YEAR FROM a.GebDat) AS Y FROM Ahnen a WHERE a.PN = 3", {"1880"}},
    {"FieldsNamedLikeKeywords", "SELECT e.A, e.V, e.Text FROM Ehen e WHERE e.EN = 1", {"H|X|Kirche"}},
    {"BareKeywordLikeFields", "SELECT Text FROM Ehen WHERE A = 'Z'", {"zweite Ehe"}},
    {"QuotedFieldNameAfterQualifier", "SELECT o.'Foko-Id', o.\"Ort\" FROM Orte o WHERE o.Zusatz = 'Rhein'",
     {"KOLNRHJO30LW|Köln"}},
    {"LeftOuterJoinBlankPartner",
     "SELECT a.PN, e.EN FROM Ahnen a LEFT OUTER JOIN Ehen e ON a.PN = e.PNM WHERE a.Geschl = 'm' AND e.EN IS NULL",
     {"5|"}},
    {"InnerJoin", "SELECT a.VName FROM Ahnen a INNER JOIN Ehen e ON e.PNF = a.PN WHERE e.A = 'Z'", {"Kate"}},
    {"UnionOfTwoSelects",
     "SELECT a.PN FROM Ahnen a WHERE a.PN = 1 UNION SELECT e.PNF FROM Ehen e WHERE e.EN = 3 ORDER BY 1",
     {"1", "6"}},
    {"CommentsOfTheEditorTemplate",
     "SELECT /* Felder der Ergebnistabelle */\n a.PN\nFROM /* Tabellennamen */\n Ahnen a\nWHERE /* Suchbedingungen */\n"
     " a.PN = 2\nORDER BY /* Felder */\n a.PN\n",
     {"2"}},
    {"CaseExpression",
     "SELECT a.PN, CASE WHEN a.Geschl = 'm' THEN 'Mann' ELSE 'Frau' END AS G FROM Ahnen a WHERE a.PN < 3 "
     "ORDER BY a.PN",
     {"1|Mann", "2|Frau"}},
    {"QuantifiedComparison", "SELECT a.PN FROM Ahnen a WHERE a.PN > ALL (SELECT e.PNM FROM Ehen e) ORDER BY a.PN",
     {"4", "5", "6"}},
    {"SingleQuoteInsideLiteral", "SELECT a.PN FROM Ahnen a WHERE a.FName = 'O''Brien'", {"6"}},
    {"NumbersReadInCForm", "SELECT o.gLaenge FROM Orte o WHERE o.Ort = 'Köln'", {"6.96"}},
};

// The lambda names each test after its row; without it googletest would number them, and a failure
// could not be matched to its statement at a glance.
INSTANTIATE_TEST_SUITE_P(Dialect, SelectStatements, ::testing::ValuesIn(kSelectCases),
                         [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

using QueryTest = FamilyFixture;

TEST_F(QueryTest, FullQuotedPathsAsTableNames) {
    // Table names are accepted in double and in single quotes. Both paths go into one arg() call,
    // which replaces them in a single pass, so a "%1" inside a path would not be replaced again.
    const QString sql = QStringLiteral("SELECT A.PN FROM \"%1\" A, '%2' E WHERE A.PN = E.PNF AND E.EN = 1")
                            .arg(path("Ahnen.db"), path("Ehen.db"));
    // The database name is empty here, so the tables can be found only through the full paths in
    // the statement.
    EXPECT_EQ(select(QString(), sql), QStringList{"2"});
}

TEST_F(QueryTest, TableFoundWithoutRegardToCaseOfItsFileName) {
    // The file is called Ahnen.db. The query has to find it under "AHNEN.DB" even on a file system
    // that distinguishes case.
    EXPECT_EQ(sel("SELECT a.PN FROM \"AHNEN.DB\" a WHERE a.PN = 3"), QStringList{"3"});
}

struct ParamCase {
    const char* name;
    QVariant value;
    QStringList expected;
};

void PrintTo(const ParamCase& c, std::ostream* os) { *os << c.name; }

class ParameterValues : public FamilyFixture, public ::testing::WithParamInterface<ParamCase> {};

// Values are bound: quotes and SQL-looking text stay values and never change the statement.
TEST_P(ParameterValues, StayValues) {
    const ParamCase& c = GetParam();
    db::Query q;
    q.setDatabaseName(folder);
    // The placeholder stands without quotes. The value is handed over separately, so the
    // apostrophe in O'Brien needs no doubling.
    q.setSql("SELECT a.PN FROM Ahnen a WHERE a.FName = :name ORDER BY a.PN");
    q.setParam("name", c.value);
    EXPECT_EQ(rows(q), c.expected);
    // The count is still six after every value, including the one that contains a DELETE
    // statement.
    EXPECT_EQ(sel("SELECT COUNT(*) AS N FROM Ahnen"), QStringList{"6"});
}

// The last four values match nobody, so an empty result is right. Had 'x' OR '1'='1' been read as
// SQL, all six persons would come back; ":name" as a value is likewise plain text and not looked
// up again.
INSTANTIATE_TEST_SUITE_P(
    Binding, ParameterValues,
    ::testing::Values(ParamCase{"Plain", QStringLiteral("Mumm"), {"3"}},
                      ParamCase{"WithApostrophe", QStringLiteral("O'Brien"), {"6"}},
                      ParamCase{"OrTrick", QStringLiteral("x' OR '1'='1"), {}},
                      ParamCase{"DoubleQuoteTrick", QStringLiteral("x\" OR \"1\"=\"1"), {}},
                      ParamCase{"StatementTrick", QStringLiteral("Mumm'; DELETE FROM Ahnen; --"), {}},
                      ParamCase{"ParameterLookingText", QStringLiteral(":name"), {}}),
    [](const ::testing::TestParamInfo<ParamCase>& info) { return std::string(info.param.name); });

TEST_F(QueryTest, ParametersListedInOrderOfFirstAppearance) {
    db::Query q;
    q.setDatabaseName(folder);
    // :n and :N are the same parameter, because names ignore case. The list keeps the spelling met
    // first.
    q.setSql("SELECT a.PN FROM Ahnen a WHERE a.PN >= :von AND a.PN <= :bis AND (a.FName = :n OR a.VName = :N)");
    EXPECT_EQ(q.paramNames(), (QStringList{"von", "bis", "n"}));
    q.setParam("von", 2);
    q.setParam("bis", 5);
    q.setParam("n", "Karl");  // one parameter, used twice
    // Between 2 and 5 only person 3 has "Karl" as either name. The single value for n served both
    // places.
    EXPECT_EQ(rows(q), QStringList{"3"});
}

TEST_F(QueryTest, PositionalParameters) {
    // Values are matched to the question marks from left to right: 2 finds Anna and "Mumm" finds
    // Karl.
    EXPECT_EQ(sel("SELECT a.VName FROM Ahnen a WHERE a.PN = ? OR a.FName = ? ORDER BY a.PN", {2, "Mumm"}),
              (QStringList{"Anna", "Karl"}));
}

TEST_F(QueryTest, MissingParameterValueIsAnError) {
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql("SELECT a.PN FROM Ahnen a WHERE a.PN = :pn");
    try {
        q.open();
        // FAIL returns from the test and throws nothing, so the handler below sees only errors of
        // the query. The try block is used instead of EXPECT_THROW because kind and message are
        // checked as well.
        FAIL() << "opened without a parameter value";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::Sql);
        EXPECT_TRUE(e.message().contains(":pn")) << e.message().toStdString();
    }
    // A name that the statement does not contain is refused when it is set, not only when the
    // query is opened.
    EXPECT_THROW(q.setParam("unbekannt", 1), db::DbError);
}

TEST_F(QueryTest, ForwardCursorWithCountsNamesAndTypedValues) {
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql("SELECT a.PN, a.FName, a.ActDate, a.GebDat, a.PN * 1.5 AS Mal FROM Ahnen a WHERE a.PN < 5 ORDER BY a.PN");
    q.open();
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_EQ(q.fieldNames(), (QStringList{"PN", "FName", "ActDate", "GebDat", "Mal"}));
    EXPECT_EQ(q.fieldIndex("fname"), 1);
    // Opening places the cursor on the first row, and rows are counted from 1.
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(q.value("pn").toInt(), 1);
    EXPECT_EQ(q.value("FNAME").toString(), QStringLiteral("Müller"));
    EXPECT_EQ(q.value("ActDate").toDateTime(), QDateTime(QDate(2021, 6, 30), QTime(14, 5, 0)));
    EXPECT_EQ(q.asString("ActDate"), QStringLiteral("30.06.2021 14:05:00"));
    EXPECT_DOUBLE_EQ(q.asFloat("Mal"), 1.5);
    // Text that is no number reads as 0 through asInteger, without an error. An unknown field
    // name, by contrast, throws.
    EXPECT_EQ(q.asInteger("FName"), 0);
    EXPECT_THROW(q.value("Gibtsnicht"), db::DbError);
    // A plain column keeps type and size of its table field, here Alpha with 30 characters. The
    // computed column Mal has no such field and is reported as Number.
    EXPECT_EQ(q.fieldDef(1).type, db::FieldType::Alpha);
    EXPECT_EQ(q.fieldDef(1).size, 30);
    EXPECT_EQ(q.fieldDef(2).type, db::FieldType::Timestamp);
    EXPECT_EQ(q.fieldDef(4).type, db::FieldType::Number);
    int n = 1;
    while (!q.eof()) {
        EXPECT_EQ(q.recNo(), n);
        q.next();
        ++n;
    }
    // n starts at 1 and grows once for each of the four rows, so it ends at 5.
    EXPECT_EQ(n, 5);
    // The person without a birth date: blank text reads as "" and counts as null.
    q.first();
    q.next();
    q.next();
    q.next();
    // Three steps from the first row lead to the fourth, person 4.
    EXPECT_EQ(q.value("PN").toInt(), 4);
    EXPECT_TRUE(q.isNull("GebDat"));
    EXPECT_TRUE(q.isNull("ActDate"));
    EXPECT_EQ(q.value("GebDat").toString(), QString());
    q.next();
    EXPECT_TRUE(q.eof());
    // Past the last row there is no current record, so reading a value throws instead of returning
    // an empty one.
    EXPECT_THROW(q.value("PN"), db::DbError);
}

TEST_F(QueryTest, RepeatedResultNamesAreNumbered) {
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql("SELECT a.PN, b.PN FROM Ahnen a, Ahnen b WHERE a.PN = b.Vater");
    q.open();
    // Both columns are called PN. The first keeps its name and the second gets "_1", so both can
    // be read by name. The only pair is father 1 and child 3.
    EXPECT_EQ(q.fieldNames(), (QStringList{"PN", "PN_1"}));
    EXPECT_EQ(q.value("PN").toInt(), 1);
    EXPECT_EQ(q.value("PN_1").toInt(), 3);
}

TEST_F(QueryTest, EmptyResult) {
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql("SELECT a.PN FROM Ahnen a WHERE a.PN > 100");
    q.open();
    // With no rows the query opens normally and stands at the end at once, so a loop on eof() runs
    // zero times.
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.recordCount(), 0);
}

// ---- writing statements

TEST_F(QueryTest, UpdateWithWhereChangesOnlyMatchingRows) {
    // exec returns the number of rows changed. "Müller" in double quotes is taken as text, and
    // Muller without the umlaut is not touched.
    EXPECT_EQ(exec(folder, "UPDATE \"Ahnen.db\" SET VName = 'Johann' WHERE FName = \"Müller\""), 1);
    EXPECT_EQ(sel("SELECT a.VName FROM Ahnen a ORDER BY a.PN"),
              (QStringList{"Johann", "Anna", "Karl", "Jo", "Otto", "Kate"}));
}

TEST_F(QueryTest, UpdateCutsAlphaAndStoresNullAsEmptyText) {
    // 45 characters are more than the field holds. The value is cut to 30 without an error.
    const QString longName(45, QLatin1Char('x'));
    exec(folder, "UPDATE Ahnen SET VName = :v, GebDat = NULL WHERE PN = 2", {longName});
    EXPECT_EQ(sel("SELECT a.VName, a.GebDat FROM Ahnen a WHERE a.PN = 2"), QStringList{QString(30, 'x') + "|"});
    // The null written to person 2 is stored as empty text and found by IS NULL, next to person 4,
    // whose date was blank from the start.
    EXPECT_EQ(sel("SELECT a.PN FROM Ahnen a WHERE a.GebDat IS NULL ORDER BY a.PN"), (QStringList{"2", "4"}));
}

TEST_F(QueryTest, UpdateWithAliasAndExpression) {
    exec(folder, "UPDATE Ehen e SET e.ENrM = e.ENrM + 10 WHERE e.PNM = 3");
    // The marriages 2 and 3 of person 3 go from 1 and 2 to 11 and 12. The first marriage belongs
    // to person 1 and keeps its 1.
    EXPECT_EQ(sel("SELECT e.ENrM FROM Ehen e ORDER BY e.EN"), (QStringList{"1", "11", "12"}));
}

TEST_F(QueryTest, UpdateWithValueThatDoesNotFitRaisesAndChangesNothing) {
    try {
        // There is no WHERE, so every row is addressed. Person 3 must still have father 1
        // afterwards, which shows that no row was changed.
        exec(folder, "UPDATE Ahnen SET Vater = 'kein Vater'");
        FAIL() << "stored text in an Integer field";
    } catch (const db::DbError& e) {
        EXPECT_NE(e.kind(), db::ErrorKind::KeyViolation);
    }
    EXPECT_EQ(sel("SELECT a.PN FROM Ahnen a WHERE a.Vater = 1"), QStringList{"3"});
}

TEST_F(QueryTest, UpdateOfUniqueKeyToExistingKeyIsKeyViolationAndAtomic) {
    try {
        // The final keys 6 and 7 would be unique, but moving 5 to 6 meets the 6 that is still
        // there. The statement fails as a whole and both rows keep their numbers.
        exec(folder, "UPDATE Ahnen SET PN = PN + 1 WHERE PN >= 5");
        FAIL() << "duplicate key accepted";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::KeyViolation);
    }
    EXPECT_EQ(sel("SELECT a.PN FROM Ahnen a WHERE a.PN >= 5 ORDER BY a.PN"), (QStringList{"5", "6"}));
}

TEST_F(QueryTest, InsertAssignsAutoIncAndNeverReusesNumbers) {
    exec(folder, "INSERT INTO Ehen (PNM, PNF) VALUES (5, 6)");
    exec(folder, "INSERT INTO Ehen (EN, PNM, PNF) VALUES (100, 5, 4)");
    exec(folder, "INSERT INTO Ehen (PNM, PNF) VALUES (5, 2), (1, 6)");
    // The highest number was 3, so the first insert gets 4. The explicit 100 raises the counter,
    // and the two rows after it get 101 and 102. "1|2" was there before.
    EXPECT_EQ(sel("SELECT e.EN, e.PNF FROM Ehen e WHERE e.PNM IN (1, 5) ORDER BY e.EN"),
              (QStringList{"1|2", "4|6", "100|4", "101|2", "102|6"}));
    exec(folder, "DELETE FROM Ehen WHERE EN >= 100");
    exec(folder, "INSERT INTO Ehen (PNM, PNF) VALUES (5, 2)");
    // 103 and not 5: the counter does not fall back when the rows from 100 upwards are deleted.
    EXPECT_EQ(sel("SELECT MAX(e.EN) AS M FROM Ehen e"), QStringList{"103"});
}

TEST_F(QueryTest, InsertSelectIntoResultTable) {
    db::TableDef res;
    res.add("PN", db::FieldType::Integer).add("Sort", db::FieldType::Alpha, 5);
    res.addIndex("PrimaryIndex", "PN", db::ixPrimary | db::ixUnique);
    db::createTableFile(path("_Res.db"), res);
    // Without a column list the selected columns fill the fields by position. Sort holds 5
    // characters, so "Müller" becomes "Mülle"; the umlaut counts as one.
    EXPECT_EQ(exec(folder, "INSERT INTO \"_Res.db\" SELECT a.PN, a.FName FROM Ahnen a WHERE a.Geschl = 'm'"), 3);
    EXPECT_EQ(sel("SELECT r.PN, r.Sort FROM _Res r ORDER BY r.PN"), (QStringList{"1|Mülle", "3|Mumm", "5|Ärger"}));
}

TEST_F(QueryTest, InsertWithDuplicateKeyStoresNoneOfItsRows) {
    try {
        // Row 7 alone would be accepted, but 3 exists already. The count of six below shows that
        // row 7 was not kept either.
        exec(folder, "INSERT INTO Ahnen (PN, FName) VALUES (7, 'Neu'), (3, 'Doppelt')");
        FAIL() << "duplicate key accepted";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::KeyViolation);
    }
    EXPECT_EQ(sel("SELECT COUNT(*) AS N FROM Ahnen"), QStringList{"6"});
}

TEST_F(QueryTest, InsertWithoutRequiredValueRaisesRequiredField) {
    try {
        exec(folder, "INSERT INTO Ahnen (FName) VALUES ('Namenlos')");
        FAIL() << "required field left blank";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::RequiredField);
        // The message has to name the field that was left blank, so the user can tell which value
        // is missing.
        EXPECT_TRUE(e.message().contains("PN"));
    }
    EXPECT_EQ(sel("SELECT COUNT(*) AS N FROM Ahnen"), QStringList{"6"});
}

TEST_F(QueryTest, DeleteCountsRows) {
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql("DELETE FROM \"Ehen.db\" WHERE PNM = :m");
    q.setParam("m", 3);
    q.execSql();
    // Person 3 has the two marriages 2 and 3; only marriage 1 remains.
    EXPECT_EQ(q.rowsAffected(), 2);
    EXPECT_EQ(sel("SELECT e.EN FROM Ehen e"), QStringList{"1"});
}

// ---- statements on structure

TEST_F(QueryTest, AlterTableAddsFieldsThenUpdateFillsThem) {
    exec(QString(), QStringLiteral("ALTER TABLE \"%1\" ADD Punt CHAR(4)").arg(path("Ahnen.db")));
    exec(folder, "UPDATE \"Ahnen.db\" SET Punt= \"nein\" ");
    exec(QString(), QStringLiteral("ALTER TABLE \"%1\" ADD GebDat2 CHAR(10),ADD SterDat2 CHAR(10)").arg(path("Ahnen.db")));
    const db::TableDef def = definitionOf("Ahnen.db");
    // Three fields more: Punt from the first ALTER, then GebDat2 and SterDat2 from the second,
    // which adds two in one statement.
    ASSERT_EQ(def.fields.size(), personDef().fields.size() + 3);
    EXPECT_EQ(def.fields.at(def.fieldIndex("Punt")), (db::FieldDef{"Punt", db::FieldType::Alpha, 4, false}));
    EXPECT_EQ(def.fields.last(), (db::FieldDef{"SterDat2", db::FieldType::Alpha, 10, false}));
    // Adding fields must leave the indexes of the table as they were.
    EXPECT_EQ(def.indexes, personDef().indexes);
    EXPECT_EQ(sel("SELECT a.PN, a.FName, a.Punt, a.GebDat2 FROM Ahnen a WHERE a.PN IN (1, 6) ORDER BY a.PN"),
              (QStringList{"1|Müller|nein|", "6|O'Brien|nein|"}));
}

TEST_F(QueryTest, AlterTableAddsResultColumnsOfEveryType) {
    db::TableDef res;
    res.add("PN", db::FieldType::Integer);
    db::createTableFile(path("Ergebnis.db"), res);
    // The row goes in before the fields are added, so the statements below have to convert
    // existing data and not just an empty table.
    exec(folder, "INSERT INTO Ergebnis VALUES (7)");
    const QString q = QStringLiteral("\"%1\"").arg(path("Ergebnis.db"));
    // Each text is completed with the quoted path. In the second one %1 occurs twice, because the
    // new field is itself qualified with the table name; arg() fills both places.
    for (const QString& s : {QStringLiteral("ALTER TABLE %1 ADD Kek FLOAT"),
                             QStringLiteral("ALTER TABLE %1 ADD %1.\"Sort\" CHAR(250)"),
                             QStringLiteral("ALTER TABLE %1 ADD Memo BLOB(127, 1)"),
                             QStringLiteral("ALTER TABLE %1 ADD Stamp TIMESTAMP, ADD Bild BLOB(0, 5), ADD Ok BOOLEAN"),
                             QStringLiteral("ALTER TABLE %1 ADD Anz SMALLINT, ADD Tag DATE, ADD Nr AUTOINC")})
        exec(folder, s.arg(q));
    const db::TableDef def = definitionOf("Ergebnis.db");
    // FLOAT becomes Number. BLOB is told apart by its second argument: BLOB(127, 1) gives a Memo
    // of size 127, BLOB(0, 5) a Blob. Fields stand in the order in which they were added.
    const QList<db::FieldDef> expected = {
        {"PN", db::FieldType::Integer, 0, false},   {"Kek", db::FieldType::Number, 0, false},
        {"Sort", db::FieldType::Alpha, 250, false}, {"Memo", db::FieldType::Memo, 127, false},
        {"Stamp", db::FieldType::Timestamp, 0, false}, {"Bild", db::FieldType::Blob, 0, false},
        {"Ok", db::FieldType::Logical, 0, false},   {"Anz", db::FieldType::SmallInt, 0, false},
        {"Tag", db::FieldType::Date, 0, false},     {"Nr", db::FieldType::AutoInc, 0, false}};
    EXPECT_EQ(def.fields, expected);
    // The row that was there gets a number in the new AutoInc field.
    EXPECT_EQ(sel("SELECT PN, Nr FROM Ergebnis"), QStringList{"7|1"});
}

TEST_F(QueryTest, AlterTableDropsQualifiedAndPlainFields) {
    const QString p = QStringLiteral("\"%1\"").arg(path("Orte.db"));
    // Qualified and plain names are mixed on purpose in one statement. The quotes around Foko-Id
    // are needed because of the hyphen.
    exec(folder, QStringLiteral("ALTER TABLE %1 DROP %1.\"Foko-Id\", DROP gLaenge, DROP gBreite").arg(p));
    const db::TableDef def = definitionOf("Orte.db");
    QStringList names;
    for (const db::FieldDef& f : def.fields)
        names.append(f.name);
    EXPECT_EQ(names, (QStringList{"Ort", "Zusatz"}));
    // The index over a dropped field went with it; the primary index stays.
    ASSERT_EQ(def.indexes.size(), 1);
    EXPECT_EQ(def.indexes.first().name, QStringLiteral("PrimaryIndex"));
    EXPECT_EQ(sel("SELECT o.Ort FROM Orte o ORDER BY o.Ort"), (QStringList{"Berlin", "Köln"}));
}

TEST_F(QueryTest, AlterTableErrorsLeaveTheTable) {
    const QString p = QStringLiteral("\"%1\"").arg(path("Ahnen.db"));
    // The three statements fail for different reasons: the field exists already, the field to drop
    // does not exist, and 256 characters are too many for a CHAR. The definition must be the same
    // as before after all of them.
    EXPECT_THROW(exec(folder, QStringLiteral("ALTER TABLE %1 ADD FName CHAR(10)").arg(p)), db::DbError);
    EXPECT_THROW(exec(folder, QStringLiteral("ALTER TABLE %1 DROP Gibtsnicht").arg(p)), db::DbError);
    EXPECT_THROW(exec(folder, QStringLiteral("ALTER TABLE %1 ADD Zu CHAR(256)").arg(p)), db::DbError);
    EXPECT_EQ(definitionOf("Ahnen.db"), personDef());
}

TEST_F(QueryTest, AlterTableRefusedWhileTheTableIsInUseByAnotherQuery) {
    db::Query reader;
    reader.setDatabaseName(folder);
    reader.setSql("SELECT a.PN FROM Ahnen a");
    // The open cursor keeps the table in use. Closing the reader further down is what lets the
    // same ALTER succeed.
    reader.open();
    try {
        exec(folder, "ALTER TABLE Ahnen ADD Punt CHAR(4)");
        FAIL() << "restructured a table that is open";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::InUse);
    }
    reader.close();
    exec(folder, "ALTER TABLE Ahnen ADD Punt CHAR(4)");
    EXPECT_GE(definitionOf("Ahnen.db").fieldIndex("Punt"), 0);
}

TEST_F(QueryTest, CreateAndDropTable) {
    exec(folder, "CREATE TABLE \"Neu.db\" (Nr INTEGER NOT NULL, Name CHAR(20), PRIMARY KEY (Nr))");
    db::TableDef expected;
    expected.add("Nr", db::FieldType::Integer, 0, true).add("Name", db::FieldType::Alpha, 20);
    // A PRIMARY KEY clause yields an index named "PrimaryIndex" that is both primary and unique,
    // the same as one declared through addIndex.
    expected.addIndex("PrimaryIndex", "Nr", db::ixPrimary | db::ixUnique);
    EXPECT_EQ(definitionOf("Neu.db"), expected);
    exec(folder, "INSERT INTO Neu VALUES (1, 'eins')");
    // The second row repeats key 1, so this shows that the index from the CREATE statement is
    // really enforced.
    EXPECT_THROW(exec(folder, "INSERT INTO Neu VALUES (1, 'noch eins')"), db::DbError);
    exec(folder, "DROP TABLE Neu");
    // A table is a file of its own, so dropping it has to remove the file.
    EXPECT_FALSE(QFile::exists(path("Neu.db")));
}

// ---- errors

struct ErrorCase {
    const char* name;
    const char* sql;
    // The kind is compared exactly, since it tells a missing table from a missing field or from
    // faulty SQL.
    db::ErrorKind kind;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class FailingStatements : public FamilyFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(FailingStatements, RaiseTheirKindOfError) {
    const ErrorCase& c = GetParam();
    try {
        exec(folder, QString::fromUtf8(c.sql));
        FAIL() << "no error for " << c.sql;
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
        EXPECT_FALSE(e.message().isEmpty());
    }
    // Nothing may have been changed by a statement that failed. This matters for TwoStatements,
    // whose first part would empty Ahnen if it ran before the second was noticed.
    EXPECT_EQ(sel("SELECT COUNT(*) AS N FROM Ahnen"), QStringList{"6"});
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FailingStatements,
    ::testing::Values(ErrorCase{"SyntaxError", "SELECT a.PN FROM Ahnen a WHERE", db::ErrorKind::Sql},
                      ErrorCase{"UnknownColumn", "SELECT a.Gibtsnicht FROM Ahnen a", db::ErrorKind::Sql},
                      ErrorCase{"UnknownFunction", "SELECT load_extension('x') AS L FROM Ahnen a", db::ErrorKind::Sql},
                      ErrorCase{"PragmaNotInTheDialect", "PRAGMA writable_schema = 1", db::ErrorKind::Sql},
                      ErrorCase{"AttachNotInTheDialect", "ATTACH DATABASE 'x.db' AS y", db::ErrorKind::Sql},
                      ErrorCase{"TwoStatements", "DELETE FROM Ahnen; DELETE FROM Ehen", db::ErrorKind::Sql},
                      ErrorCase{"MissingTable", "SELECT x.PN FROM Fehlt x", db::ErrorKind::FileNotFound},
                      ErrorCase{"UnknownFieldInUpdate", "UPDATE Ahnen SET Fehlt = 1", db::ErrorKind::FieldNotFound},
                      ErrorCase{"UnterminatedString", "SELECT a.PN FROM Ahnen a WHERE a.FName = 'x",
                                db::ErrorKind::Sql},
                      ErrorCase{"DescriptionTableNotReachable", "SELECT vln_t1.vln_info.value FROM Ahnen",
                                db::ErrorKind::Sql}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST_F(QueryTest, SyntaxErrorNamesThePlace) {
    try {
        sel("SELECT a.PN FROM Ahnen a WHERE a.PN = = 1");
        FAIL();
    } catch (const db::DbError& e) {
        // Positions count from 1. The first equals sign is character 37 and the second, which is
        // the one out of place, is character 39.
        EXPECT_TRUE(e.message().contains("Position 39")) << e.message().toStdString();
    }
}

TEST_F(QueryTest, EngineErrorCarriesNativeCode) {
    try {
        sel("SELECT a.Gibtsnicht FROM Ahnen a");
        FAIL();
    } catch (const db::DbError& e) {
        // One entry with a nonzero native code is enough; the other entries of the error may have
        // none.
        bool hasNative = false;
        for (const db::ErrorEntry& entry : e.entries())
            hasNative = hasNative || entry.nativeCode != 0;
        EXPECT_TRUE(hasNative);
    }
}

TEST_F(QueryTest, TenFilesInOneStatementWorkTheEleventhIsRefusedClearly) {
    QStringList from, where;
    for (int i = 1; i <= 11; ++i) {
        db::TableDef d;
        d.add("PN", db::FieldType::Integer);
        db::createTableFile(path(QStringLiteral("T%1.db").arg(i)), d);
        // arg() replaces both places, so table T3 gets the value 3. Every table holds one row with
        // its own number.
        exec(folder, QStringLiteral("INSERT INTO T%1 VALUES (%1)").arg(i));
        from.append(QStringLiteral("\"T%1.db\" t%1").arg(i));
    }
    // The texts and counts below are written for a limit of ten, so the test stops here if the
    // limit is another one.
    ASSERT_EQ(db::Query::maxAttachedTables(), 10);
    // The join has no condition, but one row per table gives one combined row: 1 from t1 plus 10
    // from t10 is 11.
    EXPECT_EQ(sel(QStringLiteral("SELECT t1.PN + t10.PN AS S FROM ") + from.mid(0, 10).join(", ")), QStringList{"11"});
    try {
        sel(QStringLiteral("SELECT t1.PN FROM ") + from.join(", "));
        FAIL() << "eleven files attached";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::Sql);
        // The message has to state both the number of files asked for and the limit.
        EXPECT_TRUE(e.message().contains("11")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("10")) << e.message().toStdString();
    }
}

TEST_F(QueryTest, NotATableIsReportedNotCrashed) {
    QFile f(path("Kaputt.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("das ist keine Tabelle");
    // Closed before the query runs, so the text is on disk and the file is not held open by the
    // test itself.
    f.close();
    try {
        sel("SELECT k.PN FROM Kaputt k");
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::NotATable);
    }
}

TEST_F(QueryTest, QueryReleasesItsFilesOnClose) {
    db::Query q;
    q.setDatabaseName(folder);
    q.setSql("SELECT a.PN FROM Ahnen a");
    q.open();
    // Renaming is refused while the query is open, and the same call goes through after close().
    // The cursor has read no further than its first row, so reaching the end is not what releases
    // the file.
    EXPECT_THROW(db::renameTable(path("Ahnen.db"), "Vorfahren.db"), db::DbError);
    q.close();
    // The new name is given without a folder. The renamed table stays beside the old one, where
    // the next statement finds it.
    db::renameTable(path("Ahnen.db"), "Vorfahren.db");
    EXPECT_EQ(sel("SELECT COUNT(*) AS N FROM Vorfahren"), QStringList{"6"});
}

}  // namespace
