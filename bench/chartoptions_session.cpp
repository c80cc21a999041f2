// chartoptions_session <folder> <file.ged>
//
// The options of the settings page "Grafiken" as a user sets them, under Xvfb
// (xvfb-run -a -s "-screen 0 1400x1000x24"): on a fresh account the GEDCOM file of others is
// imported through "Datei" > "DatenAustausch"; the person with the most connected persons
// (godparents, witnesses, associates) is shown; "Einstellungen ..." opens the page
// "&Grafiken", where the colours "Mann", "Frau", "Ehe" and "FüllFarben" are chosen in the
// colour dialog, "90° gedreht", "verbund. Personen", "Abstammung", "mit Ort",
// "Nachf.: KinderEhen" and "gdot-Datei bewahren" are ticked and "png" is chosen; then
// "Grafiken" > "Sanduhrtafel" > "Alle" draws the person's hourglass chart (3 generations each
// way). A picture of the screen after each step goes to <folder>/shots/, the chart
// (".gdot" and ".png") to <folder>/out/. Exit code 0 when the chart was drawn.

#include "exchange/tfdexch.h"
#include "familydb/fields.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "screenrun.h"
#include "settings/tfeinst.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include "benchprogram.h"

namespace bench_chartoptions_session {

namespace {

namespace f = familydb::fields;

class OptionsUser : public ScreenUser {
public:
    QStringList opens;
    QList<QColor> colours;  // the answers of the colour dialogs, in order
    bool askYesNo(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        if (text.contains(QStringLiteral("Tabelle der importierten Personen")) ||
            text.contains(QStringLiteral("Möchten Sie sie auslisten?"))) {
            std::printf("question: %s -> Nein\n", qPrintable(oneLine(text)));
            return false;
        }
        return ScreenUser::askYesNo(text, kind, caption);
    }
    bool inputText(const QString& caption, const QString& prompt, QString& value) override {
        value = QStringLiteral("3");
        std::printf("input: %s / %s -> %s\n", qPrintable(caption), qPrintable(oneLine(prompt)), qPrintable(value));
        return true;
    }
    QString chooseOpenFile(const ui::FileChoice& choice) override {
        const QString file = opens.isEmpty() ? QString() : opens.takeFirst();
        std::printf("open dialog: %s -> %s\n", qPrintable(choice.title), qPrintable(file));
        return file;
    }
    int execDialog(QDialog& dialog) override {
        auto* colour = qobject_cast<QColorDialog*>(&dialog);
        if (!colour || colours.isEmpty()) return QDialog::Rejected;
        const QColor c = colours.takeFirst();
        colour->setCurrentColor(c);
        colour->accept();  // as the dialog's OK button: the colour becomes the chosen one
        std::printf("colour dialog -> %s\n", qPrintable(c.name()));
        return QDialog::Accepted;
    }
};

int failures = 0;
void fail(const QString& what) {
    std::printf("FAILED: %s\n", qPrintable(what));
    ++failures;
}

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: chartoptions_session <folder> <file.ged>\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + u'/';
    const QString out = outDir + QStringLiteral("out/");
    const QString shots = outDir + QStringLiteral("shots/");
    QDir(out).removeRecursively();
    QDir(shots).removeRecursively();
    QDir().mkpath(out);
    QDir().mkpath(shots);
    const QString gedcom = account.home.path() + u'/' + QFileInfo(args[2]).fileName();
    QFile::copy(args[2], gedcom);
    QString opened;
    TFormA::OpenFileExternally = [&opened](const QString& path) {
        opened = path;
        std::printf("the desktop would open %s\n", qPrintable(path));
    };

    OptionsUser user;
    user.saveAs = out;
    TFormA* main = account.startProgram(user, nullptr, FreshAccount::Family::None);
    main->resize(1260, 940);
    int nr = 0;
    const auto shot = [&](const char* name) {
        ShootScreen(shots + QStringLiteral("%1-%2.png").arg(++nr, 2, 10, QLatin1Char('0')).arg(QLatin1String(name)), 400);
    };
    const auto trigger = [&](const char* name) {
        QAction* a = main->findChild<QAction*>(QString::fromLatin1(name));
        if (!a || !a->isEnabled()) {
            fail(QStringLiteral("menu item %1 missing or disabled").arg(QLatin1String(name)));
            return false;
        }
        std::printf("---- %s \"%s\"\n", name, qPrintable(QString(a->text()).remove(u'&')));
        a->trigger();
        return true;
    };

