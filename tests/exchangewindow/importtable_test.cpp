// The table of the imported persons offered after an import: the numbers after those the
// database held before (not 1 ... count), nothing written on No or a cancelled dialog, a
// family table never replaced by it, and no offer after an aborted run. The GEDCOM import's
// place work table is offered as a list as well.
#include "common/charsets.h"
#include "exchange/importtable.h"
#include "exchange/tfdexch.h"
#include "familydb/fields.h"
#include "lists/tablelists.h"
#include "platform/db/table.h"
#include "reports/output/reportoptions.h"
#include "reports/reportfixture.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPushButton>

namespace {

namespace f = familydb::fields;

const QString kQuestion = QStringLiteral("Soll eine Tabelle der importierten Personen angelegt werden?");

class ImportTableOffer : public testsupport::HeadlessDbTest {
protected:
    // Persons 1, 2 and 7 (3 to 6 were deleted once): the next import starts after 7.
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Müller", "Jürgen"},
                    {2, 0, 0, "w", "Weiß", "Käthe"},
                    {7, 1, 2, "w", "Müller", "Lüise"}});
        ASSERT_TRUE(openDatabase());
        ASSERT_EQ(database->LastPN(), 7);
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = state().DatabaseDir + "../" + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return QString();
        file.write(bytes);
        return path;
    }
    // The person numbers of a result table, in table order.
    static QList<int> numbersOf(const QString& path) {
        QList<int> numbers;
        db::Table t;
        t.setDatabaseName(QFileInfo(path).absolutePath());
        t.setTableName(QFileInfo(path).fileName());
        t.open();
        for (t.first(); !t.eof(); t.next()) numbers << t.value(f::PN).toInt();
        t.close();
        return numbers;
    }
    QString tablePath() const { return state().DatabaseDir + "Import1.db"; }
};

// A family of three in GEDCOM 5.5.1 and in GEDCOM XML, imported through the window's buttons.
const QByteArray kGedcom = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jürgen /Kühn/\n1 SEX M\n1 FAMS @F1@\n"
                           "0 @I2@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n1 FAMS @F1@\n"
                           "0 @I3@ INDI\n1 NAME Anna /Kühn/\n1 SEX F\n1 FAMC @F1@\n"
                           "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n";
const QByteArray kXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><GEDCOM>"
    "<FamilyRec Id=\"F1\"><HusbFath><Link Target=\"IndividualRec\" Ref=\"I1\"/></HusbFath>"
    "<WifeMoth><Link Target=\"IndividualRec\" Ref=\"I2\"/></WifeMoth>"
    "<Child><Link Target=\"IndividualRec\" Ref=\"I3\"/></Child></FamilyRec>"
    "<IndividualRec Id=\"I1\"><IndivName>Jürgen /Kühn/</IndivName><Gender>M</Gender></IndividualRec>"
    "<IndividualRec Id=\"I2\"><IndivName>Zofia /Wiśniewska/</IndivName><Gender>F</Gender></IndividualRec>"
    "<IndividualRec Id=\"I3\"><IndivName>Anna /Kühn/</IndivName><Gender>F</Gender></IndividualRec>"
    "</GEDCOM>";

TEST_F(ImportTableOffer, EveryImporterListsExactlyTheNumbersItGave) {
    struct Case {
        const char* name;
        const char* file;
        QByteArray bytes;
        QPushButton* TFDExch::*button;
    };
    const Case cases[] = {{"GEDCOM 5.5.1", "Familie.ged", kGedcom, &TFDExch::GedComImpBtn},
                          {"GEDCOM XML", "Familie.xml", kXml, &TFDExch::GCxmlImpBtn}};
    int lastBefore = database->LastPN();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(c.file, c.bytes);
        ASSERT_FALSE(path.isEmpty());
        const QString table = state().DatabaseDir + QString::fromLatin1(c.file).section(u'.', 0, 0) + "_Import.db";
        TFDExch w;
        w.setDatabase(database.get());
        user.clearCalls();
        user.answerFile(path).answerYes().answerFile(table);
        (w.*c.button)->click();

        EXPECT_EQ(user.questions(), QStringList{kQuestion});
        const QList<testsupport::InteractionCall> saves = user.callsOf(testsupport::CallKind::SaveFile);
        ASSERT_EQ(saves.size(), 1);
        EXPECT_EQ(saves.first().fileChoice.title, "Import-Tabelle definieren");
        EXPECT_EQ(saves.first().fileChoice.proposedName, "Import1.db");
        EXPECT_EQ(saves.first().fileChoice.filters, QStringList{"Tabellen (*.db)"});
        // The summary comes first, then the offer.
        EXPECT_TRUE(user.messages(1).last().startsWith("GEDCOM-Import abgeschlossen\r\n\r\nVerschiebung um " +
                                                       QString::number(lastBefore)))
            << user.messages(1).last().toStdString();
        const QList<int> expected{lastBefore + 1, lastBefore + 2, lastBefore + 3};
        EXPECT_EQ(numbersOf(table), expected);
        // They are the new persons: Anna is the child of the two before her.
        ASSERT_TRUE(database->ATab->locate(f::PN, {expected.last()}));
        EXPECT_EQ(database->ATab->value(f::VName).toString(), "Anna");
        EXPECT_EQ(database->ATab->value(f::Vater).toInt(), expected.first());
        lastBefore = database->LastPN();
    }
    EXPECT_EQ(database->ATab->recordCount(), 9);
}

