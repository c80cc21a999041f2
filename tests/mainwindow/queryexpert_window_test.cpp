// The query expert with the main window shown: a user builds "descendants of Hans born after
// 1800 in Neustadt" from a person set, a time span and a place search joined by two
// intersections, gives the rows a block name in the result table editor, saves, and writes
// the result list. The sets are the ones the fixture's lists give; the saved keys keep the
// hand-made order; the result list names exactly the persons of the set.

#include "familydb/fields.h"
#include "html/tfhtml.h"
#include "lookup/tfnach.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/personnamecolumn.h"
#include "mainwindow/programwindows.h"
#include "platform/ui/dbgrid.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "commonwin/safeopen.h"
#include "commonwin/windowcontrols.h"
#include "platform/db/connection.h"
#include "platform/db/table.h"
#include "platform/db/query.h"
#include "search/sqleditor.h"
#include "search/resulttables.h"
#include "search/tfabfr.h"
#include "settings/optionids.h"
#include "settings/tfeinst.h"
#include "support/familydbfixture.h"
#include "support/headlessdb.h"
#include "support/testpaths.h"
#include "support/shippedprogram.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardItemModel>
#include <QTextCursor>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPair>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <optional>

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
        shipped_.emplace();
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
        shipped_.reset();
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

    // The query expert's term search for the family name Meier into "Meier.db", which the
    // main window's grid then shows.
    // The texts of the person number cells of the table the main grid shows, by number; none
    // without the names' delegate or a number column.
    QMap<int, QString> shownNumbers() {
        GridArea& grid = *form->Grid;
        const auto* names = dynamic_cast<PersonNameDelegate*>(grid.DBGrid1->itemDelegate());
        const ui::TableModel* model = grid.DBGrid1->tableModel();
        const int pnColumn = model ? model->columnOfField(f::PN) : -1;
        QMap<int, QString> shown;
        if (!names || pnColumn < 0)
            return shown;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex cell = model->index(r, pnColumn);
            shown.insert(cell.data(Qt::EditRole).toInt(), names->displayedText(cell));
        }
        return shown;
    }

    void searchMeiersIntoTheGrid() {
        form->menuItem(QStringLiteral("AbfrageExperte1"))->trigger();
        TFAbfr* w = programWindows().FAbfr;
        ASSERT_NE(w, nullptr);
        w->PageControl2->setCurrentWidget(w->TabSheet3);
        w->RGrp1->SetItemIndex(0);
        w->RGrp1Click(0);
        w->ListBox1Click(QStringLiteral("FName"));
        w->Edit2->setText(QStringLiteral("Meier"));
        user.answerFile(db("Meier.db"));
        w->BegriffeSuchBtn->click();
    }

private:
    std::optional<testsupport::ShippedProgram> shipped_;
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

    // "HT&ML-Ausgabe" opens the site window on the result: with a hidden list box the kind
    // with lists, else the settings' descendant list kind in the site's order of values.
    ASSERT_TRUE(w->HtmBtn->isEnabled());
    ASSERT_NE(SettingsDialog(), nullptr);
    struct HtmlCase {
        bool withAncestorList;
        int listKind;
        int siteValue;
    };
    const HtmlCase htmlCases[] = {{true, 0, 4}, {false, 0, 0}, {false, 1, 2}, {false, 2, 3}, {false, 3, 1}};
    for (const HtmlCase& c : htmlCases) {
        SCOPED_TRACE(c.listKind);
        w->mSLmALHtml->setChecked(c.withAncestorList);
        SettingsDialog()->store().setValue(SettingsDialog()->store().require(settings::options::LVGrp2), c.listKind);
        w->HtmBtn->click();
        ASSERT_NE(TFHTML::openWindow(), nullptr) << user.messages().join(u'|').toStdString();
        EXPECT_TRUE(TFHTML::openWindow()->isVisible());
        EXPECT_EQ(TFHTML::openWindow()->runType(), 0);
        EXPECT_EQ(TFHTML::openWindow()->runValue(), c.siteValue);
    }
    TFHTML::openWindow()->close();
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

