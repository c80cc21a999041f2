// A GEDCOM import started from the data exchange window of the running program: parents of
// an imported child who had no marriage of theirs get one, listed in "KinderEheFehler.txt".
#include "exchange/tfdexch.h"
#include "familydb/fields.h"
#include "mainwindow/programwindows.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "support/familydbfixture.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

namespace f = familydb::fields;

class ImportParents : public testsupport::FamilyDbTest {
protected:
    // Writes the GEDCOM text into a file of the fixture's folder and imports it through the
    // exchange window of the running program (no table of the imported persons).
    void importThroughWindow(const QString& name, const QByteArray& gedcom) {
        const QString path = folder("Dateien") + name;
        QDir().mkpath(folder("Dateien"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gedcom);
        file.close();
        form->menuItem("Datenaustausch1")->trigger();
        TFDExch* exchange = programWindows().FDExch;
        ASSERT_NE(exchange, nullptr);
        user.answerFile(path).answerNo();
        exchange->GedComImpBtn->click();
    }
};

TEST_F(ImportParents, TheWindowsImportCreatesTheParentsMarriage) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Müller", "Jürgen"}});
    openDatabase();
    // The child is named in a family of its father and in another of its mother.
    importThroughWindow("Getrennt.ged", "0 HEAD\n1 CHAR UTF-8\n"
                                        "0 @I1@ INDI\n1 NAME Jörg /Brückner/\n1 SEX M\n1 FAMS @F1@\n"
                                        "0 @I2@ INDI\n1 NAME Hedwig /Öhler/\n1 SEX F\n1 FAMS @F2@\n"
                                        "0 @I3@ INDI\n1 NAME Ännchen /Brückner/\n1 SEX F\n1 FAMC @F1@\n1 FAMC @F2@\n"
                                        "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n"
                                        "0 @F2@ FAM\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n");
    ASSERT_TRUE(user.messages().join(u'|').contains("GEDCOM-Import abgeschlossen")) << user.messages().join(u'|').toStdString();

    db::Table* e = form->database().ETab;
    e->cancelRange();
    EXPECT_TRUE(e->locate(f::PNM + u';' + f::PNF, {2, 3}));
    EXPECT_EQ(e->value(f::V).toString(), "X");
    QFile list(state().DatabaseDir + "KinderEheFehler.txt");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().contains("PN= 4  Vater= 2  Mutter= 3  Br\xC3\xBC" "ckner \xC3\x84nnchen"));  // UTF-8
}

// The exchange window shows only its own run: after "DatenBank neu" > "&Alles" nothing of
// the last database's import is in view (its file's submitter, its status), and while the
// next file is read the window shows nothing of the run before either.
TEST_F(ImportParents, ANewDatabaseStartsWithAClearExchangeWindow) {
    createDatabase();
    openDatabase();
    QDir().mkpath(folder("Dateien"));
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const QString first = folder("Dateien") + "Erste.ged";
    write(first, "0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Eva Forscherin\n"
                 "0 @I1@ INDI\n1 NAME Jörg /Brückner/\n1 SEX M\n1 FAMS @F1@\n"
                 "0 @I2@ INDI\n1 NAME Ännchen /Brückner/\n1 SEX F\n1 FAMC @F1@\n"
                 "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 TRLR\n");
    const QString second = folder("Dateien") + "Zweite.ged";
    write(second, "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n0 TRLR\n");

    form->menuItem("Datenaustausch1")->trigger();
    TFDExch* exchange = programWindows().FDExch;
    ASSERT_NE(exchange, nullptr);
    user.answerFile(first).answerNo();
    exchange->GedComImpBtn->click();
    ASSERT_TRUE(exchange->Memo2->toPlainText().contains(QStringLiteral("Eva Forscherin")));
    exchange->SBar1Panel0->setText(QStringLiteral("Elterliche Ehen werden geprüft"));

    const QString fresh = folder("Neue Familie");
    QDir().mkpath(fresh);
    user.clearCalls();
    user.answerFolder(fresh).answerFolder(fresh).answerNo();  // both folders; no media folders
    form->menuItem("alle1")->trigger();
    ASSERT_EQ(state().DatabaseDir, fresh) << user.messages().join(u'|').toStdString();
    ASSERT_TRUE(form->isDatabaseOpen()) << user.messages().join(u'|').toStdString();
    EXPECT_EQ(exchange->Memo2->toPlainText(), QString());
    EXPECT_EQ(exchange->SBar1Panel0->text(), QString());

    // While the second file is read: its own progress only, nothing of the first run.
    QStringList seen;
    ui::ProgressView windowView;
    windowView = ui::setProgressView([&](const QString& text, int maximum, int position) {
        seen << exchange->Memo2->toPlainText() + u'|' + exchange->SBar1Panel0->text();
        if (windowView) windowView(text, maximum, position);
    });
    user.answerFile(second).answerNo();
    exchange->GedComImpBtn->click();
    ui::setProgressView(std::move(windowView));
    // The window as the run's first step finds it: empty; later only the run's own steps.
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), QStringLiteral("|"));
    for (const QString& s : seen) EXPECT_FALSE(s.contains(QStringLiteral("Eva Forscherin"))) << s.toStdString();
    EXPECT_EQ(exchange->Memo2->toPlainText(), QStringLiteral("Forscher nicht angegeben"));
    EXPECT_EQ(form->database().ATab->recordCount(), 1);
}

}  // namespace

namespace {

// An import into an empty database: the main window shows the file's first person, not the
// last one the run wrote.
TEST_F(ImportParents, AnEmptyDatabaseOpensAtTheFilesFirstPerson) {
    createDatabase();
    openDatabase();
    const QByteArray family = "0 HEAD\n1 CHAR UTF-8\n"
                              "0 @I7@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n1 FAMS @F1@\n"
                              "0 @I2@ INDI\n1 NAME Jörg /Brückner/\n1 SEX M\n1 FAMS @F1@\n"
                              "0 @I3@ INDI\n1 NAME Ännchen /Brückner/\n1 SEX F\n1 FAMC @F1@\n"
                              "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I7@\n1 CHIL @I3@\n0 TRLR\n";
    importThroughWindow("Familie.ged", family);
    ASSERT_EQ(form->database().ATab->recordCount(), 3);
    EXPECT_EQ(state().CurrentPN, 1);
    EXPECT_EQ(form->PNEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("EditVName"))->text(), QStringLiteral("Zofia"));

    // A second file into the database that holds the first: the person shown stays.
    importThroughWindow("Familie.ged", family);
    EXPECT_EQ(form->database().ATab->recordCount(), 6);
    EXPECT_EQ(state().CurrentPN, 1);
}

}  // namespace
