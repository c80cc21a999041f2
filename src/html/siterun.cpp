#include "html/siterun.h"

#include "common/showmessage.h"
#include "exchange/gedcom/sharedroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/globals.h"
#include "common/namekeys.h"
#include "html/collapsible.h"
#include "html/siteprepare.h"
#include "html/sitetables.h"
#include "html/sitetext.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "platform/interaction/interaction.h"
#include "settings/internetaddresses.h"
#include "settings/tfeinst.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <vector>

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

void SiteNumbering::splitLargeNameGroups(db::Table& k) {
    orderBySort(k);
    struct Cut {
        QString group;
        std::vector<std::pair<QString, int>> parts;  // sub-group name, persons
    };
    std::vector<Cut> cuts;
    for (names_->first(); !names_->eof(); names_->next()) {
        if (names_->value(names::Anz).toInt() > names::kLargeGroup)
            cuts.push_back({names_->value(names::Name).toString(), {}});
    }
    QSet<QString> taken;
    for (names_->first(); !names_->eof(); names_->next())
        taken.insert(names_->value(names::Name).toString());
    for (Cut& cut : cuts) {
        // The group's rows lie together in Sort order (letter case aside): every visible
        // person of the group is counted once, 249 to a sub-group.
        k.findNearest({cut.group});
        const QString lower = cut.group.toLower();
        int count = 0;
        QString name;
        for (; !k.eof(); k.next()) {
            const QString sort = k.value(f::Sort).toString();
            const QString key = SortGroupKey(sort);
            if (key.toLower() != lower)
                break;
            if (key != cut.group || !db_.GoToValPN(k.value(f::PN).toInt()))
                continue;
            if (count == 0) {
                name = SubgroupKey(sort);
                if (name == QLatin1String("?"))
                    name = cut.group + QStringLiteral(" !");
                // Sub-groups of equal given names stay apart by a running number.
                const QString base = name;
                for (int n = 2; taken.contains(name) && !(cut.parts.empty() && name == cut.group); ++n)
                    name = base + u' ' + QString::number(n);
                taken.insert(name);
            }
            ++count;
            if (count == names::kSubgroupSize) {
                cut.parts.emplace_back(name, count);
                count = 0;
            }
        }
        if (count > 0)
            cut.parts.emplace_back(name, count);
    }
    db::TransactionGuard tx({names_.get()});
    for (const Cut& cut : cuts) {
        if (cut.parts.empty())
            continue;
        if (names_->findKey({cut.group})) {
            const int fn = names_->value(names::FN).toInt();
            names_->deleteRecord();
            for (const auto& [name, count] : cut.parts) {
                names_->append();
                names_->setValue(names::Name, name);
                names_->setValue(names::Anz, count);
                names_->setValue(names::FN, fn);
                try {
                    names_->post();
                } catch (const std::exception&) {
                    names_->cancel();
                }
            }
        }
    }
    tx.commit();
}

void SiteNumbering::assignIndexPages(db::Table& k) {
    splitLargeNameGroups(k);
    db::TransactionGuard tx({names_.get()});
    names_->setIndexName(QString());
    int page = 0, sum = 0, fn = 0;
    bool first = true;
    QString previous;
    for (names_->first(); !names_->eof(); names_->next()) {
        const QString name = names_->value(names::Name).toString();
        const int anz = names_->value(names::Anz).toInt();
        sum += anz;
        if (!first && (sum > names::kIndexPageSum || name.contains(u'!'))) {
            ++page;
            sum = anz;
        }
        if (first || name.toLower() != previous)
            ++fn;
        first = false;
        previous = name.toLower();
        names_->edit();
        names_->setValue(names::FileNr, page);
        names_->setValue(names::FN, fn);
        names_->post();
    }
    tx.commit();
}

// ------------------------------------------------------------------ run

namespace {

// Puts options of the settings dialog back when the run ends, however it ends.
class OptionRestorer {
public:
    explicit OptionRestorer(TFEinst& e) : e_(e) {}
    ~OptionRestorer() {
        for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
            try {
                e_.setValue(it->first, it->second);
            } catch (...) {
            }
        }
    }
    void set(const QString& id, const QVariant& value) {
        if (e_.store().indexOf(id) < 0)
            return;
        saved_.emplace_back(id, e_.value(id));
        e_.setValue(id, value);
    }
    OptionRestorer(const OptionRestorer&) = delete;
    OptionRestorer& operator=(const OptionRestorer&) = delete;

private:
    TFEinst& e_;
    std::vector<std::pair<QString, QVariant>> saved_;
};

