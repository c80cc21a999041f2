// Each run through the running program's windows and again without any window, over the
// same family: the GEDCOM export, the GEDCOM import, an ancestor list, a descendant list, the
// family book, the plausibility check and the web site. The run without a window starts from an option
// store that no settings file reached and without what only the main window's start fills
// in; each pair of files is equal apart from the dates and times of writing.
//
// The family is the export family (two marriages with the second one selected, half-siblings,
// pedigree collapse, a hidden granddaughter, a godparent, umlauts) with a researcher's sign
// on every person, sources, godparents as text, a residence with one date and deaths.

#include "checks/plausibility.h"
#include "checks/tfcheck.h"
#include "commonwin/safeopen.h"
#include "exchange/exportoptions.h"
#include "exchange/gedcom/gedcomimport.h"
#include "exchange/gedcom/gedcomwriter.h"
#include "exchange/gedcom/importoptions.h"
#include "exchange/tfdexch.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/personcircle.h"
#include "familydb/programcontext.h"
#include "html/htmlsettings.h"
#include "html/siterun.h"
#include "html/tfhtml.h"
#include "lists/familybook/fbgenerator.h"
#include "lists/familybook/fbsettings.h"
#include "lists/familybook/tfbuch.h"
#include "lists/reportitems.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "reports/lists/listappendices.h"
#include "reports/output/reportoutput.h"
#include "settings/inifile.h"
#include "settings/optioncatalogue.h"
#include "settings/optionids.h"
#include "settings/optionstore.h"
#include "settings/programcontext.h"
#include "settings/settingsio.h"
#include "settings/storeoptions.h"
#include "support/exportfamily.h"
#include "support/familydbfixture.h"
#include "support/keepsite.h"
#include "support/qtprinters.h"
#include "support/testpaths.h"
#include "support/shippedprogram.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QUrl>

#include <utility>
#include <optional>

