// The export side of the exchange window as a user meets it: the circle page and its rules,
// the way to it and back, the GEDCOM page whose presets show at once and go into the
// options, the special-field page, the start buttons of the GEDCOM and own-format exports
// and of the own-format import, and an external program with its cancel button.
#include "exchange/tfdexch.h"
#include "familydb/fields.h"
#include "familydb/schema.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"
#include "support/exportfamily.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace {

using exchange::ExportBox;
namespace f = familydb::fields;
namespace opt = familydb::options;

class ExportPages : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        testsupport::createExportFamily(state().DatabaseDir);
        options.set(QStringLiteral("TFDExch.Nachname"), QStringLiteral("Forscher"));
        options.set(opt::Forsch, QStringLiteral("JF"));
        ASSERT_TRUE(openDatabase());
        state().CurrentPN = 8;
        database->GoToPN(8);
        w = std::make_unique<TFDExch>();
        w->setDatabase(database.get());
        w->storeOption = [this](const QString& id, const QVariant& v) {
            options.set(id, v);
            stored[id] = v;
        };
        w->resize(623, 454);
        w->FormActivate();
    }
    void TearDown() override {
        w.reset();
        HeadlessDbTest::TearDown();
    }
    QAbstractButton* basis(int item) { return w->BasisGrp->findChild<QButtonGroup*>()->button(item); }
    QAbstractButton* scope(int item) { return w->RadioGroup1->findChild<QButtonGroup*>()->button(item); }

    std::unique_ptr<TFDExch> w;
    QMap<QString, QVariant> stored;
};

TEST_F(ExportPages, CirclePageRules) {
    w->mErwKinder->setChecked(true);
    w->mErwVerbP->setChecked(true);
    w->mErwEheP->setChecked(true);
    basis(1)->click();
    EXPECT_TRUE(w->mErwKinder->isChecked());
    EXPECT_TRUE(w->mErwKinder->isEnabled());
    EXPECT_TRUE(w->mErwVerbP->isEnabled());
    // "alle Personen": children and connections cleared and off, spouses as they were.
    basis(0)->click();
    EXPECT_FALSE(w->mErwKinder->isChecked());
    EXPECT_FALSE(w->mErwKinder->isEnabled());
    EXPECT_FALSE(w->mErwVerbP->isChecked());
    EXPECT_FALSE(w->mErwVerbP->isEnabled());
    EXPECT_TRUE(w->mErwEheP->isChecked());
    EXPECT_TRUE(w->Label37->isHidden());
    // "Abstammungslinie" shows both end points.
    w->descentLineEnds = [] { return std::pair<double, double>{1, 37}; };
    basis(9)->click();
    EXPECT_FALSE(w->Label37->isHidden());
    EXPECT_FALSE(w->Label39->isHidden());
    EXPECT_EQ(w->Label37->text(), QStringLiteral("Kek1 = 1"));
    EXPECT_EQ(w->Label38->text(), QStringLiteral("Kek2 = 37"));
    EXPECT_EQ(stored.value(QStringLiteral("TFDExch.BasisGrp")).toInt(), 9);
    // The family-name kind of the settings in items 4 and 8.
    options.set(QStringLiteral("FNGrp"), 2);
    w->FormActivate();
    EXPECT_EQ(basis(4)->text(), QStringLiteral("Vorfahren, NamensStamm FName, rechter Teil"));
    EXPECT_EQ(basis(8)->text(), QStringLiteral("Nachfahren, NamensStämme FName, rechter Teil"));
}

TEST_F(ExportPages, WayToTheCirclePageAndBack) {
    w->PageControl2->setCurrentWidget(w->GedcomPage);
    w->GedcomPage->findChild<QPushButton*>(QStringLiteral("PersKrsBtn1"))->click();
    EXPECT_EQ(w->PageControl2->currentWidget(), w->CirclePage);
    EXPECT_FALSE(w->BackBtn->isHidden());
    w->BackBtn->click();
    EXPECT_EQ(w->PageControl2->currentWidget(), w->GedcomPage);
    EXPECT_TRUE(w->BackBtn->isHidden());
    // Leaving the circle page by its tab forgets the way back.
    w->PageControl2->setCurrentWidget(w->TabSheet13);
    w->TabSheet13->findChild<QPushButton*>(QStringLiteral("PersKrsBtn2"))->click();
    EXPECT_FALSE(w->BackBtn->isHidden());
    w->PageControl2->setCurrentWidget(w->ContactPage);
    EXPECT_TRUE(w->BackBtn->isHidden());
}

