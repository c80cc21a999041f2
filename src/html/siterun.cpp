#include "html/siterun.h"
#include "common/safefilewriter.h"
#include "common/foldercontainment.h"
#include "html/treepages.h"
#include "html/descriptionpages.h"
#include "html/sourcepages.h"
#include "html/statisticspages.h"
#include "html/webmappages.h"
#include "lists/mapsappendix.h"
#include "reports/entries/marriageoptions.h"

#include "common/showmessage.h"
#include "exchange/gedcom/sharedroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "lists/descendantstemmenu.h"
#include "settings/listtemplates.h"
#include "settings/optionids.h"
#include "common/namekeys.h"
#include "html/classpages.h"
#include "html/collapsible.h"
#include "html/indexframes.h"
#include "html/grouppages.h"
#include "html/nameplacelists.h"
#include "html/namegroups.h"
#include "html/namesplacessite.h"
#include "html/placenumbers.h"
#include "html/siteoptions.h"
#include "html/sitegatherings.h"
#include "html/personentries.h"
#include "html/personpages.h"
#include "html/siteprepare.h"
#include "html/sitenavigation.h"
#include "html/sitelists.h"
#include "html/sitesources.h"
#include "html/sitetables.h"
#include "html/sitetext.h"
#include "platform/db/structure.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "platform/interaction/interaction.h"
#include "reports/entries/connected.h"
#include "settings/chartlines.h"
#include "settings/contactpreset.h"
#include "settings/internetaddresses.h"
#include "settings/optionids.h"
#include "settings/programcontext.h"
#include "settings/optionscope.h"
#include "settings/optionstore.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace optid = settings::options;

namespace html {

namespace f = familydb::fields;

RunKindFlags MakeRunKindFlags(int runType) {
    RunKindFlags k;
    k.ancestorSets = runType == 0 || runType == 1;
    k.descendantSets = runType == 0 || runType == 2;
    k.listPages = runType == 1 || runType == 2;
    k.tableSets = runType >= 0 && runType <= 2;
    return k;
}

// ------------------------------------------------------------------ numbering

namespace {
const QString kWorkTableName = QStringLiteral("_WorkScr.db");

// Orders a result table by its sort key: the index on Sort and PN that result tables have,
// else one on Sort alone.
void orderBySort(db::Table& k) {
    for (const QString& fields : {f::Sort + u';' + f::PN, f::Sort}) {
        try {
            k.setIndexFieldNames(fields);
            return;
        } catch (const std::exception&) {
        }
    }
}
}  // namespace

SiteNumbering::SiteNumbering(familydb::FamilyDatabase& db, bool onePersonPerPage) : db_(db), onePerPage_(onePersonPerPage) {}

SiteNumbering::~SiteNumbering() {
    try {
        drop();
    } catch (...) {
    }
}

void SiteNumbering::open() {
    const QString folder = db_.state().DatabaseDir;
    work_ = std::make_unique<db::Table>();
    work_->setDatabaseName(folder);
    work_->setTableName(kWorkTableName);
    db::TableDef w;
    w.add(f::PN, db::FieldType::Integer, 0, true).add(f::Lfd, db::FieldType::Integer);
    w.addIndex(QStringLiteral("PrimaryIndex"), f::PN, db::ixPrimary | db::ixUnique);
    work_->setDefinitionForCreate(w);
    work_->createTable();
    work_->open();
    names_ = std::make_unique<db::Table>();
    names_->setDatabaseName(folder);
    names_->setTableName(names::NameTableName);
    db::TableDef n;
    n.add(names::Name, db::FieldType::Alpha, 128, true)
        .add(names::FileNr, db::FieldType::Integer)
        .add(names::FN, db::FieldType::Integer)
        .add(names::Anz, db::FieldType::Integer);
    n.addIndex(QStringLiteral("PrimaryIndex"), names::Name, db::ixPrimary | db::ixUnique);
    names_->setDefinitionForCreate(n);
    names_->createTable();
    names_->open();
    entryCount_ = 0;
    lastName_.clear();
}

void SiteNumbering::drop() {
    db::dropRunTable(work_);
    db::dropRunTable(names_);
}

SiteLinkTables SiteNumbering::linkTables() const {
    SiteLinkTables t;
    t.work = work_.get();
    t.names = names_.get();
    return t;
}

void SiteNumbering::countIndexName(const QString& sort) {
    const QString key = SortGroupKey(sort);
    if (key.isEmpty())
        return;
    if (names_->findKey({key})) {
        names_->edit();
        names_->setValue(names::Anz, names_->value(names::Anz).toInt() + 1);
        names_->post();
        return;
    }
    names_->append();
    names_->setValue(names::Name, key);
    names_->setValue(names::Anz, 1);
    if (key.toLower() != lastName_)
        ++entryCount_;
    lastName_ = key.toLower();
    names_->setValue(names::FN, entryCount_);
    try {
        names_->post();
    } catch (const std::exception&) {
        names_->cancel();
    }
}

int SiteNumbering::numberPersons(db::Table& k, const std::function<void()>& step) {
    if (!work_)
        open();
    db::TransactionGuard tx({work_.get(), names_.get()});
    orderBySort(k);
    int running = -1;
    for (k.first(); !k.eof(); k.next()) {
        const int pn = k.value(f::PN).toInt();
        if (pn > 0 && db_.GoToValPN(pn)) {
            ++running;
            work_->append();
            work_->setValue(f::PN, pn);
            work_->setValue(f::Lfd, PersonPageNumber(running, pn, onePerPage_));
            try {
                work_->post();
                countIndexName(k.value(f::Sort).toString());
            } catch (const std::exception&) {
                work_->cancel();  // a person twice in the table keeps its first page
                --running;
            }
        }
        if (step)
            step();
    }
    tx.commit();
    return running + 1;
}

void SiteNumbering::splitLargeNameGroups(db::Table& k) { SplitLargeNameGroups(db_, *names_, k); }

void SiteNumbering::assignIndexPages(db::Table& k) {
    splitLargeNameGroups(k);
    db::TransactionGuard tx({names_.get()});
    AssignIndexPageNumbers(*names_);
    tx.commit();
}

// ------------------------------------------------------------------ run

namespace {

QString contactText(const familydb::OptionSource& o, const char* control) {
    return o.text(QStringLiteral("TFDExch.") + QLatin1String(control));
}

}  // namespace

SiteRun::SiteRun(familydb::FamilyDatabase& db, SiteSettings settings, ThemeBook& themes)
    : db_(db), settings_(std::move(settings)), themes_(themes) {}

SiteRun::~SiteRun() = default;

QVariant SiteRun::option(const QString& id) const {
    const int index = settings_.options.indexOf(id);
    return index < 0 ? QVariant() : settings_.options.value(index);
}

QString SiteRun::internetAddress(int row) const {
    const QStringList rows = option(optid::IntNetGrid).toStringList();
    return row <= rows.size() ? rows.at(row - 1) : settings::DefaultInternetAddress(row);
}

bool SiteRun::checkDiagramTables(const SiteRunRequest& r) {
    const std::pair<const char*, const char*> pairs[] = {{"mAT3", "ATbaumTab"},   {"mAB3", "ATbaumTab"},
                                                         {"mNFB3", "NFbaumTab"},  {"mAT3graf", "ATgrafTab"},
                                                         {"mNF3graf", "NFgrafTab"}, {"mALgraf", "ALgrafTab"},
                                                         {"mMigrAL", "ALgrafTab"}};
    static const QHash<QString, QString> captions = {
        {QStringLiteral("mAT3"), QStringLiteral("Ahnentafeln")},    {QStringLiteral("mAB3"), QStringLiteral("Ahnenbäume")},
        {QStringLiteral("mNFB3"), QStringLiteral("Nachfahrenbäume")}, {QStringLiteral("mAT3graf"), QStringLiteral("Ahnentafeln")},
        {QStringLiteral("mNF3graf"), QStringLiteral("Nachfahrentafeln ")},
        {QStringLiteral("mALgraf"), QStringLiteral("Abstammungslinien")},
        {QStringLiteral("mMigrAL"), QStringLiteral("Migrationen in Abstammungslinien")}};
    for (const auto& [box, field] : pairs) {
        const QString b = QString::fromLatin1(box);
        const QString file = r.window.text(QString::fromLatin1(field));
        if (r.window.checked(b) && !QFileInfo(file).isFile()) {
            ShowMessageKind(QStringLiteral("Tabelle ") + file + QStringLiteral(" für ") + captions.value(b) +
                                QStringLiteral(" existiert nicht!"),
                            2);
            return true;
        }
    }
    return false;
}

namespace {

// Passes everything to the installed interaction and keeps the warnings and errors a start
// shows, so that a refused run can say why where no message box is seen (a run without
// windows, the benchmarks).
class WarningsKept final : public ui::Interaction {
public:
    WarningsKept() : inner_(ui::interaction()) { previous_ = ui::setInteraction(this); }
    ~WarningsKept() override { ui::setInteraction(previous_); }
    WarningsKept(const WarningsKept&) = delete;
    WarningsKept& operator=(const WarningsKept&) = delete;

