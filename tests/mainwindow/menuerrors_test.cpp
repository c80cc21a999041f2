// The menu commands that create or open tables report a table that cannot be made in the
// database error dialog and the program goes on.

#include "familydb/programcontext.h"
#include "support/familydbfixture.h"

#include <QDialog>
#include <QDir>
#include <QFile>

#include <functional>

namespace {

using testsupport::CallKind;
using testsupport::FamilyDbTest;

class MenuErrorTest : public FamilyDbTest {
protected:
    // A folder in which none of the program's tables can be created: each name is taken by
    // a folder (this holds for root too).
    QString blockedFolder() {
        const QString f = folder(QStringLiteral("blocked"));
        for (const char* name : {"Ahnen.db", "FNamen.db", "VNamen.db", "TodesUrs.db", "Berufe.db", "Orte.db",
                                 "Abkuerz.db", "Quellen.db", "Deutschland.db", "Terland.db", "Spezial.db"})
            QDir().mkpath(f + QString::fromLatin1(name));
        return f;
    }
    // A folder below a plain file: nothing can be created in it.
    QString folderBelowAFile() {
        QFile file(home_->path() + QStringLiteral("plain.txt"));
        file.open(QIODevice::WriteOnly);
        file.close();
        return home_->path() + QStringLiteral("plain.txt/sub/");
    }
};

struct MenuCase {
    const char* item;
    std::function<void(TFormA&)> click;
    bool confirmsOnce;  // the command asks one question before it creates
    int folders = 1;    // folders asked before anything is made
};

TEST_F(MenuErrorTest, EveryTableCommandReportsAFailedCreationAndTheProgramGoesOn) {
    createDatabase();
    const QString blocked = blockedFolder();
    const QList<MenuCase> cases = {
        {"&HauptTabellen", [](TFormA& f) { f.DBankneuClick(); }, false},
        {"&Alles", [](TFormA& f) { f.alle1Click(); }, false, 2},
        {"&Alle", [](TFormA& f) { f.alleNTClick(); }, false},
        {"Orte.db", [](TFormA& f) { f.LookupTableItemClick(1); }, false},
        {"FNamen.db", [](TFormA& f) { f.LookupTableItemClick(2); }, false},
        {"VNamen.db", [](TFormA& f) { f.LookupTableItemClick(3); }, false},
        {"TodesUrs.db", [](TFormA& f) { f.LookupTableItemClick(4); }, false},
        {"Berufe.db", [](TFormA& f) { f.LookupTableItemClick(5); }, false},
        {"Abkuerz.db", [](TFormA& f) { f.LookupTableItemClick(6); }, false},
        {"Quellen.db", [](TFormA& f) { f.LookupTableItemClick(7); }, false},
        {"Leere Nachladetabellen", [](TFormA& f) { f.Nachladetabellen3Click(); }, true},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.item);
        user.clearCalls();
        for (int i = 0; i < c.folders; ++i) user.answerFolder(blocked);
        if (c.confirmsOnce)
            user.answerYes();
        user.answerDialog(QDialog::Accepted);  // the database error dialog
        EXPECT_NO_THROW(c.click(*form));
        EXPECT_EQ(user.callsOf(CallKind::Dialog).size(), 1);
        EXPECT_EQ(user.pendingAnswers(), 0);
    }
}

TEST_F(MenuErrorTest, EmptyPhraseTableInAFolderThatCannotHoldItIsReported) {
    createDatabase();
    state().NameReloadDir = folderBelowAFile();
    user.answerDialog(QDialog::Accepted);
    EXPECT_NO_THROW(form->LeerePhrasenTabelle1Click());
    EXPECT_EQ(user.callsOf(CallKind::Dialog).size(), 1);
}

TEST_F(MenuErrorTest, OpeningAFolderWhoseNewDatabaseCannotBeCreatedIsReported) {
    createDatabase();
    const QString lookup = state().LookupDir;
    user.answerFolder(blockedFolder());
    user.answerFolder(lookup);
    user.answerYes();  // a new database in the chosen folder
    user.answerDialog(QDialog::Accepted);
    EXPECT_NO_THROW(form->openDBClick());
    EXPECT_EQ(user.callsOf(CallKind::Dialog).size(), 1);
    EXPECT_FALSE(form->isDatabaseOpen());
}

}  // namespace
