// contacts_session <folder> [persons]
//
// A user on a fresh account whose default database folder holds a generated family (500
// persons by default) makes the researcher-contact files, reads in a small GEDCOM 6.0 XML
// file and writes the place descriptions, as follows:
// - "Datei" > "DatenAustausch", page "Forscherkontakte": society "AGT" and member "4711"
//   typed in, the circle set to all ancestors with their spouses, "Starten"; the upload file
//   and the list are saved under their proposed names in <folder>. Pictures: contacts-page.png,
//   contacts-done.png (the closing message).
// - the import page's "GEDCOM 6.0" with <folder>/Familie.xml (Heinrich Bäcker, Käthe Jürgens
//   and their son Fritz, married 1880 in Lübeck); afterwards Heinrich in the main window.
//   Pictures: xml-import-page.png, xml-import-done.png (the summary), xml-person.png.
// - the places window opened with F12 in a birth place, a memo stored for Lübeck (the
//   imported marriage's place; the generated places are not in the places table), "Orte"
//   descriptions chosen, "Auswertungen" > "Beschreibungen" > "als RTF-Dateien" saved in
//   <folder>. Pictures: place-memo.png, descriptions-done.png.
// Messages stay open in boxes until the next picture. The RTF files are meant to be converted
// with LibreOffice afterwards. Meant to run under Xvfb (xvfb-run -a -s "-screen 0 1280x1100x24").

#include "exchange/tfdexch.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/paths.h"
#include "freshaccount.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/startup.h"
#include "mainwindow/tforma.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoptions.h"
#include "screenrun.h"
#include "settings/settingsfiles.h"
#include "settings/tfeinst.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <cstdio>
#include "benchprogram.h"

