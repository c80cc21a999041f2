// A database folder copied into another account's home and opened there, with the main
// window shown: the copy's settings lead to the copy's own result and proband tables, the
// first account's output, picture and backup folders are none of its business, and neither
// opening, the query expert nor closing reads a path of the first home or writes into it.

#include "familydb/fields.h"
#include "familydb/paths.h"
#include "familydb/programcontext.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "common/fileservices.h"
#include "commonwin/windowcontrols.h"
#include "platform/db/table.h"
#include "platform/db/connection.h"
#include "search/tfabfr.h"
#include "settings/folderpaths.h"
#include "settings/optioncatalogue.h"
#include "settings/settingsio.h"
#include "support/familydbfixture.h"
#include "support/headlessdb.h"
#include "support/scratchhome.h"
#include "support/shippedprogram.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <map>
#include <optional>

namespace {

namespace f = familydb::fields;

// Every file and folder below a folder with its size and time of change.
std::map<QString, QString> tree(const QString& folder) {
    std::map<QString, QString> out;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo info(it.next());
        out[info.filePath()] = QString::number(info.size()) + u'@' + QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    return out;
}

void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString target = to + QDir(from).relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(path, target)) << path.toStdString();
    }
}

QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class CopiedFolderTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        shipped_.emplace();
        createDatabase();
        testsupport::appendRows(state().DatabaseDir, familydb::tables::Ahnen,
                                {{{f::PN, 1}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Meier"}, {f::VName, "Hans"}},
                                 {{f::PN, 2}, {f::Vater, 1}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Meier"}, {f::VName, "Otto"}},
                                 {{f::PN, 3}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "w"}, {f::FName, "Зыкова"}, {f::VName, "Анна"}}});
        openDatabase();
    }
    void TearDown() override {
        shipped_.reset();
        FamilyDbTest::TearDown();
    }

    // The query expert's term search for the family name into the table the user names.
    TFAbfr* searchFamilyName(const QString& name, const QString& table) {
        form->menuItem(QStringLiteral("AbfrageExperte1"))->trigger();
        TFAbfr* w = programWindows().FAbfr;
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        w->PageControl2->setCurrentWidget(w->TabSheet3);
        w->RGrp1->SetItemIndex(0);
        w->RGrp1Click(0);
        w->ListBox1Click(QStringLiteral("FName"));
        w->Edit2->setText(name);
        user.answerFile(table);
        w->BegriffeSuchBtn->click();
        return w;
    }

    // Every option that holds a path, with its value.
    std::map<QString, QString> pathOptions() {
        std::map<QString, QString> out;
        for (const settings::OptionDef& d : settings::Catalogue::instance().options())
            if (d.has(settings::PathValue)) out[d.id] = settingslink::optionValue(d.id).toString();
        return out;
    }

private:
    std::optional<testsupport::ShippedProgram> shipped_;
};