// F12 in the term field and in the place page's addition field looks the typed word up in the
// lookup table of the chosen term field and shows the lookup window on it; leaving either
// field shows the window only for a word the table lacks. A term field without a lookup
// table leaves the lookup window alone.
TEST_F(QueryExpertWindowTest, TermAndAdditionFieldsLookTheirWordUpInTheTermFieldsTable) {
    testsupport::appendRows(state().LookupDir, familydb::tables::FNamen,
                            {{{f::Vorlage, QStringLiteral("Meier")}, {f::Vorzug, QStringLiteral("Meyer")}},
                             {{f::Vorlage, QStringLiteral("Öhler")}, {f::Vorzug, QStringLiteral("Öhler")}}});
    TFAbfr* w = programWindows().FAbfr;
    TFNach* nach = programWindows().FNach;
    ASSERT_NE(w, nullptr);
    ASSERT_NE(nach, nullptr);
    const auto hideNach = qScopeGuard([nach] { nach->hide(); });
    w->show();
    w->RGrp1Click(0);
    const auto pressF12 = [](QLineEdit* edit) {
        QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
        QApplication::sendEvent(edit, &f12);
    };
    struct Case {
        const char* name;
        const char* field;   // chosen in the term tab
        QLineEdit* edit;
        const char* text;
        bool f12;            // else: the field is left
        bool shown;          // the lookup window appears
        const char* colour;  // of the word in the lookup window: green known, red unknown
    };
    const Case cases[] = {
        {"F12 in the addition, known", "FName", w->Edit5, "Öhler", true, true, "green"},
        {"F12 in the addition, unknown", "FName", w->Edit5, "Schmitt", true, true, "red"},
        {"F12 in the term field", "FName", w->Edit2, "Meier", true, true, "green"},
        {"leaving the addition, known", "FName", w->Edit5, "Meier", false, false, ""},
        {"leaving the addition, unknown", "FName", w->Edit5, "Schmitt", false, true, "red"},
        {"leaving with a pattern", "FName", w->Edit5, "Schm%", false, false, ""},
        {"F12 without a lookup table", "GebOrt", w->Edit5, "Meier", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nach->hide();
        nach->LookupTargetEdit = nullptr;
        nach->NachTab->close();
        w->ListBox1Click(QString::fromLatin1(c.field));
        c.edit->setText(QString::fromUtf8(c.text));
        if (c.f12)
            pressF12(c.edit);
        else
            w->TermFieldExit(c.edit);
        EXPECT_EQ(nach->isVisible(), c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(nach->NachTab->tableName(), familydb::tables::FNamen);
        EXPECT_EQ(nach->LookupTargetEdit.data(), c.edit);
        EXPECT_EQ(nach->Edit1->text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(nach->Edit1->styleSheet().contains(QLatin1String(c.colour))) << nach->Edit1->styleSheet().toStdString();
        if (QLatin1String(c.colour) == QLatin1String("green")) {
            EXPECT_EQ(nach->NachTab->value(f::Vorlage).toString(), QString::fromUtf8(c.text));
        }
    }
    // The typed text stays as it was.
    EXPECT_EQ(w->Edit5->text(), QStringLiteral("Meier"));
}

// The lookup window that F12 opens under a field near the screen's right and lower edges stands
// wholly on the screen, and its "OK" writes the entry into the field that asked: the form
// itself or, with "über 'Vorzug' suchen", the preferred form.
TEST_F(QueryExpertWindowTest, TheLookupWindowStaysOnTheScreenAndItsOkWritesTheEntryBack) {
    testsupport::appendRows(state().LookupDir, familydb::tables::FNamen,
                            {{{f::Vorlage, QStringLiteral("Meier")}, {f::Vorzug, QStringLiteral("Meyer")}},
                             {{f::Vorlage, QStringLiteral("Öhler")}, {f::Vorzug, QStringLiteral("Öhler")}}});
    TFAbfr* w = programWindows().FAbfr;
    TFNach* nach = programWindows().FNach;
    ASSERT_NE(w, nullptr);
    ASSERT_NE(nach, nullptr);
    const auto hideNach = qScopeGuard([nach] { nach->hide(); });
    w->show();
    w->RGrp1Click(0);
    struct Case {
        const char* name;
        QLineEdit* edit;
        const char* typed;
        int choice;  // RGrp2: 0 the form, 1 the preferred form
        const char* written;
    };
    const Case cases[] = {
        {"term field, the form", w->Edit2, "Meier", 0, "Meier"},
        {"term field, the preferred form", w->Edit2, "Mei", 1, "Meyer"},
        {"addition, the form", w->Edit5, "Öh", 0, "Öhler"},
        {"addition, the preferred form", w->Edit5, "Meier", 1, "Meyer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nach->hide();
        nach->NachTab->close();
        w->ListBox1Click(QStringLiteral("FName"));
        w->RGrp2->SetItemIndex(c.choice);
        // The field lies 40 pixels from the right and lower edges of the screen.
        const QRect area = w->screen()->availableGeometry();
        const QPoint inWindow = c.edit->mapTo(w, QPoint(0, 0));
        w->move(area.right() - 40 - inWindow.x(), area.bottom() - 40 - inWindow.y());
        c.edit->setText(QString::fromUtf8(c.typed));
        QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
        QApplication::sendEvent(c.edit, &f12);
        ASSERT_TRUE(nach->isVisible());
        EXPECT_TRUE(area.contains(nach->frameGeometry())) << "lookup window at " << nach->frameGeometry().x() << ","
                                                          << nach->frameGeometry().y() << " size "
                                                          << nach->frameGeometry().width() << "x"
                                                          << nach->frameGeometry().height();
        nach->OkBtn->click();
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.written));
        EXPECT_FALSE(nach->isVisible());
        EXPECT_EQ(nach->LookupTargetEdit.data(), nullptr);
    }
}

// The persons of the SQL query ("aktuelle SQL-Abfrage") as the base set and as second sets.
TEST_F(QueryExpertWindowTest, SqlQueryGivesTheBaseSetAndTheSecondSets) {
    form->menuItem(QStringLiteral("AbfrageExperte1"))->trigger();
    TFAbfr* w = programWindows().FAbfr;
    ASSERT_NE(w, nullptr);
    w->PageControl1->setCurrentWidget(w->TabSheet2);
    db::Query& query = search::MainQuery(form->database());
    query.close();
    w->RGrp4->SetItemIndex(3);
    w->GrundBtn->click();
    EXPECT_EQ(user.messages().value(user.messages().size() - 1), QStringLiteral("Keine SQL-Abfrage vorhanden!"));

    const auto run = [&](const char* sql) {
        const search::SqlRunResult r = search::RunEditorQuery(query, {QString::fromUtf8(sql)});
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    };
    run("SELECT a.VName FROM Ahnen a");
    w->GrundBtn->click();
    EXPECT_EQ(user.messages().value(user.messages().size() - 1), QStringLiteral("SQL-Abfrage enthält kein Feld \"PN\""));

    run("SELECT a.PN, a.VName FROM Ahnen a WHERE a.GebOrt LIKE 'Neustadt%' ORDER BY a.VName");
    user.answerFile(db("SQL.db"));
    w->GrundBtn->click();
    const QSet<int> neustadt = where([](const Row& r) { return QByteArray(r.place).startsWith("Neustadt"); });
    ASSERT_EQ(pns(db("SQL.db")), neustadt) << user.messages().join(u'|').toStdString();
    EXPECT_EQ(state().DestFileN, db("SQL.db"));
    EXPECT_EQ(w->RGrp4->ItemIndex(), 1);

    struct Case {
        const char* sql;
        int operation;  // 0 union, 1 intersection, 2 difference
        std::function<bool(const Row&)> second;
    };
    const QList<Case> cases{
        {"SELECT a.PN FROM Ahnen a WHERE a.FName = 'Meier'", 1, [](const Row& r) { return QByteArray(r.fname) == "Meier"; }},
        {"SELECT a.PN FROM Ahnen a WHERE a.GebDat < '1800'", 2, [](const Row& r) { return QByteArray(r.born) < "1800"; }},
        {"SELECT e.PNF AS PN FROM Ehen e", 0, [](const Row& r) { return r.pn == 7 || r.pn == 8; }},
    };
    QSet<int> expected = neustadt;
    w->RGrp10->SetItemIndex(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        run(c.sql);
        w->RGrp8->SetItemIndex(c.operation);
        w->MengBtn->click();
        const QSet<int> other = where(c.second);
        expected = c.operation == 0 ? expected + other : c.operation == 1 ? expected & other : expected - other;
        EXPECT_EQ(pns(db("SQL.db")), expected) << user.messages().join(u'|').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(db("$SQLTemp$.db")));
    // The query itself still stands where the grid left it.
    EXPECT_TRUE(query.isActive());
}

// The result table editor: rows dragged at their handle in edit mode, media and source files
// linked from their folders (never from elsewhere), F12 on a link opens its file, and a table
// dropped on the list panel becomes the base set.
// A term search shows its result table in the main window's grid without its memo column;
// the marriages shown afterwards keep every column, the date among them.
TEST_F(QueryExpertWindowTest, AResultTableShownOnceHidesNoColumnOfTheMarriageGrid) {
    searchMeiersIntoTheGrid();
    ASSERT_EQ(pns(db("Meier.db")), (QSet<int>{1, 2, 3, 4, 5}));
    GridArea& grid = *form->Grid;
    ASSERT_TRUE(grid.GridLabel->text().startsWith(QStringLiteral(" Ergebnis: Meier.db")));
    const int memo = grid.DBGrid1->tableModel()->columnOfField(f::Memo);
    ASSERT_GE(memo, 0);
    EXPECT_TRUE(grid.DBGrid1->isColumnHidden(memo));

    grid.PopUpTClick(1);
    ASSERT_EQ(grid.GridLabel->text(), QStringLiteral(" Ehen "));
    ASSERT_GE(grid.DBGrid1->tableModel()->columnOfField(f::Datum), 0);
    for (int c = 0; c < grid.DBGrid1->tableModel()->columnCount(); ++c)
        EXPECT_FALSE(grid.DBGrid1->isColumnHidden(c)) << grid.DBGrid1->tableModel()->columns().value(c).fieldName.toStdString();
}

// A result table holds person numbers only: the main grid shows each person's name beside
// the number ("Name, Vorname"); the umlaut of Jörg survives. Tables with names of their own
// and the marriages keep their plain numbers.
TEST_F(QueryExpertWindowTest, TheResultGridShowsTheNamesBesideThePersonNumbers) {
    searchMeiersIntoTheGrid();
    GridArea& grid = *form->Grid;
    ASSERT_TRUE(grid.GridLabel->text().startsWith(QStringLiteral(" Ergebnis: Meier.db")));
    auto* names = dynamic_cast<PersonNameDelegate*>(grid.DBGrid1->itemDelegate());
    ASSERT_NE(names, nullptr);
    ui::TableModel* model = grid.DBGrid1->tableModel();
    const int pnColumn = model->columnOfField(f::PN);
    ASSERT_GE(pnColumn, 0);
    const QMap<int, QString> shown = shownNumbers();
    const QMap<int, QString> expected{{1, QStringLiteral("1  Meier, Hans")},
                                      {2, QStringLiteral("2  Meier, Otto")},
                                      {3, QStringLiteral("3  Meier, Grete")},
                                      {4, QString::fromUtf8("4  Meier, Jörg")},
                                      {5, QStringLiteral("5  Meier, Lotte")}};
    EXPECT_EQ(shown, expected);
    // The column has room for the name.
    EXPECT_GE(grid.DBGrid1->columnWidth(pnColumn),
              grid.DBGrid1->fontMetrics().horizontalAdvance(expected.value(4)));
    // Other columns stay as they are.
    const int kek = model->columnOfField(f::Kek);
    ASSERT_GE(kek, 0);
    EXPECT_EQ(names->displayedText(model->index(0, kek)), model->index(0, kek).data().toString());

    // The persons table itself has names: its numbers stand alone.
    ASSERT_TRUE(grid.OpenExternalTable(state().DatabaseDir + familydb::tables::Ahnen));
    const int ownPn = grid.DBGrid1->tableModel()->columnOfField(f::PN);
    ASSERT_GE(ownPn, 0);
    const QModelIndex own = grid.DBGrid1->tableModel()->index(0, ownPn);
    EXPECT_EQ(names->displayedText(own), own.data().toString());
    // So do the man's numbers of the marriages.
    grid.PopUpTClick(1);
    ASSERT_EQ(grid.GridLabel->text(), QStringLiteral(" Ehen "));
    const int man = grid.DBGrid1->tableModel()->columnOfField(f::PNM);
    ASSERT_GE(man, 0);
    ASSERT_GT(grid.DBGrid1->tableModel()->rowCount(), 0);
    const QModelIndex m = grid.DBGrid1->tableModel()->index(0, man);
    EXPECT_EQ(names->displayedText(m), m.data().toString());
}

// A person's name written in the main window while the result table is shown: the grid shows
// the new name beside the number at once, also for a person whose name it had shown before;
// the number of a person deleted or given another number stands alone.
TEST_F(QueryExpertWindowTest, TheResultGridShowsANameWrittenWhileItIsShown) {
    searchMeiersIntoTheGrid();
    ASSERT_TRUE(form->Grid->GridLabel->text().startsWith(QStringLiteral(" Ergebnis: Meier.db")));
    const auto shownFor = [&](int pn) { return shownNumbers().value(pn); };
    ASSERT_EQ(shownFor(3), QStringLiteral("3  Meier, Grete"));
    ASSERT_EQ(shownFor(4), QString::fromUtf8("4  Meier, Jörg"));

    form->database().GoToPN(3);
    form->ATab->edit();
    form->ATab->fieldByName(f::VName).setAsString(QString::fromUtf8("Margarethe Sophie"));
    form->ATab->fieldByName(f::FName).setAsString(QString::fromUtf8("Müller"));
    form->ATab->post();
    EXPECT_EQ(shownFor(3), QString::fromUtf8("3  Müller, Margarethe Sophie"));
    EXPECT_EQ(shownFor(4), QString::fromUtf8("4  Meier, Jörg"));

    form->database().GoToPN(4);
    form->ATab->deleteRecord();
    EXPECT_EQ(shownFor(4), QStringLiteral("4"));
    EXPECT_EQ(shownFor(3), QString::fromUtf8("3  Müller, Margarethe Sophie"));

    // Lotte given another number: her old number has no person any more.
    ASSERT_EQ(shownFor(5), QStringLiteral("5  Meier, Lotte"));
    form->database().GoToPN(5);
    form->ATab->edit();
    form->ATab->fieldByName(f::PN).setAsInteger(50);
    form->ATab->post();
    EXPECT_EQ(shownFor(5), QStringLiteral("5"));
    EXPECT_EQ(shownFor(2), QStringLiteral("2  Meier, Otto"));

    // Closing the database lets go of the person table's file; the names' question keeps
    // nothing of it open.
    const QString ahnen = state().DatabaseDir + familydb::tables::Ahnen;
    form->CloseDBank();
    EXPECT_EQ(db::SharedConnection::existing(ahnen), nullptr);
}

// The names come from the family's open person table; a table that is not open, or lacks the
// name fields, leaves the numbers alone, as do numbers without a person. Each table is asked
// to prepare its question once, whether it can or not.
TEST_F(QueryExpertWindowTest, PersonNamesFromAClosedOrUnsuitableTableLeaveTheNumbersAlone) {
    const auto openTable = [&](const QString& name) {
        auto t = std::make_unique<db::Table>();
        t->setDatabaseName(state().DatabaseDir);
        t->setTableName(name);
        t->setReadOnly(true);
        t->open();
        return t;
    };
    const std::unique_ptr<db::Table> persons = openTable(familydb::tables::Ahnen);
    const std::unique_ptr<db::Table> marriages = openTable(familydb::tables::Ehen);  // no names
    db::Table closed;
    closed.setDatabaseName(state().DatabaseDir);
    closed.setTableName(familydb::tables::Ahnen);
    QStandardItemModel numbers(1, 1);
    struct Case {
        const char* what;
        db::Table* table;
        int pn;
        QString shown;
    };
    const QList<Case> cases{
        {"the person table", persons.get(), 4, QString::fromUtf8("4  Meier, Jörg")},
        {"no such person", persons.get(), 99, QStringLiteral("99")},
        {"a table without names", marriages.get(), 4, QStringLiteral("4")},
        {"a table not open", &closed, 4, QStringLiteral("4")},
        {"no table", nullptr, 4, QStringLiteral("4")},
    };
    for (const Case& c : cases) {
        int asked = 0;
        PersonNameDelegate names([&] { ++asked; return c.table; }, [](const QModelIndex&) { return true; });
        numbers.setData(numbers.index(0, 0), c.pn, Qt::EditRole);
        EXPECT_EQ(names.displayedText(numbers.index(0, 0)), c.shown) << c.what;
        EXPECT_EQ(names.displayedText(numbers.index(0, 0)), c.shown) << c.what << ", again";
        EXPECT_EQ(names.nameOf(0), QString()) << c.what;
        EXPECT_EQ(names.nameOf(98), QString()) << c.what;
        if (c.table && c.table->isActive()) {
            EXPECT_EQ(asked, 1) << c.what;
        }
    }
}

// The generation counters and option boxes come from the database's settings (53
// generations when the file sets none) and go back into them: a descendant set of the
// shown person reaches every generation without the user touching the counter, and what
// the user sets is there again after the database was closed and opened.
TEST_F(QueryExpertWindowTest, OptionBoxesAndGenerationCountersFollowTheDatabaseSettings) {
    // Six generations below Hans: more than the form's 5.
    QList<QVariantMap> line;
    for (int pn = 20; pn <= 25; ++pn)
        line << QVariantMap{{f::PN, pn}, {f::Vater, pn == 20 ? 4 : pn - 1}, {f::Mutter, 0}, {f::Geschl, QStringLiteral("m")},
                            {f::FName, QStringLiteral("Meier")}, {f::VName, QStringLiteral("Sohn %1").arg(pn)}};
    form->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen, line);
    openDatabase();
    form->PNEdit->setText(QStringLiteral("1"));
    form->PNEditExit();

    form->menuItem(QStringLiteral("AbfrageExperte1"))->trigger();
    TFAbfr* w = programWindows().FAbfr;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->NFGenCtr->value(), 53);
    EXPECT_EQ(w->VFGenCtr->value(), 53);
    EXPECT_TRUE(w->mHeadL->isChecked());
    EXPECT_TRUE(w->mQuerF->isChecked());
    EXPECT_FALSE(w->mEList->isChecked());

    // "Nachfahren" of the current person into a new table.
    w->PageControl1->setCurrentWidget(w->TabSheet1);
    w->PageControl2->setCurrentWidget(w->TabSheet7);
    w->Mengen->Button(1)->click();
    user.answerFile(db("Alle.db"));
    w->PersMengenBtn->click();
    QSet<int> expected = descendantsOf(1);
    for (int pn = 20; pn <= 25; ++pn)
        expected.insert(pn);
    EXPECT_EQ(pns(db("Alle.db")), expected);

    w->NFGenCtr->setValue(7);
    w->mEList->setChecked(true);
    w->mHeadL->setChecked(false);
    w->close();
    form->CloseDBank();
    openDatabase();
    form->menuItem(QStringLiteral("AbfrageExperte1"))->trigger();
    w = programWindows().FAbfr;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->NFGenCtr->value(), 7);
    EXPECT_EQ(w->VFGenCtr->value(), 53);
    EXPECT_TRUE(w->mEList->isChecked());
    EXPECT_FALSE(w->mHeadL->isChecked());
}