TEST_F(ExportPages, PresetsShowOnThePageAndGoIntoTheOptions) {
    // The scope shows the preset the boxes stand at: none for the defaults of a new account.
    const auto chosenScope = [](TFDExch& page) { return page.RadioGroup1->findChild<QButtonGroup*>()->checkedId(); };
    EXPECT_EQ(chosenScope(*w), -1);
    w->exportBox(ExportBox::BDOC)->click();  // off
    EXPECT_EQ(stored.value(QStringLiteral("TFDExch.BDOC")), QVariant(false));
    w->exportBox(ExportBox::BDOC)->click();  // on again
    EXPECT_EQ(stored.value(QStringLiteral("TFDExch.BDOC")), QVariant(true));
    w->exportBox(ExportBox::SOURBox)->click();  // off: its dependants follow into the store
    EXPECT_EQ(stored.value(QStringLiteral("TFDExch.SOURBox")), QVariant(false));
    w->exportBox(ExportBox::SOURBox)->click();
    scope(3)->click();  // "Umfassend"
    EXPECT_EQ(chosenScope(*w), 3);
    EXPECT_FALSE(w->exportBox(ExportBox::BDOC)->isChecked());
    EXPECT_FALSE(w->exportBox(ExportBox::mOrtsErg)->isChecked());
    EXPECT_TRUE(w->exportBox(ExportBox::mOrtsDS)->isChecked());
    EXPECT_TRUE(w->exportBox(ExportBox::SinText)->isChecked());
    EXPECT_TRUE(w->exportBox(ExportBox::SinText)->isEnabled());
    EXPECT_EQ(w->ChrSet->currentText(), QStringLiteral("UTF-8"));
    EXPECT_EQ(stored.value(QStringLiteral("TFDExch.BDOC")), QVariant(false));
    EXPECT_EQ(stored.value(QStringLiteral("TFDExch.mOrtsDS")), QVariant(true));
    EXPECT_EQ(stored.value(QStringLiteral("TFDExch.ChrSet")), QVariant(2));
    // The target program "Vorlind": SinText off and disabled, SUBM enabled.
    w->ZielGrp->findChild<QButtonGroup*>()->button(0)->click();
    EXPECT_FALSE(w->exportBox(ExportBox::SinText)->isChecked());
    EXPECT_FALSE(w->exportBox(ExportBox::SinText)->isEnabled());
    EXPECT_TRUE(w->exportBox(ExportBox::SUBMbox)->isEnabled());
    EXPECT_EQ(chosenScope(*w), 3);  // the preset's set for that target
    // A box set by hand: the boxes are no preset any more.
    w->exportBox(ExportBox::ChanBox)->click();
    EXPECT_EQ(chosenScope(*w), -1);
    w->exportBox(ExportBox::ChanBox)->click();
    EXPECT_EQ(chosenScope(*w), 3);
    // Options read back into a new window, on the page left last.
    w->PageControl1->setCurrentWidget(w->PageControl2->parentWidget());
    w->PageControl2->setCurrentWidget(w->GedcomPage);
    TFDExch again;
    again.setDatabase(database.get());
    again.readExportOptions();
    EXPECT_TRUE(again.exportBox(ExportBox::mOrtsDS)->isChecked());
    EXPECT_FALSE(again.exportBox(ExportBox::BDOC)->isChecked());
    EXPECT_EQ(again.ChrSet->currentIndex(), 2);
    EXPECT_EQ(again.PageControl2->currentWidget(), again.GedcomPage);
    EXPECT_EQ(again.PageControl1->currentWidget(), again.PageControl2->parentWidget());
}

