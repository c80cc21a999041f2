// The settings dialog as a window: every option of the catalogue as a control on its page
// and group, the controls and the option store following each other, the relation grids
// and their files, the map lists, the graph page and files dropped on folder edits.
#include "common/charsets.h"
#include "common/windowsettings.h"
#include "settings/chartformats.h"
#include "settings/chartlines.h"
#include "settings/inifile.h"
#include "settings/optionids.h"
#include "settings/programcontext.h"
#include "settings/relationdefs.h"
#include "settingsfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QKeyEvent>
#include <QTableWidget>

using namespace settings;

namespace {

// The page (a widget named like a page of the catalogue) and the group box around a control.
QString pageOf(const QWidget* w) {
    QStringList pages;
    for (const PageDef& p : Catalogue::instance().pages())
        pages << p.name;
    // The walk starts at the parent, so a control that itself carries a page name reports the page
    // around it. It goes outward and stops at the first match, so the innermost catalogue page
    // wins where page controls are nested.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (pages.contains(p->objectName()))
            return p->objectName();
    // A null string compares equal to an empty one in Qt, so a control outside the catalogue's
    // pages matches an option whose page is empty.
    return {};
}

// Groups are recognised by the dynamic property vlnGroup, not by widget type or object name. The
// nearest ancestor that has the property decides, even if its value is an empty string, since
// isValid() only tells whether it was set.
QString groupOf(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p->property("vlnGroup").isValid())
            return p->property("vlnGroup").toString();
    return {};
}

// Each cast yields null for a widget of another class, which becomes false on return; a subclass
// of the expected widget still passes. With no default label, a compiler that checks enum switches
// can point out a kind newly added to Ctl.
bool hasKind(const QWidget* w, Ctl ctl) {
    switch (ctl) {
    case Ctl::CheckBox:
        return qobject_cast<const QCheckBox*>(w);
    case Ctl::RadioButton:
        return qobject_cast<const QRadioButton*>(w);
    case Ctl::ComboBox:
        return qobject_cast<const QComboBox*>(w);
    // A bare group box is not enough here: it must contain radio buttons, since their order is
    // what the item index of the group refers to.
    case Ctl::RadioGroup:
        return qobject_cast<const QGroupBox*>(w) && !w->findChildren<QRadioButton*>().isEmpty();
    case Ctl::UpDown:
        return qobject_cast<const QSpinBox*>(w);
    case Ctl::Edit:
    case Ctl::MaskEdit:
        return qobject_cast<const QLineEdit*>(w);
    case Ctl::Memo:
        return qobject_cast<const QPlainTextEdit*>(w);
    // Colour fields and plain buttons are both push buttons, so this check cannot tell one from
    // the other.
    case Ctl::Colour:
    case Ctl::Button:
        return qobject_cast<const QPushButton*>(w);
    case Ctl::StringGrid:
        return qobject_cast<const QTableWidget*>(w);
    case Ctl::ListBox:
        return qobject_cast<const QListWidget*>(w);
    case Ctl::PageControl:
        return qobject_cast<const QTabWidget*>(w);
    case Ctl::Label:
        return qobject_cast<const QLabel*>(w);
    // Global options have no widget to compare with; the catalogue test skips them before it asks.
    case Ctl::Global:
        return false;
    }
    return false;
}