namespace {

namespace f = familydb::fields;

const QString kResearcherGiven = QStringLiteral("Jana");
const QString kResearcherName = QStringLiteral("Förster");
constexpr int kShown = 8;  // Otto, whose parents are cousins

// A file's lines without what says when it was written: the GEDCOM header's date and time
// and the change dates, the RTF's time of revision, and any date of today in a text.
QStringList linesApartFromDates(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf("\\revtim");
    const qsizetype end = at < 0 ? -1 : bytes.indexOf('}', at);
    if (end > at)
        bytes.remove(at, end - at);
    QStringList lines = QString::fromLatin1(bytes).split(QRegularExpression(QStringLiteral("\r?\n")));
    static const QRegularExpression today(QStringLiteral("\\d{2}\\.\\d{2}\\.\\d{4}( \\d{2}:\\d{2}(:\\d{2})?)?"));
    QString previous;
    for (QString& l : lines) {
        const bool when = (l.startsWith(QLatin1String("1 DATE ")) && previous.startsWith(QLatin1String("1 DEST"))) ||
                          l.startsWith(QLatin1String("2 TIME ")) || l.startsWith(QLatin1String("3 TIME ")) ||
                          (l.startsWith(QLatin1String("2 DATE ")) && previous == QLatin1String("1 CHAN"));
        previous = l;
        if (when)
            l = QStringLiteral("(Zeitpunkt)");
        l.replace(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("(heute)"));
    }
    return lines;
}

// On a difference, the first line where the two files part.
void expectSameLines(const QStringList& window, const QStringList& alone) {
    qsizetype at = 0;
    while (at < window.size() && at < alone.size() && window[at] == alone[at])
        ++at;
    EXPECT_EQ(window.size(), alone.size());
    EXPECT_EQ(at, window.size()) << "through the window: " << window.value(at).toStdString()
                                 << "\nwithout a window:   " << alone.value(at).toStdString();
}

class DoorsAgreeTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        shipped_.emplace();
        createDatabase();
        testsupport::createDoorFamily(state().DatabaseDir);
        // The same family for the run without a window, in a folder of its own.
        QDir().mkpath(folder(QStringLiteral("ohne")));
        for (const QString& name : QDir(state().DatabaseDir).entryList(QDir::Files))
            QFile::copy(state().DatabaseDir + name, folder(QStringLiteral("ohne")) + name);
        // Both runs write files of the same name, each into a folder of its own.
        QDir().mkpath(folder(QStringLiteral("fenster")));
        QDir().mkpath(folder(QStringLiteral("allein")));
        openDatabase();
        form->DisplayEltern(kShown);
        ASSERT_EQ(state().CurrentPN, kShown);
    }
    void TearDown() override {
        shipped_.reset();
        FamilyDbTest::TearDown();
    }
    QString windowFile(const QString& name) { return folder(QStringLiteral("fenster")) + name; }
    QString aloneFile(const QString& name) { return folder(QStringLiteral("allein")) + name; }

    // The researcher of the contact page, as a user enters it once in the window.
    void enterResearcher() {
        settingslink::setOptionText(QStringLiteral("TFDExch.Vorname"), kResearcherGiven);
        settingslink::setOptionText(QStringLiteral("TFDExch.Nachname"), kResearcherName);
    }

    // The copy of the database opened without any window, with an option store that no
    // settings file reached; what only the main window's start fills in is taken away for
    // the run, as a process that never showed the window would not have it.
    class WithoutWindow {
    public:
        explicit WithoutWindow(DoorsAgreeTest& t) : kinds_(std::exchange(Program().PeriodKinds, {})) {
            store.bindDatabaseState(db.state());
            db.state().DatabaseDir = t.folder(QStringLiteral("ohne"));
            db.state().LookupDir = t.state().LookupDir;
            db.state().KekTableName = familydb::tables::Kekule;
            db.state().CurrentPN = kShown;
            db.setOptions(&options);
            QString failures;
            opened = db.OpenDBank(failures);
            EXPECT_TRUE(opened) << failures.toStdString();
            db.GoToPN(kShown);
        }
        ~WithoutWindow() {
            db.CloseDBank();
            Program().PeriodKinds = kinds_;
        }
        void set(const QString& id, const QVariant& value) { store.setValue(store.require(id), value); }
        void enterResearcher() {
            set(QStringLiteral("TFDExch.Vorname"), kResearcherGiven);
            set(QStringLiteral("TFDExch.Nachname"), kResearcherName);
        }
        // A list item's run as the lists run without a window.
        lists::ItemResult runList(const lists::ReportItem& item, testsupport::ScriptedInteraction& user) {
            reports::ReportOutput report(db, options, user);
            reports::ListAppendices appendices(db, report);
            reports::ClosingWriters& w = report.closing;
            w.personIndex = [&] { appendices.BuildPersonIndex(); };
            w.releaseTables = [&] { appendices.ReleaseTables(); };
            lists::ListRun run{db, report, appendices, user, {}};
            return lists::RunReportItem(item, run, kShown, 0);
        }
        lists::ItemResult runFamilyBook(testsupport::ScriptedInteraction& user) {
            reports::ReportOutput report(db, options, user);
            reports::ListAppendices appendices(db, report);
            lists::ListRun run{db, report, appendices, user, {}};
            const lists::familybook::FamilyBookSettings settings(db.state().DatabaseDir, Program().ProgramDir);
            return lists::familybook::RunFamilyBookItem(run, settings);
        }

        settings::OptionStore store;
        settings::StoreOptions options{store};
        familydb::FamilyDatabase db;
        bool opened = false;

    private:
        QStringList kinds_;
    };

    static const lists::ReportItem* reportItem(const char* name) {
        for (const lists::ReportItem& r : lists::ReportMenuItems())
            if (QLatin1String(r.objectName) == QLatin1String(name) ||
                (QLatin1String(r.objectName).isEmpty() && QString::fromUtf8(r.caption) + u'1' == QLatin1String(name)))
                return &r;
        return nullptr;
    }
    // The menu item's list of the person shown, written through the main window.
    void listFromMenu(const char* name, const QString& path) {
        form->DisplayEltern(kShown);
        QAction* action = form->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_TRUE(action && action->isEnabled()) << name;
        user.clearCalls();
        user.answerFile(path);
        action->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
    }
    // A file without a window names its database folder where the window's names its own.
    QStringList aloneLines(const QString& path) {
        QStringList lines = linesApartFromDates(path);
        for (QString& l : lines)
            l.replace(folder(QStringLiteral("ohne")), state().DatabaseDir);
        return lines;
    }

private:
    std::optional<testsupport::ShippedProgram> shipped_;
};

}  // namespace

