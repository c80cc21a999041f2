// The import button of the exchange window: the chosen GEDCOM file goes into the open
// database and the summary names what was read; without a database the button is off.
#include "exchange/tfdexch.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "support/declininguser.h"
#include "support/headlessdb.h"
#include "support/realboxes.h"
#include "support/qtprinters.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>

namespace {

namespace f = familydb::fields;

// Writes a GEDCOM file and answers its path.
QString writeGedcom(const QString& path, const QByteArray& text) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

class GedcomImportButton : public testsupport::HeadlessDbTest {
protected:
    // A family of three beside the database folder: father, mother and a child whose birth
    // names a source.
    QString writeFamilyFile() {
        return writeGedcom(state().DatabaseDir + "../Familie.ged",
                   "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jürgen /Müller/\n1 SEX M\n1 FAMS @F1@\n"
                   "0 @I2@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n1 FAMS @F1@\n"
                   "0 @I3@ INDI\n1 NAME Anna /Müller/\n1 SEX F\n1 FAMC @F1@\n1 BIRT\n2 SOUR Taufbuch St. Jakobi\n"
                   "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n");
    }
};

TEST_F(GedcomImportButton, ImportsTheChosenFileAndShowsTheSummary) {
    TFDExch idle;
    EXPECT_FALSE(idle.GedComImpBtn->isEnabled());

    createDatabase();
    ASSERT_TRUE(openDatabase());
    const QString path = writeFamilyFile();

    TFDExch w;
    w.setDatabase(database.get());
    ASSERT_TRUE(w.GedComImpBtn->isEnabled());
    int shown = 0;
    w.afterImport = [&] { ++shown; };
    // The stem of the source's new key, then no table of the imported persons.
    user.answerFile(path).answerText(QStringLiteral("Kirchenbuch")).answerNo();
    w.GedComImpBtn->click();

    const QList<testsupport::InteractionCall> inputs = user.callsOf(testsupport::CallKind::Input);
    ASSERT_EQ(inputs.size(), 1);
    // A title the dialog shows whole; the prompt says what the stem is for, with the
    // keys the preset would give.
    EXPECT_EQ(inputs[0].caption, QStringLiteral("Quellenkürzel"));
    EXPECT_TRUE(inputs[0].text.contains(QStringLiteral("Kürzel,\r\ndie mit diesem Stamm beginnen (z. B. ") +
                                      inputs[0].inputValue + QStringLiteral(", ") + inputs[0].inputValue + u'A'))
        << inputs[0].text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Q[0-9]{2}$")).match(inputs[0].inputValue).hasMatch())
        << inputs[0].inputValue.toStdString();
    EXPECT_EQ(w.lastGedcomFile, path);
    EXPECT_EQ(shown, 1);
    db::Table* a = database->ATab;
    EXPECT_EQ(a->recordCount(), 3);
    ASSERT_TRUE(a->locate(f::VName, {"Anna"}));
    EXPECT_EQ(a->value(f::Vater).toInt(), 1);
    EXPECT_EQ(a->value(f::Mutter).toInt(), 2);
    // Her source got its key from the answer's first six characters, cited at her birth ("*").
    EXPECT_EQ(a->value(f::Quellen).toString(), QStringLiteral("$ *Kirche"));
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

// The import at the real boxes, as a user answers them while the run holds the event loop:
// the file dialog with a typed name, the source-key box with a typed stem and Return, the
// summary with Return, the question for the table of the imported persons with a click on
// "Nein". Every box closes on its answer and the import lands in the database.
TEST_F(GedcomImportButton, EveryBoxOfAnImportIsAnsweredAsTheUserAnswersIt) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    const QString path = writeFamilyFile();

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
    EXPECT_EQ(a->value(f::Quellen).toString(), QStringLiteral("$ *Kirche"));
    EXPECT_TRUE(w.GedComImpBtn->isEnabled());
}

// Marriage errors found after the import are shown; the marriages of the imported persons
// may be numbered then, except in the mode that numbered its own union rows already.
// A second import shows nothing of the first: its file's submitter, or the note that the
// file names none, and no status of the run before; a file that is refused leaves both empty.
TEST_F(GedcomImportButton, ASecondImportShowsNothingOfTheFirst) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const QString first = state().DatabaseDir + "../Erste.ged";
    write(first, "0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Eva Forscherin\n"
                 "0 @I1@ INDI\n1 NAME Jürgen /Müller/\n1 SEX M\n0 TRLR\n");
    const QString second = state().DatabaseDir + "../Zweite.ged";
    write(second, "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n0 TRLR\n");
    TFDExch w;
    w.setDatabase(database.get());
    user.answerFile(first).answerNo();
    w.GedComImpBtn->click();
    EXPECT_TRUE(w.Memo2->toPlainText().contains(QStringLiteral("Eva Forscherin")));

