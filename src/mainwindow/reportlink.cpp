/*
 * Gives each main window a single report output, built on the first request and kept as a named
 * child of the window, so that the report, its lists, the start and the close button all work on
 * the same object. Building it wires the report to the window: idle test, status line, close
 * button and file opener. It also fills the closing writers, which run later, share the work table
 * held by the lists and fetch map and report details only when called. A written file then goes to
 * the desktop, or ends in a notice.
 */
#include "mainwindow/reportlink.h"

#include "commonwin/externalfiles.h"
#include "commonwin/safeopen.h"
#include "exchange/cardlist.h"
#include "exchange/descriptions.h"
#include "exchange/placenames.h"
#include "lists/alphalist.h"
#include "lists/appendices.h"
#include "lists/mapsappendix.h"
#include "maps/tfkarte.h"
#include "mainwindow/maplink.h"
#include "mainwindow/reportalbums.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "platform/interaction/interaction.h"
#include "reports/lists/listappendices.h"
#include "reports/output/reportoutput.h"
#include "settings/optionids.h"

#include <QFileInfo>
#include <QPushButton>
#include <exception>

namespace {

// Serves as the lookup key in linkOf, which casts whatever direct child bears this name; no other
// child of the window may use it.
const QString kLinkName = QStringLiteral("ReportLink");

// Forwards to the interaction installed at the time of each call, so a report keeps
// asking through whatever the program (or a test) has installed.
class CurrentInteraction : public ui::Interaction {
public:
    void showMessage(int kind, const QString& text, const QString& caption) override {
        ui::interaction().showMessage(kind, text, caption);
    }
    bool askYesNo(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        return ui::interaction().askYesNo(text, kind, caption);
    }
    bool askOkCancel(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        return ui::interaction().askOkCancel(text, kind, caption);
    }
    ui::Answer askYesNoCancel(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        return ui::interaction().askYesNoCancel(text, kind, caption);
    }
    bool inputText(const QString& caption, const QString& prompt, QString& value) override {
        return ui::interaction().inputText(caption, prompt, value);
    }
    QString chooseOpenFile(const ui::FileChoice& choice) override { return ui::interaction().chooseOpenFile(choice); }
    QStringList chooseOpenFiles(const ui::FileChoice& choice) override {
        return ui::interaction().chooseOpenFiles(choice);
    }
    QString chooseSaveFile(const ui::FileChoice& choice) override { return ui::interaction().chooseSaveFile(choice); }
    QString chooseFolder(const QString& title, const QString& startFolder) override {
        return ui::interaction().chooseFolder(title, startFolder);
    }
    void beep() override { ui::interaction().beep(); }
    int execDialog(QDialog& dialog) override { return ui::interaction().execDialog(dialog); }
};

// An appendix that fails (a table that cannot be made or posted to) leaves the others and
// the closing of the file to run.
void guarded(const std::function<void()>& writer) {
    // Returns normally after a failure too and shows no message, so a writer with a result must
    // set it in a captured variable, as allNameDescriptions does. Exceptions not derived from
    // std::exception still pass through.
    try {
        writer();
    } catch (const std::exception&) {
    }
}

}  // namespace

lists::MapsAppendixSource reportlink::mapsSource(FamilyDatabase& db) {
    lists::MapsAppendixSource s = lists::MapsAppendixSourceFromSettings(
        db, settingslink::einstOptions(), settingslink::optionList(settings::options::DstList));
    // The settings supply the source first; an open map window then replaces the map name and
    // display with its own. The closing writers call this at the time they run, so they get the
    // map shown then, not the one at the start of the report.
    if (maps::TFKarte* w = maplink::existingMapWindow()) {
        s.loadedMap = w->MapName;
        s.display = w->map.display;
    }
    return s;
}