// The export page at its defaults for each target program: for "anderes Programm" no person
// gets a "1 SUBM" line (the page clears "SUBMbox"), for Vorlind every person with a
// researcher's sign does; both submitter records name the researcher of the contact page.
TEST_F(DoorsAgreeTest, GedcomExport) {
    struct Case {
        int target;  // "TFDExch.ZielGrp"; -1: as no settings file set it
        int submitterLines;
    };
    // The door family has 16 persons with a researcher's sign; the hidden one is written too.
    for (const Case& c : {Case{-1, 1}, Case{1, 1}, Case{0, 17}}) {
        SCOPED_TRACE(c.target);
        const QString name = QStringLiteral("Familie%1.ged").arg(c.target + 1);
        enterResearcher();
        // Each case as after a start with no settings file: the page writes the rules' result
        // back, so the run before cleared "SUBMbox" in the store.
        for (const QString& id : {QStringLiteral("TFDExch.ZielGrp"), QStringLiteral("TFDExch.SUBMbox")})
            settingslink::setOptionValue(id, settings::CatalogueDefault(*settings::Catalogue::instance().find(id)));
        if (c.target >= 0)
            settingslink::setOptionValue(QStringLiteral("TFDExch.ZielGrp"), c.target);
        form->menuItem(QStringLiteral("Datenaustausch1"))->trigger();
        TFDExch* exchange = programWindows().FDExch;
        ASSERT_NE(exchange, nullptr);
        user.clearCalls();
        user.answerFile(windowFile(name));
        exchange->GedComExpBtn->click();
        QApplication::processEvents();
        exchange->hide();
        const QStringList window = linesApartFromDates(windowFile(name));
        ASSERT_FALSE(window.isEmpty()) << user.messages().join(u'|').toStdString();

        WithoutWindow alone(*this);
        ASSERT_TRUE(alone.opened);
        alone.enterResearcher();
        if (c.target >= 0)
            alone.set(QStringLiteral("TFDExch.ZielGrp"), c.target);
        familydb::PersonCircle circle(alone.db);
        ASSERT_TRUE(circle.BuildPersonCircle(kShown, familydb::CircleOptions{}));
        const auto written = exchange::gedcom::WriteGedcomFile(alone.db, alone.options, circle, aloneFile(name),
                                                               exchange::GedcomExportOptionsFrom(alone.options));
        ASSERT_TRUE(written.ok) << written.error.toStdString();
        const QStringList lines = linesApartFromDates(aloneFile(name));
        expectSameLines(window, lines);
        // The header names the submitter record; persons do only for Vorlind.
        EXPECT_EQ(lines.count(QStringLiteral("1 SUBM @X1@")), c.submitterLines) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("1 NAME Jana F\xc3\xb6rster"))) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("1 RESI")));
    }
}

// The import tab shows what the option store holds when the window opens and keeps what the
// user clicks there, so that a run without the window reads the same choices.
TEST_F(DoorsAgreeTest, ImportTabReadsAndKeepsTheStore) {
    using exchange::gedcom::ImportOptions;
    settingslink::setOptionValue(QStringLiteral("TFDExch.OrtTabGroup"), int(exchange::gedcom::PlaceMode::None));
    settingslink::setOptionChecked(QStringLiteral("TFDExch.SignBox"), false);
    form->menuItem(QStringLiteral("Datenaustausch1"))->trigger();
    TFDExch* exchange = programWindows().FDExch;
    ASSERT_NE(exchange, nullptr);
    WithoutWindow alone(*this);
    alone.set(QStringLiteral("TFDExch.OrtTabGroup"), int(exchange::gedcom::PlaceMode::None));
    alone.set(QStringLiteral("TFDExch.SignBox"), false);
    const ImportOptions shown = exchange->importOptions();
    const ImportOptions read = ImportOptions::fromOptions(alone.options);
    EXPECT_EQ(shown.OrtTabGroup, exchange::gedcom::PlaceMode::None);
    EXPECT_EQ(shown.OrtTabGroup, read.OrtTabGroup);
    EXPECT_FALSE(shown.SignBox);
    for (bool ImportOptions::*flag : {&ImportOptions::SignBox, &ImportOptions::nQuTab, &ImportOptions::imSPFD,
                                      &ImportOptions::mCopyMed, &ImportOptions::mCopyDubl, &ImportOptions::mNO_UID,
                                      &ImportOptions::mNO_FREL, &ImportOptions::mNO_MREL, &ImportOptions::mNo_STAT,
                                      &ImportOptions::mHeadLst, &ImportOptions::nsfxToGivenName, &ImportOptions::nurListe})
        EXPECT_EQ(shown.*flag, read.*flag);
    EXPECT_EQ(shown.gcCharSet, read.gcCharSet);
    EXPECT_EQ(shown.FamGrp, read.FamGrp);

    exchange->nurListe->click();
    EXPECT_TRUE(settingslink::optionChecked(QStringLiteral("TFDExch.nurListe")));
    auto* ansel = exchange->findChild<QRadioButton*>(QStringLiteral("gcCharSet_4"));
    ASSERT_NE(ansel, nullptr);
    ansel->click();
    EXPECT_EQ(settingslink::optionInt(QStringLiteral("TFDExch.gcCharSet")), int(exchange::gedcom::CharsetChoice::Ansel));
}