    // A new database, and a file without a submitter.
    database->CloseDBank();
    state().DatabaseDir = state().DatabaseDir + QStringLiteral("neu/");
    QDir().mkpath(state().DatabaseDir);
    createDatabase();
    ASSERT_TRUE(openDatabase());
    w.setDatabase(database.get());
    w.SBar1Panel0->setText(QStringLiteral("GEDCOM: Daten werden eingetragen: 1"));
    user.answerFile(second).answerNo();
    w.GedComImpBtn->click();
    EXPECT_EQ(database->ATab->recordCount(), 1);
    EXPECT_EQ(w.Memo2->toPlainText(), QStringLiteral("Forscher nicht angegeben"));
    EXPECT_FALSE(w.SBar1Panel0->text().contains(QStringLiteral("eingetragen: 1"))) << w.SBar1Panel0->text().toStdString();

    // A source that is refused: nothing of the run before stays in view.
    w.Memo2->setPlainText(QStringLiteral("Eva Forscherin"));
    w.SBar1Panel0->setText(QStringLiteral("GEDCOM: Daten werden eingetragen: 1"));
    user.answerFile(QStringLiteral("/dev/zero"));
    w.GedComImpBtn->click();
    EXPECT_EQ(w.Memo2->toPlainText(), QString());
    EXPECT_EQ(w.SBar1Panel0->text(), QString());
}

TEST_F(GedcomImportButton, MarriageErrorsAreShownAndNumberingIsOffered) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    const QString path = state().DatabaseDir + "../Ehen.ged";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jürgen /Müller/\n1 SEX M\n1 FAMS @F1@\n"
               "0 @I2@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n1 FAMS @F1@\n"
               "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1870\n0 TRLR\n");
    file.close();

    const QString renumber = QStringLiteral("Sollen die Ehen für den _importierten_ Bestand jetzt nummeriert werden?");
    const QString table = QStringLiteral("Soll eine Tabelle der importierten Personen angelegt werden?");
    struct Case {
        int mode;  // the family mode's button
        QStringList questions;
    };
    for (const Case& c : {Case{0, {renumber, table}}, Case{2, {table}}}) {
        SCOPED_TRACE(c.mode);
        TFDExch w;
        w.setDatabase(database.get());
        w.FamGrp->findChild<QButtonGroup*>()->button(c.mode)->setChecked(true);
        int checkedFrom = 0;
        w.checkImportedMarriages = [&checkedFrom](int firstEN, QString& errorFile) {
            checkedFrom = firstEN;
            errorFile = QStringLiteral("EheFehler.txt");
            return 1;
        };
        const int marriagesBefore = database->ETab->recordCount();
        user.clearCalls();
        user.answerFile(path);
        if (c.mode == 0) user.answerYes();
        user.answerNo();
        w.GedComImpBtn->click();
        EXPECT_EQ(checkedFrom, marriagesBefore + 1);
        // Where numbering is offered, the warning heads the question's box.
        const QStringList boxes = c.mode == 0 ? user.questions() : user.messages(2);
        EXPECT_TRUE(boxes.value(0).startsWith(QStringLiteral(
            "1 Ehen-Fehler, siehe Datei\r\n\r\nEheFehler.txt\r\n\r\nIm Menü Dienste können Sie die Ehen für den "
            "_Gesamtbestand_ nummerieren lassen.\r\n\r\nEhenFolge-Fehler können Sie mit Mehrzweckbereich [Folge] bereinigen.")))
            << user.messages().join(u'|').toStdString();
        QStringList questions = user.questions();
        if (c.mode == 0 && !questions.isEmpty()) questions[0] = questions[0].section(QStringLiteral("\r\n\r\n"), -1);
        EXPECT_EQ(questions, c.questions);
        EXPECT_FALSE(user.messages().contains(QStringLiteral("Ehennummerierung abgeschlossen")));
        EXPECT_EQ(w.SBar1Panel0->text() == QStringLiteral("Ehennummerierung abgeschlossen"), c.mode == 0)
            << w.SBar1Panel0->text().toStdString();
    }
}

