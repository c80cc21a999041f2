// The person page of the main window on a family with a cousin marriage: the panels, the
// coloured labels, the Kekule numbers of an ancestor who appears twice, the steps to father,
// mother, partner and child, the person-number field with bad input, the preferred picture
// and the record counter.
//
//   Adam (1) oo Eva (2): Karl (3, *1850) and Anna (4, *1852)
//   Karl oo Berta (5): Paul (7);  Otto (6) oo Anna: Maria (8)
//   Paul oo Maria (cousins): Kurt (9, *1950, living); Paul oo Clara (10), second marriage

#include "common/dates.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/scaling.h"
#include "places/tfort.h"
#include "platform/db/filelock.h"
#include "platform/db/table.h"
#include "settings/tfeinst.h"
#include "support/familydbfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QMenuBar>
#include <QToolTip>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QVariantMap>

namespace personpagetest {

using testsupport::FamilyDbTest;
namespace f = familydb::fields;
namespace tables = familydb::tables;

using testsupport::appendRows;

// Builds one row of the person table from plain literals. A parent number of 0 stands for no known
// parent, and the birth date is stored year first, so "1850.03.05" shows up on the page as
// 05.03.1850. Names go through UTF-8 because some tests use letters outside Latin-1. There is no
// parameter for a death date; a test that needs one inserts it into the returned map.
QVariantMap person(int pn, int vater, int mutter, const char* sex, const char* fname, const char* vname,
                   const char* birth) {
    return {{f::PN, pn},           {f::Vater, vater},
            {f::Mutter, mutter},   {f::Geschl, QString::fromLatin1(sex)},
            {f::FName, QString::fromUtf8(fname)}, {f::VName, QString::fromUtf8(vname)},
            {f::GebDat, QString::fromLatin1(birth)}, {f::Punt, QStringLiteral("nein")}};
}

// Each side carries its own ordinal, because a marriage can be the second for one partner and the
// first for the other: marriage(7, 2, 10, 1) is Paul's second and Clara's first.
QVariantMap marriage(int pnm, int enrM, int pnf, int enrF) {
    return {{f::PNM, pnm}, {f::ENrM, enrM}, {f::PNF, pnf}, {f::ENrF, enrF}, {f::V, QStringLiteral("X")}};
}

// Reads a dynamic property, so a label on which nothing was set yields an invalid QVariant and
// counts as false.
bool exists(const QLabel* l) { return l->property("exists").toBool(); }

class PersonPageTest : public FamilyDbTest {
protected:
    // The rows are written to the table files before the database is opened, with the extras
    // behind the base family so that their numbers must not repeat 1 to 10. The ASSERT here leaves
    // only this function: a test goes on running after a failed opening.
    void openFamily(const QList<QVariantMap>& extraPersons = {}, const QList<QVariantMap>& extraMarriages = {}) {
        createDatabase();
        QList<QVariantMap> persons = {
            person(1, 0, 0, "m", "Adam", "Johann", "1820.01.01"), person(2, 0, 0, "f", "Eva", "Maria", "1822.02.02"),
            person(3, 1, 2, "m", "Adam", "Karl", "1850.03.05"),   person(4, 1, 2, "f", "Adam", "Anna", "1852.04.04"),
            person(5, 0, 0, "f", "Berg", "Berta", "1851.05.05"),  person(6, 0, 0, "m", "Ohm", "Otto", "1849.06.06"),
            person(7, 3, 5, "m", "Adam", "Paul", "1925.07.07"),   person(8, 6, 4, "f", "Ohm", "Maria", "1927.08.08"),
            person(9, 7, 8, "m", "Adam", "Kurt", "1950.03.05"),   person(10, 0, 0, "f", "Cron", "Clara", "1930.10.10"),
        };
        persons += extraPersons;
        appendRows(state().DatabaseDir, tables::Ahnen, persons);
        QList<QVariantMap> marriages = {marriage(1, 1, 2, 1), marriage(3, 1, 5, 1), marriage(6, 1, 4, 1),
                                        marriage(7, 1, 8, 1), marriage(7, 2, 10, 1)};
        marriages += extraMarriages;
        appendRows(state().DatabaseDir, tables::Ehen, marriages);
        openDatabase();
        ASSERT_TRUE(form->isDatabaseOpen());
        // Drops whatever was reported while opening, so that a test sees the messages of its own
        // steps.
        user.clearCalls();
        // Ages of living persons are counted up to today; without a fixed day the expected strings
        // would go out of date.
        today_.emplace(QStringLiteral("14.12.2026"));
        // Numbers the ancestors with Kurt (9) as 1. A father gets twice the number of his child
        // and a mother one more: Paul 2, Maria 3, Karl 4, Berta 5, Otto 6, Anna 7. Adam is reached
        // through Karl as 8 and through Anna as 14, Eva as 9 and 15.
        form->database().Kekall2(9, 10, 1);
    }

