// The usage display ("Zugehörige Personen") offered to the lookup, phrase and places
// windows: created on first use as a window of the main window, closed windows are made
// anew; a row clicked there shows its person here.
#include "mainwindow/tforma.h"

#include "commonwin/fenstlist.h"
#include "lists/tablelists.h"
#include "lookup/windowservices.h"
#include "platform/interaction/interaction.h"
#include "reports/sources/sourcefile.h"
#include "settings/optionids.h"
#include "mainwindow/settingslink.h"
#include "search/tfanzg.h"
#include "search/usagedescriber.h"

#include <QMenu>
#include <QPointer>

void TFormA::installUsageDisplay() {
    lookup::windowServices().openInternetUrl = [this](const QString& url) { return OpenInternetUrl(url); };
    lookup::windowServices().internetAddress = [](int row) { return settingslink::internetAddress(row); };
    lookup::windowServices().findPersonsUsingEntry = [this](const lookup::UsageRequest& r) {
        QPointer<TFAnzg>& window = menuWindows.usageDisplay;
        if (!window) {
            window = new TFAnzg(database(), search::UsageDescriberFor(database(), database().options()), this);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->tablesIdle = [this] { return CheckTablesIdle(); };
            window->currentPerson = [this] { return database().state().CurrentPN; };
            window->redisplay = [this](int pn) { DisplayEltern(pn); };
            window->mainWindowPosition = [this] { return pos(); };
            window->windowListChanged = [this](const QString& name, bool open) {
                if (!WindowList)
                    return;
                if (open)
                    WindowList->AddName(name);
                else
                    WindowList->RemoveName(name);
            };
            window->showPerson = [this](int pn) {
                DisplayEltern(pn);
                raise();
                activateWindow();
            };
        }
        search::UsageQuery q;
        q.kind = r.kind;
        q.value = r.value;
        q.addition = r.addition;
        q.placeComparison = r.placeComparison;
        q.sourceByEntry = r.sourceByEntry;
        window->FindPersonsUsingEntry(q);
    };
    // "Liste" of the lookup, reload, phrase and places windows: the table into the report file.
    lookup::windowServices().printTableList = [this](db::Table& table) {
        if (CheckTablesIdle())
            lists::PrintTableList(Report(), ui::interaction(), table);
    };
    lookup::windowServices().readSourceFileEntry = [this](const QString& key, int entry) {
        const reports::sources::SourceEntryResult r = reports::sources::ReadSourceEntry(
            {database().options().text(settings::options::DocEdit), database().state().DatabaseDir}, key,
            QString::number(entry), false);
        return lookup::SourceFileEntry{r.opened, r.text};
    };
}
