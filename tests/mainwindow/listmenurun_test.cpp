// The descendant lists and the family book started from "Auswertungen" while the main window
// shows a person whose second marriage is selected in the marriage grid: every list writes
// byte for byte what the same list writes without any window, with both marriages and their
// partners; while the family book is written the window is locked and offers "Abbrechen".

#include "commonwin/safeopen.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/personpage.h"
#include "lists/alphalist.h"
#include "lists/familybook/tfbuch.h"
#include "lists/reportitems.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "reports/lists/listappendices.h"
#include "reports/output/reportoutput.h"
#include "support/familydbfixture.h"
#include "support/headlessdb.h"
#include "support/testpaths.h"
#include "support/shippedprogram.h"
#include "settings/programcontext.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QUrl>
#include <optional>

namespace {

namespace f = familydb::fields;

// Karl Berg married Anna Roth (1875; son Paul) and Rosa Wörle (1890; Emil and Ida); Emil
// married Lotte Kern (1920; son Hans).
const QList<QVariantMap> kPersons = {
    {{f::PN, 1}, {f::FName, QStringLiteral("Berg")}, {f::VName, QStringLiteral("Karl")}, {f::Geschl, QStringLiteral("m")},
     {f::GebDat, QStringLiteral("1850.01.01")}, {f::GebOrt, QStringLiteral("Adorf")}},
    {{f::PN, 2}, {f::FName, QStringLiteral("Roth")}, {f::VName, QStringLiteral("Anna")}, {f::Geschl, QStringLiteral("f")},
     {f::GebDat, QStringLiteral("1852.02.02")}, {f::GebOrt, QStringLiteral("Adorf")}},
    {{f::PN, 3}, {f::FName, QStringLiteral("Wörle")}, {f::VName, QStringLiteral("Rosa")}, {f::Geschl, QStringLiteral("f")},
     {f::GebDat, QStringLiteral("1865.03.03")}, {f::GebOrt, QStringLiteral("Bdorf")}},
    {{f::PN, 4}, {f::Vater, 1}, {f::Mutter, 2}, {f::FName, QStringLiteral("Berg")}, {f::VName, QStringLiteral("Paul")},
     {f::Geschl, QStringLiteral("m")}, {f::GebDat, QStringLiteral("1876.04.04")}, {f::GebOrt, QStringLiteral("Adorf")}},
    {{f::PN, 5}, {f::Vater, 1}, {f::Mutter, 3}, {f::FName, QStringLiteral("Berg")}, {f::VName, QStringLiteral("Emil")},
     {f::Geschl, QStringLiteral("m")}, {f::GebDat, QStringLiteral("1892.05.05")}, {f::GebOrt, QStringLiteral("Adorf")}},
    {{f::PN, 6}, {f::Vater, 1}, {f::Mutter, 3}, {f::FName, QStringLiteral("Berg")}, {f::VName, QStringLiteral("Ida")},
     {f::Geschl, QStringLiteral("f")}, {f::GebDat, QStringLiteral("1895.06.06")}, {f::GebOrt, QStringLiteral("Adorf")}},
    {{f::PN, 7}, {f::FName, QStringLiteral("Kern")}, {f::VName, QStringLiteral("Lotte")}, {f::Geschl, QStringLiteral("f")},
     {f::GebDat, QStringLiteral("1898.07.07")}, {f::GebOrt, QStringLiteral("Cdorf")}},
    {{f::PN, 8}, {f::Vater, 5}, {f::Mutter, 7}, {f::FName, QStringLiteral("Berg")}, {f::VName, QStringLiteral("Hans")},
     {f::Geschl, QStringLiteral("m")}, {f::GebDat, QStringLiteral("1921.08.08")}, {f::GebOrt, QStringLiteral("Adorf")}},
};
const QList<QVariantMap> kUnions = {
    {{f::EN, 1}, {f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, QStringLiteral("X")},
     {f::Datum, QStringLiteral("01.05.1875")}},
    {{f::EN, 2}, {f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 3}, {f::ENrF, 1}, {f::V, QStringLiteral("X")},
     {f::Datum, QStringLiteral("02.06.1890")}},
    {{f::EN, 3}, {f::PNM, 5}, {f::ENrM, 1}, {f::PNF, 7}, {f::ENrF, 1}, {f::V, QStringLiteral("X")},
     {f::Datum, QStringLiteral("03.07.1920")}},
};

// A user who also notes, when asked for the report file, whether the main window was locked.
class WatchingUser : public testsupport::ScriptedInteraction {
public:
    TFormA* form = nullptr;
    QList<bool> lockedAtFile;
    QString chooseSaveFile(const ui::FileChoice& choice) override {
        if (form)
            lockedAtFile << (!form->menuBar()->isEnabled() && form->FileCloseBtn && !form->FileCloseBtn->isEnabled() &&
                             form->findChild<QPushButton*>(QStringLiteral("ListCancelBtn")) != nullptr);
        return ScriptedInteraction::chooseSaveFile(choice);
    }
};

class ListMenuRunTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        shipped_.emplace();
        createDatabase();
        QList<QVariantMap> persons = kPersons;
        for (QVariantMap& p : persons) {
            if (!p.contains(f::Vater)) p.insert(f::Vater, 0);
            if (!p.contains(f::Mutter)) p.insert(f::Mutter, 0);
            p.insert(f::Punt, QStringLiteral("nein"));
        }
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen, persons);
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ehen, kUnions);
        // The same family for the run without a window.
        QDir().mkpath(folder(QStringLiteral("headless")));
        for (const QString& name : QDir(state().DatabaseDir).entryList(QDir::Files))
            QFile::copy(state().DatabaseDir + name, folder(QStringLiteral("headless")) + name);
        // The file's own name stands in its header: both runs write the same name, each in
        // a folder of its own.
        QDir().mkpath(folder(QStringLiteral("out")));
        QDir().mkpath(folder(QStringLiteral("out_ohne")));
    }
    void TearDown() override {
        shipped_.reset();
        FamilyDbTest::TearDown();
    }
    // Karl shown, his second marriage chosen in the marriage grid.
    void showKarlWithSecondMarriage() {
        form->PNEdit->setText(QStringLiteral("1"));
        form->PNEditExit();
        ASSERT_EQ(state().CurrentPN, 1);
        db::Table* e = form->database().ETab;
        for (e->first(); !e->eof() && familydb::rows::number(e, f::EN) != 2; e->next()) {
        }
        ASSERT_EQ(familydb::rows::number(e, f::EN), 2);
    }
    static const lists::ReportItem* reportItem(const char* name) {
        for (const lists::ReportItem& r : lists::ReportMenuItems())
            if (QString::fromLatin1(r.objectName) == QString::fromLatin1(name)) return &r;
        return nullptr;
    }
    // The list of the menu item, written from the menu while Karl is shown.
    QByteArray fromMenu(const char* name, const QString& path) {
        showKarlWithSecondMarriage();
        QAction* action = form->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_TRUE(action && action->isEnabled()) << name;
        if (!action) return {};
        user.clearCalls();
        user.answerFile(path);
        action->trigger();
        EXPECT_TRUE(user.messages().isEmpty()) << user.messages().join(u'|').toStdString();
        return read(path);
    }
    // On a difference, shows where the two files part.
    static void expectSameBytes(const QByteArray& shown, const QByteArray& alone) {
        qsizetype at = 0;
        while (at < shown.size() && at < alone.size() && shown[at] == alone[at]) ++at;
        EXPECT_EQ(shown.size(), alone.size());
        EXPECT_EQ(at, shown.size()) << "menu: " << shown.mid(qMax<qsizetype>(0, at - 80), 240).toStdString()
                                    << "\nwithout window: " << alone.mid(qMax<qsizetype>(0, at - 80), 240).toStdString();
    }
    // The file's bytes, its time of writing left out: the two runs may be a minute apart.
    static QByteArray read(const QString& path) {
        QFile file(path);
        QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const qsizetype at = bytes.indexOf("\\revtim");
        const qsizetype end = at < 0 ? -1 : bytes.indexOf('}', at);
        if (end > at)
            bytes.remove(at, end - at);
        return bytes;
    }
    // The item's list of Karl without any window, over the copy of the database, with the
    // window's options or the ones given.
    QByteArray headless(const lists::ReportItem& item, const QString& path,
                        const familydb::OptionSource* options = nullptr) {
        if (!options)
            options = &form->database().options();
        familydb::FamilyDatabase db;
        db.state().DatabaseDir = folder(QStringLiteral("headless"));
        db.state().LookupDir = state().LookupDir;
        db.state().KekTableName = familydb::tables::Kekule;
        db.state().CurrentPN = 1;
        db.setOptions(options);
        QString failures;
        EXPECT_TRUE(db.OpenDBank(failures)) << failures.toStdString();
        {
            reports::ReportOutput report(db, *options, user);
            reports::ListAppendices appendices(db, report);
            reports::ClosingWriters& w = report.closing;
            w.personIndex = [&] { appendices.BuildPersonIndex(); };
            w.releaseTables = [&] { appendices.ReleaseTables(); };
            lists::ListRun run{db, report, appendices, user, {}};
            w.alphabeticalPersonList = [&] {
                if (::db::Table* work = appendices.work().workTable()) lists::WriteAlphabeticalPersonTable(run, *work);
            };
            user.answerFile(path);
            EXPECT_EQ(lists::RunReportItem(item, run, 1, 0), lists::ItemResult::Written);
        }
        db.CloseDBank();
        // The closing remark names the database folder: the copy's folder stands for the
        // window's, the one difference the two runs may have.
        return read(path).replace(folder(QStringLiteral("headless")).toUtf8(), state().DatabaseDir.toUtf8());
    }

