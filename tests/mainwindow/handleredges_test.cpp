// A failure of the table layer inside a handler of a window's controls or events ends in the
// database error dialog at the handler's edge: no exception leaves a Qt slot or event handler
// (the test program runs a plain QApplication, without the program's last-resort handler).

#include "familydb/fields.h"
#include "mainwindow/tforma.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "search/tfabfr.h"
#include "search/tfnom.h"
#include "support/familydbfixture.h"

#include <QFile>
#include <QPushButton>

#include <functional>

namespace {

namespace tables = familydb::tables;

class HandlerEdgesTest : public testsupport::FamilyDbTest {
protected:
    void SetUp() override {
        FamilyDbTest::SetUp();
        createDatabase();
        addPersons({{1, 0, 0, "m", "Meier", "Hans", "1850.05.12"},
                    {2, 0, 0, "w", "Groß", "Anna", "1855.01.01"},
                    {3, 1, 2, "m", "Meier", "Fritz", "1880.01.01"}});
        openDatabase();
    }
};

TEST_F(HandlerEdgesTest, ADatabaseErrorInAHandlerEndsInTheErrorDialog) {
    const QString ioError = QStringLiteral("Ein-/Ausgabefehler beim Lesen von Ahnen.db");
    struct Case {
        const char* what;
        std::function<void()> run;  // reaches the handler the way Qt does
        QString said;
    };
    TFNom names;
    names.setDatabase(&form->database());
    names.OpenNameList(0, true);
    TFAbfr expert;
    expert.setDatabase(&form->database());
    db::Subscription failingScroll;
    const Case cases[] = {
        {"Liste neu erstellen",
         [&] {
             names.hooks.surname = [](db::Table&) -> QString {
                 throw db::DbError(db::ErrorKind::Io, QStringLiteral("Ein-/Ausgabefehler beim Lesen der Namen"));
             };
             names.ListeNeuBtn->click();
         },
         QStringLiteral("Ein-/Ausgabefehler beim Lesen der Namen")},
        {"the query expert's show event",
         [&] {
             // The life phases the sort fields are read from are no table any more.
             const QString path = state().DatabaseDir + tables::LebPhasen;
             QFile::remove(path);
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("kein Tabellenkopf");
             f.close();
             expert.show();
         },
         tables::LebPhasen},
        {"DisplayEltern",
         [&] {
             failingScroll = form->ATab->afterScroll.subscribe(
                 [ioError](db::Table&) { throw db::DbError(db::ErrorKind::Io, ioError); });
             form->DisplayEltern(3);
             failingScroll.reset();
         },
         ioError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user.clearCalls();
        EXPECT_NO_THROW(c.run());
        const QStringList shown = user.messages(3);
        ASSERT_EQ(shown.size(), 1) << user.messages().join('\n').toStdString();
        EXPECT_TRUE(shown.first().contains(c.said)) << shown.first().toStdString();
    }
    // The window goes on: the person page shows a person again.
    EXPECT_NO_THROW(form->DisplayEltern(1));
}

}  // namespace