// No, a cancelled dialog, or the name of a table of the family data: nothing is written, and
// the family data keep every row.
TEST_F(ImportTableOffer, NoCancelOrAFamilyTableWritesNothing) {
    struct Case {
        const char* name;
        bool yes;
        QString file;  // the save dialog's answer ("" = cancel); unused after No
        QStringList warnings;
    };
    const Case cases[] = {
        {"No", false, QString(), {}},
        {"dialog cancelled", true, QString(), {}},
        {"Ahnen.db chosen", true, state().DatabaseDir + "Ahnen.db",
         {"Die Tabelle Ahnen.db gehört zum Datenbestand.\r\n\r\nDie Import-Tabelle wird nicht angelegt."}},
        {"ehen.db chosen", true, state().DatabaseDir + "ehen.db",
         {"Die Tabelle ehen.db gehört zum Datenbestand.\r\n\r\nDie Import-Tabelle wird nicht angelegt."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.clearCalls();
        user.answer(c.yes);
        if (c.yes) user.answerFile(c.file);
        EXPECT_TRUE(exchange::OfferImportTable(*database, 7, 3).isEmpty());
        EXPECT_EQ(user.questions(), QStringList{kQuestion});
        EXPECT_EQ(user.messages(2), c.warnings);
        EXPECT_FALSE(QFile::exists(tablePath()));
        EXPECT_EQ(database->ATab->recordCount(), 3);
        EXPECT_EQ(database->ETab->recordCount(), 0);
    }
    // A table that cannot be written (its folder is gone) is an error message; the family
    // data stay as they are.
    user.clearCalls();
    user.answerYes().answerFile(state().DatabaseDir + "fehlt/Import1.db");
    EXPECT_TRUE(exchange::OfferImportTable(*database, 7, 3).isEmpty());
    EXPECT_EQ(user.messages(3).size(), 1) << user.messages().join('|').toStdString();
    EXPECT_EQ(database->ATab->recordCount(), 3);
    // A run that added nobody asks nothing.
    user.clearCalls();
    EXPECT_TRUE(exchange::OfferImportTable(*database, 7, 0).isEmpty());
    EXPECT_TRUE(user.calls().isEmpty());
}

// "Datei-Vorschläge eindeutig": an existing Import1.db is not proposed again; without the
// setting it is, and the table written over it holds only the new numbers.
TEST_F(ImportTableOffer, ProposalIsUniqueOnlyWhenTheSettingSaysSo) {
    user.answerYes().answerFile(tablePath());
    ASSERT_EQ(exchange::OfferImportTable(*database, 7, 2), tablePath());
    ASSERT_EQ(numbersOf(tablePath()), (QList<int>{8, 9}));

    options.set(reports::options::mUniqFil, true);
    user.clearCalls();
    user.answerYes().answerFile(QString());
    exchange::OfferImportTable(*database, 9, 1);
    ASSERT_EQ(user.callsOf(testsupport::CallKind::SaveFile).size(), 1);
    const QString unique = user.callsOf(testsupport::CallKind::SaveFile).first().fileChoice.proposedName;
    EXPECT_NE(unique, "Import1.db");
    EXPECT_FALSE(QFile::exists(state().DatabaseDir + unique)) << unique.toStdString();

    options.set(reports::options::mUniqFil, false);
    user.clearCalls();
    user.answerYes().answerFile(tablePath());
    exchange::OfferImportTable(*database, 9, 1);
    EXPECT_EQ(user.callsOf(testsupport::CallKind::SaveFile).first().fileChoice.proposedName, "Import1.db");
    EXPECT_EQ(numbersOf(tablePath()), QList<int>{10});
}

// "Abbruch" during the run: the persons are taken back and nothing is offered.
TEST_F(ImportTableOffer, AbortedImportOffersNothing) {
    QByteArray bytes = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= 400; ++i)
        bytes += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Jörg /Kühn/\n1 BIRT\n2 DATE 1850\n";
    bytes += "0 TRLR\n";
    const QString path = writeFile("Gross.ged", bytes);
    TFDExch w;
    w.setDatabase(database.get());
    user.answerFile(path);
    QMetaObject::invokeMethod(w.AbortBtn, "click", Qt::QueuedConnection);
    w.GedComImpBtn->click();
    EXPECT_EQ(database->ATab->recordCount(), 3);
    EXPECT_TRUE(user.messages().last().startsWith("GEDCOM-Import ABGEBROCHEN")) << user.messages().last().toStdString();
    EXPECT_TRUE(user.questions().isEmpty()) << user.questions().join('|').toStdString();
    EXPECT_TRUE(user.callsOf(testsupport::CallKind::SaveFile).isEmpty());
}

}  // namespace