namespace {

using reportlink::mapsSource;

// Owned by the window through its Qt parent. The callbacks capture the form, the database and this
// object by reference or pointer, so they are valid only as long as these live.
class ReportLink : public QObject {
public:
    explicit ReportLink(TFormA& form)
        : QObject(&form), report(form.database(), settingslink::einstOptions(), seam_), lists(form.database(), report) {
        setObjectName(kLinkName);
        FamilyDatabase& db = form.database();
        // FileOpener is a static member, so it is not tied to this report: the link built last
        // decides whose status line receives the notices.
        reports::ReportOutput::FileOpener = [&form](const QString& path) {
            reportlink::OpenReportForUser(path, [&form](const QString& text) { form.setStatusPanel(2, text); });
        };
        report.tablesIdle = [&form] { return form.CheckTablesIdle(); };
        report.statusText = [&form](const QString& text) { form.setStatusPanel(2, text); };
        report.openStateChanged = [&form](bool open) {
            // A report starts without a window that follows the persons while it runs.
            if (open)
                form.CloseFindWindows();
            // The button may be missing, in which case the report runs without it; the find
            // windows have been closed by then.
            if (!form.FileCloseBtn)
                return;
            form.FileCloseBtn->setVisible(open);
            form.FileCloseBtn->setEnabled(true);
        };
        reports::ClosingWriters& w = report.closing;
        w.personIndex = [this] { guarded([this] { lists.BuildPersonIndex(); }); };
        // The alphabetical person list is the table of every written person with places,
        // death, marriages and partners.
        w.alphabeticalPersonList = [this, &db] {
            guarded([this, &db] {
                ::db::Table* work = lists.work().workTable();
                // Without a work table there are no persons to list, and the appendix is left out.
                if (!work) return;
                ::lists::ListRun run{db, report, lists, seam_, {}};
                ::lists::WriteAlphabeticalPersonTable(run, *work);
            });
        };
        w.placeNameList = [this, &db] {
            guarded([this, &db] {
                // Built inside guarded, so that an exception while the map source is put together
                // costs this appendix only and not the rest of the closing run.
                const lists::MapsAppendixSource maps = mapsSource(db);
                exchange::WriteListPlaceNameLists(db, report, lists, &maps);
            });
        };
        w.personPlaceMaps = [this, &db] {
            guarded([this, &db] { exchange::WriteListPersonPlaceMaps(db, report, lists, mapsSource(db)); });
        };
        // The flag passed in is not used. This writer hands over the work table of the lists,
        // while allPlaceDescriptions below hands over nullptr and false instead.
        w.placeDescriptions = [this, &db](bool) {
            guarded([this, &db] {
                const lists::MapsAppendixSource maps = mapsSource(db);
                exchange::WritePlaceDescriptions(db, report, lists.work().workTable(), true, nullptr, &maps);
            });
        };
        w.nameDescriptions = [this, &db] {
            guarded([this, &db] { exchange::WriteNameDescriptions(db, report, lists.work().workTable(), true); });
        };
        w.allPlaceDescriptions = [this, &db] {
            guarded([this, &db] {
                const lists::MapsAppendixSource maps = mapsSource(db);
                exchange::WritePlaceDescriptions(db, report, nullptr, false, nullptr, &maps);
            });
        };
        w.allNameDescriptions = [this, &db] {
            bool chosen = false;
            // If the writer throws, `chosen` keeps its false, so a failure looks to the closing
            // run like a list that was not chosen.
            guarded([this, &db, &chosen] { chosen = exchange::WriteNameDescriptions(db, report, nullptr, false); });
            return chosen;
        };
        w.nameProfessionList = [this, &db] {
            guarded([this, &db] {
                // Ancestor lists merge male lines by Kekule number: the person index the
                // closing run built keeps none, so they come from the main Kekule table.
                const int kind = report.OpenReportKind();
                // Kind 32, for instance, lies in 31 to 33 and gets the PNToKek lookup; kind 34
                // matches nothing and gets an empty function, which has to be tested before it is
                // called. The lookup yields a double: Kekule numbers double with each generation
                // and leave the int range from generation 31 on.
                const bool ancestors = kind == 4 || kind == 7 || kind == 12 || (kind >= 31 && kind <= 33) ||
                                       (kind >= 40 && kind <= 44) || kind == 131;
                lists::WriteNameProfessionList(db, report, lists,
                                               ancestors ? std::function<double(int)>([&db](int pn) { return db.PNToKek(pn); })
                                                         : std::function<double(int)>());
            });
        };
        w.ancestorCardList = [this, &db] {
            // The card list closes the runs of a list template only.
            const int kind = report.OpenReportKind();
            // Not the same set as the ancestor kinds above: 42 belongs to both, 40 and 44 are
            // ancestor kinds without a card list, and 65 gets a card list without being an
            // ancestor kind.
            const bool templateRun = (kind >= 31 && kind <= 33) || (kind >= 41 && kind <= 43) ||
                                     (kind >= 65 && kind <= 68) || (kind >= 85 && kind <= 88);
            if (templateRun) guarded([this, &db] { exchange::WriteAncestorCardList(db, report, lists); });
        };
        // Writers above take their table from lists.work(), so this has to run after them.
        w.releaseTables = [this] { guarded([this] { lists.ReleaseTables(); }); };
        reportalbums::install(report, db);
        // Connected once, here in the constructor, so the button must exist when the link is
        // built. With `this` as context, the connection ends together with the link.
        if (form.FileCloseBtn)
            QObject::connect(form.FileCloseBtn, &QPushButton::clicked, this, [this] { report.CloseReportFile(true); });
    }

private:
    CurrentInteraction seam_;  // constructed before the report that keeps a reference to it

public:
    reports::ReportOutput report;
    // Built from `report` and therefore declared after it; members are destroyed in reverse order,
    // so the lists go before the report they refer to.
    reports::ListAppendices lists;
};

ReportLink& linkOf(TFormA& form) {
    // ReportLink has no meta-object of its own, so the search is for a QObject by name and the
    // cast follows. A new link sets its parent and name itself, which is how the next call finds
    // it.
    auto* link = form.findChild<QObject*>(kLinkName, Qt::FindDirectChildrenOnly);
    if (!link)
        link = new ReportLink(form);
    return *static_cast<ReportLink*>(link);
}

}  // namespace

reports::ReportOutput& TFormA::Report() { return linkOf(*this).report; }

namespace reportlink {

reports::ListAppendices& lists(TFormA& form) { return linkOf(form).lists; }

// Three outcomes: the document opens and nothing is said; opening fails although the check allows
// the file, so only a viewer is lacking and the status notice follows; or the file is refused and
// a warning appears, with the reason after a blank line if there is one.
void OpenReportForUser(const QString& path, const std::function<void(const QString&)>& status) {
    QString why;
    if (commonwin::openDocument(path, &why))
        return;
    // A document the desktop has no program for: the one notice of every shown file (the
    // status line with the path, its folder offered), never a box to click away.
    if (commonwin::checkOpenable(path).allowed()) {
        externalfiles::TellNoViewer(path, status);
        return;
    }
    ui::interaction().showMessage(2, QStringLiteral("Datei ") + path + QStringLiteral("\r\n") +
                                         QStringLiteral("kann nicht automatisch angezeigt werden") +
                                         (why.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + why));
}

void reset(TFormA& form) {
    // Called for its side effect: the link is built and the button wired before the first report
    // is asked for.
    linkOf(form);
    if (form.FileCloseBtn)
        form.FileCloseBtn->hide();
}

void closeReport(TFormA& form) { linkOf(form).report.CloseReportFile(true); }

}  // namespace reportlink