    void show(int pn) {
        form->DisableAnzeigen();
        form->DisplayEltern(pn);
    }
    // Takes the number from the table's current record and not from the number field, so a look-up
    // of a parent or partner that leaves the cursor elsewhere is noticed.
    int shownPN() const { return form->ATab->fieldByName(f::PN).asInteger(); }
    // Returns everything after the first line break, not just one line, so an unexpected third
    // line also fails the comparison. Text without a line break gives an empty string.
    QString line2(const QPlainTextEdit* m) const { return m->toPlainText().section(QLatin1Char('\n'), 1); }
    // An optional lets the fixed day begin in openFamily and end with the fixture object.
    std::optional<FixedToday> today_;
};

// Looks at three persons in different positions: Adam, who holds two numbers, Paul, who has
// parents, two marriages and a child, and Clara, who is no ancestor of Kurt.
TEST_F(PersonPageTest, CousinMarriagePanelsLabelsAndTwoKekuleNumbers) {
    openFamily();
    show(1);
    EXPECT_EQ(form->PNEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(form->KekBox->count(), 2) << "Adam is 8 and 14";
    EXPECT_EQ(form->KekBox->itemText(0), QStringLiteral("8"));
    EXPECT_EQ(form->KekBox->itemText(1), QStringLiteral("14"));
    EXPECT_TRUE(form->mKekLabel->isVisibleTo(form));
    // The label counts the numbers a person holds. It is visible for Adam with two of them and
    // hidden further down for Clara, who has none.
    EXPECT_EQ(form->mKekLabel->text(), QStringLiteral("2"));
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("Vater: \n")) << "no father: an empty second line";
    // The code spells the path of the number selected first. For 8 it is father, father, father
    // (Kurt to Paul to Karl to Adam); the path of 14 would begin with two mother steps.
    EXPECT_EQ(form->AhnCode->text(), QStringLiteral("VVV"));

    show(7);
    // The stored date is turned to day first, and a missing death date is written as three dots
    // after the cross.
    EXPECT_EQ(line2(form->Memo1), QStringLiteral("Adam, Karl *05.03.1850 +..."));
    EXPECT_EQ(line2(form->Memo3), QStringLiteral("Berg, Berta *05.05.1851 +..."));
    // Paul has two marriages. The panel starts with the one of ordinal 1, Maria, and its heading
    // follows the sex of the person shown: "Partnerin" for Paul, "Partner" for Clara.
    EXPECT_EQ(form->Memo2->toPlainText(), QStringLiteral("Partnerin: \nOhm, Maria *08.08.1927 +..."))
        << "the first marriage is selected";
    EXPECT_EQ(form->KekBox->currentText(), QStringLiteral("2"));
    EXPECT_TRUE(exists(form->StaticText2));
    EXPECT_TRUE(exists(form->StaticText4));
    EXPECT_TRUE(exists(form->StaticText5));
    // Nobody in the base family has a media row, so this label stays false here; the picture test
    // further down expects it to be true for the persons who have one.
    EXPECT_FALSE(exists(form->StaticText1));
    EXPECT_FALSE(exists(form->StaticText3));
    EXPECT_EQ(shownPN(), 7) << "the look-ups come back to the person";

    show(10);
    EXPECT_EQ(form->Memo2->toPlainText(), QStringLiteral("Partner: \nAdam, Paul *07.07.1925 +..."));
    EXPECT_FALSE(exists(form->StaticText4));
    // A person outside the computed ancestry still gets an entry in the box, the number 0.
    EXPECT_EQ(form->KekBox->currentText(), QStringLiteral("0"));
    EXPECT_FALSE(form->mKekLabel->isVisibleTo(form));
}

TEST_F(PersonPageTest, TheAgeOfYearsAloneReadsAsYears) {
    // The Polish and Cyrillic names lie outside Latin-1 and travel through the same rows as the
    // plain ones.
    QVariantMap ida = person(11, 0, 0, "f", "Łukasiewicz", "Ida", "1850");
    ida.insert(f::SterDat, QStringLiteral("1906"));
    QVariantMap olga = person(12, 0, 0, "f", "Орлова", "Olga", "1850.02.26");
    olga.insert(f::SterDat, QStringLiteral("1930.02.25"));
    openFamily({ida, olga});
    show(11);
    // With two bare years the age is their difference, 1906 - 1850 = 56, without the month and day
    // parts that full dates produce.
    EXPECT_EQ(form->AltEdit->text(), QStringLiteral("56"));
    show(12);
    // From 26.02.1850 there are 79 full years up to 26.02.1929 and 11 full months up to
    // 26.01.1930; the day before the 80th birthday must not be rounded up.
    EXPECT_EQ(form->AltEdit->text(), QStringLiteral("79:11:30")) << "26.01. to 25.02.1930 are 30 days";
}

// One continuous walk in which each step starts from the person and the Kekule number the previous
// one left behind, so the steps cannot be reordered: 1, 2, 5, 2, 3, 7, 14, 15, 14 and finally back
// to Anna.
TEST_F(PersonPageTest, StepsToFatherMotherPartnerAndChild) {
    openFamily();
    show(9);
    ASSERT_EQ(form->KekBox->currentText(), QStringLiteral("1"));
    // From 05.03.1950 to the fixed 14.12.2026 there are 76 years, 9 months and 9 days.
    EXPECT_EQ(form->AltEdit->text(), QStringLiteral("76:9:9")) << "a living person is aged up to today";
    form->VatMutBtnClick(1);
    EXPECT_EQ(shownPN(), 7);
    EXPECT_EQ(form->KekBox->currentText(), QStringLiteral("2"));
    // Argument 1 went to the father and 2 goes to the mother: from Paul as 2 this is 2 * 2 + 1 =
    // 5, Berta.
    form->VatMutBtnClick(2);
    EXPECT_EQ(shownPN(), 5);
    EXPECT_EQ(form->KekBox->currentText(), QStringLiteral("5"));
    // The child on the line has half the number, rounded down: 5 / 2 = 2, which is Paul.
    form->NachkBtnClick();
    EXPECT_EQ(shownPN(), 7) << "Berta as 5: the descendant is 2";
    EXPECT_EQ(form->KekBox->currentText(), QStringLiteral("2"));
    // From an even number the partner on the line is the next one, 2 + 1 = 3. Paul's other wife
    // Clara has no number and is not chosen.
    form->PartBtnClick();
    EXPECT_EQ(shownPN(), 8);
    EXPECT_EQ(form->KekBox->currentText(), QStringLiteral("3"));
    EXPECT_EQ(form->Memo2->toPlainText(), QStringLiteral("Partner: \nAdam, Paul *07.07.1925 +..."));
    // Clicking the mother panel is the same step as the mother button: 2 * 3 + 1 = 7, Anna.
    form->Memo3Click();
    EXPECT_EQ(shownPN(), 4);
    EXPECT_EQ(form->KekBox->currentText(), QStringLiteral("7"));
    // The number has to come from the line being walked, 2 * 7 = 14. Taking Adam's first number,
    // 8, would move the walk over to Karl's line.
    form->Memo1Click();
    EXPECT_EQ(shownPN(), 1);
    EXPECT_EQ(form->KekBox->currentText(), QStringLiteral("14")) << "the line through Anna";
    // Eva holds 9 and 15 (pedigree collapse): the partner step keeps to the line, 14 + 1.
    form->PartBtnClick();
    EXPECT_EQ(shownPN(), 2);
    EXPECT_EQ(form->KekBox->currentText(), QStringLiteral("15"));
    // From an odd number the partner step goes down by one, 15 to 14, so two partner steps return
    // to the start.
    form->PartBtnClick();
    EXPECT_EQ(shownPN(), 1);
    EXPECT_EQ(form->KekBox->currentText(), QStringLiteral("14"));
    form->Memo1Click();  // no father: nothing happens
    EXPECT_EQ(shownPN(), 1);
    // Half of 14 is 7, so the step leads to Anna. Had the page fallen back to 8 on the way, it
    // would end at Karl instead.
    form->NachkBtnClick();
    EXPECT_EQ(shownPN(), 4);
    // The history holds the persons shown, newest first.
    EXPECT_TRUE(form->PersonHistory);
}

// Types each text and leaves the field through its exit handler, called directly, so no focus
// change is needed.
TEST_F(PersonPageTest, PersonNumberFieldAndBadInput) {
    openFamily();
    show(3);
    struct Case {
        const char* typed;
        int shown;
        bool message;
    };
    // The cases build on each other: the first two move to 8 and then to 9, and the rest must
    // leave 9 in place. 1000000000000 consists of digits only but does not fit a 32-bit integer,
    // so it is refused like a text. An unknown number and an empty field are put back without a
    // message.
    const Case cases[] = {
        {"8", 8, false},
        {" 9 ", 9, false},
        {"abc", 9, true},
        {"1e12", 9, true},
        {"1000000000000", 9, true},
        {"12.5", 9, true},
        {"99", 9, false},  // no such person: the person shown stays
        {"", 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The messages must belong to this input alone, otherwise an earlier refusal would count
        // for a later case.
        user.clearCalls();
        form->PNEdit->setText(QString::fromLatin1(c.typed));
        form->PNEditExit();
        EXPECT_EQ(shownPN(), c.shown);
        // The field has to show the number of the displayed person again, after refused input too,
        // and without the blanks typed around " 9 ".
        EXPECT_EQ(form->PNEdit->text(), QString::number(c.shown));
        EXPECT_EQ(!user.messages(2).isEmpty(), c.message) << qPrintable(user.messages(2).join(QLatin1Char('|')));
    }
}

TEST_F(PersonPageTest, StrangeRecordsDoNotBreakThePage) {
    // Sam (20) is his own father, has a mother number nobody holds and a sex that is neither m nor
    // f. Lea (21) has no birth date and an unknown sex. Veit's (22) marriage to her carries the
    // ordinals 150 and 120.
    openFamily({person(20, 20, 77, "u", "Selbst", "Sam", "1900.01.01"), person(21, 0, 0, "x", "Leer", "Lea", ""),
                person(22, 0, 0, "m", "Viel", "Veit", "")},
               {marriage(22, 150, 21, 120), marriage(20, 1, 21, 1)});
    show(20);
    EXPECT_EQ(shownPN(), 20);
    // Person 20 exists, so a plain look-up of the father would succeed and show Sam as his own
    // father; the panel must stay empty as it does for an unknown one.
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("Vater: \n")) << "his own father is not shown";
    EXPECT_EQ(form->Memo3->toPlainText(), QStringLiteral("Mutter: \n")) << "a mother who is nobody";
    EXPECT_EQ(form->Memo2->toPlainText(), QStringLiteral("Partner: \nLeer, Lea *... +..."))
        << "sex u stored as the man";
    show(21);
    EXPECT_EQ(shownPN(), 21);
    // The flag marks a display in progress. It must be down again after odd data, since the later
    // tests take a raised flag for a page that is stuck.
    EXPECT_FALSE(form->DisplayRunning);
    show(22);
    EXPECT_EQ(shownPN(), 22);
    EXPECT_FALSE(exists(form->StaticText2)) << "ordinals above 100 are no marriages of the page";
    // The heading still follows the sex of the person although there is no partner to show below
    // it.
    EXPECT_EQ(form->Memo2->toPlainText(), QStringLiteral("Partnerin: \n"));
}

// With the scroll bars switched off, text that does not fit cannot be reached by a bar, so the
// visible area must hold three lines at the current font.
TEST_F(PersonPageTest, ParentPanelsShowThreeLinesWithoutScrollBar) {
    openFamily();
    form->resize(1200, 800);
    form->show();
    show(9);
    // The layout gives the panels their final size while events are handled; measured earlier, the
    // viewport height could be a provisional one.
    QApplication::processEvents();
    for (QPlainTextEdit* m : {form->Memo1, form->Memo2, form->Memo3}) {
        SCOPED_TRACE(m->objectName().toStdString());
        EXPECT_EQ(m->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_GE(m->viewport()->height(), 3 * m->fontMetrics().lineSpacing());
    }
}

TEST_F(PersonPageTest, PreferredPictureShownOrHidden) {
    openFamily();
    const QString pictures = folder(QStringLiteral("bilder"));
    QDir().mkpath(pictures);
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(pictures + QStringLiteral("paul.png")));
    // The name promises a JPEG while the content is plain text, so the picture exists but cannot
    // be decoded.
    QFile broken(pictures + QStringLiteral("kaputt.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture at all");
    broken.close();
    // The media rows are appended to the table file itself, so the database is closed for it and
    // opened again afterwards.
    form->CloseDBank();
    // The preference mark in the row makes the medium the one the page may show.
    auto medium = [](int pn, const char* file) {
        return QVariantMap{{f::PN, pn}, {f::Folge, 1}, {f::Vorzug, QStringLiteral("X")},
                           {f::Datei, QString::fromLatin1(file)}};
    };
    // Besides the good picture there is one row for each way to fail: an undecodable file, a
    // missing file, a path that leads out of the picture folder to a database table, and a name
    // with a text file's ending.
    appendRows(state().DatabaseDir, tables::Medien, {medium(7, "paul.png"), medium(8, "kaputt.jpg"), medium(9, "fehlt.jpg"),
                                medium(3, "../db/Ahnen.db"), medium(4, "paul.txt")});
    openDatabase();
    SettingsDialog()->setChecked(QStringLiteral("mXBild"), true);
    SettingsDialog()->setText(QStringLiteral("JPGEdit"), pictures);
    struct Case {
        int pn;
        bool shown;
    };
    // Paul comes up again after the failures, to show that they do not switch the panel off for
    // good. Adam follows him directly because he has no medium: the picture just shown must
    // disappear.
    const Case cases[] = {{7, true}, {8, false}, {9, false}, {3, false}, {4, false}, {7, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pn);
        show(c.pn);
        EXPECT_EQ(shownPN(), c.pn);
        EXPECT_EQ(form->XBildPanel->isVisibleTo(form), c.shown);
        EXPECT_FALSE(form->DisplayRunning) << "the display is never left stuck";
        // The label tells that a media row exists and does not depend on whether its picture can
        // be shown; only Adam among these persons has none.
        EXPECT_TRUE(exists(form->StaticText1) || c.pn == 1);
    }
    SettingsDialog()->setChecked(QStringLiteral("mXBild"), false);
    show(7);
    EXPECT_FALSE(form->XBildPanel->isVisibleTo(form)) << "the option switched off";
}

TEST_F(PersonPageTest, LifePhaseLineTakesThePrepositionAndQualifierOfThePlace) {
    openFamily();
    form->CloseDBank();
    // Here the date is stored day first, unlike the birth date in person(). The last argument is
    // the qualifier of the place: "?" is shown in brackets after the name, a blank adds nothing.
    auto phase = [](int pn, const char* ort, const char* o) {
        return QVariantMap{{f::PN, pn}, {f::Folge, 1}, {f::Art, QStringLiteral("WOH")}, {f::Vorzug, QStringLiteral("X")},
                           {f::VonDatum, QStringLiteral("01.01.1980")}, {f::V, QStringLiteral(" ")},
                           {f::Ort, QString::fromUtf8(ort)}, {f::O, QString::fromLatin1(o)}};
    };
    appendRows(state().DatabaseDir, tables::LebPhasen, {phase(9, "Hamburg", "?"), phase(8, "Köln", " ")});
    // The places go to the lookup directory and not beside the family tables. Köln is left out on
    // purpose to reach the default preposition.
    appendRows(state().LookupDir, tables::Orte,
               {QVariantMap{{f::Ort, QStringLiteral("Hamburg")}, {f::Praepos, QStringLiteral("bei")}}});
    openDatabase();
    struct Case {
        int pn;
        const char* line;
    };
    const Case cases[] = {
        {9, "lebt seit 01.01.1980 bei Hamburg (?)"},  // the places table's preposition, the qualifier kept
        {8, "lebt seit 01.01.1980 in Köln"},          // a place the table does not know: " in "
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pn);
        show(c.pn);
        EXPECT_EQ(form->LPEdit->text(), QString::fromUtf8(c.line));
    }
    // A change in the places window's table shows at the next display; its table closed (as
    // for a service that replaces the file), the page leaves no cursor of its own open.
    db::Table* places = programWindows().FOrt->OrtTab;
    // This is the places window's own table object. Editing through it, and not through the file,
    // checks that the page picks up a change made while the program runs.
    ASSERT_TRUE(places->isActive());
    places->setIndexFieldNames(f::Ort);
    // Key searches use the index set just before. The ASSERT matters: without a hit the edit below
    // would change whatever record the cursor stands on.
    ASSERT_TRUE(places->findKey({QStringLiteral("Hamburg")}));
    places->edit();
    places->fieldByName(f::Praepos).setAsString(QStringLiteral("nahe"));
    places->post();
    // Going to Köln's person first makes the following display of Kurt a real change of person.
    show(8);
    show(9);
    EXPECT_EQ(form->LPEdit->text(), QStringLiteral("lebt seit 01.01.1980 nahe Hamburg (?)"));
    // The path is remembered before closing because the checks below still need it.
    const QString path = places->filePath();
    places->close();
    // Closing the window's table must leave nothing holding the file. This also shows that the
    // displays so far kept no cursor of their own.
    EXPECT_EQ(db::holdersInThisProcess(path), 0);
    show(8);
    show(9);
    // With the window's table closed the page still finds the changed preposition, so it has to
    // read the file by itself and let go of it again.
    EXPECT_EQ(form->LPEdit->text(), QStringLiteral("lebt seit 01.01.1980 nahe Hamburg (?)"));
    EXPECT_EQ(db::holdersInThisProcess(path), 0);
}

TEST_F(PersonPageTest, AWidePreferredPictureTakesAtMostHalfThePage) {
    openFamily();
    const QString pictures = folder(QStringLiteral("bilder"));
    QDir().mkpath(pictures);
    // More than thirteen times as wide as high, and four times as wide as the window set below:
    // unscaled, it would force the layout to grow.
    QImage image(4000, 300, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(pictures + QStringLiteral("panorama.jpg")));
    form->CloseDBank();
    appendRows(state().DatabaseDir, tables::Medien,
               {{{f::PN, 7}, {f::Folge, 1}, {f::Vorzug, QStringLiteral("X")}, {f::Datei, QStringLiteral("panorama.jpg")}}});
    openDatabase();
    SettingsDialog()->setChecked(QStringLiteral("mXBild"), true);
    SettingsDialog()->setText(QStringLiteral("JPGEdit"), pictures);
    form->resize(1000, 800);
    form->show();
    QApplication::processEvents();
    // Taken once the window is laid out but before the picture appears; otherwise the comparison
    // at the end would prove nothing.
    const int width = form->width();
    show(7);
    QApplication::processEvents();
    ASSERT_TRUE(form->XBildPanel->isVisibleTo(form));
    // With a central area of 1000 pixels the panel may take 500 at most.
    EXPECT_LE(form->XBildPanel->width(), form->centralWidget()->width() / 2);
    EXPECT_EQ(form->width(), width) << "the picture never widens the window";
    SettingsDialog()->setChecked(QStringLiteral("mXBild"), false);
}

TEST_F(PersonPageTest, RecordCounterFollowsWhenMovingPauses) {
    openFamily();
    show(3);
    show(4);
    // This holds because no events are processed between the two displays and the check; a call of
    // processEvents in between could let the delayed count through.
    EXPECT_NE(form->statusPanel(1), QStringLiteral("Datensatz 4 von 10")) << "not counted at every move";
    QElapsedTimer waited;
    waited.start();
    // The delayed count needs a running event loop, so the test keeps handling events and does not
    // sleep. The count has to arrive within these 400 ms.
    while (waited.elapsed() < 400)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(form->statusPanel(1), QStringLiteral("Datensatz 4 von 10"));
}

TEST_F(PersonPageTest, NewKekuleNumberRecomputesTheTable) {
    openFamily();
    show(7);
    // The typed number is given to the person on the page, so Paul becomes 1 and the table is
    // computed anew from him.
    form->neuKekEdit->setText(QStringLiteral("1"));
    form->neuKekEditExit();
    EXPECT_EQ(form->neuKekEdit->text(), QString());
    EXPECT_EQ(shownPN(), 7);
    EXPECT_EQ(form->KekBox->currentText(), QStringLiteral("1"));
    // The five are Paul, Karl, Berta, Adam and Eva. Kurt, Maria, Otto and Anna drop out, and the
    // cousin marriage no longer gives anyone two numbers.
    EXPECT_EQ(form->AnzKekLabel->text(), QStringLiteral("n=5")) << "Paul and his four ancestors";
    EXPECT_FALSE(form->KekDnBtn->isVisibleTo(form)) << "no number below 1";
    EXPECT_TRUE(form->KekUpBtn->isVisibleTo(form));
    show(1);
    // Counted from Paul, Adam is 1 to 2 to 4 and no longer 8 and 14.
    EXPECT_EQ(form->KekBox->currentText(), QStringLiteral("4"));
    EXPECT_TRUE(form->KekDnBtn->isVisibleTo(form));
    EXPECT_EQ(form->AnzKekLabel->text(), QStringLiteral("n=5"));
    user.clearCalls();
    form->neuKekEdit->setText(QStringLiteral("abc"));
    form->neuKekEditExit();
    // One refusal gives exactly one message, and the count below still belongs to the last valid
    // number.
    EXPECT_EQ(user.messages(2).size(), 1);
    EXPECT_EQ(form->AnzKekLabel->text(), QStringLiteral("n=5")) << "nothing recomputed";
}

TEST_F(PersonPageTest, ArchiveLawLamp) {
    openFamily();
    SettingsDialog()->setChecked(QStringLiteral("oLeb"), true);
    // Entry 1 of the box is a law that brings up the lamp; entry 0, set further down, hides it.
    SettingsDialog()->setItemIndex(QStringLiteral("ArchGesBox"), 1);
    // What the user sees: a red lamp for a protected person, a green one for a free person,
    // inside its frame, each way.
    auto lamp = [&] { return form->Licht->grab().toImage().pixelColor(7, 7); };
    show(9);
    EXPECT_TRUE(form->Licht->isVisibleTo(form));
    EXPECT_TRUE(form->Licht->property("protected").toBool()) << "born 1950, living: protected";
    // The lamp is rendered to an image and one pixel inside it is read, so the colour actually
    // painted is tested and not just the property behind it.
    EXPECT_EQ(lamp(), QColor(255, 0, 0));
    show(3);
    EXPECT_FALSE(form->Licht->property("protected").toBool());
    EXPECT_EQ(lamp(), QColor(0, 255, 0));
    // Returns from green to red, so both directions of the change are painted.
    show(9);
    EXPECT_EQ(lamp(), QColor(255, 0, 0));
    SettingsDialog()->setItemIndex(QStringLiteral("ArchGesBox"), 0);
    // After a setting made from code the person is displayed anew; the choice made as a user
    // further down has to work without that.
    show(9);
    EXPECT_FALSE(form->Licht->isVisibleTo(form));

    // Choosing a law in the dialog shows the lamp for the person on the page at once.
    SettingsDialog()->userSet(QStringLiteral("ArchGesBox"), 1);
    EXPECT_TRUE(form->Licht->isVisibleTo(form));
    EXPECT_TRUE(form->Licht->property("protected").toBool());
    SettingsDialog()->userSet(QStringLiteral("ArchGesBox"), 0);
    EXPECT_FALSE(form->Licht->isVisibleTo(form));
}

}  // namespace personpagetest

