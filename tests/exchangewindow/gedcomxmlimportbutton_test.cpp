// The XML import button of the exchange window: the chosen GEDCOM XML file goes into the
// open database and the summary names what was read; a broken file is refused with its
// reason and changes nothing; without a database the button is off; a report left open is
// closed after the import.
#include "exchange/tfdexch.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/reportfixture.h"
#include "support/qtprinters.h"

#include <QFile>
#include <QPushButton>

namespace {

namespace f = familydb::fields;

class GedcomXmlImportButton : public reportstest::ReportTest {
protected:
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = state().DatabaseDir + "../" + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return QString();
        file.write(bytes);
        return path;
    }
};

TEST_F(GedcomXmlImportButton, ImportsTheChosenFileAndShowsTheSummary) {
    TFDExch idle;
    EXPECT_FALSE(idle.GCxmlImpBtn->isEnabled());

    createDatabase();
    ASSERT_TRUE(openDatabase());
    const QString path = writeFile(
        "Familie.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><GEDCOM>"
        "<FamilyRec Id=\"F1\"><HusbFath><Link Target=\"IndividualRec\" Ref=\"I1\"/></HusbFath>"
        "<WifeMoth><Link Target=\"IndividualRec\" Ref=\"I2\"/></WifeMoth>"
        "<Child><Link Target=\"IndividualRec\" Ref=\"I3\"/></Child></FamilyRec>"
        "<IndividualRec Id=\"I1\"><IndivName>Jürgen /Müller/</IndivName><Gender>M</Gender></IndividualRec>"
        "<IndividualRec Id=\"I2\"><IndivName>Zofia /Wiśniewska/</IndivName><Gender>F</Gender></IndividualRec>"
        "<IndividualRec Id=\"I3\"><IndivName>Anna /Müller/</IndivName><Gender>F</Gender></IndividualRec>"
        "</GEDCOM>");
    ASSERT_FALSE(path.isEmpty());

    TFDExch w;
    w.setDatabase(database.get());
    ASSERT_TRUE(w.GCxmlImpBtn->isEnabled());
    int shown = 0;
    w.afterImport = [&] { ++shown; };
    user.answerFile(path).answerNo();  // no table of the imported persons
    w.GCxmlImpBtn->click();

    EXPECT_EQ(w.lastGedcomFile, path);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(w.GCxmlImpBtn->isEnabled());
    db::Table* a = database->ATab;
    EXPECT_EQ(a->recordCount(), 3);
    ASSERT_TRUE(a->locate(f::VName, {"Anna"}));
    EXPECT_EQ(a->value(f::Vater).toInt(), 1);
    EXPECT_EQ(a->value(f::Mutter).toInt(), 2);
    EXPECT_EQ(database->ETab->recordCount(), 1);
    const QStringList messages = user.messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith("GEDCOM-Import abgeschlossen\r\n\r\nVerschiebung um 0\r\n\r\n3 Personendatensätze"))
        << messages.last().toStdString();

    // A broken file is refused with its reason; the database keeps what it had.
    const QString broken = writeFile("Kaputt.xml", "<GEDCOM><IndividualRec Id=\"I9\"><IndivName>Otto");
    user.answerFile(broken);
    w.GCxmlImpBtn->click();
    EXPECT_EQ(a->recordCount(), 3);
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().startsWith("Die XML-Datei ist fehlerhaft")) << user.messages().last().toStdString();

    // A cancelled file choice imports nothing.
    user.answerFile(QString());
    w.GCxmlImpBtn->click();
    EXPECT_EQ(a->recordCount(), 3);
}

// The import may shift person numbers, so a report still open is finished before the
// family is seen again; a refused file leaves it open.
TEST_F(GedcomXmlImportButton, AnOpenReportIsClosedAfterTheImport) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    const QString good = writeFile("Eine.xml",
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><GEDCOM>"
                                   "<IndividualRec Id=\"I1\"><IndivName>Jörg /Groß/</IndivName><Gender>M</Gender>"
                                   "</IndividualRec></GEDCOM>");
    const QString broken = writeFile("Kaputt.xml", "<GEDCOM><IndividualRec Id=\"I9\"><IndivName>Otto");
    ASSERT_FALSE(good.isEmpty());
    ASSERT_FALSE(broken.isEmpty());
    TFDExch w;
    w.setDatabase(database.get());
    w.reportOutput = [this] { return report.get(); };

    openReport(QStringLiteral("offen_ALS.rtf"));
    ASSERT_TRUE(report->isOpen());
    user.answerFile(broken);
    w.GCxmlImpBtn->click();
    EXPECT_TRUE(report->isOpen()) << "nothing was imported";

    user.answerFile(good).answerNo();  // no table of the imported persons
    w.GCxmlImpBtn->click();
    EXPECT_EQ(database->ATab->recordCount(), 1);
    EXPECT_FALSE(report->isOpen());
    EXPECT_TRUE(QString::fromLatin1(reportstest::readBytes(outDir + QStringLiteral("offen_ALS.rtf")))
                    .endsWith(QString(20, u'}')));

    // Without an open report the import runs as before.
    user.answerFile(good).answerNo();
    w.GCxmlImpBtn->click();
    EXPECT_FALSE(report->isOpen());
}

}  // namespace