namespace bench_contacts_session {

namespace {

// The small family of the XML file: Heinrich Bäcker and Käthe Jürgens (her second
// marriage), married 1880 in Lübeck, their son Fritz born 1881 there.
const char kXmlFamily[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GEDCOM>\n"
    "<HeaderRec><FileCreation Date=\"1 JAN 2001\"/></HeaderRec>\n"
    "<SourceRec Id=\"S1\" Type=\"Buch\"><Title>Kirchenbuch St. Marien</Title><URI>kb.pdf</URI>"
    "<Note>Taufen 1870-1890</Note></SourceRec>\n"
    "<IndividualRec Id=\"I1\"><IndivName>Heinrich /Bäcker/</IndivName><Gender>M</Gender>"
    "<Note>Herkunft: Mecklenburg</Note><Note>Schmied, siehe /S1/</Note>"
    "<Evidence><Citation><Link Target=\"SourceRec\" Ref=\"S1\"/><WhereInSource>S. 5, Nr. 3</WhereInSource>"
    "</Citation></Evidence></IndividualRec>\n"
    "<IndividualRec Id=\"I2\"><IndivName><NamePart Type=\"given name\">Käthe</NamePart>"
    "<NamePart Type=\"surname\">Jürgens</NamePart>"
    "<IndNameVariation><NamePart Type=\"surname\">Jürgensen</NamePart></IndNameVariation></IndivName>"
    "<Gender>F</Gender>"
    "<PersInfo Type=\"Beruf, primary\"><Information>Näherin</Information><Date>1879</Date></PersInfo>"
    "</IndividualRec>\n"
    "<IndividualRec Id=\"I3\"><IndivName>Fritz /Bäcker/</IndivName><Gender>M</Gender></IndividualRec>\n"
    "<FamilyRec Id=\"F1\"><HusbFath><Link Target=\"IndividualRec\" Ref=\"I1\"/></HusbFath>"
    "<WifeMoth><Link Target=\"IndividualRec\" Ref=\"I2\"/><FamilyNbr>2</FamilyNbr></WifeMoth>"
    "<Child><Link Target=\"IndividualRec\" Ref=\"I3\"/></Child>"
    "<BasedOn><Link Target=\"EventRec\" Ref=\"E2\"/></BasedOn></FamilyRec>\n"
    "<EventRec Id=\"E1\" Type=\"birth\" VitalType=\"birth\">"
    "<Participant><Link Target=\"IndividualRec\" Ref=\"I3\"/><Role>child</Role></Participant>"
    "<Participant><Link Target=\"IndividualRec\" Ref=\"I1\"/><Role>father</Role></Participant>"
    "<Participant><Link Target=\"IndividualRec\" Ref=\"I2\"/><Role>mother</Role></Participant>"
    "<Date>12 MAR 1881</Date><Place><PlaceName>Lübeck<PlacePart Type=\"postal code\">23552</PlacePart>"
    "</PlaceName></Place>"
    "<Evidence><Citation><Link Target=\"SourceRec\" Ref=\"S1\"/></Citation></Evidence></EventRec>\n"
    "<EventRec Id=\"E2\" Type=\"Trauung, primary\" VitalType=\"marriage\">"
    "<Participant><Link Target=\"IndividualRec\" Ref=\"I1\"/><Role>husband</Role></Participant>"
    "<Participant><Link Target=\"IndividualRec\" Ref=\"I2\"/><Role>wife</Role></Participant>"
    "<Participant><Link Target=\"IndividualRec\" Ref=\"I3\"/><Role>TRZ = Trauzeuge</Role></Participant>"
    "<Date>5 MAY 1880</Date><Place><PlaceName>Lübeck</PlaceName></Place>"
    "<Note>Text: in St. Marien</Note>"
    "<Evidence><Citation><Link Target=\"SourceRec\" Ref=\"S1\"/><WhereInSource>S. 9</WhereInSource>"
    "</Citation></Evidence></EventRec>\n"
    "</GEDCOM>\n";

// The user of the session: saves under the proposed name in the output folder, opens the
// file it is told, and shows each message in a box that stays open until the next picture.
class User : public ScreenUser {
public:
    QString openFile;
    QList<QMessageBox*> boxes;

    void showMessage(int kind, const QString& text, const QString& caption) override {
        ScreenUser::showMessage(kind, text, caption);
        auto* box = new QMessageBox(kind == 1 ? QMessageBox::Information : QMessageBox::Warning,
                                    ui::captionForMessageKind(kind), text);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        box->move(760, 400 + 160 * int(boxes.size()));
        boxes << box;
    }
    QString chooseOpenFile(const ui::FileChoice& choice) override {
        std::printf("open dialog: %s -> %s\n", qPrintable(choice.title), qPrintable(openFile));
        return openFile;
    }
    void closeBoxes() {
        for (QMessageBox* b : boxes)
            b->close();
        boxes.clear();
    }
};

// Types a text into a line edit key by key and leaves it, as a user does.
void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    emit edit->editingFinished();
}

QAbstractButton* item(QGroupBox* group, int id) { return group->findChild<QButtonGroup*>()->button(id); }

bool fileReport(const QString& path) {
    const bool there = QFile::exists(path);
    std::printf("%s %s\n", there ? "written" : "MISSING", qPrintable(path));
    return there;
}

}  // namespace

int benchMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    FreshAccount account;
    QApplication app(argc, argv);
    SetProgramIdentity();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: contacts_session <folder> [persons]\n");
        return 2;
    }
    const QString outDir = QDir(args[1]).absolutePath() + QLatin1Char('/');
    QDir().mkpath(outDir);
    const int persons = args.size() > 2 ? args[2].toInt() : 500;
    account.writeGeneratedFamily(persons);
    const QString folder = account.databaseFolder();

    User user;
    user.saveAs = outDir;
    ui::Interaction* previous = nullptr;
    TFormA* main = account.startProgram(user, &previous);

    QTimer::singleShot(300, [&] {
        bool ok = true;
        if (QAction* open = MenuItem(*main, {QStringLiteral("Datei"), QStringLiteral("DatenAustausch")}))
            open->trigger();
        TFDExch* w = programWindows().FDExch;
        if (!w || !w->isVisible()) {
            std::fprintf(stderr, "the exchange window did not open\n");
            app.exit(1);
            return;
        }
        w->move(400, 60);

        // "Forscherkontakte": society and member, the circle of all ancestors with spouses.
        w->PageControl1->setCurrentWidget(w->PageControl2->parentWidget());
        w->PageControl2->setCurrentWidget(w->ContactPage);
        type(w->ContactPage->findChild<QLineEdit*>(QStringLiteral("GV")), QStringLiteral("AGT"));
        type(w->ContactPage->findChild<QLineEdit*>(QStringLiteral("MNR")), QStringLiteral("4711"));
        type(w->ContactPage->findChild<QLineEdit*>(QStringLiteral("Vorname")), QStringLiteral("Jörg"));
        type(w->ContactPage->findChild<QLineEdit*>(QStringLiteral("Nachname")), QStringLiteral("Weißmüller"));
        w->ContactPage->findChild<QPushButton*>(QStringLiteral("PersKrsBtn3"))->click();
        item(w->BasisGrp, 1)->click();
        w->GenEdit->setValue(12);
        w->mErwEheP->setChecked(true);
        w->BackBtn->click();
        w->PageControl2->setCurrentWidget(w->ContactPage);
        ok = ShootScreen(outDir + QStringLiteral("contacts-page.png")) && ok;
        w->ContactPage->findChild<QPushButton*>(QStringLiteral("FoKoBtn"))->click();
        ok = ShootScreen(outDir + QStringLiteral("contacts-done.png")) && ok;
        user.closeBoxes();
        const QStringList produced = QDir(outDir).entryList({QStringLiteral("*.txt"), QStringLiteral("*.rtf")});
        std::printf("files after the contacts run: %s\n", qPrintable(produced.join(QStringLiteral(", "))));
        ok = !produced.isEmpty() && ok;

        // "GEDCOM 6.0" on the import page with the small family.
        user.openFile = outDir + QStringLiteral("Familie.xml");
        {
            QFile xml(user.openFile);
            ok = xml.open(QIODevice::WriteOnly | QIODevice::Truncate) && ok;
            xml.write(kXmlFamily);
        }
        familydb::FamilyDatabase& database = main->database();
        const int before = database.LastPN();
        w->PageControl1->setCurrentIndex(0);
        ok = ShootScreen(outDir + QStringLiteral("xml-import-page.png"), 300) && ok;
        w->GCxmlImpBtn->click();
        ok = ShootScreen(outDir + QStringLiteral("xml-import-done.png")) && ok;
        user.closeBoxes();
        if (w->isVisible())
            w->close();
        const int heinrich = before + 1;
        std::printf("last PN before the import %d, after %d\n", before, database.LastPN());
        // The PN typed into the main window's number field, as a user reaches a person.
        type(main->PNEdit, QString::number(heinrich));
        ok = database.state().CurrentPN == heinrich && ok;
        ok = ShootScreen(outDir + QStringLiteral("xml-person.png")) && ok;

        // A memo for the birth place of a person of the generated family (F12 there opens the
        // places window on it), then the descriptions report.
        type(main->PNEdit, QStringLiteral("1"));
        if (auto* place = main->findChild<QLineEdit*>(QStringLiteral("EditGebOrt"))) {
            std::printf("birth place of PN 1: %s\n", qPrintable(place->text()));
            place->setFocus();
            QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
            QApplication::sendEvent(place, &f12);
        }
        TFOrt* places = programWindows().FOrt;
        if (!places || !places->isVisible() || !places->OrtTab) {
            std::fprintf(stderr, "the places window did not open\n");
            ok = false;
        } else {
            // The generated family's places are not in the places table; Lübeck came with the
            // imported marriage.
            db::Table& orte = *places->OrtTab;
            ok = orte.locate(familydb::fields::Ort, {QStringLiteral("Lübeck")}) && ok;
            std::printf("described place: %s\n", qPrintable(orte.value(familydb::fields::Ort).toString()));
            orte.edit();
            orte.setValue(familydb::fields::Memo, QStringLiteral("Kirchdorf an der Förde; Markt seit 1312.\r\n"
                                                                 "Die Kirchenbücher beginnen 1648."));
            orte.post();
            places->UpdatePlaceControls();
            places->move(40, 520);
            ok = ShootScreen(outDir + QStringLiteral("place-memo.png")) && ok;
            places->close();
        }
        SettingsDialog()->setChecked(reports::options::mOBeschr, true);
        if (QAction* report = MenuItem(*main, {QStringLiteral("Auswertungen"), QStringLiteral("Beschreibungen"),
                                               QStringLiteral("als RTF-Dateien")}))
            report->trigger();
        else
            ok = false;
        ok = ShootScreen(outDir + QStringLiteral("descriptions-done.png")) && ok;
        user.closeBoxes();
        for (const QString& f : QDir(outDir).entryList({QStringLiteral("*.rtf"), QStringLiteral("*.txt")}))
            fileReport(outDir + f);

        main->CloseDBank();
        ui::setInteraction(previous);
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}

}  // namespace bench_contacts_session

VORLIND_BENCH_PROGRAM(contacts_session, bench_contacts_session::benchMain)