// A result table with a column of its own and generation numbers: "Laden" and "Speichern"
// with no edit in between, and again after a row was moved, give back every value.
TEST_F(QueryExpertWindowTest, EditorLoadAndSaveKeepTheTablesOwnColumns) {
    const QString path = db("Eigen.db");
    {
        db::TableDef def;
        def.add(f::PN, db::FieldType::Integer, 0, true)
            .add(f::Kek, db::FieldType::Number)
            .add(f::Sort, db::FieldType::Alpha, 250)
            .add(f::Num, db::FieldType::Number)
            .add(f::Gen, db::FieldType::Number)
            .add(QStringLiteral("Notiz"), db::FieldType::Alpha, 40);
        def.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
        db::Table t;
        t.setTableName(path);
        t.setDefinitionForCreate(def);
        t.createTable();
    }
    testsupport::appendRows(state().DatabaseDir, QStringLiteral("Eigen.db"),
                            {{{f::PN, 2}, {f::Sort, "A !00001 !"}, {f::Num, 1}, {f::Gen, 2}, {QStringLiteral("Notiz"), "sieben"}},
                             {{f::PN, 5}, {f::Sort, "A !00002 !"}, {f::Num, 2}, {f::Gen, 3}, {QStringLiteral("Notiz"), "elf"}}});
    const auto columns = [&]() {
        QMap<int, QPair<int, QString>> out;
        db::Table t;
        t.setTableName(path);
        t.open();
        for (t.first(); !t.eof(); t.next())
            out.insert(t.value(f::PN).toInt(), {t.value(f::Gen).toInt(), t.value(QStringLiteral("Notiz")).toString()});
        return out;
    };
    const QMap<int, QPair<int, QString>> before{{2, {2, QStringLiteral("sieben")}}, {5, {3, QStringLiteral("elf")}}};
    ASSERT_EQ(columns(), before);

    state().DestFileN = path;
    form->menuItem(QStringLiteral("AbfrageExperte1"))->trigger();
    TFAbfr* w = programWindows().FAbfr;
    ASSERT_NE(w, nullptr);
    w->PageControl1->setCurrentWidget(w->TabSheet6);
    w->Laden1Click();
    ASSERT_EQ(w->StringGrid1->rowCount(), 2);
    w->Speichern1Click();
    EXPECT_EQ(columns(), before);

    // Moved rows carry their values along; a cancelled "Blocknamen setzen" keeps the block
    // names typed before.
    w->Laden1Click();
    w->MoveGridRow(0, 1);
    w->SpeedButton2->click();
    ASSERT_TRUE(w->editMode());
    user.answerText(QStringLiteral("Kinder"));
    w->BlockNamesClick();
    user.cancelInput();
    w->BlockNamesClick();
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(w->StringGrid1->item(r, 3)->text(), QStringLiteral("Kinder")) << r;
    w->SpeedButton2->click();
    w->Speichern1Click();
    EXPECT_EQ(columns(), before);
    w->Laden1Click();
    EXPECT_EQ(w->StringGrid1->item(0, 1)->text(), QStringLiteral("5"));
    EXPECT_EQ(w->StringGrid1->item(0, 3)->text(), QStringLiteral("Kinder"));
}

