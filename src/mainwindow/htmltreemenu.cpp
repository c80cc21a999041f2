/*
 * Runs the two commands that make HTML tree pages for the current person, one for ancestors and
 * one for descendants. Each asks for the number of generations, then for the target file, builds
 * the pages with the displays frozen and opens the first page. Cancelling either question ends the
 * command, but a number already confirmed stays stored. The person's number is noted before the
 * run, and the database is sent back to that person afterwards.
 */
#include "mainwindow/htmltreemenu.h"

#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "html/treecommands.h"
#include "html/treeoptions.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "platform/interaction/interaction.h"
#include "search/resulttables.h"
#include "settings/internetaddresses.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace {

// The generations asked for (the remembered count proposed); false when cancelled.
bool htmlTreeGenerations(const QString& caption, int& remembered) {
    QString entry = QString::number(remembered);
    if (!ui::interaction().inputText(caption, QStringLiteral("Geben Sie die gewünschte Generationen-Anzahl ein:"), entry))
        return false;
    // Changed only after confirmation, so a cancelled question leaves the caller's number alone. A
    // minus sign is dropped: -4 counts as 4.
    remembered = std::abs(StrToIntOrZero(entry.trimmed()));
    return true;
}

// The page file in the remembered folder; empty when cancelled or not to be overwritten.
QString htmlTreePage(const QString& title, QString& folder, const QString& proposed) {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Pfad für ") + title + QStringLiteral(" bestimmen");
    choice.folder = folder.isEmpty() ? QDir::homePath() : folder;
    choice.proposedName = proposed;
    choice.defaultSuffix = QStringLiteral("htm");
    choice.filters = {QStringLiteral("HTML-Seite (*.htm)")};
    const QString file = ui::interaction().chooseSaveFile(choice);
    // A path that is not absolute is treated like a cancelled choice.
    if (file.isEmpty() || !QFileInfo(file).isAbsolute())
        return QString();
    if (QFileInfo::exists(file) &&
        !ui::interaction().askOkCancel(QStringLiteral("Die Datei \r\n\r\n") + file +
                                       QStringLiteral("\r\n\r\nexistiert bereits!\r\n\r\nSoll sie überschrieben werden?")))
        return QString();
    // The caller's folder changes only once the file is accepted, and the next call proposes it.
    // The slash is added because absolutePath ends without one: "C:/Baum/a.htm" gives "C:/Baum/".
    folder = QFileInfo(file).absolutePath() + u'/';
    return file;
}

html::TreePageFrame htmlTreeFrame(TFormA& main) {
    const familydb::OptionSource& o = main.database().options();
    html::TreePageFrame f;
    f.headerFolder = Program().ProgramDir + QStringLiteral("AF_Texte/Header/");
    f.version = Program().ProgramVersion;
    const QStringList rows = o.text(optid::IntNetGrid).split(u'\n');
    // The home page is the fifth line of the setting, index 4. With fewer lines, or a blank one
    // there, the default address takes its place.
    f.homePage = rows.size() >= 5 && !rows.at(4).trimmed().isEmpty() ? rows.at(4).trimmed()
                                                                      : settings::DefaultInternetAddress(5);
    f.headerLineOn = o.checked(optid::mKopfZeil);
    f.headerLine = o.text(optid::Kopfzeil);
    f.mail = o.text(optid::TFDExch::Mail);
    return f;
}

void htmlTreeOpen(const html::TreeCommandResult& r) {
    // The opener is a replaceable function and may be unset. Of a set of pages only the first is
    // opened.
    if (!r.pages.isEmpty() && TFormA::OpenFileExternally)
        TFormA::OpenFileExternally(r.pages.first());
}

}  // namespace

