// A GEDCOM import started from the data exchange window of the running program: parents of
// an imported child who had no marriage of theirs get one, listed in "KinderEheFehler.txt".
#include "exchange/tfdexch.h"
#include "familydb/fields.h"
#include "mainwindow/programwindows.h"
#include "platform/db/table.h"
#include "support/familydbfixture.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {

namespace f = familydb::fields;

class ImportParents : public testsupport::FamilyDbTest {};

TEST_F(ImportParents, TheWindowsImportCreatesTheParentsMarriage) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Müller", "Jürgen"}});
    openDatabase();
    // The child is named in a family of its father and in another of its mother.
    const QString path = folder("Dateien") + "Getrennt.ged";
    QDir().mkpath(folder("Dateien"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 HEAD\n1 CHAR UTF-8\n"
               "0 @I1@ INDI\n1 NAME Jörg /Brückner/\n1 SEX M\n1 FAMS @F1@\n"
               "0 @I2@ INDI\n1 NAME Hedwig /Öhler/\n1 SEX F\n1 FAMS @F2@\n"
               "0 @I3@ INDI\n1 NAME Ännchen /Brückner/\n1 SEX F\n1 FAMC @F1@\n1 FAMC @F2@\n"
               "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n"
               "0 @F2@ FAM\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n");
    file.close();

    form->menuItem("Datenaustausch1")->trigger();
    TFDExch* exchange = programWindows().FDExch;
    ASSERT_NE(exchange, nullptr);
    user.answerFile(path).answerText(QStringLiteral("Q")).answerNo();  // key stem; no table of the imported persons
    exchange->GedComImpBtn->click();
    ASSERT_TRUE(user.messages().join(u'|').contains("GEDCOM-Import abgeschlossen")) << user.messages().join(u'|').toStdString();

    db::Table* e = form->database().ETab;
    e->cancelRange();
    EXPECT_TRUE(e->locate(f::PNM + u';' + f::PNF, {2, 3}));
    EXPECT_EQ(e->value(f::V).toString(), "X");
    QFile list(state().DatabaseDir + "KinderEheFehler.txt");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().contains("PN= 4  Vater= 2  Mutter= 3  Br\xC3\xBC" "ckner \xC3\x84nnchen"));  // UTF-8
}

}  // namespace
