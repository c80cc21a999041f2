#pragma once
// What the benches that import through "Datei" > "DatenAustausch" share: the user who opens
// the GEDCOM file and declines the listings and the renumbering the run offers (the import
// without the window does neither), the exchange window opened from the main window's menu,
// and the program closed again.

#include "exchange/tfdexch.h"
#include "familydb/paths.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "screenrun.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

namespace importwindow {

class ImportUser : public ScreenUser {
public:
    QString gedcom;
    bool verbose = true;  // each answer printed
    bool askYesNo(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        if (text.contains(QStringLiteral("Tabelle der importierten Personen")) ||
            text.contains(QStringLiteral("Möchten Sie sie auslisten?")) ||
            text.contains(QStringLiteral("jetzt nummeriert werden?"))) {
            if (verbose)
                std::printf("question: %s -> Nein\n", qPrintable(oneLine(text)));
            return false;
        }
        return ScreenUser::askYesNo(text, kind, caption);
    }
    QString chooseOpenFile(const ui::FileChoice& choice) override {
        if (verbose)
            std::printf("open dialog: %s -> %s\n", qPrintable(choice.title), qPrintable(gedcom));
        return gedcom;
    }
};

// The exchange window opened through "Datei" > "DatenAustausch" on its GEDCOM page, the tag
// pause answered with "OK"; nullptr after printing why not.
inline TFDExch* openExchangeWindow(TFormA& main) {
    QAction* menu = main.findChild<QAction*>(QStringLiteral("Datenaustausch1"));
    if (!main.database().isDatabaseOpen() || !menu || !menu->isEnabled()) {
        std::printf("FAILED: no database or no menu item Datenaustausch1\n");
        return nullptr;
    }
    menu->trigger();
    TFDExch* exch = programWindows().FDExch;
    // Answered as soon as the page waits: the time a user spends on it is no part of the
    // window's cost (the import without the window has no such pause).
    exch->onTagPause = [exch] { QTimer::singleShot(0, [exch] { exch->BitBtn1->click(); }); };
    exch->PageControl1->setCurrentIndex(0);
    return exch;
}

// The program closed as its end does: the database, the windows, the run's temporary folder.
inline void closeProgram(TFormA& main, ui::Interaction* previous) {
    main.CloseDBank();
    ui::setInteraction(previous);
    DestroyProgramWindows();
    familydb::removeProcessTempDir();
}

}  // namespace importwindow