// Tags 1 and 2 make the tree, 3 and 4 the table; the even ones make a set of pages. Tag 4 for
// person 12 thus uses the title "HTML-AhnenTafelSatz", the number remembered for sets and the
// proposed name "atafelp12.htm".
void HTMLATBaumClick(TFormA& main, int tag) {
    if (!main.CheckTablesIdle())
        return;
    static const char* const titles[] = {"", "HTML-AhnenBaum", "HTML-AhnenBaumSatz", "HTML-AhnenTafel",
                                         "HTML-AhnenTafelSatz"};
    // Must come before the title is fetched, as the tag is the index into the array; its empty
    // first entry makes the tags count from 1.
    if (tag < 1 || tag > 4)
        return;
    const QString title = QString::fromUtf8(titles[tag]);
    const bool asSet = tag == 2 || tag == 4;
    const QString option = asSet ? html::treeopt::HtmATSatz_maxGen : html::treeopt::HtmAT_maxGen;
    int remembered = settingslink::optionInt(option);
    if (!htmlTreeGenerations(title, remembered))
        return;
    // Fewer than three generations are raised before storing, so an entry of 2 is both remembered
    // and built as 3.
    remembered = std::max(remembered, 3);
    settingslink::setOptionValue(option, remembered);
    familydb::FamilyDatabase& db = main.database();
    const int pn = db.state().CurrentPN;
    const QString proposed = (tag <= 2 ? QStringLiteral("atbaump") : QStringLiteral("atafelp")) + QString::number(pn) +
                             QStringLiteral(".htm");
    // ATBaumPath is passed by reference and so keeps the chosen folder for the next ancestor page.
    const QString file = htmlTreePage(title, db.state().ATBaumPath, proposed);
    if (file.isEmpty())
        return;
    main.setStatusPanel(2, tag <= 2 ? QStringLiteral("AhnenBaum wird erstellt") : QStringLiteral("AhnenTafel wird erstellt"));
    const double kek = StrToFloatOrZero(main.KekBox ? main.KekBox->currentText() : QString());
    html::TreeCommandResult r;
    {
        // The guard lives only in this block: the displays are released before GoToPN returns to
        // the person.
        familydb::FrozenDisplaysGuard frozen(db);
        r = html::RunAncestorTreeCommand(db, db.options(), ui::interaction(), tag, pn, kek, remembered,
                                         QFileInfo(file).absolutePath() + u'/', htmlTreeFrame(main));
    }
    db.GoToPN(pn);
    main.setStatusPanel(2, QString());
    htmlTreeOpen(r);
}

void AlleNachfahren5Click(TFormA& main, int tag) {
    if (!main.CheckTablesIdle())
        return;
    // The tens digit selects the set and the units digit goes to the command as its kind: 13 is a
    // set of kind 3, 3 a single tree of the same kind.
    const bool asSet = tag / 10 == 1;
    const QString title = asSet ? QStringLiteral("HTML-NachFahrenBaumSatz") : QStringLiteral("HTML-NachFahrenBaum");
    const QString option = asSet ? html::treeopt::HtmNFSatz_maxGen : html::treeopt::HtmNF_maxGen;
    int remembered = settingslink::optionInt(option);
    if (!htmlTreeGenerations(title, remembered))
        return;
    settingslink::setOptionValue(option, remembered);
    familydb::FamilyDatabase& db = main.database();
    const int pn = db.state().CurrentPN;
    // Descendant pages remember their folder in NFBaumPath, apart from that of the ancestor pages.
    const QString file = htmlTreePage(title, db.state().NFBaumPath, QStringLiteral("nfbaump") + QString::number(pn) + QStringLiteral(".htm"));
    if (file.isEmpty())
        return;
    main.setStatusPanel(2, QStringLiteral("NachfahrenBaum wird erstellt"));
    html::TreeCommandResult r;
    {
        familydb::FrozenDisplaysGuard frozen(db);
        r = html::RunDescendantTreeCommand(db, db.options(), ui::interaction(), asSet, tag % 10, pn, remembered,
                                           QFileInfo(file).absolutePath() + u'/', htmlTreeFrame(main), db.state().DestFileN);
    }
    // The run may leave the database on another person, so the one noted at the start is selected
    // again before the page opens.
    db.GoToPN(pn);
    main.setStatusPanel(2, QString());
    htmlTreeOpen(r);
}