private:
    std::optional<testsupport::ShippedProgram> shipped_;
};

}  // namespace

TEST_F(ListMenuRunTest, DescendantListsFromTheMenuAreTheHeadlessListsWithBothMarriages) {
    openDatabase();
    const char* items[] = {"alleNachfahren1", "alleNachfahren2", "alleNachfahren3", "alleNachfahren4"};
    for (const char* name : items) {
        SCOPED_TRACE(name);
        const lists::ReportItem* row = reportItem(name);
        ASSERT_NE(row, nullptr);
        const QByteArray alone = headless(*row, folder(QStringLiteral("out_ohne")) + name + QStringLiteral(".rtf"));
        ASSERT_FALSE(alone.isEmpty());

        const QByteArray shown = fromMenu(name, folder(QStringLiteral("out")) + name + QStringLiteral(".rtf"));
        ASSERT_FALSE(shown.isEmpty());
        expectSameBytes(shown, alone);
        // Both of Karl's marriages with their partners, the second one with its children.
        for (const char* word : {"Anna", "W\xf6rle", "Emil", "Ida", "Paul"})
            EXPECT_TRUE(shown.contains(word)) << word;
        // The window shows Karl again and is usable.
        EXPECT_EQ(state().CurrentPN, 1);
        EXPECT_TRUE(form->menuBar()->isEnabled());
        EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("ListCancelBtn")), nullptr);
    }
}