// The result table belongs to the database it was made in: after a switch to a second
// database (whose person numbers name other persons) the query expert offers no table and
// "Ergebnisliste" lists nobody; back in the first database its table is offered again.
TEST_F(QueryExpertWindowTest, ResultTableOfOneDatabaseIsNeverOfferedInAnother) {
    form->menuItem(QStringLiteral("AbfrageExperte1"))->trigger();
    TFAbfr* w = programWindows().FAbfr;
    ASSERT_NE(w, nullptr);
    w->PageControl1->setCurrentWidget(w->TabSheet2);
    db::Query& query = search::MainQuery(form->database());
    ASSERT_TRUE(search::RunEditorQuery(query, {QStringLiteral("SELECT a.PN FROM Ahnen a WHERE a.PN IN (2, 4, 5)")}).ok);
    w->RGrp4->SetItemIndex(3);
    user.answerFile(db("Satz.db"));
    w->GrundBtn->click();
    const QString firstTable = db("Satz.db");
    ASSERT_EQ(state().DestFileN, firstTable);
    ASSERT_EQ(pns(firstTable), (QSet<int>{2, 4, 5}));
    w->close();

    const QString first = state().DatabaseDir;
    const QString second = folder(QStringLiteral("zweite"));
    form->CloseDBank();
    QDir().mkpath(second);
    user.answerNo();  // own media folders
    form->database().CreateMainTables(second);
    testsupport::appendRows(second, familydb::tables::Ahnen,
                            {{{f::PN, 1}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Fremd"}, {f::VName, "Anton"}},
                             {{f::PN, 2}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "w"}, {f::FName, "Fremd"}, {f::VName, "Berta"}},
                             {{f::PN, 5}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Fremd"}, {f::VName, "Emil"}}});
    state().DatabaseDir = second;
    openDatabase();
    ASSERT_TRUE(form->isDatabaseOpen());
    ASSERT_EQ(state().DatabaseDir, second);
    EXPECT_FALSE(state().DestFileN.startsWith(first)) << state().DestFileN.toStdString();

    form->menuItem(QStringLiteral("AbfrageExperte1"))->trigger();
    w = programWindows().FAbfr;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label17->text(), QStringLiteral("Keine Ergebnistabelle ausgewählt"));
    const QStringList before = QDir(second).entryList(QDir::Files);
    user.clearCalls();
    w->List1BtnClick();
    EXPECT_TRUE(user.messages().contains(QStringLiteral("Keine Abfragemenge gewählt!")))
        << user.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QDir(second).entryList(QDir::Files), before);
    w->close();

    form->CloseDBank();
    state().DatabaseDir = first;
    openDatabase();
    ASSERT_TRUE(form->isDatabaseOpen());
    EXPECT_EQ(state().DestFileN, firstTable);
}

TEST_F(QueryExpertWindowTest, EditorLinksFilesMovesRowsAndTakesDroppedTables) {
    QList<QUrl> opened;
    commonwin::setDocumentOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    const QString pictures = folder(QStringLiteral("bilder"));
    const QString documents = folder(QStringLiteral("doks"));
    for (const QString& dir : {pictures, documents})
        QDir().mkpath(dir);
    QImage(4, 4, QImage::Format_RGB32).save(pictures + QStringLiteral("kirche.png"));
    QImage(4, 4, QImage::Format_RGB32).save(folder(QStringLiteral("out")) + QStringLiteral("fremd.png"));
    for (const QString& path : {documents + QStringLiteral("Quelle1.rtf"), documents + QStringLiteral("brief.pdf"),
                                state().DatabaseDir + QStringLiteral("Satz.txt")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    settingslink::setOptionText(settings::options::JPGEdit, pictures);
    settingslink::setOptionText(settings::options::DocEdit, documents);

    form->menuItem(QStringLiteral("AbfrageExperte1"))->trigger();
    TFAbfr* w = programWindows().FAbfr;
    ASSERT_NE(w, nullptr);
    w->PageControl1->setCurrentWidget(w->TabSheet2);
    db::Query& query = search::MainQuery(form->database());
    ASSERT_TRUE(search::RunEditorQuery(query, {QStringLiteral("SELECT a.PN FROM Ahnen a WHERE a.PN IN (2, 4, 5)")}).ok);
    w->RGrp4->SetItemIndex(3);
    user.answerFile(db("Satz.db"));
    w->GrundBtn->click();
    ASSERT_EQ(pns(db("Satz.db")), (QSet<int>{2, 4, 5}));
    ASSERT_TRUE(search::RunEditorQuery(query, {QStringLiteral("SELECT a.PN FROM Ahnen a WHERE a.PN = 6")}).ok);
    w->RGrp4->SetItemIndex(3);
    user.answerFile(db("Andere.db"));
    w->GrundBtn->click();
    ASSERT_EQ(state().DestFileN, db("Andere.db"));

    // A text file dropped on the list panel: the table of its name becomes the base set; a
    // file without such a table changes nothing.
    QWidget* panel = w->findChild<QWidget*>(QStringLiteral("ListPanel"));
    ASSERT_NE(panel, nullptr);
    QApplication::processEvents();
    const auto drop = [&](const QString& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        const QPoint at = panel->mapTo(w, panel->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    };
    drop(state().DatabaseDir + QStringLiteral("Fehlt.txt"));
    EXPECT_EQ(state().DestFileN, db("Andere.db"));
    drop(state().DatabaseDir + QStringLiteral("Satz.txt"));
    EXPECT_EQ(state().DestFileN, db("Satz.db"));
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("Satz"));

    // The editor page: three rows; in edit mode the first row is dragged to the last place.
    w->PageControl1->setCurrentWidget(w->TabSheet6);
    w->Laden1Click();
    ASSERT_EQ(w->StringGrid1->rowCount(), 3);
    QStringList order;
    for (int r = 0; r < 3; ++r)
        order << w->StringGrid1->item(r, 1)->text();
    w->SpeedButton2->click();
    ASSERT_TRUE(w->editMode());
    QApplication::processEvents();
    QWidget* viewport = w->StringGrid1->viewport();
    const auto mouse = [&](QEvent::Type type, int row) {
        const QPoint p = w->StringGrid1->visualRect(w->StringGrid1->model()->index(row, 0)).center();
        QMouseEvent event(type, QPointF(p), QPointF(viewport->mapToGlobal(p)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    mouse(QEvent::MouseButtonPress, 0);
    mouse(QEvent::MouseButtonRelease, 2);
    QStringList moved;
    for (int r = 0; r < 3; ++r)
        moved << w->StringGrid1->item(r, 1)->text();
    EXPECT_EQ(moved, (QStringList{order[1], order[2], order[0]}));
    EXPECT_TRUE(w->Label34->styleSheet().contains(QStringLiteral("red")));

    // Links in the memo of the current row, through the memo menu's items.
    w->StringGrid1->setCurrentCell(0, 7);
    ASSERT_FALSE(w->Memo1->isReadOnly());
    w->Memo1->setPlainText(QStringLiteral("Taufe "));
    w->Memo1->moveCursor(QTextCursor::End);
    const auto item = [&](int tag) -> QAction* {
        for (QAction* a : w->PopupMenu2->findChildren<QAction*>())
            if (a->property("Tag").toInt() == tag)
                return a;
        return nullptr;
    };
    for (int tag : {11, 12, 13, 15, 16, 17})
        ASSERT_NE(item(tag), nullptr) << tag;
    user.answerFile(pictures + QStringLiteral("kirche.png"));
    item(13)->trigger();
    EXPECT_EQ(w->Memo1->toPlainText(), QStringLiteral("Taufe ~~kirche.png "));
    user.answerFile(folder(QStringLiteral("out")) + QStringLiteral("fremd.png"));
    item(13)->trigger();
    EXPECT_EQ(user.messages().value(user.messages().size() - 1), QStringLiteral("Sie dürfen nicht das Hauptverzeichnis wechseln!"));
    user.answerFile(documents + QStringLiteral("brief.pdf"));
    item(15)->trigger();
    user.answerFile(documents + QStringLiteral("Quelle1.rtf"));
    item(11)->trigger();
    const QString memo = w->Memo1->toPlainText();
    EXPECT_TRUE(memo.startsWith(QStringLiteral("Taufe ~~kirche.png ~~brief.pdf "))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("/Quelle1()/"))) << memo.toStdString();
    EXPECT_EQ(w->StringGrid1->item(0, 7)->text(), memo);

    // F12 on the picture link opens the picture of the picture folder.
    QTextCursor caret = w->Memo1->textCursor();
    caret.setPosition(int(memo.indexOf(QStringLiteral("kirche"))) + 2);
    w->Memo1->setTextCursor(caret);
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(w->Memo1, &f12);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).canonicalFilePath(),
              QFileInfo(pictures + QStringLiteral("kirche.png")).canonicalFilePath());
}

}  // namespace