    QStringList warnings;

    void showMessage(int kind, const QString& text, const QString& caption) override {
        if (kind >= 2 && kind <= 3)
            warnings << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified();
        inner_.showMessage(kind, text, caption);
    }
    bool askYesNo(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        return inner_.askYesNo(text, kind, caption);
    }
    bool askOkCancel(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        return inner_.askOkCancel(text, kind, caption);
    }
    ui::Answer askYesNoCancel(const QString& text, ui::QuestionKind kind, const QString& caption) override {
        return inner_.askYesNoCancel(text, kind, caption);
    }
    bool inputText(const QString& caption, const QString& prompt, QString& value) override {
        return inner_.inputText(caption, prompt, value);
    }
    QString chooseOpenFile(const ui::FileChoice& choice) override { return inner_.chooseOpenFile(choice); }
    QStringList chooseOpenFiles(const ui::FileChoice& choice) override { return inner_.chooseOpenFiles(choice); }
    QString chooseSaveFile(const ui::FileChoice& choice) override { return inner_.chooseSaveFile(choice); }
    QString chooseFolder(const QString& title, const QString& startFolder) override {
        return inner_.chooseFolder(title, startFolder);
    }
    void beep() override { inner_.beep(); }
    int execDialog(QDialog& dialog) override { return inner_.execDialog(dialog); }
    void showProgress(const QString& text, int maximum, int position) override {
        inner_.showProgress(text, maximum, position);
    }

private:
    ui::Interaction& inner_;
    ui::Interaction* previous_ = nullptr;
};

}  // namespace

SiteRunResult SiteRun::Start(const SiteRunRequest& given) {
    WarningsKept kept;
    SiteRunResult result = start(given);
    if (result.outcome != SiteRunResult::Outcome::Written)
        result.refusal = kept.warnings.isEmpty() ? QStringLiteral("HTML-Erstellung nicht begonnen") : kept.warnings.join(u'\n');
    return result;
}

SiteRunResult SiteRun::start(const SiteRunRequest& given) {
    SiteRunResult refused;
    SiteRunRequest request = given;
    // A proband option and its table-set counterpart write the same pages: the set's would
    // overwrite the proband's and the person pages would link anchors that are gone.
    if (const QString dropped = ExclusiveTreeOptionsMessage(ResolveExclusiveTreeOptions(request.window)); !dropped.isEmpty())
        ShowMessageKind(dropped, 1);
    if (checkDiagramTables(request)) {
        ShowMessageKind(QStringLiteral("Abbruch!"), 2);
        return refused;
    }
    // The user's options come back when the start ends, refused or not: the window's option
    // file first applied, then the single options the run changes on top of it.
    settings::OptionScope changed(settings_.options, settings_.rules);
    changed.applyFile(request.window.text(QStringLiteral("OptEdit")));
    changed.set(siteopt::mBilder, false);
    const RunKindFlags kinds = MakeRunKindFlags(request.runType);
    // The refusals that depend on the options alone come before any table is made, so a
    // refused start leaves no help table behind.
    if (request.window.number(siteopt::ThBox) == 1 &&
        request.window.text(siteopt::ObTitEdit) == QLatin1String("hier eintragen")) {
        ShowMessageKind(QStringLiteral("Sie müssen einen Obertitel eintragen!"), 2);
        return refused;
    }
    if (kinds.tableSets) {
        if (request.window.checked(QStringLiteral("abfEName")) && !option(optid::mEheNam).toBool() &&
            !option(optid::mNamChg).toBool()) {
            ShowMessageKind(QStringLiteral("Die Klassenabfrage ''geänd. Namen'' erfordert die Einstellung\r\n"
                                           "entsprechender Optionen im Block ''für FNamen-Register''!"),
                            2);
            return refused;
        }
        if (request.window.checked(QStringLiteral("mTxteinaus")) && !option(optid::mZwiUeb).toBool()) {
            ShowMessageKind(QStringLiteral("Die Option ''Texte ein-/ausblendbar'' erfordert \r\ndie Aktivierung der "
                                           "Option ''Zwischenüberschriften''!"),
                            2);
            return refused;
        }
        if (request.window.checked(siteopt::mHtmNotes) && !option(siteopt::mDOC).toBool()) {
            ShowMessageKind(QStringLiteral("Die Option ''HTML-Quellenhinweise'' erfordert die Einstellung\r\nder Option "
                                           "''Einstellungen - Quellen - Quellenhinweise - einfügen''!"),
                            2);
            return refused;
        }
    }
    if (request.runType == RunNamesPlaces || request.runType == RunDescriptions)
        return run(request);
    SiteRunResult prepared;
    if (!preparePersonSet(request, prepared))
        return refused;
    // The person set: an existing result table with rows.
    bool rows = false;
    if (!request.resultTablePath.isEmpty() && QFileInfo(request.resultTablePath).isFile()) {
        try {
            db::Table k;
            k.setDatabaseName(QFileInfo(request.resultTablePath).absolutePath());
            k.setTableName(QFileInfo(request.resultTablePath).fileName());
            k.setReadOnly(true);
            k.open();
            rows = k.hasField(f::PN) && k.hasField(f::Sort) && k.recordCount() > 0;
        } catch (const std::exception&) {
            rows = false;
        }
    }
    if (!rows) {
        ShowMessageKind(QStringLiteral("Keine Tabelle gewählt!"), 2);
        return refused;
    }
    if (!addAdditionalPersons(request))
        return refused;
    request.descendantProbands = prepared.descendantTreeProbands;
    SiteRunResult result = run(request);
    result.descendantTreeProbands = prepared.descendantTreeProbands;
    return result;
}

int SiteRun::generations(int limit) const {
    int n = option(siteopt::GenCtr).toInt();
    if (n <= 0)
        n = settings::CatalogueDefaults().number(siteopt::GenCtr);
    return std::clamp(n, 1, limit);
}

bool SiteRun::preparePersonSet(SiteRunRequest& r, SiteRunResult& prepared) {
    const int value = r.runValue;
    const double x = r.kekuleStart;
    if (r.runType == RunAncestors) {
        settings::ListTemplates* templates = settings_.templates;
        const auto templateTable = [&](bool fromTable, QString& path) {
            if (!templates) {
                ShowMessageKind(QStringLiteral("Hilfstabelle: Es ist keine Listenvorlage definiert!"), 2);
                return false;
            }
            const int answer = templates->BuildAncestorHelpTable(value % 10, !fromTable, &path);
            if (answer == 2)
                return ui::interaction().askYesNo(QStringLiteral("Sollen die HTML-Seiten trotzdem erzeugt werden?"),
                                                  ui::QuestionKind::Warning);
            return answer == 0;
        };
        if (value == 1) {
            r.resultTablePath = buildAncestorTable(r, generations(53));
            if (r.resultTablePath.isEmpty())
                return false;
        } else if (value == 2) {
            if (onStatus)
                onStatus(QStringLiteral("Spitzenahnen werden bestimmt"), 0);
            int persons = 0;
            r.resultTablePath = BuildTopAncestorSiteTable(db_, r.currentPN, x >= 1 ? x : 1, Program().TempDir, &persons);
            if (r.resultTablePath.isEmpty()) {
                ShowMessageKind(QStringLiteral("Keine Tabelle gewählt!"), 2);
                return false;
            }
        } else if (value / 10 == 1) {
            QString path;
            if (!templateTable(false, path))
                return false;
            r.resultTablePath = path;
        } else if (value / 10 == 3) {
            r.resultTablePath = buildAncestorTable(r, generations(10));
            if (r.resultTablePath.isEmpty())
                return false;
            QString stems;
            if (!templateTable(true, stems))
                return false;
            // The persons of the stems get pages beside the numbered ancestors.
            MergeIntoResultTable(db_, stems, r.resultTablePath);
        }
    } else if (r.runType == RunResultTable && value == 4) {
        if (MarkAncestorsInTable(db_, r.currentPN, generations(53), x, r.resultTablePath) < 0) {
            ShowMessageKind(QStringLiteral("Keine Tabelle gewählt!"), 2);
            return false;
        }
    } else if (r.runType == RunDescendants) {
        if (onStatus)
            onStatus(QStringLiteral("Hilfstabelle wird erstellt"), 0);
        QString name;
        if (r.currentPN > 0 && db_.GoToPN(r.currentPN))
            name = SafeFileName(TransliterateNoQuotes(
                RemoveMarkerChars(db_.ATab->value(f::FName).toString() + db_.ATab->value(f::VName).toString())));
        name.remove(u' ');
        name.remove(u'@');
        if (name.isEmpty())
            name = QStringLiteral("Nachfahren");
        QString path = db_.state().DatabaseDir + name + QStringLiteral("_NF.db");
        if (QFileInfo(path).absoluteFilePath() == QFileInfo(r.resultTablePath).absoluteFilePath())
            path = db_.state().DatabaseDir + name + QStringLiteral("_NF2.db");
        if (BuildDescendantSiteTable(db_, settings_.templates, value, r.currentPN, generations(53), r.resultTablePath,
                                     path) < 0)
            return false;
        r.resultTablePath = path;
    }
    // Probands of the descendant trees.
    const RunKindFlags kinds = MakeRunKindFlags(r.runType);
    if (kinds.descendantSets && (r.window.checked(siteopt::mNFB) || r.window.checked(siteopt::mNF2graf))) {
        if (r.runType == RunResultTable || (r.runType == RunDescendants && value < 10)) {
            prepared.descendantTreeProbands = {r.currentPN};
        } else if (r.runType == RunDescendants) {
            settings::ListTemplates* templates = settings_.templates;
            if (!templates || templates->entries(settings::TemplateKind::Descendants).isEmpty()) {
                ShowMessageKind(QStringLiteral("Wird für Nachfahrenbäume gebraucht"), 1);
                return false;
            }
            familydb::FrozenDisplaysGuard frozen(db_);
            int index = 0, pn = 0;
            QString entry;
            while (templates->GetLV2item(index, pn, entry))
                if (pn > 0 && db_.GoToValPN(pn))
                    prepared.descendantTreeProbands << pn;
            if (r.currentPN > 0)
                db_.GoToPN(r.currentPN);
        }
    }
    // Trees and tables of the proband need the proband among the persons.
    if (r.runType == RunResultTable &&
        (r.window.checked(siteopt::mATB) || r.window.checked(siteopt::mAT2) || r.window.checked(siteopt::mAT2graf)) &&
        !ResultTablePersons(r.resultTablePath).contains(r.currentPN)) {
        ShowMessageKind(QStringLiteral("Proband (=eingestellte Person auf der Hauptseite) für AhnenTafel-/Baum\r\n"
                                       "ist nicht Teil der Abfragemenge!"),
                        2);
        return false;
    }
    return true;
}

bool SiteRun::addAdditionalPersons(const SiteRunRequest& r) {
    const bool enabled = r.runType == RunAncestors || (r.runType == RunDescendants && r.runValue < 10);
    if (!enabled || !r.window.checked(siteopt::mHtmZusP))
        return true;
    if (!ui::interaction().askYesNo(QStringLiteral("Sollen ZusatzPersonen hinzugefügt werden?"), ui::QuestionKind::Warning))
        return true;
    if (onStatus)
        onStatus(QStringLiteral("ZusatzPersonen bestimmen"), 0);
    AddAdditionalPersons(db_, r.resultTablePath, r.runType, r.runType == RunDescendants && r.runValue >= 10);
    return true;
}

bool SiteRun::validateGroups(const SiteRunRequest& r) {
    if (!r.window.checked(siteopt::mGrupp))
        return true;
    // A group is a list of result tables; each must exist and hold persons by PN.
    for (const QString& table : r.groupTables) {
        const QString path = QFileInfo(table).isAbsolute() ? table : db_.state().DatabaseDir + table;
        bool usable = false;
        try {
            db::Table t;
            t.setDatabaseName(QFileInfo(path).absolutePath());
            t.setTableName(QFileInfo(path).fileName());
            t.setReadOnly(true);
            if (QFileInfo(path).isFile()) {
                t.open();
                usable = t.hasField(f::PN);
            }
        } catch (const std::exception&) {
            usable = false;
        }
        if (!usable) {
            ShowMessageKind(QStringLiteral("Gruppen-Tabelle ") + path + QStringLiteral(" ist nicht verwendbar!"), 2);
            return false;
        }
    }
    return true;
}

QString SiteRun::buildAncestorTable(const SiteRunRequest& r, int generations) {
    const QString folder = db_.state().DatabaseDir;
    QString proposal;
    if (r.currentPN > 0 && db_.GoToPN(r.currentPN)) {
        proposal = RemoveMarkerChars(db_.ATab->value(f::FName).toString() + u' ' + db_.ATab->value(f::VName).toString());
        proposal.remove(u':');
        proposal.remove(u'@');
        proposal = TransliterateNoQuotes(proposal) + QStringLiteral(".db");
    }
    ui::FileChoice c;
    c.title = QStringLiteral("Hilfs-Tabelle definieren");
    c.folder = folder;
    c.proposedName = proposal;
    c.filters = {QStringLiteral("Tabellen (*.db)")};
    c.defaultSuffix = QStringLiteral("db");
    const QString chosen = ui::interaction().chooseSaveFile(c);
    if (chosen.isEmpty())
        return QString();
    // The help table is always made in the database folder.
    QString name = SafeFileName(TransliterateNoQuotes(QFileInfo(chosen).fileName()));
    if (name.isEmpty())
        return QString();
    if (!name.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
        name += QStringLiteral(".db");
    if (QDir(QFileInfo(chosen).absolutePath()) != QDir(folder))
        ShowMessageKind(QStringLiteral("Das Verzeichnis kann nicht gewechselt werden.\r\nDie Hilfstabelle wird in ") +
                            folder + QStringLiteral(" angelegt"),
                        2);
    if (onStatus)
        onStatus(QStringLiteral("Hilfstabellen werden erstellt"), 0);
    if (BuildAncestorSiteTable(db_, r.currentPN, generations, r.kekuleStart, folder + name) < 0)
        return QString();
    return folder + name;
}

bool SiteRun::prepareOutputFolder(const SiteRunRequest& r, SiteFolders& folders, QString& theme) {
    const QString path = r.window.text(QStringLiteral("PathEdit"));
    if (path.trimmed().isEmpty() || !QFileInfo(path).isDir()) {
        ShowMessageKind(QStringLiteral("Das Verzeichnis \r\n") + path + QStringLiteral("\r\n existiert nicht!"), 2);
        return false;
    }
    theme = r.theme;
    theme.remove(u' ');
    if (!IsSafeFolderName(theme)) {
        ShowMessageKind(QStringLiteral("Das Unterverzeichnis \"") + r.theme +
                            QStringLiteral("\" ist kein gültiger Verzeichnisname!"),
                        2);
        return false;
    }
    if (themes_.themes.contains(theme)) {
        ShowMessageKind(QStringLiteral("Thema bereits behandelt\r\n\r\nWenn Sie fortfahren wollen, müssen Sie ein anderes "
                                       "Unterverzeichnis angeben"),
                        2);
        return false;
    }
    folders = MakeSiteFolders(path, theme);
    // Nothing is deleted or written through a link: the decision is made on resolved paths.
    if (!SiteFoldersAreOwn(folders)) {
        ShowMessageKind(QStringLiteral("Das Verzeichnis \r\n") + folders.site +
                            QStringLiteral("\r\n oder einer seiner Unterordner ist eine Verknüpfung und wird nicht "
                                           "verwendet!"),
                        2);
        return false;
    }
    QDir site(folders.site);
    if (site.exists() && !site.entryList({QStringLiteral("*.htm")}, QDir::Files).isEmpty()) {
        // The question names exactly what goes: the files beside the start page and the
        // whole html folder, the user's own files there among them.
        if (!ui::interaction().askOkCancel(QStringLiteral("Sollen die bereits vorhandenen HTML-Dateien überschrieben "
                                                          "werden?\r\n\r\nGelöscht werden alle Dateien im Ordner\r\n") +
                                               QDir::toNativeSeparators(folders.site) +
                                               QStringLiteral("\r\nund der Ordner\r\n") +
                                               QDir::toNativeSeparators(folders.html) +
                                               QStringLiteral("\r\nmit allem, was er enthält."),
                                           ui::QuestionKind::Warning)) {
            ShowMessageKind(QStringLiteral("HTML-Erzeugung abgebrochen"), 2);
            return false;
        }
        if (onStatus)
            onStatus(QStringLiteral("Vorhandene HTML-Dateien werden gelöscht"), 1000);
        // Only the site's own folder tree is cleared; links inside it are removed, not followed.
        QDir html(folders.html);
        if (html.exists() &&
            IsInsideFolder(QDir::cleanPath(folders.html), folders.mainPath, FolderItself::DoesNotCount, FolderLinks::Resolved))
            html.removeRecursively();
        for (const QFileInfo& fi : site.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            if (IsInsideFolder(fi.absoluteFilePath(), folders.site, FolderItself::DoesNotCount, FolderLinks::AsWritten))
                QFile::remove(fi.absoluteFilePath());
    }
    if (!QDir().mkpath(folders.images) || !QDir().mkpath(folders.docs)) {
        ShowMessageKind(QStringLiteral("Das Verzeichnis \r\n") + folders.site +
                            QStringLiteral("\r\n kann nicht angelegt werden!"),
                        2);
        return false;
    }
    // A folder that exists but refuses files ends the run before any page.
    SafeFileWriter probe(folders.html + QStringLiteral(".vln_probe"));
    if (!probe.open()) {
        ShowMessageKind(QStringLiteral("In das Verzeichnis \r\n") + folders.html +
                            QStringLiteral("\r\n kann nicht geschrieben werden!"),
                        2);
        return false;
    }
    probe.cancel();
    return true;
}

void SiteRun::registerTheme(const SiteRunRequest& r, const QString& theme, PageFrame& frame) {
    if (r.window.number(QStringLiteral("ThBox")) == 1) {
        frame.setStartPageLink(QStringLiteral("\"../../index.htm\" target=\"_top\""));
        themes_.themes << theme;
        themes_.titles << r.window.text(QStringLiteral("TitEdit"));
    } else {
        frame.setStartPageLink(QStringLiteral("\"../welcome.htm\" target=\"_top\""));
    }
    frame.setLastTheme(theme);
}

FrameSettings SiteRun::frameSettings(const SiteRunRequest& r) const {
    FrameSettings s;
    s.frames = r.window.checked(QStringLiteral("mFrames"));
    s.foldable = r.window.checked(QStringLiteral("mTxteinaus"));
    s.markTargets = r.window.checked(QStringLiteral("mZMark"));
    s.overlays = r.window.checked(QStringLiteral("mLightBox"));
    s.cssFile = r.window.text(QStringLiteral("CssEdit"));
    s.instructionsFile = r.window.text(QStringLiteral("HtmEdit"));
    s.greetingFile = r.window.text(QStringLiteral("TextEdit"));
    s.headerLineOn = option(optid::mKopfZeil).toBool();
    s.headerLine = option(optid::Kopfzeil).toString();
    const familydb::OptionSource& o = db_.options();
    s.contact = {contactText(o, "Vorname"), contactText(o, "Nachname"), contactText(o, "Strasse"),
                 contactText(o, "Stat"),    contactText(o, "BLZ"),      contactText(o, "Platz"),
                 contactText(o, "Telefon"), contactText(o, "Faxx"),     contactText(o, "Mail"),
                 contactText(o, "NetAddress")};
    // The preset example address is left out, as an untouched family name leaves out the block;
    // so is a text that is no web address (a field never filled): linked, it would be a page
    // of the site that does not exist.
    s.contact.netAddress = settings::PublishableHomePage(s.contact.netAddress);
    if (!IsLinkableWebAddress(s.contact.netAddress))
        s.contact.netAddress.clear();
    s.version = Program().ProgramVersion;
    // Rows 5 and 3 of the internet address table: the program's and the society's home page.
    // A row still holding its preset is an address the user never entered: the presets of
    // these rows are placeholders, and a published page must not link them.
    const auto entered = [this](int row) {
        const QString a = internetAddress(row).trimmed();
        return a == settings::DefaultInternetAddress(row) ? QString() : a;
    };
    s.homePage = entered(5);
    s.societyPage = entered(3);
    s.societyName = QStringLiteral("Vorlind-Freundeskreis für Familienforschung");
    s.today = r.today;
    s.time = r.time;
    s.headerFolder = r.headerFolder;
    s.mode = r.runType;
    s.runValue = r.runValue;
    s.legend = option(optid::mLeg).toBool();
    s.numberingPage = QFileInfo(NumberingTemplatePath(r.headerFolder, r.runType, r.runValue,
                                                      option(optid::NFnumBox).toInt()))
                          .isFile();
    s.statistics = r.window.checked(QStringLiteral("mStat"));
    // The distribution index is written from the run's name table, which only the runs over
    // a person set have.
    s.distributionMaps = r.runType <= RunDescendants && r.window.checked(siteopt::mVerbrKart);
    s.topAncestors = r.runType == RunAncestors && r.runValue != 2 && r.window.checked(siteopt::mSpitzAhn);
    s.generationIndex = (r.runType == RunResultTable || r.runType == RunDescendants) &&
                        option(siteopt::mVorspann).toBool() && option(siteopt::mGenReg).toBool();
    return s;
}

void SiteRun::writeWelcomePage(const SiteRunRequest& r, PageFrame& frame, SiteRunResult& result,
                               const QStringList& wayOn) {
    // The start page lies in the theme folder; its style links go through "html/".
    frame.setPageFolder(frame.folders().site);
    const QString title = r.window.text(QStringLiteral("TitEdit"));
    if (frame.WriteHtmlHead(HeadEnd | HeadKeywords | HeadStylePath |
                                (r.window.checked(QStringLiteral("mRobInx")) ? HeadRobotsIndex : 0),
                            QStringLiteral("welcome.htm"), title)) {
        frame.line(QStringLiteral(">"));
        frame.line(QStringLiteral("<h1 align=\"center\">") + EscapeText(title) + QStringLiteral("</h1>"));
        frame.WriteWelcomeText();
        if (result.personsNumbered > 0)
            frame.line(QStringLiteral("<p align=\"center\">") + QString::number(result.personsNumbered) +
                       QStringLiteral(" Personen</p>"));
        for (const QString& l : wayOn)
            frame.line(l);
        frame.WriteHtmlFooter(FootRule | FootStamp);
        result.pagesWritten << frame.pagePath();
        result.startPage = frame.pagePath();
    }
    frame.setPageFolder(frame.folders().html);
}

QStringList SiteRunResult::logLines() const {
    QStringList lines;
    for (const SiteRunStep& step : skipped)
        lines << QStringLiteral("Schritt %1: %2 - %3").arg(step.number).arg(step.writer, step.note);
    for (const QString& t : missingTemplates)
        lines << QStringLiteral("Vorlage fehlt: ") + t;
    return lines;
}

QString NumberingTemplatePath(const QString& headerFolder, int runType, int runValue, int numberingItem) {
    if (headerFolder.isEmpty())
        return QString();
    if (runType == RunAncestors || (runType == RunResultTable && runValue == 4))
        return headerFolder + QStringLiteral("VFNummerierung.htm");
    if (runType == RunDescendants)
        return headerFolder + DescendantNumberingTemplate(numberingItem);
    return QString();
}

TemplateSwitches SiteRun::templateSwitches(const SiteRunRequest& r, const PageFrame& frame) const {
    TemplateSwitches s;
    s.frames = r.window.checked(siteopt::mFrames);
    s.overlays = r.window.checked(QStringLiteral("mLightBox"));
    s.foldable = r.window.checked(QStringLiteral("mTxteinaus"));
    s.sourceTexts = r.window.checked(siteopt::mHtmNotes) && option(siteopt::QuGrp).toInt() > 0;
    s.cssFile = r.window.text(QStringLiteral("CssEdit"));
    s.startPageLink = frame.startPageLink();
    return s;
}

bool SiteRun::writeTemplatePage(int kind, const QString& templatePath, const TemplateSwitches& switches,
                                const PageFrame& frame, SiteRunResult& result) {
    const TemplatePageOutcome outcome = WriteTemplatePage(frame.folders().html, kind, templatePath, switches);
    if (outcome == TemplatePageOutcome::Written) {
        result.pagesWritten << frame.folders().html + TemplatePageName(kind);
        return true;
    }
    // A page the user chose but whose template is not there is named in the run's log; the
    // menus then leave it out.
    if (outcome == TemplatePageOutcome::NoTemplate && !templatePath.isEmpty())
        result.missingTemplates << templatePath;
    return false;
}

// ------------------------------------------------------------------ the run's steps

// What the steps of one run share: the request, the result, the tables and writers one step
// makes and a later one uses. The members are declared in the order the steps make them, so
// that they go in the reverse order when the run ends (the changed options come back last).
struct SiteRun::RunState {
    explicit RunState(const SiteRunRequest& request)
        : r(request), kinds(MakeRunKindFlags(request.runType)), tableRun(request.runType <= RunDescendants) {}

    bool window(const QString& id) const { return r.window.checked(id); }
    // A step whose switch is on but that wrote nothing: named in the log with the reason, and
    // no page of it is begun (the menus link only pages that were written).
    void skip(int number, const QString& writer, const QString& reason, bool wanted = true) {
        if (wanted)
            result.skipped.append({number, writer, reason});
    }
    // The link tables of the numbering, with the jump marks as the window asks.
    SiteLinkTables markedLinks() const {
        SiteLinkTables links = numbering->linkTables();
        links.markTargets = window(QStringLiteral("mZMark"));
        return links;
    }
    // The run's own tables the page families read beside the family tables: the person set,
    // the numbering's work and name tables and the source references.
    QList<db::Table*> workTables() const {
        QList<db::Table*> tables;
        if (persons && persons->isActive())
            tables << persons.get();
        if (numbering)
            for (db::Table* t : {numbering->workTable(), numbering->nameTable()})
                if (t && t->isActive())
                    tables << t;
        if (sources && sources->table() && sources->table()->isActive())
            tables << sources->table();
        return tables;
    }

    const SiteRunRequest& r;
    SiteRunResult result;
    const RunKindFlags kinds;
    const bool tableRun;
    reports::entries::RelationKinds relationKinds;
    QString theme;
    SiteFolders folders;
    bool sourceKeysFromTexts = false;
    bool sourceNoteLinks = false;
    bool sourcesInAppendix = false;
    std::optional<settings::OptionScope> changed;
    std::optional<PageFrame> frame;
    int savedPN = 0;
    std::optional<familydb::FrozenDisplaysGuard> frozen;
    std::unique_ptr<SiteOptionSource> gatherOptions;
    std::unique_ptr<SiteGatherings> gathered;
    bool descriptionsWanted = false;
    std::unique_ptr<SiteNumbering> numbering;
    std::unique_ptr<SiteOptionSource> classOptions;
    std::unique_ptr<ClassPages> classes;
    int classTotal = 0;
    QList<ClassSet> classSets;
    std::unique_ptr<NamesPlacesLists> namesPlaces;
    std::unique_ptr<SiteSources> sources;
    // The note builder reads the site's options for as long as it lives.
    std::unique_ptr<SiteOptionSource> noteOptions;
    std::unique_ptr<SiteSourceNotes> sourceNotes;
    std::unique_ptr<PlaceNumbers> placeNumbers;
    bool legendWritten = false;
    bool placesLegendWritten = false;
    // The person set of a table run, open from the numbering to the person pages.
    std::unique_ptr<db::Table> persons;
    TreeRegisters treeRegisters;
    NamesPlacesSiteResult namesPlacesSite;
    DescriptionPagesResult descriptions;
    NavigationFacts nav;
    QStringList wayOn;
};

// One read transaction over the family tables and the run's own tables for a family of
// pages: the look-ups inside start no read of their own (a write in between ends it, and the
// next look-up begins another).
class SiteRun::PageFamilyRead {
public:
    PageFamilyRead(familydb::FamilyDatabase& db, const QList<db::Table*>& own) : family_(db), own_(own) {}

private:
    familydb::FamilyReadGuard family_;
    db::ReadGuard own_;
};

SiteRunResult SiteRun::run(const SiteRunRequest& r) {
    RunState s(r);
    if (!checkRunConditions(s) || !prepareOutput(s))
        return s.result;
    changeRunOptions(s);
    beginRun(s);
    if (s.tableRun) {
        s.result.personTable = r.resultTablePath;
        resortResultTable(s);
        writeClassPages(s);
        numberPersons(s);
        writeLegendPages(s);
        writeTreesAndDiagrams(s);
        numberSources(s);
        writeIndexAndPersonPages(s);
        writeGenerationIndex(s);
        writeListPages(s);
        writeNamesPlacesLists(s);
    }
    if (r.runType == RunNamesPlaces)
        writeNamesPlacesSite(s);
    writeDescriptions(s);
    writeWebMaps(s);
    writeNavigationAndWelcome(s);
    if (s.tableRun) {
        writeGroupsClassIndexesTopAncestors(s);
        writeSourcesPicturesStatistics(s);
    }
    return finishRun(s);
}

// 1 to 3. The researcher's own contact data, the groups, the connection kinds the class
// table holds; false when the run ends here (the message shown).
bool SiteRun::checkRunConditions(RunState& s) {
    const SiteRunRequest& r = s.r;
    if (!exchange::gedcom::CheckResearcherContactData(db_.options()))
        return false;
    if (!validateGroups(r))
        return false;
    // The class table holds a limited number of connection kinds.
    s.relationKinds = reports::entries::LoadRelationKinds();
    if ((s.window(QStringLiteral("abfPPers")) || s.window(QStringLiteral("abfEPers"))) && s.tableRun &&
        !RelationKindsFitClasses(s.relationKinds))
        return false;
    return true;
}

// 3. The output folders; false when they cannot be made.
bool SiteRun::prepareOutput(RunState& s) { return prepareOutputFolder(s.r, s.folders, s.theme); }

// 5. Settings the run changes, put back however it ends (47).
void SiteRun::changeRunOptions(RunState& s) {
    const auto setting = [this](const QString& id) { return option(id).toBool(); };
    // Person texts link their source keys to the source list when the sources go into the
    // appendix and the texts carry no note links (read before the run changes mDOC).
    s.sourceKeysFromTexts = setting(siteopt::mDOC) && setting(optid::mQuell) && setting(siteopt::mQList) &&
                            !s.window(siteopt::mHtmNotes);
    // The person texts carry numbered pop-up links to the source text pages when the window
    // asks for source notes and the settings insert them outside the text body.
    s.sourceNoteLinks = s.window(siteopt::mHtmNotes) && setting(siteopt::mDOC) && option(siteopt::QuGrp).toInt() > 0;
    settings::OptionScope& changed = s.changed.emplace(settings_.options, settings_.rules);
    for (const char* id : {"mNamen", "mOrte", "mBerufe"})
        changed.set(QString::fromLatin1(id), false);
    // Without mDOC there is no "im Anhang" nor sources of persons (as the settings' rule has
    // it), with or without the settings dialog; both come back with the rest.
    s.sourcesInAppendix = setting(siteopt::mQList);
    const bool withSourceNotes = s.window(siteopt::mHtmNotes);
    if (!withSourceNotes) {
        changed.set(siteopt::mQList, false);
        changed.set(optid::mQbdPers, false);
    }
    changed.set(siteopt::mDOC, withSourceNotes);
    changed.set(QStringLiteral("PLZBox"), false);
    changed.set(siteopt::mBilder, false);
}

// 6, 7. The theme and BeginHtmlRun: the person shown is the proband (9) and is shown again at
// the end; the displays stay frozen until then.
void SiteRun::beginRun(RunState& s) {
    const SiteRunRequest& r = s.r;
    PageFrame& frame = s.frame.emplace(s.folders, frameSettings(r));
    registerTheme(r, s.theme, frame);
    s.result.folders = s.folders;
    s.savedPN = r.currentPN > 0 ? r.currentPN : db_.state().CurrentPN;
    s.frozen.emplace(db_);
    // For 44, from here on: the pictures the pages show and the excursus topics the texts cite.
    s.gatherOptions = std::make_unique<SiteOptionSource>(r.window, db_.options());
    s.gathered = std::make_unique<SiteGatherings>(db_, *s.gatherOptions);
    // The overview page is written whenever a site of persons wants it (without pictures it
    // says so), so every page may link it, also those written before the pictures they show.
    frame.settings().pictureOverview = s.tableRun && s.gathered->overviewWanted();
    for (const char* id : siteopt::kDescriptionOptions)
        s.descriptionsWanted = s.descriptionsWanted || option(QString::fromLatin1(id)).toBool();
    s.numbering = std::make_unique<SiteNumbering>(db_, s.window(QStringLiteral("m1PersFile")));
    s.classOptions = std::make_unique<SiteOptionSource>(r.window, db_.options());
    s.classSets = r.classSets;
    s.noteOptions = std::make_unique<SiteOptionSource>(r.window, db_.options());
    if (s.window(siteopt::mGrupp))
        for (const lists::familybook::BookGroup& g : r.groups)
            frame.settings().groupTitles << g.title;
}

// The source list is written whenever the person pages link to it: with the note links of
// the texts or with the keys linked to their list entries.
bool SiteRun::sourceListWanted(const RunState& s) const {
    return s.sources && s.sources->table() &&
           (s.sourceKeysFromTexts || (option(siteopt::mDOC).toBool() && s.window(siteopt::mHtmNotes)));
}

// 8. Re-sort by the sort option of the site's index.
void SiteRun::resortResultTable(RunState& s) {
    const SiteRunRequest& r = s.r;
    const int sortItem = r.window.number(siteopt::SortGrp);
    if ((r.runType != RunAncestors && r.runType != RunDescendants) || sortItem <= 0)
        return;
    db::Table sorted;
    const QFileInfo info(r.resultTablePath);
    sorted.setDatabaseName(info.absolutePath());
    sorted.setTableName(info.fileName());
    sorted.open();
    if (onStatus)
        onStatus(QStringLiteral("Neusortierung gemäß Sortieroption"), sorted.recordCount());
    ResortSiteTable(db_, db_.options(), sorted, sortItem, onStep);
    sorted.close();
}

// 10. Class pages.
void SiteRun::writeClassPages(RunState& s) {
    const SiteRunRequest& r = s.r;
    PageFrame& frame = *s.frame;
    db::Table classSource;
    classSource.setDatabaseName(QFileInfo(r.resultTablePath).absolutePath());
    classSource.setTableName(QFileInfo(r.resultTablePath).fileName());
    classSource.setReadOnly(true);
    classSource.open();
    s.classes = std::make_unique<ClassPages>(db_, *s.classOptions, r.runType, r.runValue, s.relationKinds);
    s.classes->onStatus = onStatus;
    s.classes->onStep = onStep;
    const int separatorOption = settings_.options.require(optid::FNSep);
    const QStringList separators =
        settings_.nameSeparators.isEmpty() ? settings_.options.def(separatorOption).items : settings_.nameSeparators;
    s.classes->nameSeparator = [this, separatorOption, separators](const QString& name, QString& separator) {
        return settings::FindNameSeparator(name, settings_.options.value(separatorOption).toString(), separators,
                                           option(optid::mSepAlle).toBool(), separator);
    };
    {
        const PageFamilyRead read(db_, {&classSource});
        s.classTotal = s.classes->WriteClassPages(classSource, frame);
    }
    s.classSets = s.classes->classSets();
    frame.settings().classMenuEntries = ClassSetMenuEntries(s.classSets, s.window(siteopt::mFrames), QString());
}

// 11 to 16. The persons numbered onto person and index pages, the sources they cite, and the
// names/places table.
void SiteRun::numberPersons(RunState& s) {
    const SiteRunRequest& r = s.r;
    PageFrame& frame = *s.frame;
    s.persons = std::make_unique<db::Table>();
    db::Table& k = *s.persons;
    const QFileInfo info(r.resultTablePath);
    k.setDatabaseName(info.absolutePath());
    k.setTableName(info.fileName());
    k.setReadOnly(true);
    k.open();
    if (onStatus)
        onStatus(QStringLiteral("Personen-Vorbereitungen"), k.recordCount());
    s.numbering->open();
    const PageFamilyRead read(db_, {&k});
    if (s.sourcesInAppendix) {
        s.sources = std::make_unique<SiteSources>(db_, s.sourceKeysFromTexts);
        // The children lists of the blocks: "Kinder" in the clear layout, always in the
        // flowing one.
        const familydb::OptionSource& o = *s.classOptions;
        namespace mopt = reports::options::marriage;
        s.sources->setChildEntries(o.number(mopt::LayoutGrp) == 1 || o.number(mopt::KindBox) > 0,
                                   o.number(mopt::KindGrp) == 1);
        if (s.sources->Open())
            s.sources->CollectPersonSources(k);
        else
            s.sources.reset();
    }
    s.result.personsNumbered = s.numbering->numberPersons(k, onStep);
    s.numbering->assignIndexPages(k);
    // The names/places table and its family-name index, early, so that the pages' menus
    // link the lists only when they hold rows.
    if (option(siteopt::mONList).toBool()) {
        s.namesPlaces = std::make_unique<NamesPlacesLists>(db_, *s.classOptions, frame, s.numbering->linkTables(), r.runType);
        s.namesPlaces->onStatus = onStatus;
        s.namesPlaces->onStep = onStep;
        s.namesPlaces->internetAddress = [this](int row) { return internetAddress(row); };
        frame.settings().namesPlaces = s.namesPlaces->WriteNamesPlacesTable(QStringLiteral("Namen/Orte"), r.resultTablePath);
    }
}

// 17, 18. Legend pages.
void SiteRun::writeLegendPages(RunState& s) {
    const SiteRunRequest& r = s.r;
    PageFrame& frame = *s.frame;
    if (option(siteopt::mLeg).toBool()) {
        const SiteOptionSource legendOptions(r.window, db_.options());
        s.legendWritten = WriteLegendPage(frame, legendOptions,
                                          r.headerFolder.isEmpty() ? QString() : r.headerFolder + QStringLiteral("Leg_HTM.txt"));
        if (s.legendWritten)
            s.result.pagesWritten << frame.pagePath();
    }
    // The places legend explains the names/places lists: without their rows there is no
    // list to explain and no page that would link it.
    if (option(siteopt::mONList).toBool() && frame.settings().namesPlaces) {
        // Its own footer links it; the pages after it only when it was written.
        frame.settings().placesLegend = true;
        s.placesLegendWritten = WritePlacesLegendPage(
            frame, r.headerFolder.isEmpty() ? QString() : r.headerFolder + QStringLiteral("ON_Leg.htm"));
        if (s.placesLegendWritten)
            s.result.pagesWritten << frame.pagePath();
        frame.settings().placesLegend = s.placesLegendWritten;
    }
}

// 19 to 21. Trees and the kind of descendant diagrams; the tree set menu, the tree page sets
// and the diagram menu.
void SiteRun::writeTreesAndDiagrams(RunState& s) {
    const SiteRunRequest& r = s.r;
    const auto any = [&s](std::initializer_list<const QString*> ids) {
        for (const QString* id : ids)
            if (s.window(*id))
                return true;
        return false;
    };
    using namespace siteopt;
    const RunKindFlags& kinds = s.kinds;
    s.result.treesWanted =
        (kinds.ancestorSets && any({&mAT2, &mATB, &mAT1graf, &mAT2graf, &mMigrAT})) ||
        (kinds.descendantSets && any({&mNFB, &mNF1graf, &mNF2graf})) ||
        (kinds.tableSets && any({&mAT3, &mAB3, &mNFB3, &mAT3graf, &mNF3graf, &mGrafVerz, &mALgraf, &mMigrAL}));
    s.result.descendantDiagramKind = DescendantDiagramKind(r.runType, r.runValue, option(settings::options::LVGrp2).toInt(),
                                                           option(QStringLiteral("NFGrp")).toInt());
    if (s.result.treesWanted)
        writeTreeSets(r, *s.frame, s.numbering->linkTables(), s.result, s.treeRegisters);
}

// 22, 23. Source notes and the numbering of the sources.
void SiteRun::numberSources(RunState& s) {
    PageFrame& frame = *s.frame;
    if (s.sources) {
        s.sources->NumberSources();
        frame.settings().sourceList = sourceListWanted(s) && s.sources->table()->recordCount() > 0;
    }
    // After the numbering: the text pages' menu links the source list.
    if (s.sourceNoteLinks) {
        s.sourceNotes = std::make_unique<SiteSourceNotes>(db_, *s.noteOptions, s.folders, frame.settings());
        if (!s.sourceNotes->Start())
            s.sourceNotes.reset();
    }
}

// 26 to 29. Index pages, index list pages, person pages and the surnames linked to their
// distribution maps.
void SiteRun::writeIndexAndPersonPages(RunState& s) {
    const SiteRunRequest& r = s.r;
    PageFrame& frame = *s.frame;
    db::Table& k = *s.persons;
    {
        const SiteOptionSource pageOptions(r.window, db_.options());
        SiteLinkTables links = s.markedLinks();
        if (s.sources) {
            links.sources = s.sources->table();
            links.sourceKeysFromTexts = s.sources->keysFromTexts();
        }
        // The lines of descent look the run's persons up while the pages walk them: a cursor
        // of their own.
        db::Table members;
        if (r.runType == RunResultTable || r.runType == RunDescendants) {
            members.setDatabaseName(k.databaseName());
            members.setTableName(k.tableName());
            members.setReadOnly(true);
            try {
                members.open();
            } catch (const db::DbError&) {
                // Without the cursor the blocks go without their lines of descent.
            }
        }
        PersonEntries entries(db_, pageOptions, links, r.runType, r.runValue);
        if (members.isActive())
            entries.setDescentMembers(&members);
        entries.setSourceNotes(s.sourceNotes ? s.sourceNotes->builder() : nullptr);
        entries.setTreeRegisters(&s.treeRegisters);
        orderBySort(k);
        PersonPagesRun pages{db_, pageOptions, frame, entries, links, k, onStep};
        // The index and person pages look persons up all over the family tables and the
        // run's own tables: one read for this family of pages.
        const PageFamilyRead read(db_, s.workTables());
        if (onStatus)
            onStatus(QStringLiteral("IndexIndexSeiten werden erstellt"), k.recordCount());
        const int listed = WriteIndexPages(pages, QStringLiteral("Index"), QStringLiteral("i"));
        if (s.numbering->nameTable())
            WriteIndexListPages(pages, *s.numbering->nameTable(), QStringLiteral("Index"), QStringLiteral("i"), listed,
                                QStringLiteral("Namen-Verzeichnis"), QStringLiteral("fnindex.htm"));
        if (onStatus)
            onStatus(QStringLiteral("PersonenSeiten werden erstellt"), k.recordCount());
        orderBySort(k);
        WritePersonPages(pages, r.window.text(QStringLiteral("TitEdit")));
        // The person texts have cited their background topics; the pages from here link them.
        frame.settings().backgroundTopics = s.gathered->topicsPresent();
        // 29. The surnames linked to the distribution maps of row 14 of the address table.
        if (s.window(siteopt::mVerbrKart) && s.numbering->nameTable()) {
            db::Table& names = *s.numbering->nameTable();
            if (onStatus)
                onStatus(QStringLiteral("VerbreitungsKarten-IndexSeiteLinks wird erstellt"), names.recordCount());
            pages.nameMapService = internetAddress(14);
            WriteIndexListPages(pages, names, QStringLiteral("VerbreitungsKarten"), QStringLiteral("v"), listed,
                                QStringLiteral("NamenVerbreitungskarten"), QStringLiteral("vkindex.htm"));
        }
    }
    k.close();
    s.persons.reset();
}

// 30. The generation index.
void SiteRun::writeGenerationIndex(RunState& s) {
    const SiteRunRequest& r = s.r;
    if ((r.runType != RunResultTable && r.runType != RunDescendants) || !option(siteopt::mVorspann).toBool() ||
        !option(siteopt::mGenReg).toBool())
        return;
    const SiteOptionSource listOptions(r.window, db_.options());
    const SiteLinkTables links = s.markedLinks();
    const SiteListRequest lists{r.runType, r.runValue, r.currentPN, 1, 0, s.result.personTable, Program().TempDir, onStatus, onStep};
    const PageFamilyRead read(db_, s.workTables());
    for (const SiteListNotWritten& n : WriteSiteGenerationIndex(db_, listOptions, *s.frame, links, lists).notWritten)
        s.skip(30, n.writer, n.reason);
}

// 32. The list pages of the run type.
void SiteRun::writeListPages(RunState& s) {
    const SiteRunRequest& r = s.r;
    const SiteOptionSource listOptions(r.window, db_.options());
    const SiteLinkTables links = s.markedLinks();
    SiteListRequest lists{r.runType,
                          r.runValue,
                          r.currentPN,
                          r.kekuleStart >= 1 ? r.kekuleStart : 1,
                          generations(r.runValue / 10 == 3 ? 10 : 53),
                          s.result.personTable,
                          Program().TempDir,
                          onStatus,
                          onStep};
    lists.templates = settings_.templates;
    const PageFamilyRead read(db_, s.workTables());
    for (const SiteListNotWritten& n : WriteSiteListPages(db_, listOptions, *s.frame, links, lists).notWritten)
        s.skip(32, n.writer, n.reason);
}

// 33, 34. Names and places (the table was built before the person pages).
void SiteRun::writeNamesPlacesLists(RunState& s) {
    if (s.namesPlaces && s.namesPlaces->rows() > 0) {
        NamesPlacesLists& lists = *s.namesPlaces;
        lists.legendLink = s.placesLegendWritten;
        lists.WriteNamesPlacesList(QStringLiteral("Namen-Orte-Liste"), true, lists.NamesPlacesColumns());
        lists.WritePlacesIndex(QStringLiteral("Orte/Namen"), QStringLiteral("Ortsnamen"), false, QStringLiteral("o"),
                               QStringLiteral("onindex.htm"));
        lists.WritePlacesNamesList(QStringLiteral("Orte-Namen-Liste"), true, lists.PlacesNamesColumns());
        // The places keep their list entries for the web maps; the place-name table itself
        // goes now, since the descriptions and the web maps build tables of that name.
        s.placeNumbers = std::make_unique<PlaceNumbers>(db_);
        s.placeNumbers->Fill(*lists.table());
    }
    s.namesPlaces.reset();
}

// The names-and-places site: the table the researcher export left, with the lists on.
void SiteRun::writeNamesPlacesSite(RunState& s) {
    const SiteRunRequest& r = s.r;
    HtmlSettings listWindow = r.window;
    listWindow.checks[siteopt::mONList] = true;
    const SiteOptionSource listOptions(listWindow, db_.options());
    s.namesPlacesSite = WriteNamesPlacesSite(
        *s.frame, db_, listOptions, r.window.text(siteopt::TitEdit),
        r.headerFolder.isEmpty() ? QString() : r.headerFolder + QStringLiteral("ON_Leg.htm"), r.window.topFrameHeight,
        r.window.indexFrameWidth, [this](int row) { return internetAddress(row); });
    s.result.pagesWritten << s.namesPlacesSite.pages;
}

// 35. Descriptions (the whole site in a run of type 4).
void SiteRun::writeDescriptions(RunState& s) {
    const SiteRunRequest& r = s.r;
    PageFrame& frame = *s.frame;
    if (r.runType == RunDescriptions && !s.descriptionsWanted)
        ui::interaction().showMessage(2, QStringLiteral("Es sind keine Beschreibungen gewählt!"));
    if (!s.descriptionsWanted || (!s.tableRun && r.runType != RunDescriptions))
        return;
    const SiteOptionSource descriptionOptions(r.window, db_.options());
    DescriptionRunInput in;
    in.descriptionsOnly = r.runType == RunDescriptions;
    const lists::MapsAppendixSource mapSource = lists::MapsAppendixSourceFromSettings(db_, db_.options(), {});
    in.maps = MapSeries{mapSource.mapsFolder, mapSource.templates, mapSource.loadedMap, option(siteopt::mKarte).toBool()};
    in.display = mapSource.display;
    in.mapPagesPossible = option(siteopt::mKarte).toBool() && !mapSource.loadedMap.trimmed().isEmpty();
    db::Table persons;
    if (s.tableRun) {
        persons.setDatabaseName(QFileInfo(r.resultTablePath).absolutePath());
        persons.setTableName(QFileInfo(r.resultTablePath).fileName());
        persons.setReadOnly(true);
        persons.open();
        in.work = &persons;
    }
    s.descriptions = WriteDescriptionPages(frame, db_, descriptionOptions, in);
    s.result.pagesWritten << s.descriptions.pages;
    frame.settings().descriptions = s.descriptions.any;
    frame.settings().descriptionsTitle = s.descriptions.subjectTitle;
    frame.settings().placeDescriptions = s.descriptions.written[0];
}

// 36 to 38. Web maps.
void SiteRun::writeWebMaps(RunState& s) {
    const SiteRunRequest& r = s.r;
    PageFrame& frame = *s.frame;
    const bool webMaps = r.window.gmAlle1 || (r.window.gmTableIncl1 && !r.window.mapTables1.isEmpty()) ||
                         r.window.gmOrteBeschr || r.window.gmAlle2 ||
                         (r.window.gmTableIncl2 && !r.window.mapTables2.isEmpty());
    if (!webMaps || !s.tableRun) {
        const QString why = QStringLiteral("Karten nur zu einer Personen-Tabelle");
        s.skip(36, QStringLiteral("WriteWebMapPages"), why, webMaps);
        s.skip(38, QStringLiteral("WriteWebMapMenu"), why, webMaps);
        return;
    }
    db::Table* work = s.numbering->workTable();
    const std::unique_ptr<PlaceNumbers>& placeNumbers = s.placeNumbers;
    const QStringList made = WriteSiteWebMaps(
        frame, db_, r.window, r.resultTablePath, nullptr, option(optid::mGMapStd).toBool(),
        option(optid::mLP).toBool(),
        [work](int pn) {
            if (!work || !work->isActive())
                return false;
            work->setIndexName(QString());
            return work->findKey({pn});
        },
        [&placeNumbers](const QString& place, const QString& postcode) {
            return placeNumbers ? placeNumbers->NamesAtPlaceLink(place, postcode) : QString();
        },
        [links = s.numbering->linkTables()](int pn) { return PersonDataLink(links, pn); });
    for (const QString& folder : made)
        s.result.pagesWritten << s.folders.html + folder + QStringLiteral("/vln_g3map.htm");
    frame.settings().webMaps = true;
}

// 39. Frames and the start page: the start page is written; the frame set comes with the
// navigation pages.
void SiteRun::writeNavigationAndWelcome(RunState& s) {
    const SiteRunRequest& r = s.r;
    PageFrame& frame = *s.frame;
    NavigationFacts& nav = s.nav;
    nav.title = r.window.text(siteopt::TitEdit);
    nav.legend = s.legendWritten;
    nav.placesLegend = s.placesLegendWritten;
    nav.topFrameHeight = r.window.topFrameHeight;
    nav.indexFrameWidth = r.window.indexFrameWidth;
    nav.mode = r.runType;
    nav.runValue = r.runValue;
    nav.diagrams = frame.settings().diagrams;
    nav.diagramTitle = frame.settings().diagramTitle;
    nav.distributionMaps = frame.settings().distributionMaps;
    if (s.tableRun) {
        // The template pages first, so that the bar and the start page link only what is there.
        const TemplateSwitches switches = templateSwitches(r, frame);
        const QString numberingTemplate =
            NumberingTemplatePath(r.headerFolder, r.runType, r.runValue, option(optid::NFnumBox).toInt());
        if (!numberingTemplate.isEmpty()) {
            const int kind = r.runType == RunDescendants ? TemplateDescendantNumbering : TemplateAncestorNumbering;
            if (writeTemplatePage(kind, numberingTemplate, switches, frame, s.result))
                nav.numberingPage = TemplatePageName(kind);
        }
        nav.instructions = writeTemplatePage(TemplateInstructions, r.window.text(siteopt::HtmEdit), switches, frame, s.result);
        nav.classSetEntries = ClassSetMenuEntries(s.classSets, s.window(siteopt::mFrames), QString());
        nav.welcomeClassSetEntries = ClassSetMenuEntries(s.classSets, false, QStringLiteral("html/"));
        const SiteOptionSource navOptions(r.window, db_.options());
        WriteNavigationAndFrames(frame, navOptions, nav);
        s.wayOn = WelcomeWayOnLines(frame, s.window(siteopt::mFrames), nav);
        if (nav.instructions)
            s.wayOn << InstructionsLinkLine();
    } else if (r.runType == RunNamesPlaces) {
        s.wayOn = s.namesPlacesSite.wayOnLines;
    } else if (r.runType == RunDescriptions) {
        WriteDescriptionsFrames(frame, nav.title, s.descriptions, nav.topFrameHeight, nav.indexFrameWidth);
        s.wayOn = DescriptionsWayOnLines(s.window(siteopt::mFrames), s.descriptions);
    } else {
        s.skip(39, QStringLiteral("WriteFramesAndWelcome (frames.htm)"), QStringLiteral("kein Rahmen zu dieser Seitenart"),
               s.window(siteopt::mFrames));
    }
    writeWelcomePage(r, frame, s.result, s.wayOn);
}

// 40, 41. Groups, class indexes, top ancestors.
void SiteRun::writeGroupsClassIndexesTopAncestors(RunState& s) {
    const SiteRunRequest& r = s.r;
    PageFrame& frame = *s.frame;
    const PageFamilyRead read(db_, s.workTables());
    if (s.window(siteopt::mGrupp) && !r.groups.isEmpty()) {
        const SiteLinkTables links = s.markedLinks();
        GroupPagesRun groupRun{db_, *s.classOptions, frame, links, r.runType, r.runValue, onStatus, onStep};
        WriteGroupPages(groupRun, r.groups);
    } else {
        s.skip(40, QStringLiteral("WriteGroupPages"), QStringLiteral("keine gültige Gruppe gewählt"),
               s.window(siteopt::mGrupp) && !r.groupTables.isEmpty());
    }
    if (s.classes && s.classTotal > 0)
        s.classes->WriteClassIndexPages(frame, s.markedLinks());
    if (r.runType == RunAncestors && r.runValue != 2 && s.window(siteopt::mSpitzAhn)) {
        const SiteOptionSource listOptions(r.window, db_.options());
        const SiteListRequest lists{r.runType, r.runValue, r.currentPN, 1, 0, s.result.personTable, Program().TempDir,
                                    onStatus, onStep};
        WriteSiteTopAncestors(db_, listOptions, frame, s.markedLinks(), lists);
    }
}

// 43 to 45. Sources, pictures, statistics.
void SiteRun::writeSourcesPicturesStatistics(RunState& s) {
    const SiteRunRequest& r = s.r;
    PageFrame& frame = *s.frame;
    if (sourceListWanted(s)) {
        // The source keys the person texts cited, in the run's reference table.
        db::Table& refs = *s.sources->table();
        db::Table quellen;
        quellen.setDatabaseName(db_.state().LookupDir);
        quellen.setTableName(familydb::tables::Quellen);
        try {
            if (quellen.exists())
                quellen.open();
            SourceListOptions sourceOptions;
            sourceOptions.keysFromTexts = s.sourceKeysFromTexts;
            sourceOptions.firstLineOnly = option(optid::QLGrp).toInt() == 1;
            sourceOptions.withConfidential = option(optid::mSecret).toBool();
            if (WriteSourceList(frame, refs, quellen.isActive() ? &quellen : nullptr, QStringLiteral("Quellenliste"),
                                sourceOptions) > 0)
                s.result.pagesWritten << frame.folders().html + QStringLiteral("quindex.htm");
        } catch (const std::exception&) {
            s.skip(43, QStringLiteral("WriteSourceList"), QStringLiteral("Quellen-Tabelle nicht lesbar"));
        }
    }
    // 44. The picture overview and the background topics.
    s.result.pagesWritten << s.gathered->WritePages(frame);
    if (s.window(siteopt::mStat)) {
        SiteStatisticsInput statistics;
        statistics.title = r.window.text(siteopt::TitEdit);
        statistics.boundaries = option(settings::options::PerGrid).toStringList().mid(
            0, std::clamp(option(settings::options::PerCtr).toInt(), 0, 8));
        statistics.timeDiagrams = option(optid::ZeitDiagr).toBool();
        statistics.onStatus = onStatus;
        const SiteStatisticsResult made = WriteSiteStatistics(db_, frame, r.resultTablePath, statistics);
        s.result.pagesWritten << made.pages;
        if (!made.reason.isEmpty())
            ShowMessageKind(made.reason, 2);
    }
}

// 46 to 48. The last source text page is closed; FinishHtmlRun: the run's own tables go,
// the result table only when the user agrees; the proband is shown again.
SiteRunResult SiteRun::finishRun(RunState& s) {
    const SiteRunRequest& r = s.r;
    SiteRunResult& result = s.result;
    if (s.sourceNotes) {
        s.sourceNotes->Close();
        for (const QString& page : s.sourceNotes->pageNames())
            result.pagesWritten << s.folders.html + page;
    }
    result.pagesFailed = s.frame->failures() + (s.sourceNotes ? s.sourceNotes->failures() : 0);
    result.outcome = SiteRunResult::Outcome::Written;
    s.classes.reset();  // its scratch tables go with it
    s.namesPlaces.reset();
    s.sources.reset();
    s.sourceNotes.reset();  // the note table goes with it
    s.placeNumbers.reset();
    s.numbering->drop();
    if (!Program().TempDir.isEmpty())
        QFile::remove(QDir(Program().TempDir).filePath(QStringLiteral("_KkScr.db")));
    if (!r.resultTablePath.isEmpty() && !QFileInfo(r.resultTablePath).fileName().startsWith(u'@') &&
        QFileInfo(r.resultTablePath).isFile() && s.tableRun) {
        const QFileInfo info(r.resultTablePath);
        if (ui::interaction().askYesNo(QStringLiteral("Soll die benützte Ergebnis-/Hilfs-Tabelle\r\n\r\n") +
                                       info.absolutePath() + u'/' + info.fileName() +
                                       QStringLiteral("\r\n\r\ngelöscht werden?"))) {
            try {
                db::deleteTable(r.resultTablePath);
            } catch (const std::exception&) {
            }
        }
    }
    s.frozen->release();
    if (s.savedPN > 0)
        db_.GoToPN(s.savedPN);
    if (onStatus)
        onStatus(QStringLiteral("HTML-Erstellung beendet"), 0);
    return result;
}

bool SiteRun::WriteThemeIndexPage(const SiteRunRequest& r, const QString& upperTitle, QString* pagePath) {
    if (themes_.themes.isEmpty())
        return false;
    const SiteFolders folders = MakeSiteFolders(r.window.text(siteopt::PathEdit), themes_.themes.last());
    if (!folders.valid())
        return false;
    FrameSettings settings = frameSettings(r);
    settings.headerLineOn = false;  // the theme index has no header line
    PageFrame frame(folders, settings);
    frame.setLastTheme(themes_.themes.last());
    frame.setPageFolder(folders.mainPath);
    const bool frames = r.window.checked(siteopt::mFrames);
    if (!frame.WriteHtmlHead(HeadEnd | HeadKeywords | HeadRobotsIndex | HeadStylePath, QStringLiteral("index.htm"),
                             upperTitle))
        return false;
    frame.line(QStringLiteral(">"));
    frame.line(QStringLiteral("<h1 align=\"center\">") + EscapeText(upperTitle) + QStringLiteral("</h1>"));
    frame.WriteWelcomeText();
    frame.line(QStringLiteral("<h2 align=\"center\">Inhaltsverzeichnis</h2>"));
    frame.line(QStringLiteral("<div align=\"center\" style=\"line-height:1.5em\"><ul>"));
    for (int i = 0; i < themes_.themes.size(); ++i) {
        const QString& t = themes_.themes.at(i);
        // A theme links its frame set only when that page exists; else its start page.
        QString target = t + QStringLiteral("/welcome.htm");
        if (frames && QFileInfo::exists(folders.mainPath + t + QStringLiteral("/html/frames.htm")))
            target = t + QStringLiteral("/html/frames.htm");
        frame.line(QStringLiteral("  <li><a href=\"") + EscapeAttribute(target) + QStringLiteral("\">") +
                   EscapeText(i < themes_.titles.size() ? themes_.titles.at(i) : t) + QStringLiteral("</a></li>"));
    }
    frame.line(QStringLiteral("</ul></div>"));
    frame.WriteHtmlFooter(FootRule | FootStamp | FootSociety);
    if (pagePath)
        *pagePath = frame.pagePath();
    return frame.failures() == 0;
}

int DescendantDiagramKind(int runType, int runValue, int lvgrp2, int nfgrp) {
    if (runType == RunDescendants)
        return runValue < 10 ? runValue : lists::DescendantStemKindOfChoice(lvgrp2);
    if (runType == RunResultTable || runType == RunAncestors)
        return nfgrp;
    return 0;
}

}  // namespace html