TEST_F(CopiedFolderTest, ACopyInAnotherHomeUsesItsOwnTablesAndNeverTheFirstHome) {
    const QString homeA = home_->path();
    const QString dbA = state().DatabaseDir;
    // Anna's session: a result table and a proband table in the folder; her output, picture
    // and backup folders in her home.
    TFAbfr* w = searchFamilyName(QStringLiteral("Meier"), dbA + QStringLiteral("Meier.db"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(state().DestFileN, dbA + QStringLiteral("Meier.db"));
    w->ProbTabFN->setText(dbA + QStringLiteral("Meier.db"));
    settingslink::setOptionText(QStringLiteral("TFAbfr.ProbTabFN"), dbA + QStringLiteral("Meier.db"));
    w->close();
    state().Autogen = homeA + QStringLiteral("Berichte/");
    settingslink::setOptionText(QStringLiteral("JPGEdit"), homeA + QStringLiteral("Bilder/"));
    settingslink::setOptionText(QStringLiteral("TFDExch.Edit4"), homeA + QStringLiteral("Sicherung/Familie.zip"));
    form->CloseDBank();
    // Closed with its database: the table the grid showed is held open no longer.
    EXPECT_EQ(db::SharedConnection::existing(dbA + QStringLiteral("Meier.db")), nullptr);
    const QString folderFile = fileText(dbA + QStringLiteral("Vorlind.ini"));
    EXPECT_FALSE(folderFile.contains(homeA)) << folderFile.toStdString();
    EXPECT_TRUE(fileText(settings::databasePathsFile()).contains(homeA + QStringLiteral("Bilder/")));

    // The folders copied into Bert's home, opened by Bert.
    const QString lookupA = state().LookupDir;
    auto bert = std::make_unique<testsupport::ScratchHome>();
    const QString homeB = bert->path();
    const settings::SettingsPlaces annasPlaces = settings::settingsPlaces();
    settings::settingsPlaces() = {homeB + QStringLiteral(".config/Vorlind/"), homeB};
    const QString dbB = homeB + QStringLiteral("Vorlind_Daten/AF_DBank/");
    copyTree(dbA, dbB);
    copyTree(lookupA, homeB + QStringLiteral("lookup/"));
    copyTree(state().PlaceReloadDir, homeB + QStringLiteral("nlorte/"));
    copyTree(state().NameReloadDir, homeB + QStringLiteral("nlallg/"));
    state().DatabaseDir = dbB;
    state().LookupDir = homeB + QStringLiteral("lookup/");
    state().PlaceReloadDir = homeB + QStringLiteral("nlorte/");
    state().NameReloadDir = homeB + QStringLiteral("nlallg/");
    familydb::removeProcessTempDir();
    Program().TempDir = familydb::processTempDir();
    // Bert's copy of the result table holds one person more than Anna's.
    testsupport::appendRows(dbB, QStringLiteral("Meier.db"), {{{f::PN, 3}}});
    const auto annasHome = tree(homeA);

    openDatabase();
    ASSERT_TRUE(form->isDatabaseOpen());
    for (const auto& [id, value] : pathOptions()) EXPECT_FALSE(value.startsWith(homeA)) << id.toStdString() << " = " << value.toStdString();
    EXPECT_EQ(state().DestFileN, dbB + QStringLiteral("Meier.db"));
    EXPECT_EQ(settingslink::optionText(QStringLiteral("TFAbfr.ProbTabFN")), dbB + QStringLiteral("Meier.db"));
    EXPECT_EQ(state().Autogen, familydb::defaultOutputDir());
    EXPECT_TRUE(state().Autogen.startsWith(homeB));
    EXPECT_TRUE(settingslink::optionText(QStringLiteral("TFDExch.Edit4")).isEmpty());

    // The query expert offers the copy's table with the copy's rows.
    form->menuItem(QStringLiteral("AbfrageExperte1"))->trigger();
    w = programWindows().FAbfr;
    ASSERT_NE(w, nullptr);
    w->UpdateListPageInfo();
    EXPECT_EQ(w->Label17->text(), ShortenPathForDisplay(dbB + QStringLiteral("Meier.db")));
    EXPECT_EQ(w->Label16->text(), QStringLiteral("3 Datensätze nicht sortiert"));
    EXPECT_EQ(w->ProbTabFN->text(), dbB + QStringLiteral("Meier.db"));
    w->close();
    // A search for a Cyrillic name proposes a table of its letters in the copy's folder.
    user.clearCalls();
    w = searchFamilyName(QStringLiteral("Зыкова"), dbB + QStringLiteral("Zykova.db"));
    ASSERT_NE(w, nullptr);
    const auto asked = std::find_if(user.calls().begin(), user.calls().end(),
                                    [](const testsupport::InteractionCall& c) { return c.kind == testsupport::CallKind::SaveFile; });
    ASSERT_NE(asked, user.calls().end());
    EXPECT_EQ(asked->fileChoice.proposedName, QStringLiteral("Zykova.db"));
    EXPECT_EQ(asked->fileChoice.folder, dbB);
    EXPECT_EQ(state().DestFileN, dbB + QStringLiteral("Zykova.db"));
    w->close();
    form->CloseDBank();

    // Nothing of Anna's home was touched, and Bert's own files name none of it.
    familydb::removeProcessTempDir();
    EXPECT_EQ(tree(homeA), annasHome);
    EXPECT_FALSE(fileText(dbB + QStringLiteral("Vorlind.ini")).contains(homeA));
    EXPECT_FALSE(fileText(settings::databasePathsFile()).contains(homeA));
    EXPECT_FALSE(fileText(settings::ProgramSettingsFile()).contains(homeA + QStringLiteral("Berichte")));
    settings::settingsPlaces() = annasPlaces;
    bert.reset();
}

}  // namespace