TEST_F(ListMenuRunTest, TheFamilyBookWithDefaultSettingsLocksTheWindowAndWritesTheFamilies) {
    WatchingUser watching;
    testsupport::InteractionGuard guard(watching);
    watching.form = form;
    openDatabase();
    showKarlWithSecondMarriage();
    QAction* item = form->findChild<QAction*>(QStringLiteral("Familienbuch1"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto* window = form->findChild<lists::familybook::TFBuch*>(QStringLiteral("TFBuch"));
    ASSERT_NE(window, nullptr);
    auto* start = window->findChild<QPushButton*>(QStringLiteral("FamBBtn"));
    ASSERT_NE(start, nullptr);
    const QString path = folder(QStringLiteral("out")) + QStringLiteral("Familienbuch_FBU.rtf");
    watching.answerFile(path);
    start->click();
    QApplication::processEvents();
    ASSERT_EQ(watching.lockedAtFile, QList<bool>{true});
    EXPECT_TRUE(watching.messages().isEmpty()) << watching.messages().join(u'|').toStdString();
    const QByteArray rtf = read(path);
    ASSERT_FALSE(rtf.isEmpty());
    // The families of the default place list (every place): Karl's two marriages and Emil's.
    for (const char* word : {"Karl", "Anna", "W\xf6rle", "Emil", "Lotte", "Hans"}) EXPECT_TRUE(rtf.contains(word)) << word;
    EXPECT_FALSE(rtf.contains("hier Ort eintragen"));
    EXPECT_FALSE(rtf.contains("H\xe4userchronik"));
    EXPECT_TRUE(form->menuBar()->isEnabled());
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("ListCancelBtn")), nullptr);
    EXPECT_EQ(state().CurrentPN, 1);
}

TEST_F(ListMenuRunTest, AListWithoutAnySettingsIsTheListOfTheWindowWithEmptySettings) {
    // The run without a window sets nothing: its options are what the catalogue gives an
    // empty settings folder. The window read its (missing) settings files at its start.
    settings::PrepareProgramContext();
    const familydb::OptionValues noSettings;
    openDatabase();
    for (const char* name : {"alleNachfahren1", "alleNachfahren3"}) {
        SCOPED_TRACE(name);
        const lists::ReportItem* row = reportItem(name);
        ASSERT_NE(row, nullptr);
        const QByteArray alone = headless(*row, folder(QStringLiteral("out_ohne")) + name + QStringLiteral(".rtf"), &noSettings);
        ASSERT_FALSE(alone.isEmpty());
        const QByteArray shown = fromMenu(name, folder(QStringLiteral("out")) + name + QStringLiteral(".rtf"));
        expectSameBytes(shown, alone);
    }
}