    // The import through the exchange window.
    if (trigger("Datenaustausch1")) {
        TFDExch* exch = programWindows().FDExch;
        exch->onTagPause = [exch] { QTimer::singleShot(300, [exch] { exch->BitBtn1->click(); }); };
        user.opens = {gedcom};
        exch->PageControl1->setCurrentIndex(0);
        exch->GedComImpBtn->click();
        exch->hide();
    }
    // The person with the most connected persons (a marriage's links count for the husband).
    QHash<int, int> links;
    QHash<int, int> husbands;
    if (db::Table* e = main->database().ETab; e && e->isActive())
        for (e->first(); !e->eof(); e->next()) husbands.insert(e->value(f::EN).toInt(), e->value(f::PNM).toInt());
    if (db::Table* v = main->database().VbTab; v && v->isActive())
        for (v->first(); !v->eof(); v->next()) {
            const int en = v->value(f::EN).toInt();
            ++links[en > 0 ? husbands.value(en) : v->value(f::PN).toInt()];
        }
    int person = 0;
    for (auto it = links.cbegin(); it != links.cend(); ++it)
        if (it.key() > 0 && (person == 0 || it.value() > links.value(person))) person = it.key();
    std::printf("person %d with %d connected persons\n", person, links.value(person));
    if (person <= 0) fail(QStringLiteral("a person with connected persons"));
    main->DisplayEltern(person);
    shot("person");

    // The settings page "Grafiken", set by hand.
    trigger("Einstellungen2");
    TFEinst* einst = SettingsDialog();
    if (!einst) {
        fail(QStringLiteral("the settings dialog"));
        return 1;
    }
    einst->setActivePage(QStringLiteral("TabSheet18"));
    const auto tick = [&](const char* name, bool on) {
        auto* box = qobject_cast<QAbstractButton*>(einst->control(QLatin1String(name)));
        if (!box) {
            fail(QStringLiteral("control %1").arg(QLatin1String(name)));
            return;
        }
        if (box->isChecked() != on) box->click();
        std::printf("%s \"%s\": %s\n", name, qPrintable(box->text()), box->isChecked() ? "an" : "aus");
    };
    tick("pLandscape", true);
    tick("mGrVerbP", true);
    tick("mGrAbstmg", true);
    tick("mLabelOrt", true);
    tick("pKindEhen", true);
    tick("mgdot", true);
    for (QRadioButton* r : einst->findChildren<QRadioButton*>())
        if (r->text() == QLatin1String("png") && r->isVisible()) r->click();
    user.colours = {QColor(0x80, 0xC0, 0xFF), QColor(0xFF, 0xA0, 0xC0), QColor(0xFF, 0xE0, 0x60), QColor(0xE8, 0xFF, 0xE8)};
    for (const char* panel : {"PanelMann", "PanelFrau", "PanelEhe", "FillFarb"}) {
        auto* button = qobject_cast<QAbstractButton*>(einst->control(QLatin1String(panel)));
        if (!button) {
            fail(QStringLiteral("colour %1").arg(QLatin1String(panel)));
            continue;
        }
        button->click();
    }
    shot("settings-grafiken");
    einst->hide();

    // The chart from the chart menu.
    main->DisplayEltern(person);
    const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
    trigger("Alle2");
    shot("chart-drawn");
    QString gdot;
    for (QDirIterator it(out, {QStringLiteral("*.gdot")}, QDir::Files); it.hasNext();) {
        const QString path = it.next();
        if (QFileInfo(path).lastModified() >= since) gdot = path;
    }
    std::printf("chart file: %s\npicture: %s\n", qPrintable(gdot), qPrintable(opened));
    if (gdot.isEmpty() || opened.isEmpty() || !QFileInfo::exists(opened)) fail(QStringLiteral("the chart"));
    // The program's own shut-down: the database closed before the program's statics go.
    main->CloseDBank();
    ui::setInteraction(nullptr);
    DestroyProgramWindows();
    familydb::removeProcessTempDir();
    return failures == 0 ? 0 : 1;
}

}  // namespace bench_chartoptions_session

VORLIND_BENCH_PROGRAM(chartoptions_session, bench_chartoptions_session::benchMain)
