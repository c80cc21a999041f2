// The query expert with the main window shown: a user builds "descendants of Hans born after
// 1800 in Neustadt" from a person set, a time span and a place search joined by two
// intersections, gives the rows a block name in the result table editor, saves, and writes
// the result list. The sets are the ones the fixture's lists give; the saved keys keep the
// hand-made order; the result list names exactly the persons of the set.

#include "familydb/fields.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "commonwin/safeopen.h"
#include "commonwin/windowcontrols.h"
#include "platform/db/table.h"
#include "search/tfabfr.h"
#include "settings/optionids.h"
#include "support/familydbfixture.h"
#include "support/headlessdb.h"
#include "support/testpaths.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>

namespace {

namespace f = familydb::fields;

struct Row {
    int pn, father, mother;
    const char* sex;
    const char* fname;
    const char* vname;
    const char* born;
    const char* place;
};
// Hans (1) and his descendants; Ida (7) is his second wife and mother of Lotte (5), so 2 and 5
// are half-siblings; Olga (6) lives in Neustadt but is no descendant.
const QList<Row> kRows{
    {1, 0, 0, "m", "Meier", "Hans", "1780.01.01", "Neustadt"},
    {2, 1, 8, "m", "Meier", "Otto", "1810.02.03", "Neustadt, Kr. Nord"},
    {3, 1, 8, "w", "Meier", "Grete", "1790.04.04", "Neustadt"},
    {4, 2, 0, "m", "Meier", "Jörg", "1840.05.05", "Altdorf"},
    {5, 1, 7, "w", "Meier", "Lotte", "1850.06.06", "Neustadt"},
    {6, 0, 0, "w", "Öhler", "Olga", "1830.07.07", "Neustadt"},
    {7, 0, 0, "w", "Groß", "Ida", "1800.08.08", "Berg"},
    {8, 0, 0, "w", "Kern", "Erna", "1785.09.09", "Berg"},
};

class QueryExpertWindowTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        savedProgramDir_ = ProgramDir;
        ProgramDir = testsupport::sourceDataDir() + QStringLiteral("/");
        previous_ = commonwin::setDocumentOpener([](const QUrl&) { return true; });
        createDatabase();
        QList<QVariantMap> rows;
        for (const Row& r : kRows)
            rows << QVariantMap{{f::PN, r.pn},
                                {f::Vater, r.father},
                                {f::Mutter, r.mother},
                                {f::Geschl, QString::fromLatin1(r.sex)},
                                {f::FName, QString::fromUtf8(r.fname)},
                                {f::VName, QString::fromUtf8(r.vname)},
                                {f::GebDat, QString::fromLatin1(r.born)},
                                {f::GebOrt, QString::fromUtf8(r.place)}};
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen, rows);
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen,
                                {{{f::EN, 1}, {f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 8}, {f::ENrF, 1}},
                                 {{f::EN, 2}, {f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 7}, {f::ENrF, 1}}});
        openDatabase();
        settingslink::setOptionChecked(settings::options::mWORD, true);
        form->PNEdit->setText(QStringLiteral("1"));
        form->PNEditExit();
        QDir().mkpath(folder(QStringLiteral("out")));
    }
    void TearDown() override {
        commonwin::setDocumentOpener(previous_);
        ProgramDir = savedProgramDir_;
        FamilyDbTest::TearDown();
    }
    QString db(const char* name) { return state().DatabaseDir + QString::fromLatin1(name); }
    static QSet<int> pns(const QString& path) {
        QSet<int> out;
        db::Table t;
        t.setTableName(path);
        t.open();
        for (t.first(); !t.eof(); t.next())
            out.insert(t.value(f::PN).toInt());
        return out;
    }

private:
    QString savedProgramDir_;
    commonwin::DocumentOpener previous_;
};

// The fixture's own answers.
QSet<int> descendantsOf(int pn) {
    QSet<int> r{pn};
    for (const Row& row : kRows)
        if (row.father == pn || row.mother == pn)
            r.unite(descendantsOf(row.pn));
    return r;
}
QSet<int> where(const std::function<bool(const Row&)>& pred) {
    QSet<int> r;
    for (const Row& row : kRows)
        if (pred(row))
            r.insert(row.pn);
    return r;
}