// A new user's small file: every box of the import either asks what decides something or
// warns, and the summary closes the run; a note that asks nothing (the marriages numbered)
// stands on the status line. Each box is named by its kind and first line.
TEST_F(GedcomImportButton, ASmallImportShowsOnlyQuestionsWarningsAndTheSummary) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    const QString path = state().DatabaseDir + "../Klein.ged";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jürgen /Müller/\n1 SEX M\n1 FAMS @F1@\n"
               "0 @I2@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n1 FAMS @F1@\n"
               "0 @I3@ INDI\n1 NAME Anna /Müller/\n1 SEX F\n1 FAMC @F1@\n"
               "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1870\n0 TRLR\n");
    file.close();

    const QString summary = QStringLiteral("showMessage: GEDCOM-Import abgeschlossen");
    const QString table = QStringLiteral("askYesNo: Soll eine Tabelle der importierten Personen angelegt werden?");
    struct Case {
        int mode;  // the family mode's button; -1: as the window opens
        bool numbered;
        QStringList boxes;
    };
    const QStringList start{QStringLiteral("chooseOpenFile: GEDCOM-Datei laden"), summary};
    for (const Case& c : {Case{-1, false, start + QStringList{QStringLiteral("showMessage: 1 Ehen-Fehler, siehe Datei"), table}},
                          Case{0, true, start + QStringList{QStringLiteral("askYesNo: 1 Ehen-Fehler, siehe Datei"), table}}}) {
        SCOPED_TRACE(c.mode);
        TFDExch w;
        w.setDatabase(database.get());
        if (c.mode >= 0) w.FamGrp->findChild<QButtonGroup*>()->button(c.mode)->setChecked(true);
        w.checkImportedMarriages = [](int, QString& errorFile) {
            errorFile = QStringLiteral("EheFehler.txt");
            return 1;
        };
        user.clearCalls();
        // The file (it brings no sources: no key stem is asked), [number the marriages,] no
        // table of the persons.
        user.answerFile(path);
        if (c.numbered) user.answerYes();
        user.answerNo();
        w.GedComImpBtn->click();

        QStringList boxes;
        for (const testsupport::InteractionCall& call : user.calls()) {
            if (call.kind == testsupport::CallKind::Beep) continue;
            const QString head = call.kind == testsupport::CallKind::Input || call.text.isEmpty()
                                     ? call.caption
                                     : call.text.section(QStringLiteral("\r\n"), 0, 0);
            boxes << QString::fromLatin1(testsupport::callKindName(call.kind)) + QStringLiteral(": ") + head;
        }
        EXPECT_EQ(boxes, c.boxes) << boxes.join(u'\n').toStdString();
        EXPECT_EQ(user.pendingAnswers(), 0);
        EXPECT_EQ(w.SBar1Panel0->text(), c.numbered ? QStringLiteral("Ehennummerierung abgeschlossen") : QString());
    }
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