namespace {

// The place work table a GEDCOM import keeps: listed into the report on Yes, left alone on No.
class PlaceTableOffer : public reportstest::ReportTest {};

TEST_F(PlaceTableOffer, YesListsTheKeptPlaceTableNoWritesNoReport) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    const QString path = state().DatabaseDir + "../Orte.ged";
    reportstest::writeBytes(path, "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jürgen /Kühn/\n1 BIRT\n2 DATE 1850\n"
                                  "2 PLAC Adorf\n1 DEAT\n2 DATE 1920\n2 PLAC Düsseldorf\n"
                                  "0 @I2@ INDI\n1 NAME Anna /Kühn/\n1 BIRT\n2 DATE 1880\n2 PLAC Adorf\n0 TRLR\n");
    const QString question = "2 Ortsdatensätze in\r\n\r\n_LOC_Orte.db   gespeichert.\r\n\r\nMöchten Sie sie auslisten?";
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        TFDExch w;
        w.setDatabase(database.get());
        w.reportOutput = [this] { return report.get(); };
        user.clearCalls();
        user.answerFile(path).answerNo().answer(yes);
        if (yes) user.answerFile(outDir + "Orte.rtf");
        w.GedComImpBtn->click();
        EXPECT_EQ(user.questions(), (QStringList{kQuestion, question}));
        EXPECT_TRUE(QFile::exists(state().DatabaseDir + "_LOC_Orte.db"));
        EXPECT_EQ(QFile::exists(outDir + "Orte.rtf"), yes);
    }
    EXPECT_FALSE(report->isOpen());
    const QString rtf = DecodeCp1252(reportstest::readBytes(outDir + "Orte.rtf"));
    EXPECT_TRUE(rtf.contains("_LOC_Orte.db")) << rtf.right(800).toStdString();
    EXPECT_TRUE(rtf.contains("Adorf"));
    EXPECT_EQ(rtf.count("\\row"), 3);  // the heading row and the two places
}

// A table of more than 500 rows is listed only after the question; No writes no report.
TEST_F(PlaceTableOffer, LongTableAsksBeforeListing) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    db::TableDef def;
    def.add(f::PN, db::FieldType::Integer).add(QStringLiteral("Ort"), db::FieldType::Alpha, 40);
    db::Table t;
    t.setDatabaseName(outDir);
    t.setTableName(QStringLiteral("Lang.db"));
    t.setDefinitionForCreate(def);
    t.createTable();
    t.open();
    {
        db::TransactionGuard tx({&t});
        for (int i = 1; i <= 501; ++i) {
            t.append();
            t.setValue(f::PN, i);
            t.setValue(QStringLiteral("Ort"), QStringLiteral("Köln"));
            t.post();
        }
        tx.commit();
    }
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        user.clearCalls();
        user.answer(yes);
        if (yes) user.answerFile(outDir + "Lang.rtf");
        const lists::TableListOutcome r = lists::PrintTableList(*report, user, t);
        EXPECT_EQ(user.questions(), QStringList{"Möchten Sie wirklich 501 Einträge auslisten??"});
        EXPECT_EQ(r.rows, yes ? 501 : 0);
        EXPECT_EQ(QFile::exists(outDir + "Lang.rtf"), yes);
        EXPECT_FALSE(report->isOpen());
    }
}

}  // namespace
