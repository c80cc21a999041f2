// A GEDCOM import from the exchange window at the real boxes, as a user answers them while
// the run holds the event loop: the file dialog with a typed name, the source-key box with a
// typed stem and Return, the summary with Return, the question for the table of the imported
// persons with a click on "Nein". Every box closes on its answer and the import
// lands in the database.

#include "exchange/tfdexch.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"
#include "support/realboxes.h"

#include <QFile>
#include <QPushButton>

namespace {

namespace f = familydb::fields;

class ImportBoxes : public testsupport::HeadlessDbTest {};

TEST_F(ImportBoxes, EveryBoxOfAnImportIsAnsweredAsTheUserAnswersIt) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    const QString path = state().DatabaseDir + "../Familie.ged";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jürgen /Müller/\n1 SEX M\n1 FAMS @F1@\n"
               "0 @I2@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n1 FAMS @F1@\n"
               "0 @I3@ INDI\n1 NAME Anna /Müller/\n1 SEX F\n1 FAMC @F1@\n1 BIRT\n2 SOUR Taufbuch St. Jakobi\n"
               "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n");
    file.close();

    TFDExch w;
    w.setDatabase(database.get());
    w.show();
    {
        testsupport::RealBoxes boxes;
        boxes.enter(path).enter(QStringLiteral("Kirchenbuch")).press(Qt::Key_Return).click(QStringLiteral("Nein"));
        testsupport::clickThroughWindow(w.GedComImpBtn);
        EXPECT_TRUE(boxes.stuck().isEmpty()) << boxes.stuck().join(u'\n').toStdString();
        ASSERT_EQ(boxes.seen().size(), 4);
        EXPECT_TRUE(boxes.seen()[2].text.startsWith(QStringLiteral("GEDCOM-Import abgeschlossen")))
            << boxes.seen()[2].text.toStdString();
        EXPECT_EQ(boxes.seen()[3].text, QStringLiteral("Soll eine Tabelle der importierten Personen angelegt werden?"));
    }
    db::Table* a = database->ATab;
    EXPECT_EQ(a->recordCount(), 3);
    ASSERT_TRUE(a->locate(f::VName, {"Anna"}));
    EXPECT_EQ(a->value(f::Quellen).toString(), QStringLiteral("$ Kirche"));
    EXPECT_TRUE(w.GedComImpBtn->isEnabled());
}

}  // namespace
