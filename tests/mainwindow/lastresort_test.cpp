// The program's last resort: every kind of failure the program throws, caught at the edge of
// the event loop or of a handler, is shown in German (the table layer's in the database error
// dialog), an abort raised on purpose shows nothing, and nothing leaves the edge.
#include "mainwindow/dberrorguard.h"
#include "mainwindow/lastresort.h"

#include "common/coordinates.h"
#include "familydb/dberrorreport.h"
#include "lists/familybook/fbsets.h"
#include "platform/db/dberror.h"
#include "settings/inifile.h"
#include "support/familydbfixture.h"

#include <new>
#include <stdexcept>

namespace {

class LastResort : public testsupport::FamilyDbTest {};

struct Failure {
    const char* what;
    std::function<void()> raise;
    const char* said;  // a piece of what the user reads; "" for nothing at all
    bool dialog;       // shown in the database error dialog
};

const Failure kFailures[] = {
    {"table layer", [] { throw db::DbError(db::ErrorKind::Io, QStringLiteral("Die Tabelle Ahnen.db kann nicht gelesen werden")); },
     "Die Tabelle Ahnen.db kann nicht gelesen werden", true},
    {"settings file", [] { throw settings::IniWriteError(QStringLiteral("/daten/Vorlind.ini"), QStringLiteral("Datenträger voll")); },
     "Ini-Datei /daten/Vorlind.ini kann nicht geschrieben werden!\r\n\r\nDatenträger voll", false},
    {"set query", [] { throw lists::familybook::SetQueryError(QStringLiteral("SQL-Datei Orte.sql ist leer.")); },
     "SQL-Datei Orte.sql ist leer.", false},
    {"coordinate", [] { throw DegreeConversionError("'Nord' ist kein gültiger Gleitkommawert"); },
     "'Nord' ist kein gültiger Gleitkommawert", false},
    {"memory", [] { throw std::bad_alloc(); }, "Arbeitsspeicher nicht aus", false},
    {"library", [] { throw std::out_of_range("vector::_M_range_check: __n (which is 7)"); },
     "wegen eines unerwarteten Fehlers abgebrochen", false},
    {"no exception class", [] { throw 42; }, "wegen eines unerwarteten Fehlers abgebrochen", false},
    {"abort on purpose", [] { throw db::Abort(); }, "", false},
};

TEST_F(LastResort, EveryKindOfFailureIsShownInGermanAndGoesNoFurther) {
    // The three edges: the event loop's (every event and queued call), a main window
    // handler's, and the handler edge of the windows below the main window.
    struct Edge {
        const char* name;
        std::function<void(const std::function<void()>&)> run;
    };
    const Edge edges[] = {
        {"event loop", [](const std::function<void()>& f) { EXPECT_FALSE(deliverReportingFailures([&] { f(); return true; })); }},
        {"main window handler", [](const std::function<void()>& f) { RunReportingDbErrors(f); }},
        {"window handler", [](const std::function<void()>& f) { familydb::ReportDbErrors(f); }},
    };
    for (const Edge& edge : edges) {
        for (const Failure& failure : kFailures) {
            SCOPED_TRACE(std::string(edge.name) + ": " + failure.what);
            user.clearCalls();
            if (failure.dialog)
                user.answerDialog(QDialog::Accepted);
            EXPECT_NO_THROW(edge.run(failure.raise));
            const QList<testsupport::InteractionCall> dialogs = user.callsOf(testsupport::CallKind::Dialog);
            const QStringList messages = user.messages();
            if (QByteArray(failure.said).isEmpty()) {
                EXPECT_TRUE(dialogs.isEmpty() && messages.isEmpty()) << messages.join('|').toStdString();
                continue;
            }
            const QString said = QString::fromUtf8(failure.said);
            if (failure.dialog) {
                ASSERT_EQ(dialogs.size(), 1);
                EXPECT_EQ(dialogs.first().dialogName, QStringLiteral("DBErrorDialog"));
                EXPECT_TRUE(dialogs.first().dialogTexts.join('|').contains(said)) << dialogs.first().dialogTexts.join('|').toStdString();
                continue;
            }
            ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
            EXPECT_EQ(user.messages(int(ui::MessageKind::Error)), messages);
            EXPECT_TRUE(messages.first().contains(said)) << messages.first().toStdString();
            // The system's own words never reach the user.
            EXPECT_FALSE(messages.first().contains(QStringLiteral("vector"))) << messages.first().toStdString();
        }
    }
    // The program goes on.
    EXPECT_NO_THROW(form->DisplayEltern(0));
}

}  // namespace