TEST_F(ExportPages, SpecialFieldPage) {
    // "weiter >>" before any "Spezialfelder verwenden" does nothing.
    w->PageControl1->setCurrentWidget(w->SpecialFieldPage);
    w->ContBtn->click();
    EXPECT_EQ(w->PageControl1->currentWidget(), w->SpecialFieldPage);
    // The candidate lists: without all fields no date or place fields.
    QStringList names;
    for (int i = 0; i < w->AhnList->count(); ++i) names << w->AhnList->item(i)->text();
    EXPECT_TRUE(names.contains(QStringLiteral("Memo")));
    EXPECT_FALSE(names.contains(QStringLiteral("GebOrt")));
    // A name chosen goes into the current row and stays when all fields are shown.
    w->AhnGrid->setCurrentCell(2, 1);
    w->AhnList->setCurrentRow(names.indexOf(QStringLiteral("Memo")));
    w->AhnListClick();
    w->mFelder->click();
    names.clear();
    for (int i = 0; i < w->AhnList->count(); ++i) names << w->AhnList->item(i)->text();
    EXPECT_TRUE(names.contains(QStringLiteral("GebOrt")));
    EXPECT_EQ(TFDExch::specialFieldColumn(w->AhnGrid).value(2), QStringLiteral("Memo"));
    // The import reads special field 3 into the field chosen on this page.
    EXPECT_EQ(w->importOptions().personSpecialFields.value(2), QStringLiteral("Memo"));
    EXPECT_EQ(w->importOptions().specialFieldTag, QStringLiteral("SPFD"));
    EXPECT_EQ(w->AhnGrid->item(15, 0)->text(), QStringLiteral("16"));
    // The export's box leads to the page and "weiter >>" back to the GEDCOM page; _HERK is off.
    w->exportBox(ExportBox::mSFld)->click();
    w->PageControl1->setCurrentIndex(0);
    w->exportBox(ExportBox::exSPFD)->click();
    EXPECT_EQ(w->PageControl1->currentWidget(), w->SpecialFieldPage);
    EXPECT_FALSE(w->exportBox(ExportBox::mSFld)->isChecked());
    EXPECT_FALSE(w->exportBox(ExportBox::mSFld)->isEnabled());
    w->ContBtn->click();
    EXPECT_EQ(w->PageControl2->currentWidget(), w->GedcomPage);
    // The import's box leads back to the import page.
    w->imSPFD->click();
    EXPECT_EQ(w->PageControl1->currentWidget(), w->SpecialFieldPage);
    w->ContBtn->click();
    EXPECT_EQ(w->PageControl1->currentWidget(), w->SignBox->parentWidget());
}