QString contactText(const familydb::OptionSource& o, const char* control) {
    return o.text(QStringLiteral("TFDExch.") + QLatin1String(control));
}

}  // namespace

SiteRun::SiteRun(familydb::FamilyDatabase& db, TFEinst& einst, ThemeBook& themes)
    : db_(db), einst_(einst), themes_(themes) {}

SiteRun::~SiteRun() = default;

QVariant SiteRun::option(const QString& id) const {
    return einst_.store().indexOf(id) < 0 ? QVariant() : einst_.value(id);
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

SiteRunResult SiteRun::Start(const SiteRunRequest& given) {
    SiteRunResult refused;
    SiteRunRequest request = given;
    if (checkDiagramTables(request)) {
        ShowMessageKind(QStringLiteral("Abbruch!"), 2);
        return refused;
    }
    // The user's options come back when the start ends, refused or not: the window's option
    // file first applied, then the single options the run changes on top of it.
    settings::TemporaryOptions optionFile(einst_, request.window.text(QStringLiteral("OptEdit")));
    OptionRestorer changed(einst_);
    changed.set(QStringLiteral("mBilder"), false);
    const RunKindFlags kinds = MakeRunKindFlags(request.runType);
    if (request.window.number(QStringLiteral("ThBox")) == 1 &&
        request.window.text(QStringLiteral("ObTitEdit")) == QLatin1String("hier eintragen")) {
        ShowMessageKind(QStringLiteral("Sie müssen einen Obertitel eintragen!"), 2);
        return refused;
    }
    if (kinds.tableSets) {
        if (request.window.checked(QStringLiteral("abfEName")) && !option(QStringLiteral("mEheNam")).toBool() &&
            !option(QStringLiteral("mNamChg")).toBool()) {
            ShowMessageKind(QStringLiteral("Die Klassenabfrage ''geänd. Namen'' erfordert die Einstellung\r\n"
                                           "entsprechender Optionen im Block ''für FNamen-Register''!"),
                            2);
            return refused;
        }
        if (request.window.checked(QStringLiteral("mTxteinaus")) && !option(QStringLiteral("mZwiUeb")).toBool()) {
            ShowMessageKind(QStringLiteral("Die Option ''Texte ein-/ausblendbar'' erfordert \r\ndie Aktivierung der "
                                           "Option ''Zwischenüberschriften''!"),
                            2);
            return refused;
        }
        if (request.window.checked(QStringLiteral("mHtmNotes")) && !option(QStringLiteral("mDOC")).toBool()) {
            ShowMessageKind(QStringLiteral("Die Option ''HTML-Quellenhinweise'' erfordert die Einstellung\r\nder Option "
                                           "''Einstellungen - Quellen - Quellenhinweise - einfügen''!"),
                            2);
            return refused;
        }
    }
    if (request.runType == RunNamesPlaces || request.runType == RunDescriptions)
        return run(request);
    if (request.runType == RunAncestors && request.runValue == 1) {
        request.resultTablePath = buildAncestorTable(request);
        if (request.resultTablePath.isEmpty())
            return refused;
    }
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
    return run(request);
}

QString SiteRun::buildAncestorTable(const SiteRunRequest& r) {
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
    c.filters = {QStringLiteral("Paradox (*.db)")};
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
    int generations = option(QStringLiteral("GenCtr")).toInt();
    if (generations <= 0)
        generations = 10;
    if (onStatus)
        onStatus(QStringLiteral("Hilfstabellen werden erstellt"), 0);
    if (BuildAncestorSiteTable(db_, r.currentPN, std::min(generations, 53), r.kekuleStart, folder + name) < 0)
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
    QDir site(folders.site);
    if (site.exists() && !site.entryList({QStringLiteral("*.htm")}, QDir::Files).isEmpty()) {
        if (!ui::interaction().askOkCancel(QStringLiteral("Sollen die bereits vorhandenen HTML-Dateien überschrieben "
                                                          "werden?"),
                                           ui::QuestionKind::Warning)) {
            ShowMessageKind(QStringLiteral("HTML-Erzeugung abgebrochen"), 2);
            return false;
        }
        if (onStatus)
            onStatus(QStringLiteral("Vorhandene HTML-Dateien werden gelöscht"), 1000);
        // Only the site's own folder tree is cleared; links inside it are removed, not followed.
        QDir html(folders.html);
        if (html.exists() && IsInsideFolder(folders.html, folders.mainPath))
            html.removeRecursively();
        for (const QFileInfo& fi : site.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            if (IsInsideFolder(fi.absoluteFilePath(), folders.site))
                QFile::remove(fi.absoluteFilePath());
    }
    if (!QDir().mkpath(folders.images) || !QDir().mkpath(folders.docs)) {
        ShowMessageKind(QStringLiteral("Das Verzeichnis \r\n") + folders.site +
                            QStringLiteral("\r\n kann nicht angelegt werden!"),
                        2);
        return false;
    }
    // A folder that exists but refuses files ends the run before any page.
    QFile probe(folders.html + QStringLiteral(".vln_probe"));
    if (!probe.open(QIODevice::WriteOnly)) {
        ShowMessageKind(QStringLiteral("In das Verzeichnis \r\n") + folders.html +
                            QStringLiteral("\r\n kann nicht geschrieben werden!"),
                        2);
        return false;
    }
    probe.close();
    probe.remove();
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
    s.headerLineOn = option(QStringLiteral("mKopfZeil")).toBool();
    s.headerLine = option(QStringLiteral("Kopfzeil")).toString();
    const familydb::OptionSource& o = db_.options();
    s.contact = {contactText(o, "Vorname"), contactText(o, "Nachname"), contactText(o, "Strasse"),
                 contactText(o, "Stat"),    contactText(o, "BLZ"),      contactText(o, "Platz"),
                 contactText(o, "Telefon"), contactText(o, "Faxx"),     contactText(o, "Mail"),
                 contactText(o, "NetAddress")};
    s.version = ProgramVersion;
    // Rows 5 and 3 of the internet address table: the program's and the society's home page.
    const QStringList rows = option(QStringLiteral("IntNetGrid")).toStringList();
    const auto address = [&rows](int row) {
        return row <= rows.size() ? rows.at(row - 1) : settings::DefaultInternetAddress(row);
    };
    s.homePage = address(5);
    s.societyPage = address(3);
    s.societyName = QStringLiteral("Vorlind-Freundeskreis für Familienforschung");
    s.today = r.today;
    s.time = r.time;
    s.headerFolder = r.headerFolder;
    s.mode = r.runType;
    s.runValue = r.runValue;
    s.legend = option(QStringLiteral("mLeg")).toBool();
    s.statistics = r.window.checked(QStringLiteral("mStat"));
    return s;
}

void SiteRun::writeWelcomePage(const SiteRunRequest& r, PageFrame& frame, SiteRunResult& result) {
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
        frame.WriteHtmlFooter(FootRule | FootStamp);
        result.pagesWritten << frame.pagePath();
        result.startPage = frame.pagePath();
    }
    frame.setPageFolder(frame.folders().html);
}

SiteRunResult SiteRun::run(const SiteRunRequest& r) {
    SiteRunResult result;
    if (!exchange::gedcom::CheckResearcherContactData(db_.options()))
        return result;
    QString theme;
    SiteFolders folders;
    if (!prepareOutputFolder(r, folders, theme))
        return result;
    OptionRestorer changed(einst_);
    for (const char* id : {"mNamen", "mOrte", "mBerufe"})
        changed.set(QString::fromLatin1(id), false);
    changed.set(QStringLiteral("mDOC"), r.window.checked(QStringLiteral("mHtmNotes")));
    changed.set(QStringLiteral("PLZBox"), false);
    changed.set(QStringLiteral("mBilder"), false);
    PageFrame frame(folders, frameSettings(r));
    registerTheme(r, theme, frame);
    result.folders = folders;
    const int savedPN = r.currentPN;

    SiteNumbering numbering(db_, r.window.checked(QStringLiteral("m1PersFile")));
    if (r.runType <= RunDescendants) {
        db::Table k;
        const QFileInfo info(r.resultTablePath);
        k.setDatabaseName(info.absolutePath());
        k.setTableName(info.fileName());
        k.setReadOnly(true);
        k.open();
        if (onStatus)
            onStatus(QStringLiteral("Personen-Vorbereitungen"), k.recordCount());
        numbering.open();
        result.personsNumbered = numbering.numberPersons(k, onStep);
        numbering.assignIndexPages(k);
        k.close();
    }
    writeWelcomePage(r, frame, result);
    result.pagesFailed = frame.failures();
    result.outcome = SiteRunResult::Outcome::Written;
    numbering.drop();
    if (!r.resultTablePath.isEmpty() && !QFileInfo(r.resultTablePath).fileName().startsWith(u'@') &&
        QFileInfo(r.resultTablePath).isFile() && r.runType <= RunDescendants) {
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
    if (savedPN > 0)
        db_.GoToPN(savedPN);
    if (onStatus)
        onStatus(QStringLiteral("HTML-Erstellung beendet"), 0);
    return result;
}

}  // namespace html