// A residence with one date comes in as "in" that year: exported again both ways it leaves
// with its bare date, not as the beginning of a period.
TEST_F(DoorsAgreeTest, GedcomImport) {
    const QByteArray file = "0 HEAD\n1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 NAME Jörg /Kühn/\n1 SEX M\n1 BIRT\n2 DATE 5 MAR 1960\n2 PLAC Ulm\n"
                            "1 RESI\n2 DATE 2 JAN 2000\n2 PLAC Ulm\n1 OCCU Bäcker\n2 DATE FROM 1980 TO 1990\n"
                            "1 DEAT\n2 DATE 2010\n2 PLAC Bonn\n"
                            "0 @I2@ INDI\n1 NAME Lena /Kühn/\n1 SEX F\n1 FAMC @F1@\n"
                            "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 TRLR\n";
    for (const QString& where : {QStringLiteral("fenster"), QStringLiteral("allein")}) {
        QFile out(folder(where) + QStringLiteral("Kuehn.ged"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    const int before = form->database().LastPN();
    form->menuItem(QStringLiteral("Datenaustausch1"))->trigger();
    TFDExch* exchange = programWindows().FDExch;
    ASSERT_NE(exchange, nullptr);
    user.clearCalls();
    // The place records not listed, no table of the imported persons.
    user.answerFile(windowFile(QStringLiteral("Kuehn.ged"))).answerNo().answerNo();
    exchange->GedComImpBtn->click();
    QApplication::processEvents();
    ASSERT_TRUE(user.messages().join(u'|').contains(QStringLiteral("GEDCOM-Import abgeschlossen")))
        << user.messages().join(u'|').toStdString();

    // The imported persons of each database, written with the same options.
    const auto exportImported = [](familydb::FamilyDatabase& db, int first, const QString& path) {
        familydb::PersonCircle circle(db);
        familydb::CircleOptions all;
        EXPECT_TRUE(circle.BuildPersonCircle(first + 1, all));
        exchange::gedcom::GedcomExportOptions o;
        o.vorname = kResearcherGiven;
        o.nachname = kResearcherName;
        const auto written = exchange::gedcom::WriteGedcomFile(db, db.options(), circle, path, o);
        EXPECT_TRUE(written.ok) << written.error.toStdString();
        QStringList lines = linesApartFromDates(path);
        // Only what the import brought: the records of its two persons.
        QStringList kept;
        bool inImported = false;
        for (const QString& l : lines) {
            if (l.startsWith(u'0'))
                inImported = l.contains(QStringLiteral("INDI")) &&
                             (l.startsWith(QStringLiteral("0 @I%1@").arg(first + 1)) ||
                              l.startsWith(QStringLiteral("0 @I%1@").arg(first + 2)));
            if (inImported)
                kept << l;
        }
        return kept;
    };
    const QStringList window = exportImported(form->database(), before, windowFile(QStringLiteral("Wieder.ged")));

    WithoutWindow alone(*this);
    ASSERT_TRUE(alone.opened);
    exchange::gedcom::GedcomImport run(alone.db, exchange::gedcom::ImportOptions::fromOptions(alone.options));
    run.setSourceStem(QStringLiteral("Q"));
    ASSERT_TRUE(run.GedComImp(aloneFile(QStringLiteral("Kuehn.ged"))));
    ASSERT_EQ(alone.db.LastPN(), before + 2);
    Program().PeriodKinds.clear();  // the export reads them again, as a run of its own would
    const QStringList lines = exportImported(alone.db, before, aloneFile(QStringLiteral("Wieder.ged")));
    ASSERT_FALSE(window.isEmpty());
    expectSameLines(window, lines);
    EXPECT_TRUE(lines.contains(QStringLiteral("2 DATE 02 JAN 2000"))) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("2 DATE FROM 02 JAN 2000"))) << lines.join(u'\n').toStdString();
}

// An ancestor list numbers its generations from the setting's default offset both ways; the
// descendant list of the same person agrees too.
TEST_F(DoorsAgreeTest, AncestorAndDescendantLists) {
    struct Case {
        const char* item;
        const char* file;
    };
    for (const Case& c : {Case{"NormalForm1", "Ahnen_AL.rtf"}, Case{"alleNachfahren1", "Nachfahren_NL.rtf"}}) {
        SCOPED_TRACE(c.item);
        listFromMenu(c.item, windowFile(QString::fromLatin1(c.file)));
        const QStringList window = linesApartFromDates(windowFile(QString::fromLatin1(c.file)));
        ASSERT_FALSE(window.isEmpty());

        const lists::ReportItem* item = reportItem(c.item);
        ASSERT_NE(item, nullptr);
        {
            WithoutWindow alone(*this);
            ASSERT_TRUE(alone.opened);
            user.clearCalls();
            user.answerFile(aloneFile(QString::fromLatin1(c.file)));
            EXPECT_EQ(alone.runList(*item, user), lists::ItemResult::Written) << user.messages().join(u'|').toStdString();
        }
        expectSameLines(window, aloneLines(aloneFile(QString::fromLatin1(c.file))));
    }
    const QString ancestors = linesApartFromDates(aloneFile(QStringLiteral("Ahnen_AL.rtf"))).join(u'\n');
    EXPECT_TRUE(ancestors.contains(QStringLiteral("1. Generation"))) << ancestors.toStdString();
    EXPECT_FALSE(ancestors.contains(QStringLiteral("0. Generation")));
}

// The start settings without a control change the person entries: media early in the entry
// ("Folge1"), else before or after the notes ("mBildvorMemo"), children lines as hanging
// paragraphs ("EinrK1"), the special clan layout's bracketed sources line ("ExulB"). Through
// the window they come from the program settings file read at start; a run without a window
// over an empty settings folder takes them from its store alone and writes the same list.
TEST_F(DoorsAgreeTest, StartSettingsWithoutControl) {
    struct Case {
        const char* what;
        QList<std::pair<QString, bool>> settings;
    };
    namespace o = settings::options;
    const Case cases[] = {
        {"sources line of the clan layout", {{o::ExulB, true}}},
        {"media after the notes", {{o::Folge1, false}}},
        {"media before the notes", {{o::Folge1, false}, {o::mBildvorMemo, true}}},
        {"children lines indented", {{o::EinrK1, false}}},
    };
    // Notes and every web link of the media in the entries, both ways, so where they stand shows.
    const QList<std::pair<QString, QVariant>> shown{{QStringLiteral("mPMemo"), true}, {QStringLiteral("wwwGrp"), 2}};
    for (const auto& [id, value] : shown)
        settingslink::setOptionValue(id, value);
    const QString settingsFile = settings::ProgramSettingsFile();
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    const auto ancestorList = [this](const QString& file) {
        listFromMenu("NormalForm1", windowFile(file));
        return linesApartFromDates(windowFile(file));
    };
    const QStringList atDefaults = ancestorList(QStringLiteral("Ahnen_Vorgabe_AL.rtf"));
    ASSERT_FALSE(atDefaults.isEmpty());
    const lists::ReportItem* item = reportItem("NormalForm1");
    ASSERT_NE(item, nullptr);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = QStringLiteral("Ahnen%1_AL.rtf").arg(++n);
        // The program settings file as the user left it, read at start.
        {
            settings::IniFile ini(settingsFile);
            for (const auto& [id, on] : c.settings)
                ini.writeBool(QStringLiteral("Einstellungen"), id, on);
            ASSERT_TRUE(ini.trySave());
        }
        for (const auto& [id, on] : c.settings)
            settingslink::setOptionValue(id, on);
        const QStringList window = ancestorList(file);
        EXPECT_NE(window, atDefaults) << "the family shows the setting";
        // Back to the defaults (each case sets the other value), the settings folder emptied.
        for (const auto& [id, on] : c.settings)
            settingslink::setOptionValue(id, !on);
        QFile::remove(settingsFile);
        {
            WithoutWindow alone(*this);
            ASSERT_TRUE(alone.opened);
            for (const auto& [id, value] : shown)
                alone.set(id, value);
            for (const auto& [id, on] : c.settings)
                alone.set(id, on);
            user.clearCalls();
            user.answerFile(aloneFile(file));
            EXPECT_EQ(alone.runList(*item, user), lists::ItemResult::Written) << user.messages().join(u'|').toStdString();
        }
        expectSameLines(window, aloneLines(aloneFile(file)));
    }
}