// The pause for unknown underscore tags: the page comes to front with one row per tag path;
// a list click fills the current row only when its table fits the path; "Weiter" goes on and
// the assigned values arrive; the cancel button ends the run with nothing kept.
class GedcomTagPage : public testsupport::HeadlessDbTest {
protected:
    QString writeFile() {
        return writeGedcom(state().DatabaseDir + "../Tags.ged",
                   "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jürgen /Müller/\n1 SEX M\n1 _NICK Jockel\n"
                   "1 _MILT Grenadier\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n1 FAMS @F1@\n"
                   "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 _HOF Oberhof\n0 TRLR\n");
    }
    static void choose(QListWidget* list, const QString& field) {
        const QList<QListWidgetItem*> items = list->findItems(field, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << field.toStdString();
        list->setCurrentItem(items.first());
        emit list->itemClicked(items.first());
    }
};

TEST_F(GedcomTagPage, AssignedTagsArriveAfterWeiter) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    TFDExch w;
    w.setDatabase(database.get());
    // "Weiter" and the cancel button without a waiting import change nothing.
    w.BitBtn1->click();
    w.BitBtn2->click();
    EXPECT_FALSE(w.AbortFlag);

    QStringList paths;
    bool pageShown = false;
    w.onTagPause = [&] {
        pageShown = w.PageControl1->currentWidget() == w.UscGrid->parentWidget();
        for (int r = 0; r < w.UscGrid->rowCount(); ++r) paths << w.UscGrid->item(r, 0)->text();
        ASSERT_EQ(w.FindTagRow("INDI \\ _MILT"), 1);
        // Row 0 FAM \ _HOF: a field of the persons does not fit, one of the unions does.
        w.UscGrid->setCurrentCell(0, 0);
        choose(w.ListBox1, "Herkunft");
        EXPECT_EQ(w.UscGrid->item(0, 2)->text(), "");
        choose(w.ListBox2, "Text");
        EXPECT_EQ(w.UscGrid->item(0, 1)->text(), "Ehen.db");
        EXPECT_EQ(w.UscGrid->currentRow(), 1);
        choose(w.ListBox3, "Lebensph");
        choose(w.ListBox1, "Status");
        // A row emptied again is ignored.
        w.UscGrid->setCurrentCell(1, 0);
        w.Button7Click();
        EXPECT_EQ(w.UscGrid->item(1, 2)->text(), "");
        w.BitBtn1->click();
    };
    user.answerFile(writeFile()).answerNo();  // no table of the imported persons
    w.GedComImpBtn->click();

    EXPECT_TRUE(pageShown);
    EXPECT_EQ(paths, (QStringList{"FAM \\ _HOF", "INDI \\ _MILT", "INDI \\ _NICK"}));
    EXPECT_FALSE(w.waitingForTagAssignment());
    db::Table* a = database->ATab;
    ASSERT_TRUE(a->locate(f::VName, {"Jürgen"}));
    EXPECT_EQ(a->value(f::Status).toString(), "Jockel");
    EXPECT_EQ(database->LTab->recordCount(), 0);
    database->ETab->first();
    EXPECT_EQ(database->ETab->value(f::Text).toString(), "Oberhof");
    const QString messages = user.messages().join("|");
    EXPECT_TRUE(messages.contains("Datei enthält unbekannte Unterstrich-Felder.")) << messages.toStdString();
    EXPECT_TRUE(user.messages().last().startsWith("GEDCOM-Import abgeschlossen"));
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
}

TEST_F(GedcomTagPage, CancelAtThePauseKeepsNothing) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    TFDExch w;
    w.setDatabase(database.get());
    // Queued, as a user's click: it waits until the pause lets the window handle its events.
    QMetaObject::invokeMethod(w.BitBtn2, "click", Qt::QueuedConnection);
    user.answerFile(writeFile());
    w.GedComImpBtn->click();
    EXPECT_EQ(database->ATab->recordCount(), 0);
    EXPECT_EQ(database->ETab->recordCount(), 0);
    EXPECT_TRUE(user.messages().last().startsWith("GEDCOM-Import ABGEBROCHEN")) << user.messages().last().toStdString();
    EXPECT_TRUE(w.GedComImpBtn->isEnabled());
}