TEST_F(ExportPages, StartButtonsRunTheExportsAndTheImport) {
    // Otto cites the church book of the sources table, which the own format carries along.
    database->CloseDBank();
    ASSERT_TRUE(testsupport::updatePerson(state().DatabaseDir, 8, {{f::Quellen, QStringLiteral("Taufe $ KB(3)")}}));
    db::createTableFile(state().LookupDir + familydb::tables::Quellen, familydb::quellenDef());
    testsupport::appendRows(state().LookupDir, familydb::tables::Quellen,
                            {{{f::Abk, "KB"}, {f::Bedeutung, QStringLiteral("Kirchenbuch Köln")}},
                             {{f::Abk, "UNB"}, {f::Bedeutung, QStringLiteral("nicht zitiert")}}});
    ASSERT_TRUE(openDatabase());
    database->GoToPN(8);
    const QString ged = state().DatabaseDir + QStringLiteral("../Kreis.ged");
    // The hidden 6.0 button writes nothing.
    w->GedComExpBtnClick(1);
    EXPECT_TRUE(user.calls().isEmpty());
    basis(1)->click();  // the ancestors of the current person
    user.answerFile(ged);
    w->GedComExpBtn->click();
    ASSERT_EQ(user.messages(1).size(), 1) << user.messages().join('\n').toStdString();
    EXPECT_TRUE(user.messages(1).first().startsWith(QStringLiteral("9 Personendatensätze")));
    EXPECT_TRUE(QFile::exists(ged));

    // The own format into another folder, then appended to a second database.
    const QString folder = state().DatabaseDir + QStringLiteral("../Kreis/");
    QDir().mkpath(folder);
    user.clearCalls();
    user.answerFolder(state().DatabaseDir);  // the open folder is refused
    w->DBExportBtn->click();
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Export-Pfad = Datenbank-Pfad!!\r\n\r\rOperation wird abgebrochen")});
    user.clearCalls();
    user.answerFolder(folder);
    w->DBExportBtn->click();
    ASSERT_EQ(user.messages(1).size(), 1) << user.messages().join('\n').toStdString();
    EXPECT_TRUE(user.messages(1).first().startsWith(QStringLiteral("9 Ahnendatensätze und")));
    {
        db::Table sources;
        sources.setTableName(folder + familydb::tables::Quellen);
        sources.setReadOnly(true);
        sources.open();
        ASSERT_EQ(sources.recordCount(), 1);
        sources.first();
        EXPECT_EQ(sources.value(f::Abk).toString(), QStringLiteral("KB"));
        EXPECT_EQ(sources.value(f::Bedeutung).toString(), QStringLiteral("Kirchenbuch Köln"));
    }

    database->CloseDBank();
    state().DatabaseDir = state().DatabaseDir + QStringLiteral("../Zweite/");
    QDir().mkpath(state().DatabaseDir);
    createDatabase();
    addPersons({{1, 0, 0, "m", "Alt", "Otto"}});
    ASSERT_TRUE(openDatabase());
    database->setLastPN(1);
    user.clearCalls();
    // The marriage checks find one error; the imported marriages are renumbered.
    int checkedFrom = 0;
    w->checkImportedMarriages = [&checkedFrom](int firstEN, QString& file) {
        checkedFrom = firstEN;
        file = QStringLiteral("EheFehler.txt");
        return 1;
    };
    int relationReports = 0;
    w->ReportUnknownRelationKinds = [&relationReports] { ++relationReports; };
    user.answerFile(folder + QStringLiteral("Ahnen.db")).answerYes().answerNo();  // renumber; no table of the imported
    w->DBImport->click();
    // The numbering's end is a note on the status line; the warning and the offer share a box.
    ASSERT_EQ(user.messages(1).size(), 1) << user.messages().join('\n').toStdString();
    EXPECT_TRUE(user.messages(1).first().startsWith(QStringLiteral("Import abgeschlossen\r\nVerschiebung um 1")));
    EXPECT_EQ(w->SBar1Panel0->text(), QStringLiteral("Ehennummerierung abgeschlossen"));
    EXPECT_EQ(checkedFrom, 1);
    EXPECT_EQ(relationReports, 1);
    EXPECT_TRUE(user.messages(2).isEmpty());
    EXPECT_EQ(database->ATab->recordCount(), 10);
    const QStringList questions = user.questions();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("1 Ehen-Fehler, siehe Datei\r\n\r\nEheFehler.txt")));
    EXPECT_TRUE(questions[0].endsWith(QStringLiteral("\r\n\r\nSollen die Ehen für den _importierten_ Bestand jetzt nummeriert werden?")));
    EXPECT_EQ(questions[1], QStringLiteral("Soll eine Tabelle der importierten Personen angelegt werden?"));
}

TEST_F(ExportPages, OwnFormatExportNeedsAResearcherSignAndAFolder) {
    for (const char* sign : {"", "VL xxxx"}) {
        SCOPED_TRACE(sign);
        options.set(opt::Forsch, QString::fromUtf8(sign));
        user.clearCalls();
        w->DBExportBtn->click();
        EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("In Einstellungen - Einstellungen - Forscher\r\n\r\nist kein "
                                                               "Forscher-Kürzel eingetragen!\r\n\r\nExport wird nicht ausgeführt")});
        EXPECT_TRUE(user.callsOf(testsupport::CallKind::Folder).isEmpty());
    }
    options.set(opt::Forsch, QStringLiteral("JF"));
    user.clearCalls();
    user.answerFolder(QString());
    w->DBExportBtn->click();
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Pfade wurden nicht definiert!")});
    // The import without a choice.
    user.clearCalls();
    user.answerFile(QString());
    w->DBImport->click();
    EXPECT_EQ(user.messages(2), QStringList{QStringLiteral("Pfade wurden nicht definiert!")});
}

TEST_F(ExportPages, ExternalProgramShowsItsStatusAndCanBeCancelled) {
    QTimer::singleShot(300, w.get(), [this] {
        EXPECT_TRUE(w->CmdAbortBtn->isVisibleTo(w.get()));
        EXPECT_EQ(w->SBar1Panel0->text(), QStringLiteral("Grafik wird erstellt"));
        w->CmdAbortBtn->click();
    });
    const exchange::CommandResult r = w->ExecCmdLine(QString(), QStringLiteral("sleep"), {QStringLiteral("30")},
                                                     QStringLiteral("Grafik wird erstellt"));
    EXPECT_EQ(r.outcome, exchange::CommandResult::Cancelled);
    EXPECT_FALSE(w->CmdAbortBtn->isVisibleTo(w.get()));
    EXPECT_TRUE(w->SBar1Panel0->text().isEmpty());
}

}  // namespace