TEST_F(DoorsAgreeTest, FamilyBook) {
    form->findChild<QAction*>(QStringLiteral("Familienbuch1"))->trigger();
    auto* window = form->findChild<lists::familybook::TFBuch*>(QStringLiteral("TFBuch"));
    ASSERT_NE(window, nullptr);
    user.clearCalls();
    user.answerFile(windowFile(QStringLiteral("Familienbuch_FBU.rtf")));
    window->findChild<QPushButton*>(QStringLiteral("FamBBtn"))->click();
    QApplication::processEvents();
    const QStringList shown = linesApartFromDates(windowFile(QStringLiteral("Familienbuch_FBU.rtf")));
    ASSERT_FALSE(shown.isEmpty()) << user.messages().join(u'|').toStdString();

    {
        WithoutWindow alone(*this);
        ASSERT_TRUE(alone.opened);
        user.clearCalls();
        user.answerFile(aloneFile(QStringLiteral("Familienbuch_FBU.rtf")));
        EXPECT_EQ(alone.runFamilyBook(user), lists::ItemResult::Written) << user.messages().join(u'|').toStdString();
    }
    expectSameLines(shown, aloneLines(aloneFile(QStringLiteral("Familienbuch_FBU.rtf"))));
}

// Every group of the plausibility check at the window's defaults and at the store's: the family
// has an age at death and a baptism just past their default thresholds, and marriages and
// births of children far below the least ages.
TEST_F(DoorsAgreeTest, PlausibilityCheck) {
    form->menuItem(QStringLiteral("Checks1"))->trigger();
    QApplication::processEvents();
    TFCheck* w = programWindows().FCheck;
    ASSERT_NE(w, nullptr);
    for (QCheckBox* group : {w->Ahn, w->Ehe, w->Phas, w->childs})
        group->setChecked(true);
    user.clearCalls();
    w->PlauBtn->click();
    QApplication::processEvents();
    const QStringList names{QStringLiteral("PlausiPersonen_"), QStringLiteral("PlausiEhen_"),
                            QStringLiteral("PlausiLebPhasen_"), QStringLiteral("PlausiKinder_")};
    QMap<QString, QStringList> window;
    for (const QString& name : QDir(state().DatabaseDir).entryList({QStringLiteral("Plausi*.txt")}, QDir::Files))
        window.insert(name, linesApartFromDates(state().DatabaseDir + name));
    ASSERT_FALSE(window.isEmpty()) << user.messages().join(u'|').toStdString();

    WithoutWindow alone(*this);
    ASSERT_TRUE(alone.opened);
    checks::PlausiOptions o = checks::PlausiOptions::fromOptions(alone.options);
    o.ahn.run = o.ehe.run = o.phas.run = o.childs.run = true;
    checks::RunPlausibility(alone.db, o);
    QMap<QString, QStringList> files;
    for (const QString& name : QDir(folder(QStringLiteral("ohne"))).entryList({QStringLiteral("Plausi*.txt")}, QDir::Files))
        files.insert(name, aloneLines(folder(QStringLiteral("ohne")) + name));
    EXPECT_EQ(files.keys(), window.keys());
    for (auto it = window.cbegin(); it != window.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        expectSameLines(it.value(), files.value(it.key()));
    }
    const QString persons = files.value(files.keys().filter(QStringLiteral("PlausiPersonen_")).value(0)).join(u'\n');
    EXPECT_TRUE(persons.contains(QStringLiteral("Fehler Lebensalter: "))) << persons.toStdString();
    EXPECT_TRUE(persons.contains(QStringLiteral("Fehler Geburt/Taufe: "))) << persons.toStdString();
}