// Adds typed access to the dialog's controls and a file writer to the settings fixture. The tests
// below check both sides of an option: the value or state the dialog reports for a name, and the
// Qt widget behind that name.
class DialogTest : public SettingsTest {
protected:
    // A missing control or one of another class is reported here and comes back as null. The check
    // is an EXPECT because a fatal gtest assertion needs a function returning void; a test that
    // wants to stop cleanly must therefore assert on the result before using it.
    template <class W>
    static W* get(TFEinst& e, const QString& name) {
        auto* w = qobject_cast<W*>(e.control(name));
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    // Missing folders are created and an existing file is replaced. The file is opened without the
    // Text flag, so line ends arrive on disk exactly as given. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(DialogTest, EveryOptionHasItsControlOnItsPageAndGroup) {
    TFEinst e;
    bindState(e);
    int checked = 0;
    for (const OptionDef& d : Catalogue::instance().options()) {
        // Options of other windows and global ones have no control in this dialog, so asking for
        // one would fail without reason.
        if (d.window != QLatin1String("TFEinst") || d.ctl == Ctl::Global)
            continue;
        SCOPED_TRACE(d.name.toStdString());
        // The control is looked up in two ways, by Qt object name and through the dialog's own
        // lookup, and both must give the same widget. The assertion below ends the whole test at
        // the first missing control, with its name in the trace.
        QWidget* w = e.findChild<QWidget*>(d.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(e.control(d.name), w);
        EXPECT_TRUE(hasKind(w, d.ctl));
        EXPECT_EQ(pageOf(w), d.page);
        EXPECT_EQ(groupOf(w), d.group);
        ++checked;
    }
    // Without this the test would pass silently if the filter above skipped every option.
    EXPECT_GT(checked, 0);
}

TEST_F(DialogTest, FifteenPagesInTabOrderWithTheirInnerPageControls) {
    TFEinst e;
    bindState(e);
    auto* pages = get<QTabWidget>(e, "PageCont1");
    ASSERT_NE(pages, nullptr);
    // Object names in the order of the tabs, not of their numbers. Index 3, for example, is
    // TabSheet12, which the page change further down relies on.
    const QStringList expected{"TabSheet1",  "TabSheet7",  "TabSheet10", "TabSheet12", "TabSheet6",
                               "TabSheet4",  "TabSheet3",  "TabSheet2",  "TabSheet17", "TabSheet8",
                               "TabSheet11", "TabSheet9",  "TabSheet18", "TabSheet19", "TabSheet5"};
    QStringList names;
    for (int i = 0; i < pages->count(); ++i)
        names << pages->widget(i)->objectName();
    EXPECT_EQ(names, expected);
    // The ampersand marks the keyboard shortcut; tabText() returns it as part of the text.
    EXPECT_EQ(pages->tabText(1), "Ver&zeichnisse");
    EXPECT_EQ(pageOf(e.control("PageCtrlVP")), "TabSheet12");
    EXPECT_EQ(pageOf(e.control("PageCont2")), "TabSheet4");
    EXPECT_EQ(e.windowTitle(), "Einstellungen - Optionen");
    // Choosing a tab is a page change: the caption and the menu follow.
    pages->setCurrentIndex(3);
    EXPECT_EQ(e.text("PageCont1"), "TabSheet12");
    EXPECT_TRUE(e.uiVisible("menu:DefinitionenVerbPersonenLaden1"));
    EXPECT_FALSE(e.uiVisible("menu:OptionenLaden1"));
    EXPECT_EQ(e.windowTitle(), "Einstellungen");
}

// A click on a check box reaches the store, runs the rules, and the controls show the
// states the rules set.
struct ToggleCase {
    // The name also becomes the suffix of the test's name, so it must be unique in the table and
    // consist of characters gtest accepts there.
    const char* box;
    std::vector<const char*> enabledWithIt;  // enabled exactly while the box is checked
    std::vector<const char*> shownWithIt;    // visible exactly while the box is checked
    std::vector<const char*> hiddenWithIt;   // hidden exactly while the box is checked
};

// A row may fill one list or several; empty lists are simply passed over by the loops. The row for
// mDOC, for example, expects three controls to be enabled and one to be shown while the box is
// checked.
const ToggleCase kToggleCases[] = {
    {"mLP", {"mBMemo"}, {}, {}},
    {"mNach", {"mEing"}, {}, {}},
    {"mVerbP", {"mVPMemo", "mVbPInx", "mVPElt", "mfortlfd"}, {}, {}},
    {"mPSig", {"mPSigAbk", "mPSigInx"}, {}, {}},
    {"mStatus", {"mStatAbk", "mStatInx"}, {}, {}},
    {"mForsch", {"mForschAbk"}, {}, {}},
    {"mONList", {"mZus", "mOrteListRed", "mONL", "ONBox"}, {}, {}},
    {"mOBeschr", {"mEDatei", "mZugehPers"}, {}, {}},
    {"mVDOC", {"mStrExkurse"}, {}, {}},
    {"mbatch", {"mbatchexec"}, {}, {}},
    {"mGrVerbP", {"mGrAbstmg"}, {}, {}},
    {"mVorspann", {"aKekEdit", "mMfAbst", "mGenReg"}, {}, {}},
    {"pSize", {"pCompr", "pFill", "pWidth", "pHeight", "pSizeSize", "pquer"}, {}, {}},
    {"Datecopy", {"mMark"}, {}, {}},
    {"mDOC", {"mQBild", "mQList", "mQbdPers"}, {"nurDOC"}, {}},
    {"pkacheln", {}, {}, {"FrmGrp", "pLandscape"}},
    {"mNFpic", {}, {"mNFpicOvlay", "NFpCtr"}, {}},
};

class Toggle : public DialogTest, public ::testing::WithParamInterface<ToggleCase> {};

// Each rule is checked twice: in the state the dialog keeps for the name and on the widget itself.
// A rule that changed only one of the two would show up here.
TEST_P(Toggle, ControlsFollowTheRules) {
    const ToggleCase& c = GetParam();
    TFEinst e;
    bindState(e);
    e.ApplyRules();
    auto* box = get<QCheckBox>(e, c.box);
    ASSERT_NE(box, nullptr);
    // The two values are computed once, before the loop starts. A box that begins unchecked gives
    // true, then false: one click checks it, a second unchecks it, and it ends as it began. Both
    // directions of the rule are therefore passed through.
    for (bool on : {!box->isChecked(), box->isChecked()}) {
        SCOPED_TRACE(on ? "checked" : "unchecked");
        if (box->isChecked() != on)
            box->click();
        // A click on a disabled box does nothing in Qt, so this also catches a box that could not
        // be operated at all.
        EXPECT_EQ(e.checked(c.box), on);
        for (const char* id : c.enabledWithIt) {
            EXPECT_EQ(e.isEnabled(id), on) << id;
            // QWidget::isEnabled() is also false when a parent is disabled, so the containers
            // around the control have to be enabled too.
            EXPECT_EQ(e.control(id)->isEnabled(), on) << id;
        }
        for (const char* id : c.shownWithIt) {
            EXPECT_EQ(e.isVisible(id), on) << id;
            // The dialog is not shown in this test, so isVisible() on the widget would be false in
            // any case. isHidden() tells whether the control itself was hidden and works without a
            // window on screen.
            EXPECT_EQ(e.control(id)->isHidden(), !on) << id;
        }
        for (const char* id : c.hiddenWithIt) {
            EXPECT_EQ(e.isVisible(id), !on) << id;
            EXPECT_EQ(e.control(id)->isHidden(), on) << id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialog, Toggle, ::testing::ValuesIn(kToggleCases),
                         [](const auto& info) { return std::string(info.param.box); });

// Some Qt setters send no signal that stands for a user's action. Where that is so, the test emits
// the signal by hand after setting the value, in the order a real input would produce them.
TEST_F(DialogTest, UserChangesOfEveryKindReachTheStore) {
    TFEinst e;
    bindState(e);
    get<QComboBox>(e, "PartBox")->setCurrentIndex(3);
    // activated() is sent by Qt only when the user picks an entry; setCurrentIndex() alone does
    // not send it.
    emit get<QComboBox>(e, "PartBox")->activated(3);
    EXPECT_EQ(e.itemIndex("PartBox"), 3);
    get<QSpinBox>(e, "GenCtr")->setValue(12);
    // A spin box sends valueChanged() from setValue() as well, so no signal has to be added here.
    EXPECT_EQ(e.position("GenCtr"), 12);
    auto* edit = get<QLineEdit>(e, "Kopfzeil");
    edit->setText("Chronik");
    // setText() sends textChanged() but not textEdited(), which Qt keeps for typing.
    emit edit->textEdited("Chronik");
    EXPECT_EQ(e.text("Kopfzeil"), "Chronik");
    auto* grid = get<QTableWidget>(e, "PPersGrid");
    grid->item(0, 2)->setText("Adoption");
    // Grid column 2 is cell 1 of the stored row, because the table has one more column in front of
    // the seven cells.
    EXPECT_EQ(RelationCells(e.list("PPersGrid").at(0)).at(1), "Adoption");
    get<QGroupBox>(e, "FrmGrp")->findChildren<QRadioButton*>().at(2)->click();
    EXPECT_EQ(e.itemIndex("FrmGrp"), 2);
}

TEST_F(DialogTest, SettingsReadIntoTheControlsRunNoHandlers) {
    TFEinst e;
    bindState(e);
    // Drops whatever binding the state may have recorded, so the check below counts only what the
    // loading block causes.
    user.clearCalls();
    {
        // The scope object ends with the braces. The values have to be set inside them; the same
        // changes made afterwards would count as ordinary ones.
        TFEinst::LoadingScope loading(e);
        e.setChecked("NumF", true);        // would ask whether link fields may be edited
        e.setItemIndex("FrmGrp", 5);       // svg ...
        e.setChecked("pBilder", true);     // ... with pictures would warn
        e.setItemIndex("pSizeSize", 6);
        e.setText("EStichjT", "1900");
    }
    EXPECT_TRUE(user.calls().isEmpty());
    EXPECT_TRUE(get<QCheckBox>(e, "NumF")->isChecked());
    EXPECT_TRUE(get<QCheckBox>(e, "pBilder")->isChecked());
    // The controls must have followed although no handler ran: index 6 has to appear as its text,
    // not just as a number in the store.
    EXPECT_EQ(get<QComboBox>(e, "pSizeSize")->currentText(), "R1");
    EXPECT_EQ(get<QLineEdit>(e, "EStichjT")->text(), "1900");
    EXPECT_TRUE(get<QGroupBox>(e, "FrmGrp")->findChildren<QRadioButton*>().at(5)->isChecked());
}

// The paper sizes fill in centimetres, the unit of the width and height the chart reads: A0
// gives the values a store no settings file reached answers.
TEST_F(DialogTest, RollPaperTurnsTheSizeAndChecksLandscape) {
    TFEinst e;
    bindState(e);
    auto* sizes = get<QComboBox>(e, "pSizeSize");
    sizes->setCurrentIndex(6);
    emit sizes->activated(6);
    // Entry 6 is a roll: 2000 wide and 88.9 high. The width exceeds the height, which goes with
    // the landscape box being checked below.
    EXPECT_EQ(e.text("pWidth"), "2000");
    EXPECT_EQ(e.text("pHeight"), "88.9");
    EXPECT_TRUE(e.checked("pquer"));
    EXPECT_TRUE(get<QCheckBox>(e, "pquer")->isChecked());
    EXPECT_EQ(get<QLineEdit>(e, "pWidth")->text(), "2000");
    EXPECT_EQ(get<QComboBox>(e, "pSizeSize")->toolTip(), "2000 cm x 88.9cm");
    // A sheet size keeps "Querformat"; unchecking it turns the sheet upright.
    sizes->setCurrentIndex(0);
    emit sizes->activated(0);
    // The box is still checked from the roll, so the sheet comes out lying, 29.7 by 21. The click
    // that follows swaps the two values to 21 by 29.7.
    EXPECT_EQ(e.text("pWidth"), "29.7");
    EXPECT_EQ(e.text("pHeight"), "21");
    get<QCheckBox>(e, "pquer")->click();
    EXPECT_EQ(e.text("pWidth"), "21");
    EXPECT_EQ(e.text("pHeight"), "29.7");
    // A roll cannot be upright: choosing it checks "Querformat" again.
    sizes->setCurrentIndex(5);
    emit sizes->activated(5);
    EXPECT_TRUE(get<QCheckBox>(e, "pquer")->isChecked());
    EXPECT_EQ(e.text("pHeight"), "58.4");
    // A0 upright: the preset's own values.
    sizes->setCurrentIndex(4);
    emit sizes->activated(4);
    // The roll chosen before left the box checked, so this one click unchecks it and turns A0
    // upright.
    get<QCheckBox>(e, "pquer")->click();
    EXPECT_FALSE(e.checked("pquer"));
    EXPECT_EQ(e.text("pWidth"), settings::CatalogueDefaults().text("pWidth"));
    EXPECT_EQ(e.text("pHeight"), settings::CatalogueDefaults().text("pHeight"));
    // The comparison with the defaults would still hold if preset and default changed together;
    // the fixed number pins the value itself.
    EXPECT_EQ(e.text("pWidth"), "84.1");
    // The edits take a centimetre with one decimal, after a point or a comma.
    auto* width = get<QLineEdit>(e, "pWidth");
    // With everything selected, the first key typed replaces the old value instead of being added
    // to it.
    width->selectAll();
    // Real key events are sent because setText() would bypass the limits on typing. The keys 5, 9,
    // comma and 4 are taken; the final 5 would be a second decimal and is refused, which leaves
    // 59,4.
    for (const QChar c : QStringLiteral("59,45")) {
        // Qt's key codes for the digits are consecutive, so Key_0 plus the digit gives the key.
        // The comma has no digit value and needs its own code.
        QKeyEvent press(QEvent::KeyPress, c == u',' ? Qt::Key_Comma : Qt::Key_0 + c.digitValue(), Qt::NoModifier, c);
        QApplication::sendEvent(width, &press);
    }
    EXPECT_EQ(width->text(), "59,4");
    EXPECT_EQ(e.text("pWidth"), "59,4");
}

// "emf" stands among the output formats, but cannot be chosen: the layout programs here write
// no Windows metafile, and its hint says so.
TEST_F(DialogTest, TheEmfFormatIsShownWithItsReasonButCannotBeChosen) {
    TFEinst e;
    bindState(e);
    const QList<QRadioButton*> formats = get<QGroupBox>(e, "FrmGrp")->findChildren<QRadioButton*>();
    // The positions used below index into this list, so its size is asserted before anything is
    // taken from it.
    ASSERT_EQ(formats.size(), 8);
    QRadioButton* emf = formats.at(settings::kChartFormatEmf);
    EXPECT_EQ(emf->text(), "emf");
    EXPECT_FALSE(emf->isEnabled());
    EXPECT_EQ(emf->toolTip(), settings::ChartFormatUnavailable(settings::kChartFormatEmf));
    // Another format is chosen first, so that the click on emf has a selection it could wrongly
    // change.
    formats.at(5)->click();
    emf->click();
    EXPECT_EQ(e.itemIndex("FrmGrp"), 5);
    EXPECT_TRUE(formats.at(5)->isChecked());
    for (int i = 0; i < settings::kChartFormatEmf; ++i)
        EXPECT_TRUE(formats.at(i)->isEnabled()) << i;
}

// ---- relation definitions

TEST_F(DialogTest, RelationPairIsSavedAndLoadedUnderMatchingNames) {
    TFEinst e;
    bindState(e);
    // The row is appended to the definitions already there, so the round trip covers the existing
    // kinds as well as the new one.
    QStringList persons = e.list("PPersGrid");
    persons << RelationRow({"STI", "Stiefeltern", "Stiefvater", "Stiefmutter", "Stiefeltern", "Stiefvater von",
                            "Stiefmutter von"});
    e.setList("PPersGrid", persons);
    e.setList("EPersGrid", {RelationRow({"BEI", "Beistand", "Beistand", "Beiständin", "Beistände", "Beistand bei",
                                         "Beiständin bei"})});
    // Only the file for persons is answered. The name of the marriage file follows from it:
    // VerbPers_x.lst gives VerbEhe_x.lst in the same folder.
    const QString personFile = st.DatabaseDir + "VerbPers_x.lst";
    user.answerFile(personFile);
    e.DefinitionenVerbPersonenSpeichern1Click();
    ASSERT_TRUE(QFile::exists(personFile));
    ASSERT_TRUE(QFile::exists(st.DatabaseDir + "VerbEhe_x.lst"));
    // The files are written in code page 1252, where an umlaut is a single byte. The expected text
    // has to be encoded the same way, since the bytes of this source's string literal would not
    // match.
    EXPECT_TRUE(settingstest::fileBytes(st.DatabaseDir + "VerbEhe_x.lst")
                    .startsWith(EncodeCp1252("BEI\tBeistand\tBeistand\tBeiständin\tBeistände\t") ));
    // The last row ends with a line break too.
    EXPECT_TRUE(settingstest::fileBytes(personFile).endsWith("Stiefmutter von\r\n"));

    TFEinst other;
    bindState(other);
    QStringList loaded;
    // The hook receives both paths, persons first, then marriages. It is set before loading so
    // that it catches the call.
    other.hooks.relationDefinitionsChanged = [&](const QString& p, const QString& m) { loaded = {p, m}; };
    user.answerFile(personFile);
    other.DefinitionenVerbPersonenLaden1Click();
    EXPECT_EQ(other.list("PPersGrid"), persons);
    EXPECT_EQ(other.list("EPersGrid"), e.list("EPersGrid"));
    EXPECT_EQ(loaded, (QStringList{personFile, st.DatabaseDir + "VerbEhe_x.lst"}));
    // The code is looked up without regard to case. The row returned is laid out like the grid,
    // with an empty cell in front, so index 2 holds the text that follows the code.
    ASSERT_TRUE(other.GetRelationDefRow("sti").has_value());
    EXPECT_EQ(other.GetRelationDefRow("sti")->at(2), "Stiefeltern");
    EXPECT_EQ(other.GetRelationDefRow("BEI")->at(0), "");
}

TEST_F(DialogTest, RelationFilesOfOtherNamesAreRefused) {
    TFEinst e;
    bindState(e);
    // Kept for comparison: a refused file must leave the definitions in the grid as they were.
    const QStringList before = e.list("PPersGrid");
    writeFile(st.DatabaseDir + "Foo.lst", "ZZZ\tZ\tZ\tZ\tZ\tZ\tZ\r\n");
    user.answerFile(st.DatabaseDir + "Foo.lst");
    e.DefinitionenVerbPersonenLaden1Click();
    const QString invalid = "Dateiname Foo.lst ungültig\r\n\r\nEr muss die Form  ''VerbPers*.lst''  haben";
    EXPECT_EQ(user.messages(2), QStringList{invalid});
    EXPECT_EQ(e.list("PPersGrid"), before);
    user.clearCalls();
    user.answerFile(st.DatabaseDir + "Foo.lst");
    e.DefinitionenVerbPersonenSpeichern1Click();
    EXPECT_EQ(user.messages(2), QStringList{invalid});
    // The refusal must come before the file is touched, so its old content is still there byte for
    // byte.
    EXPECT_EQ(settingstest::fileBytes(st.DatabaseDir + "Foo.lst"), "ZZZ\tZ\tZ\tZ\tZ\tZ\tZ\r\n");
    user.clearCalls();
    // This name has the required form but there is no such file, so a different message is
    // expected.
    user.answerFile(st.DatabaseDir + "VerbPersFehlt.lst");
    e.DefinitionenVerbPersonenLaden1Click();
    EXPECT_EQ(user.messages(2), QStringList{st.DatabaseDir + "VerbPersFehlt.lst existiert nicht!"});
}

TEST_F(DialogTest, RelationFilesWithOddLinesBecomeSevenCellRows) {
    // One line for each odd shape: four cells to be filled up to seven, an empty line and one of
    // blanks to be dropped, eleven cells to be cut to seven, and a last line without a line break
    // that must still be read. Three rows remain.
    writeFile(st.DatabaseDir + "VerbPers.lst",
              "ABC\tdrei\tTabs\tnur\r\n"
              "\r\n"
              "   \r\n"
              "XYZ\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\r\n"
              "PAT\tPate\tPate\tPatin\tPaten\tPate von\tPatin von");
    writeFile(st.DatabaseDir + "VerbEhe.lst", "\r\n\r\n");
    TFEinst e;
    bindState(e);
    e.LoadRelationGrids(st.DatabaseDir + "VerbPers.lst", st.DatabaseDir + "VerbEhe.lst");
    const QStringList rows = e.list("PPersGrid");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(RelationCells(rows.at(0)), (QStringList{"ABC", "drei", "Tabs", "nur", "", "", ""}));
    EXPECT_EQ(RelationCells(rows.at(1)), (QStringList{"XYZ", "1", "2", "3", "4", "5", "6"}));
    // A file with nothing but blank lines gives the built-in kinds.
    EXPECT_EQ(e.list("EPersGrid"), BuiltInMarriageRelations());
    // A missing file too.
    e.LoadRelationGrids(st.DatabaseDir + "nichtda.lst", st.DatabaseDir + "nichtda2.lst");
    EXPECT_EQ(e.list("PPersGrid"), BuiltInPersonRelations());
    ASSERT_EQ(get<QTableWidget>(e, "PPersGrid")->rowCount(), 3);
    // Column 1 of the table shows the first cell of the stored row, which is the code.
    EXPECT_EQ(get<QTableWidget>(e, "PPersGrid")->item(2, 1)->text(), "PAT");
}

TEST_F(DialogTest, RelationRowsAreWrittenOnlyWithContentAndTheHeadingIsNoRow) {
    const QString path = dir("out/VerbPers.lst");
    // Of these four rows only the third is written. It has six TABs and two characters, eight in
    // all; the first and the last have seven, and the second is empty. The length decides, not
    // which cell is filled.
    ASSERT_TRUE(WriteRelationFile({"A\t\t\t\t\t\t", "", "AB\t\t\t\t\t\t", "\tx\t\t\t\t\t"}, path));
    // Six TABs and one character are not enough for a row.
    EXPECT_EQ(settingstest::fileBytes(path), "AB\t\t\t\t\t\t\r\n");
    TFEinst e;
    bindState(e);
    // The heading's word, an empty code and an unknown code all give no row instead of an empty
    // one.
    EXPECT_FALSE(e.GetRelationDefRow("Art").has_value());
    EXPECT_FALSE(e.GetRelationDefRow("").has_value());
    EXPECT_FALSE(e.GetRelationDefRow("XXX").has_value());
    // A code in both grids is taken from the person grid.
    e.setList("EPersGrid", {"PAT\tEhe-Pate\t\t\t\t\t"});
    EXPECT_EQ(e.GetRelationDefRow("pat")->at(2), "Pate");
}

// Both functions go by a row number that counts from 1. Inserting at 1 puts the new row behind the
// first one, at index 1, while deleting 2 removes index 1. Inserting at 4 in a list of four
// appends.
TEST_F(DialogTest, GridRowsAreInsertedAndDeletedAroundTheCurrentRow) {
    QStringList rows{"A", "B", "C"};
    InsertGridRow(rows, 1);
    EXPECT_EQ(rows, (QStringList{"A", "", "B", "C"}));
    InsertGridRow(rows, 4);
    EXPECT_EQ(rows, (QStringList{"A", "", "B", "C", ""}));
    DeleteGridRow(rows, 2);
    EXPECT_EQ(rows, (QStringList{"A", "B", "C", ""}));
    QStringList one{"PAT"};
    // Deleting the only row leaves one empty row, so the grid still has a line to type into.
    DeleteGridRow(one, 1);
    EXPECT_EQ(one, QStringList{""});
    TFEinst e;
    bindState(e);
    auto* grid = get<QTableWidget>(e, "PPersGrid");
    // The button works from the current cell: with table row 0 current, the new empty row appears
    // at index 1.
    grid->setCurrentCell(0, 1);
    get<QPushButton>(e, "ZeinfPBtn")->click();
    EXPECT_EQ(e.list("PPersGrid").size(), 4);
    EXPECT_EQ(e.list("PPersGrid").at(1), "");
    EXPECT_EQ(grid->rowCount(), 4);
}

TEST_F(DialogTest, DeactivationWritesTheDefinitionsToTheUsersDataFolder) {
    TFEinst e;
    bindState(e);
    QStringList rebuilt;
    // The hook must be in place before FormDeactivate() runs, as that call both writes the files
    // and reports their paths.
    e.hooks.relationDefinitionsChanged = [&](const QString& p, const QString& m) { rebuilt = {p, m}; };
    e.setList("EPersGrid", {"TRZ\tTrauzeuge\tTrauzeuge\tTrauzeugin\tTrauzeugen\tTrauzeuge bei\tTrauzeugin bei",
                            "BEI\tBeistand\t\t\t\t\t"});
    e.FormDeactivate();
    // From here on this name stands for the folder and hides the fixture's member of the same
    // name.
    const QString user = dir("userdata/AF_Daten/");
    EXPECT_EQ(rebuilt, (QStringList{user + "VerbPers.lst", user + "VerbEhe.lst"}));
    EXPECT_TRUE(settingstest::fileBytes(user + "VerbEhe.lst").endsWith("BEI\tBeistand\t\t\t\t\t\r\n"));
    // The definitions in the program's own folder must not be created by a user's change.
    EXPECT_FALSE(QFile::exists(Program().ProgramDir + "AF_Daten/VerbPers.lst"));
    EXPECT_FALSE(QFile::exists(Program().ProgramDir + "AF_Daten/VerbEhe.lst"));
    // The next dialog starts from the user's copy.
    TFEinst next;
    bindState(next);
    EXPECT_EQ(next.list("EPersGrid"), e.list("EPersGrid"));
}

// A store no dialog filled holds the relation kinds the dialog shows, the kept ones before
// and after the user changed them: a run without the dialog names connected persons as the
// dialog's definitions do.
TEST_F(DialogTest, AStoreWithoutTheDialogHoldsTheRelationKindsTheDialogShows) {
    const QString user = dir("userdata/AF_Daten/");
    TFEinst e;
    bindState(e);
    {
        // The store is built while the dialog is open but not connected to it, so equal lists mean
        // that both start from the same definitions.
        OptionStore bare;
        for (const QString& id : {options::PPersGrid, options::EPersGrid}) {
            EXPECT_FALSE(bare.list(id).isEmpty()) << id.toStdString();
            EXPECT_EQ(bare.list(id), e.list(id)) << id.toStdString();
        }
    }
    QStringList persons = e.list("PPersGrid");
    persons << RelationRow({"AMM", "Amme", "Amme", "Amme", "Ammen", "Amme von", "Amme von"});
    e.setList("PPersGrid", persons);
    e.setList("EPersGrid", {"BEI\tBeistand\tBeistand\tBeiständin\tBeistände\tBeistand bei\tBeiständin bei"});
    e.FormDeactivate();
    ASSERT_TRUE(QFile::exists(user + "VerbPers.lst"));
    // Created only after FormDeactivate() has written the files, because the changed kinds reach a
    // new store through them.
    OptionStore after;
    EXPECT_EQ(after.list(options::PPersGrid), persons);
    EXPECT_EQ(after.list(options::EPersGrid), e.list("EPersGrid"));
    // What the user emptied reads as the built-in kinds, as in the dialog opened next.
    e.setList("EPersGrid", {"\t\t\t\t\t\t"});
    e.FormDeactivate();
    OptionStore emptied;
    TFEinst next;
    bindState(next);
    EXPECT_EQ(emptied.list(options::EPersGrid), BuiltInMarriageRelations());
    EXPECT_EQ(next.list("EPersGrid"), emptied.list(options::EPersGrid));
}

// A valid year is taken over when the dialog is left; an invalid one gives a message and the last
// valid year stays. The message therefore names 1919 at first, and 1950 once that year has been
// accepted.
TEST_F(DialogTest, NonNumericMarriageReferenceYearGivesAMessage) {
    TFEinst e;
    bindState(e);
    e.setText("EStichjT", "19a");
    EXPECT_NO_THROW(e.FormDeactivate());
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).at(0).startsWith("Ehen-Stichjahr: \"19a\""));
    EXPECT_TRUE(user.messages(2).at(0).endsWith("Es bleibt bei 1919.")) << user.messages(2).at(0).toStdString();
    user.clearCalls();
    e.setText("EStichjT", "1950");
    e.FormDeactivate();
    EXPECT_TRUE(user.messages(2).isEmpty());
    // Two places left unfilled count as not numeric, just like a letter.
    e.setText("EStichjT", "19__");
    e.FormDeactivate();
    ASSERT_EQ(user.messages(2).size(), 1);
    EXPECT_TRUE(user.messages(2).at(0).endsWith("Es bleibt bei 1950.")) << user.messages(2).at(0).toStdString();
}

// ---- separators

TEST_F(DialogTest, SeparatorFileWithBlankLinesGivesOnlyWords) {
    // Blank lines are dropped and the blanks around a word are cut off, so three words are left of
    // these seven lines.
    writeFile(st.DatabaseDir + "FNTeiler.ini", "\r\ngen.\r\n\r\n  alias  \r\n\r\n\r\nvulgo\r\n");
    TFEinst e;
    bindState(e);
    e.FormActivate();
    EXPECT_EQ(e.items("FNSep"), (QStringList{"gen.", "alias", "vulgo"}));
    // The empty item stays in the list but is not written to the file, as the bytes checked below
    // show.
    e.setItems("FNSep", {"gen.", "", "war"});
    e.FormDeactivate();
    EXPECT_EQ(settingstest::fileBytes(st.DatabaseDir + "FNTeiler.ini"), "gen.\r\nwar\r\n");
    // An empty file keeps the items.
    writeFile(st.DatabaseDir + "FNTeiler.ini", "\r\n\r\n");
    e.FormActivate();
    EXPECT_EQ(e.items("FNSep"), (QStringList{"gen.", "", "war"}));
}

TEST_F(DialogTest, NameSeparatorsAreFoundWithBlanksAround) {
    TFEinst e;
    bindState(e);
    QString sep;
    e.setText("FNSep", "gen.");
    // Positions count from 1 and point at the blank before the word: six letters, then 7. The
    // result 0 means that nothing was found.
    EXPECT_EQ(e.FindNameSeparator("Müller gen. Schulte", sep), 7);
    EXPECT_EQ(e.FindNameSeparator("Meiers gen. Schulte", sep), 7);
    EXPECT_EQ(sep, " gen. ");
    // The separator needs a blank in front as well, so a word ending in the same letters does not
    // count.
    EXPECT_EQ(e.FindNameSeparator("Meiersgen. Schulte", sep), 0);
    // Until now only the word in the field was searched for. With this box checked all items of
    // the list are tried, so another separator is found although the field still holds the first
    // one.
    e.setChecked("mSepAlle", true);
    EXPECT_EQ(e.FindNameSeparator("Kurz war Lang", sep), 5);
    EXPECT_EQ(sep, " war ");
    EXPECT_EQ(e.FindNameSeparator("Kurz", sep), 0);
    // A miss does not clear the separator, so a caller has to go by the returned position.
    EXPECT_EQ(sep, " wird ");
    // A word typed in capitals that is already an item is not added again; a new one is.
    const int before = static_cast<int>(e.items("FNSep").size());
    e.userSet("FNSep", "GEN.");
    e.userLeave("FNSep");
    EXPECT_EQ(e.items("FNSep").size(), before);
    e.userSet("FNSep", "vulgo");
    e.userLeave("FNSep");
    EXPECT_TRUE(e.items("FNSep").contains("vulgo"));
    EXPECT_EQ(e.text("FNSep"), "vulgo");
}

// ---- chart lines

struct ChartCase {
    int setting;
    const char* line;
    const char* rtf;
};

// The signs after a name choose bold, italic or underlined type; one with no name before it stays
// as text. Line characters become RTF Unicode codes, each followed by a fallback byte for readers
// without Unicode, except under setting 1, which leaves them alone. Braces and backslashes are
// escaped because they are RTF syntax.
const ChartCase kChartCases[] = {
    {0, "12 Name§ | x", "12{\\b  Name}  \\u9474\\'a6 x"},
    {2, "12 Name§ | x", "12{\\b  Name}  \\u9474\\'a6 x"},
    {1, "12 Name§ | x", "12{\\b  Name}  | x"},
    {0, "Name§", "{\\b Name} "},
    {0, "§Name", "§Name"},
    {0, "3 A& B|", "{\\i 3 A} B\\u9474\\'a6 "},
    {0, "Ab Müller° x", "Ab {\\ul Müller} x "},
    {0, "[$#@%]^", "\\u9484\\'2b\\u9500\\'2b\\u9508\\'a6\\u9532\\'2b\\u9492\\'2b\\u9488\\'2b\\u9496\\'2b"},
    {0, "\u2014|", "\\u9472\\'2d\\u9474\\'a6"},
    {0, "a{b}c\\", "a\\{b\\}c\\\\"},
};

// The conversion is a free function, so these cases need neither a dialog nor the settings
// fixture.
class ChartLine : public ::testing::TestWithParam<ChartCase> {};

TEST_P(ChartLine, BecomesRtf) {
    const ChartCase& c = GetParam();
    EXPECT_EQ(ChartLineToRtf(QString::fromUtf8(c.line), ChartLineCharsFor(c.setting)), QString::fromUtf8(c.rtf));
}

// No name generator is given, so gtest numbers the cases; the chart lines contain characters that
// are not allowed in test names.
INSTANTIATE_TEST_SUITE_P(Dialog, ChartLine, ::testing::ValuesIn(kChartCases));

TEST_F(DialogTest, ChartSettingChoosesCharactersAndFontPrefix) {
    TFEinst e;
    bindState(e);
    e.setItemIndex("ATFontGrp", 1);
    // The blank at the end belongs to the prefix: it closes the last RTF control word, so that the
    // text after it is not read as part of it.
    EXPECT_EQ(e.ChartLineFontPrefix(), "\\f11\\fs16\\charscalex90 ");
    EXPECT_EQ(e.ChartLineToRtf("$|"), "$|");
    e.setItemIndex("ATFontGrp", 2);
    EXPECT_EQ(e.ChartLineFontPrefix(), "\\f2\\fs14\\charscalex90 ");
    EXPECT_EQ(e.ChartLineToRtf("$"), "\\u9500\\'2b");
}

// ---- map page

TEST_F(DialogTest, MapListsAddRemoveAndMoveMaps) {
    const QString maps = dir("maps/");
    // A map is listed only if a text file of the same name lies beside it. There is none for the
    // fourth picture, so three entries are expected.
    for (const char* name : {"a.jpg", "a.txt", "b.jpg", "b.txt", "c.jpg", "c.txt", "d.jpg"})
        writeFile(maps + name, "x");
    TFEinst e;
    bindState(e);
    e.setText("MapEdit", maps);
    e.FillBtnClick();
    EXPECT_EQ(e.list("SrcList"), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(get<QLabel>(e, "SrcCountLbl")->text(), "3");
    EXPECT_FALSE(e.control("ExcludeBtn")->isEnabled());
    // The selected rows are added from the last to the first, which puts c.jpg before a.jpg.
    e.selectRows("SrcList", {0, 2});
    e.IncludeBtnClick();
    EXPECT_EQ(e.list("DstList"), (QStringList{"c.jpg", "a.jpg"}));
    // The first of these is already in the target list and is passed over; only b.jpg is added, at
    // the end.
    e.selectRows("SrcList", {0, 1});
    e.IncludeBtnClick();
    EXPECT_EQ(e.list("DstList"), (QStringList{"c.jpg", "a.jpg", "b.jpg"}));
    e.IncAllBtnClick();
    EXPECT_EQ(e.list("DstList").size(), 3);
    e.selectRows("DstList", {2});
    // The argument -1 moves the selected map one place up. The selection moves with it, so
    // repeated clicks carry the same map further.
    e.UpBtnClick(-1);
    EXPECT_EQ(e.list("DstList"), (QStringList{"c.jpg", "b.jpg", "a.jpg"}));
    EXPECT_EQ(e.selectedRows("DstList"), QList<int>{1});
    e.UpBtnClick(-1);
    // The call before has brought b.jpg to row 0, so this one must change nothing.
    e.UpBtnClick(-1);  // already at the top
    EXPECT_EQ(e.list("DstList"), (QStringList{"b.jpg", "c.jpg", "a.jpg"}));
    e.selectRows("DstList", {0, 2});
    e.ExcludeBtnClick();
    EXPECT_EQ(e.list("DstList"), QStringList{"c.jpg"});
    EXPECT_EQ(get<QLabel>(e, "DstCountLbl")->text(), "1");
    e.LoeDstBtnClick();
    EXPECT_TRUE(e.list("DstList").isEmpty());
    EXPECT_FALSE(e.control("ExcludeBtn")->isEnabled());
}

TEST_F(DialogTest, MapSeriesFilesKeepTheSeries) {
    TFEinst e;
    bindState(e);
    e.setList("DstList", {"x.jpg", "y.jpg", "z.jpg"});
    st.MapOptFPath = st.DatabaseDir;
    // A different file name is set first, so that the last check proves that loading a series made
    // its file the current one.
    st.MapOptFN = st.DatabaseDir + "Karten.opt";
    user.answerFile(st.DatabaseDir + "Serie.opt");
    e.KartenserieSpeichern1Click();
    IniFile ini(st.DatabaseDir + "Serie.opt");
    EXPECT_EQ(ini.readInteger("Karten", "Anzahl", -1), 3);
    // The keys are numbered from 0, so with three maps the last one is Karte2.
    EXPECT_EQ(ini.readString("Karten", "Karte2", ""), "z.jpg");
    // The list is emptied so that the maps found afterwards can only come from the file.
    e.setList("DstList", {});
    user.answerFile(st.DatabaseDir + "Serie.opt");
    e.KarteSerieLaden1Click();
    EXPECT_EQ(e.list("DstList"), (QStringList{"x.jpg", "y.jpg", "z.jpg"}));
    EXPECT_EQ(st.MapOptFN, st.DatabaseDir + "Serie.opt");
}

TEST_F(DialogTest, InternetGridNamesTheUseOfEachAddress) {
    TFEinst e;
    bindState(e);
    auto* grid = get<QTableWidget>(e, "IntNetGrid");
    ASSERT_EQ(grid->rowCount(), 18);
    EXPECT_EQ(grid->item(0, 1)->text(), "eMail HVM-Programmbetreuer");
    EXPECT_EQ(grid->item(17, 1)->text(), "Landkarten-Service OpenStreetMap");
    // The first column counts from 1, so table row 17 carries the number 18.
    EXPECT_EQ(grid->item(17, 0)->text(), "18");
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Internet-Adresse");
}

// ---- dropped files

TEST_F(DialogTest, FilesDroppedOnFolderEditsGiveTheirFolders) {
    TFEinst e;
    bindState(e);
    // The drop is resolved by position, so the window has to be shown, the page with the field
    // active and the events processed before the point is taken.
    e.show();
    e.setActivePage("TabSheet7");
    QCoreApplication::processEvents();
    QWidget* mapEdit = e.control("MapEdit");
    // The centre of the field, converted to the dialog's coordinates, which is what FilesDropped()
    // is given.
    const QPoint onMapEdit = mapEdit->mapTo(&e, mapEdit->rect().center());
    const QString folder = dir("drop/");
    writeFile(folder + "karte.jpg", "x");
    QStringList many;
    // Two thousand names that this test does not create, followed by one file that it does. The
    // length of the list must not matter, and the result is one folder with a slash at the end.
    for (int i = 0; i < 2000; ++i)
        many << folder + QStringLiteral("datei%1.jpg").arg(i);
    many << folder + "karte.jpg";
    e.FilesDropped(many, onMapEdit);
    EXPECT_EQ(e.text("MapEdit"), folder);
    // A folder itself gives that folder.
    QDir().mkpath(dir("drop/sub"));
    e.FilesDropped({dir("drop/sub")}, onMapEdit);
    EXPECT_EQ(e.text("MapEdit"), dir("drop/sub/"));
    // Outside every edit nothing changes.
    e.FilesDropped({folder + "karte.jpg"}, QPoint(2, e.height() - 2));
    EXPECT_EQ(e.text("MapEdit"), dir("drop/sub/"));
    // On another page the folder edits take nothing.
    e.setActivePage("TabSheet1");
    QCoreApplication::processEvents();
    // The same point as before, now with another page in front: a field that is covered must not
    // react to its old position.
    e.FilesDropped({folder + "karte.jpg"}, onMapEdit);
    EXPECT_EQ(e.text("MapEdit"), dir("drop/sub/"));
    e.hide();
}

}  // namespace

namespace {

// Buttons whose windows do not exist yet cannot be pressed.
TEST_F(SettingsTest, ButtonsWithoutTheirWindowsAreDisabled) {
    TFEinst e;
    bindState(e);
    // The names are checked for a control first, so a button that was renamed or removed ends the
    // test with its name instead of a null access.
    for (const char* id : {"AnzeigenBtn", "Button3"}) {
        ASSERT_NE(e.control(QLatin1String(id)), nullptr) << id;
        EXPECT_FALSE(e.control(QLatin1String(id))->isEnabled()) << id;
    }
}

}  // namespace