TEST_F(QueryExpertWindowTest, DescendantsBornAfter1800InNeustadtFromTheWindowAndTheirList) {
    form->menuItem(QStringLiteral("AbfrageExperte1"))->trigger();
    TFAbfr* w = programWindows().FAbfr;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());

    // Descendants of the person shown.
    w->PageControl2->setCurrentWidget(w->TabSheet7);
    w->Mengen->Button(1)->click();
    ASSERT_TRUE(w->NFGenCtr->isVisibleTo(w));
    user.answerFile(db("Nachfahren.db"));
    w->PersMengenBtn->click();
    const QSet<int> descendants = descendantsOf(1);
    ASSERT_EQ(pns(db("Nachfahren.db")), descendants) << user.messages().join(u'|').toStdString();
    EXPECT_EQ(w->Label38->text(), QString::number(descendants.size()) + QStringLiteral(" Datensätze"));
    EXPECT_EQ(state().CurrentPN, 1);

    // Born after 1800.
    w->PageControl2->setCurrentWidget(w->TabSheet5);
    w->criterion[search::TcBirth]->setChecked(true);
    w->MaskEdit[1]->setText(QStringLiteral("01.01.1801"));
    w->MaskEdit[2]->setText(QStringLiteral("31.12.2000"));
    user.answerFile(db("Zeit.db"));
    w->ZeitSucheBtn->click();
    const QSet<int> after1800 = where([](const Row& r) { return QByteArray(r.born) >= "1801"; });
    ASSERT_EQ(pns(db("Zeit.db")), after1800);

    // Born in Neustadt (any addition).
    w->PageControl2->setCurrentWidget(w->TabSheet4);
    ASSERT_GT(w->ListBox4->count(), 0);
    w->Edit4->setText(QStringLiteral("Neustadt"));
    user.answerFile(db("Ort.db"));
    w->OrteSuchBtn->click();
    const QSet<int> neustadt = where([](const Row& r) { return QByteArray(r.place).startsWith("Neustadt"); });
    ASSERT_EQ(pns(db("Ort.db")), neustadt);

    // Base set and two intersections.
    w->PageControl1->setCurrentWidget(w->TabSheet2);
    w->RGrp4->SetItemIndex(1);
    user.answerFile(db("Nachfahren.db"));
    w->GrundBtn->click();
    w->RGrp8->SetItemIndex(1);
    user.answerFile(db("Zeit.db"));
    w->MengBtn->click();
    user.answerFile(db("Ort.db"));
    w->MengBtn->click();
    const QSet<int> wanted = descendants & after1800 & neustadt;
    ASSERT_EQ(wanted, (QSet<int>{2, 5}));
    EXPECT_EQ(pns(db("Nachfahren.db")), wanted);
    EXPECT_TRUE(w->Label16->text().startsWith(QStringLiteral("2 Datensätze")));

    // The editor: load, give every row a block name, save in the grid's order.
    w->PageControl1->setCurrentWidget(w->TabSheet6);
    w->Laden1Click();
    ASSERT_EQ(w->StringGrid1->rowCount(), 2);
    w->SpeedButton2->click();
    ASSERT_TRUE(w->editMode());
    user.answerText(QStringLiteral("Kinder"));
    w->BlockNamesClick();
    w->SpeedButton2->click();
    const QString firstPn = w->StringGrid1->item(0, 1)->text();
    w->Speichern1Click();
    {
        db::Table t;
        t.setTableName(db("Nachfahren.db"));
        t.open();
        ASSERT_TRUE(t.findKey({firstPn.toInt()}));
        EXPECT_EQ(t.value(f::Sort).toString(), QStringLiteral("Kinder !00001 !"));
    }

    // The result list of the set.
    w->PageControl1->setCurrentWidget(w->TabSheet2);
    w->mEinzeilig->setChecked(false);
    const QString rtf = folder(QStringLiteral("out")) + QStringLiteral("Ergebnis.rtf");
    user.answerFile(rtf);
    w->List1Btn->click();
    QFile written(rtf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << user.messages().join(u'|').toStdString();
    const QString text = QString::fromLatin1(written.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Otto")));
    EXPECT_TRUE(text.contains(QStringLiteral("Lotte")));
    EXPECT_FALSE(text.contains(QStringLiteral("Olga")));
    EXPECT_FALSE(text.contains(QStringLiteral("Grete")));
    EXPECT_FALSE(w->HtmBtn->isEnabled());
}

TEST_F(QueryExpertWindowTest, EveryOutputButtonAndMenuItemOfTheExpertExists) {
    TFAbfr* w = programWindows().FAbfr;
    ASSERT_NE(w, nullptr);
    for (const char* name : {"OrteSuchBtn", "ZeitSucheBtn", "PersMengenBtn", "GrundBtn", "MengBtn", "PersBTN", "List1Btn",
                             "List2Btn", "HtmBtn", "Button6", "Button7", "Button8", "Button9", "Button10", "SpeedButton1",
                             "SpeedButton2", "SpeedButton3"})
        EXPECT_NE(w->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    for (const char* name : {"Laden1", "Speichern1", "Suchen1", "Ersetzen1", "Blocknamen1"})
        EXPECT_NE(w->PopupMenu1->findChild<QAction*>(QString::fromLatin1(name)), nullptr) << name;
}

}  // namespace