// A site through the HTML window the menu opens and the same run without any window, each
// file equal apart from the pages' dates: the ancestor site of the person shown (pedigree
// collapse, a godparent as a connected person) and the descendant site of the grandfather
// (two marriages, half-siblings, a hidden granddaughter, residences, sources and deaths).
TEST_F(DoorsAgreeTest, Site) {
    struct Case {
        const char* item;
        int shown;
        int runType;
        int runValue;
        bool helpTable;  // the run asks for its help table's name
        bool tableGoes;  // and whether the table it read goes afterwards
    };
    static const QRegularExpression date(QStringLiteral("\\d{2}\\.\\d{2}\\.\\d{4}|\\d{2}:\\d{2}:\\d{2}"));
    const auto siteFiles = [](const QString& root) {
        QMap<QString, QString> files;
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            files.insert(QDir(root).relativeFilePath(path), QString::fromLatin1(f.readAll()).replace(date, QStringLiteral("(Zeit)")));
        }
        return files;
    };
    enterResearcher();
    // What the user turns on in both doors: connected persons with their relation kinds, the
    // godparents and the life phases (the residence with one date).
    const QStringList shown{QStringLiteral("mVerbP"), QStringLiteral("mPatT"), QStringLiteral("mLP")};
    for (const QString& id : shown)
        settingslink::setOptionChecked(id, true);
    for (const Case& c : {Case{"HTMLKekule1", kShown, html::RunAncestors, 1, true, true},
                          Case{"HTMNachfahren1", 1, html::RunDescendants, 0, false, true},
                          Case{"HTMNachfahren2", 1, html::RunDescendants, 1, false, true},
                          Case{"HTMLSpitzenahnen1", kShown, html::RunAncestors, 2, false, true},
                          Case{"alsHTMLDateien1", kShown, html::RunDescriptions, -1, false, false}}) {
        SCOPED_TRACE(c.item);
        form->DisplayEltern(c.shown);
        QAction* action = form->findChild<QAction*>(QString::fromLatin1(c.item));
        ASSERT_TRUE(action && action->isEnabled());
        action->trigger();
        TFHTML* site = TFHTML::openWindow();
        ASSERT_NE(site, nullptr);
        const QString windowRoot = windowFile(QString::fromLatin1(c.item) + u'/');
        QDir().mkpath(windowRoot);
        site->PathEdit->setText(windowRoot);
        // The window proposes the title and the subfolder of the run; the run without a
        // window is given them with the window's settings at their defaults.
        const QString theme = site->UntVEdit->text();
        const QString title = site->TitEdit->text();
        user.clearCalls();
        if (c.helpTable)
            user.answerFile(state().DatabaseDir + QStringLiteral("Hilfe.db"));
        if (c.tableGoes)
            user.answerYes();
        site->HtmBtnClick();
        QApplication::processEvents();
        site = TFHTML::openWindow();
        ASSERT_EQ(site ? site->lastRun().outcome : html::SiteRunResult::Outcome::Written,
                  html::SiteRunResult::Outcome::Written)
            << user.messages().join(u'|').toStdString();
        if (site)
            site->close();
        QApplication::processEvents();
        const QMap<QString, QString> window = siteFiles(windowRoot);
        ASSERT_FALSE(window.isEmpty()) << user.messages().join(u'|').toStdString();

        const QString aloneRoot = aloneFile(QString::fromLatin1(c.item) + u'/');
        QDir().mkpath(aloneRoot);
        {
            WithoutWindow alone(*this);
            ASSERT_TRUE(alone.opened);
            alone.enterResearcher();
            for (const QString& id : shown)
                alone.set(id, true);
            alone.db.state().CurrentPN = c.shown;
            alone.db.GoToPN(c.shown);
            html::SiteRunRequest request;
            request.window = html::DefaultHtmlSettings(Program().ProgramDir, alone.db.state().DatabaseDir, title);
            request.window.texts[QStringLiteral("PathEdit")] = aloneRoot;
            request.window.texts[QStringLiteral("TitEdit")] = title;
            request.runType = c.runType;
            request.runValue = c.runValue;
            request.theme = theme;
            request.headerFolder = Program().ProgramDir + QStringLiteral("AF_Texte/Header/");
            request.currentPN = c.shown;
            html::ThemeBook themes;
            user.clearCalls();
            if (c.helpTable)
                user.answerFile(folder(QStringLiteral("ohne")) + QStringLiteral("Hilfe.db"));
            if (c.tableGoes)
                user.answerYes();
            const html::SiteRunResult r =
                html::SiteRun(alone.db, html::SiteSettings{alone.store, nullptr, {}, {}}, themes).Start(request);
            ASSERT_EQ(r.outcome, html::SiteRunResult::Outcome::Written) << user.messages().join(u'|').toStdString();
        }
        // VORLIND_KEEP_DOOR_SITES=folder keeps both sites for a browser, a link checker and tidy.
        testsupport::KeepSiteCopy("VORLIND_KEEP_DOOR_SITES", windowRoot, QStringLiteral("fenster/") + QString::fromLatin1(c.item));
        testsupport::KeepSiteCopy("VORLIND_KEEP_DOOR_SITES", aloneRoot, QStringLiteral("allein/") + QString::fromLatin1(c.item));
        QMap<QString, QString> files = siteFiles(aloneRoot);
        for (QString& text : files)
            text.replace(folder(QStringLiteral("ohne")), state().DatabaseDir).replace(aloneRoot, windowRoot);
        EXPECT_EQ(files.keys(), window.keys());
        for (auto it = window.cbegin(); it != window.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            expectSameLines(it.value().split(u'\n'), files.value(it.key()).split(u'\n'));
        }
        if (c.runType != html::RunDescendants || c.runValue != 0)
            continue;
        // The pages hold what the doors must agree on: places after "in", a partner after "mit"
        // with her death, an age, godparents, a connected person under the word of its kind,
        // the residence with one date and the sources.
        QString pages;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (it.key().endsWith(QStringLiteral(".htm")))
                pages += it.value();
        for (const char* piece : {"&nbsp;in&nbsp;K&#246;ln", " mit <b>Sch&#228;fer</b> Maria, *&nbsp;(Zeit)&nbsp;in&nbsp;Bonn&nbsp;(?), "
                                  "&#8224;&nbsp;(Zeit)&nbsp;in&nbsp;Bonn", "Alter:", "Paten:", "Pate von M&#252;ller Otto: </i><b>Frei</b>",
                                  "seit (Zeit) in K&#246;ln", "Quellen:"})
            EXPECT_TRUE(pages.contains(QString::fromUtf8(piece))) << piece;
    }
}