// "Mediendateien übernehmen" without the folder beside the file, and the folder dialog
// cancelled: the error is the last word; no summary claims an import.
TEST_F(GedcomTagPage, CancelledMediaFolderShowsNoSummary) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    TFDExch w;
    w.setDatabase(database.get());
    w.mCopyMed->setChecked(true);
    user.answerFile(writeFile());
    user.answerFile(QString());
    w.GedComImpBtn->click();
    EXPECT_EQ(database->ATab->recordCount(), 0);
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().startsWith("Die Medien können nicht importiert werden.")) << user.messages().last().toStdString();
    EXPECT_FALSE(user.messages().join("|").contains("GEDCOM-Import abgeschlossen"));
}

}  // namespace

namespace {

class ExchangeRunDisplay : public testsupport::HeadlessDbTest {};


// Every run of the window starts with nothing of the run before in view: the status line,
// the bar and the submitter are empty as soon as its button is pressed, also when the run
// goes no further than its first box.
TEST_F(ExchangeRunDisplay, EveryRunStartsWithAnEmptyStatusBarAndLog) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    TFDExch w;
    w.setDatabase(database.get());
    struct Door {
        const char* what;
        QPushButton* TFDExch::*button;
    };
    const Door doors[] = {
        {"GEDCOM-Import", &TFDExch::GedComImpBtn}, {"GEDCOM-6.0-Import", &TFDExch::GCxmlImpBtn},
        {"Vorlind-Import", &TFDExch::DBImport},     {"Vorlind-Export", &TFDExch::DBExportBtn},
        {"GEDCOM-Export", &TFDExch::GedComExpBtn}, {"Forscherkontakte", &TFDExch::FoKoBtn},
        {"Kopieren", &TFDExch::CopyBtn},
    };
    for (const Door& d : doors) {
        SCOPED_TRACE(d.what);
        w.SBar1Panel0->setText(QStringLiteral("Elterliche Ehen werden geprüft"));
        w.PBar1->setValue(w.PBar1->maximum());
        w.Memo2->setPlainText(QStringLiteral("Eva Forscherin"));
        // Every choice cancelled, every question answered No: the run ends at its first box.
        testsupport::DecliningGuard declining;
        (w.*d.button)->click();
        EXPECT_EQ(w.SBar1Panel0->text(), QString());
        EXPECT_EQ(w.PBar1->value(), 0);
        EXPECT_EQ(w.Memo2->toPlainText(), QString());
    }

    // A second import: when the reading of its file reports first, nothing of the first run
    // is in view.
    const QString path = state().DatabaseDir + "../Familie.ged";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Wiśniewski/\n1 SEX M\n0 TRLR\n");
    file.close();
    user.answerFile(path).answerNo();
    w.GedComImpBtn->click();
    w.SBar1Panel0->setText(QStringLiteral("Elterliche Ehen werden geprüft"));
    w.PBar1->setValue(w.PBar1->maximum());
    QStringList seenAtFirstReport;
    ui::ProgressView shown = ui::setProgressView({});
    ui::setProgressView([&](const QString& text, int maximum, int position) {
        if (seenAtFirstReport.isEmpty())
            seenAtFirstReport << w.SBar1Panel0->text() << QString::number(w.PBar1->value());
        shown(text, maximum, position);
    });
    user.answerFile(path).answerNo();
    w.GedComImpBtn->click();
    ui::setProgressView(shown);
    EXPECT_EQ(seenAtFirstReport, QStringList({QString(), QStringLiteral("0")}));
    EXPECT_EQ(database->ATab->recordCount(), 2);
}

}  // namespace
