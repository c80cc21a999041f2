// The import button of the exchange window: the chosen GEDCOM file goes into the open
// database and the summary names what was read; without a database the button is off.
#include "exchange/tfdexch.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QFile>
#include <QMetaObject>
#include <QPushButton>

namespace {

namespace f = familydb::fields;

class GedcomImportButton : public testsupport::HeadlessDbTest {};

TEST_F(GedcomImportButton, ImportsTheChosenFileAndShowsTheSummary) {
    TFDExch idle;
    EXPECT_FALSE(idle.GedComImpBtn->isEnabled());

    createDatabase();
    ASSERT_TRUE(openDatabase());
    const QString path = state().DatabaseDir + "../Familie.ged";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jürgen /Müller/\n1 SEX M\n1 FAMS @F1@\n"
               "0 @I2@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n1 FAMS @F1@\n"
               "0 @I3@ INDI\n1 NAME Anna /Müller/\n1 SEX F\n1 FAMC @F1@\n"
               "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n");
    file.close();

    TFDExch w;
    w.setDatabase(database.get());
    ASSERT_TRUE(w.GedComImpBtn->isEnabled());
    int shown = 0;
    w.afterImport = [&] { ++shown; };
    user.answerFile(path);
    w.GedComImpBtn->click();

    EXPECT_EQ(w.lastGedcomFile, path);
    EXPECT_EQ(shown, 1);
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

    // A cancelled file choice imports nothing.
    user.answerFile(QString());
    w.GedComImpBtn->click();
    EXPECT_EQ(a->recordCount(), 3);
}

// "Abbruch" pressed while the file is read stops the run; the database keeps none of it.
TEST_F(GedcomImportButton, AbortDuringTheRunLeavesTheDatabaseAsBefore) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    const QString path = state().DatabaseDir + "../Gross.ged";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 HEAD\n1 CHAR UTF-8\n");
    for (int i = 1; i <= 400; ++i)
        file.write("0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Jörg /Kühn/\n1 BIRT\n2 DATE 1850\n");
    file.write("0 TRLR\n");
    file.close();

    TFDExch w;
    w.setDatabase(database.get());
    user.answerFile(path);
    // The click waits in the event queue until the run lets the window handle its events.
    QMetaObject::invokeMethod(w.AbortBtn, "click", Qt::QueuedConnection);
    w.GedComImpBtn->click();

    EXPECT_EQ(database->ATab->recordCount(), 0);
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().startsWith("GEDCOM-Import ABGEBROCHEN")) << user.messages().last().toStdString();
    EXPECT_TRUE(w.GedComImpBtn->isEnabled());
}

}  // namespace