namespace {

// The answers a user gives to the questions of an import through the window: the file, "Q"
// as the stem of new source keys, "Nein" to listing the place records and to the table of
// the imported persons.
class ImportAnswers : public testsupport::ScriptedInteraction {
public:
    bool askYesNo(const QString&, ui::QuestionKind, const QString&) override { return false; }
    bool inputText(const QString&, const QString&, QString& value) override {
        value = QStringLiteral("Q");
        return true;
    }
    QString chooseOpenFile(const ui::FileChoice&) override { return file; }
    QString file;
};

}  // namespace

// The GEDCOM cases of one fact each (tests/data/gedcom/cases) go in through the exchange
// window's import button and out through its export button, with the page's defaults and
// after a click on "Umfassend + Medien"; the same cases imported and exported without any
// window, from a store no settings file reached, give the same files. The default place mode
// is the one that takes the file's coordinates into the places table.
TEST_F(DoorsAgreeTest, GedcomCasesThroughBothDoors) {
    const QStringList cases = QDir(testsupport::testDataDir() + QStringLiteral("/gedcom/cases"))
                                  .entryList({QStringLiteral("*.ged")}, QDir::Files, QDir::Name);
    ASSERT_EQ(cases.size(), 19);
    form->menuItem(QStringLiteral("Datenaustausch1"))->trigger();
    TFDExch* exchange = programWindows().FDExch;
    ASSERT_NE(exchange, nullptr);
    EXPECT_EQ(exchange->importOptions().OrtTabGroup, exchange::gedcom::PlaceMode::TakeOver);
    {
        ImportAnswers answers;
        const testsupport::InteractionGuard guard(answers);
        for (const QString& name : cases) {
            SCOPED_TRACE(name.toStdString());
            answers.file = windowFile(name);
            ASSERT_TRUE(QFile::copy(testsupport::testDataDir() + QStringLiteral("/gedcom/cases/") + name, answers.file));
            exchange->GedComImpBtn->click();
            QApplication::processEvents();
            ASSERT_TRUE(answers.messages().join(u'|').contains(QStringLiteral("GEDCOM-Import abgeschlossen")))
                << answers.messages().join(u'|').toStdString();
            answers.clearCalls();
        }
    }
    // The coordinates of the file's places reached the places table.
    {
        db::Table places;
        places.setDatabaseName(state().LookupDir);
        places.setTableName(familydb::tables::Orte);
        places.open();
        ASSERT_TRUE(places.locate(f::Ort, {QStringLiteral("Schwabach")}));
        EXPECT_EQ(places.value(QStringLiteral("gBreite")).toString(), QStringLiteral("49:19:45"));
    }
    // The same cases without any window, into the copy of the family.
    WithoutWindow alone(*this);
    ASSERT_TRUE(alone.opened);
    for (const QString& name : cases) {
        exchange::gedcom::GedcomImport run(alone.db, exchange::gedcom::ImportOptions::fromOptions(alone.options));
        run.setSourceStem(QStringLiteral("Q"));
        const QString copy = aloneFile(name);
        ASSERT_TRUE(QFile::copy(testsupport::testDataDir() + QStringLiteral("/gedcom/cases/") + name, copy));
        ASSERT_TRUE(run.GedComImp(copy)) << name.toStdString();
    }
    alone.enterResearcher();
    auto* scopes = exchange->findChild<QGroupBox*>(QStringLiteral("RadioGroup1"));
    ASSERT_NE(scopes, nullptr);
    struct Export {
        int scope;  // -1: the page as it opens
        const char* file;
    };
    const Export exports[] = {{-1, "Faelle.ged"}, {4, "Faelle-umfassend.ged"}};
    for (const Export& e : exports) {
        SCOPED_TRACE(e.file);
        enterResearcher();
        if (e.scope >= 0) {
            const QList<QRadioButton*> items = scopes->findChildren<QRadioButton*>();
            ASSERT_GT(items.size(), e.scope);
            items.at(e.scope)->click();
        }
        form->DisplayEltern(kShown);
        user.clearCalls();
        user.answerFile(windowFile(QString::fromLatin1(e.file)));
        exchange->GedComExpBtn->click();
        QApplication::processEvents();
        const QStringList window = linesApartFromDates(windowFile(QString::fromLatin1(e.file)));
        ASSERT_FALSE(window.isEmpty()) << user.messages().join(u'|').toStdString();
        // What the cases brought leaves through the window (the lines are read byte by byte).
        for (const char* line : {"1 DEAT Y", "2 CAUS Typhus", "2 PLAC Fürth (?), Bayern", "2 PLAC Haus #12, Nürnberg",
                                 "1 RELI römisch-katholisch", "2 DATE @#DJULIAN@ 03 MAR 1700", "2 DATE TO 1855",
                                 "1 AUTH Pfarramt Ulm", "2 NPFX Dr.", "2 TYPE married", "1 SLGS", "2 TEMP SLAKE",
                                 "2 PAGE Heiratsbuch Nr. 5", "3 PAGE Bd. 3, S. 45"})
            EXPECT_TRUE(window.contains(QString::fromLatin1(line))) << line;

        familydb::PersonCircle circle(alone.db);
        ASSERT_TRUE(circle.BuildPersonCircle(kShown, familydb::CircleOptions{}));
        const auto options = e.scope < 0 ? exchange::GedcomExportOptionsFrom(alone.options)
                                         : exchange::gedcomExportOptionsForScope(alone.options, e.scope);
        const auto written =
            exchange::gedcom::WriteGedcomFile(alone.db, alone.options, circle, aloneFile(QString::fromLatin1(e.file)), options);
        ASSERT_TRUE(written.ok) << written.error.toStdString();
        expectSameLines(window, aloneLines(aloneFile(QString::fromLatin1(e.file))));
    }
}