namespace personpagetest {

TEST_F(PersonPageTest, MenusAndHintsTakeTheWindowFontSize) {
    // These fonts belong to the whole application and outlive the window, so they are kept here
    // and put back at the end for the tests that follow.
    const QFont menuBefore = QApplication::font("QMenu");
    const QFont barBefore = QApplication::font("QMenuBar");
    const QFont tipBefore = QToolTip::font();
    QFont big = form->font();
    // Set in pixels because the checks read pixelSize(), which gives -1 for a font whose size was
    // set in points.
    big.setPixelSize(19);
    form->setFont(big);
    ApplyWindowFontToMenus(form);
    EXPECT_EQ(QApplication::font("QMenu").pixelSize(), 19);
    EXPECT_EQ(QApplication::font("QMenuBar").pixelSize(), 19);
    EXPECT_EQ(QToolTip::font().pixelSize(), 19);
    // The class font is what menu bars take by default; the bar already built is asked separately.
    EXPECT_EQ(form->menuBar()->font().pixelSize(), 19) << "the menu bar that exists already follows";
    // The checks above are EXPECTs and not ASSERTs, so the fonts are restored after a failure as
    // well.
    QApplication::setFont(menuBefore, "QMenu");
    QApplication::setFont(barBefore, "QMenuBar");
    QToolTip::setFont(tipBefore);
}

}  // namespace personpagetest
