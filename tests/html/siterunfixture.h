#pragma once
// What the tests of whole site runs share: a database without windows whose persons born from
// 1920 on are hidden, a scratch main path and temporary folder, the settings dialog's values
// (or, for a run without the dialog, nothing but an option store) and a run request of the
// result-table site with a title holding an umlaut; and reading the pages a run wrote.

#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "html/htmlsettings.h"
#include "html/pageframe.h"
#include "html/siterun.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "settings/tfeinst.h"
#include "support/headlessdb.h"
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace sitetest {

// A written page as the browser gets its bytes (the pages are 8-bit text); empty when missing.
inline QString ReadSitePage(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The pages (*.htm) of a folder tree.
inline QStringList SitePages(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// Every page of a folder tree, by file name.
inline QMap<QString, QString> SitePagesByName(const QString& folder) {
    QMap<QString, QString> pages;
    QDirIterator it(folder, {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        pages.insert(it.fileName(), ReadSitePage(it.filePath()));
    }
    return pages;
}

// Every file of a site folder by its path inside the folder; the pages' dates and times masked.
inline QMap<QString, QByteArray> SiteFiles(const QString& folder) {
    static const QRegularExpression date(QStringLiteral("\\d{2}\\.\\d{2}\\.\\d{4}"));
    static const QRegularExpression time(QStringLiteral("\\b\\d{2}:\\d{2}(:\\d{2})?\\b"));
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QString text = QString::fromLatin1(f.readAll());
        text.replace(date, QStringLiteral("TT.MM.JJJJ"));
        text.replace(time, QStringLiteral("hh:mm"));
        files.insert(QDir(folder).relativeFilePath(path), text.toLatin1());
    }
    return files;
}

// The block of person pn on the person pages: from its anchor to the next heading.
inline QString PersonBlock(const QMap<QString, QString>& pages, int pn) {
    const QString anchor = QStringLiteral("<a name=\"P%1\"></a>").arg(pn);
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        if (!it.key().startsWith(u'p'))
            continue;
        const qsizetype at = it.value().indexOf(anchor);
        if (at < 0)
            continue;
        const qsizetype end = it.value().indexOf(QStringLiteral("<h3>"), at);
        return it.value().mid(at, end < 0 ? -1 : end - at);
    }
    return QString();
}

// The links and pictures of a site's pages that lead nowhere: a file of the site that does
// not exist, or an anchor ("#name") missing from its page. Addresses out of the site (a
// scheme such as "http:") are not followed. Each entry names the page and the target.
inline QStringList DeadReferences(const QString& folder) {
    static const QRegularExpression reference(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]*)\""),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    QMap<QString, QString> texts;
    const auto text = [&](const QString& path) -> const QString& {
        auto it = texts.find(path);
        if (it == texts.end())
            it = texts.insert(path, ReadSitePage(path));
        return it.value();
    };
    QStringList dead;
    QDirIterator it(folder, {QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString page = it.next();
        for (const auto& m : reference.globalMatch(text(page))) {
            QString target = m.captured(1);
            target.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            if (target.isEmpty() || scheme.match(target).hasMatch())
                continue;
            const qsizetype hash = target.indexOf(u'#');
            QString file = hash < 0 ? target : target.left(hash);
            const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
            file = file.section(u'?', 0, 0);
            const QString path =
                file.isEmpty() ? page : QDir::cleanPath(QFileInfo(page).absolutePath() + u'/' + file);
            if (!QFileInfo(path).isFile()) {
                dead << QFileInfo(page).fileName() + QStringLiteral(": ") + target;
                continue;
            }
            if (anchor.isEmpty() || !path.endsWith(QStringLiteral(".htm")))
                continue;
            const QString& t = text(path);
            if (!t.contains(QStringLiteral("name=\"") + anchor + u'"') && !t.contains(QStringLiteral("id=\"") + anchor + u'"'))
                dead << QFileInfo(page).fileName() + QStringLiteral(": ") + target;
        }
    }
    return dead;
}

// The privacy rule of the site tests: persons born from 1920 on are hidden and shown as
// "(Person unterdrückt)".
inline void HidePersonsBornFrom1920(familydb::OptionValues& options) {
    options.set(QStringLiteral("oLeb"), true);
    options.set(QStringLiteral("Edit1"), QStringLiteral("1920"));
    options.set(QStringLiteral("PersUnt"), QStringLiteral("(Person unterdr\u00fcckt)"));
}

// A person row of Ahnen.db for the site tests' families.
inline QVariantMap SitePerson(int pn, int father, int mother, const char* sex, const QString& surname,
                              const QString& given, const QString& born, const QString& religion = QString()) {
    return {{familydb::fields::PN, pn},         {familydb::fields::Vater, father}, {familydb::fields::Mutter, mother},
            {familydb::fields::Geschl, QString::fromLatin1(sex)}, {familydb::fields::FName, surname},
            {familydb::fields::VName, given}, {familydb::fields::GebDat, born},   {familydb::fields::Rel, religion}};
}

// The persons of a site that have pages: the result table "@Ergebnis.db" of the database folder
// holding `persons` (PN, sort key), numbered onto person and index pages.
struct NumberedPersons {
    std::unique_ptr<html::SiteNumbering> numbering;
    std::unique_ptr<db::Table> result;
};
inline NumberedPersons NumberSitePersons(familydb::FamilyDatabase& database,
                                         const QList<std::pair<int, QString>>& persons) {
    NumberedPersons n;
    const QString folder = database.state().DatabaseDir;
    n.numbering = std::make_unique<html::SiteNumbering>(database, false);
    n.numbering->open();
    reports::ListWorkTables work(database);
    work.createResultTable(folder + QStringLiteral("@Ergebnis.db"));
    for (const auto& [pn, sort] : persons) {
        work.listTable()->append();
        work.listTable()->setValue(familydb::fields::PN, pn);
        work.listTable()->setValue(familydb::fields::Sort, sort);
        work.listTable()->post();
    }
    work.closeListTable();
    n.result = std::make_unique<db::Table>();
    n.result->setDatabaseName(folder);
    n.result->setTableName(QStringLiteral("@Ergebnis.db"));
    n.result->open();
    n.result->setIndexFieldNames(familydb::fields::Sort + u';' + familydb::fields::PN);
    n.numbering->numberPersons(*n.result);
    n.numbering->assignIndexPages(*n.result);
    return n;
}

// The frame of the tree and table pages the set tests write: no frames, the program's kit,
// a fixed version and stamp.
inline html::FrameSettings TreeSetFrameSettings() {
    html::FrameSettings settings;
    settings.frames = false;
    settings.headerFolder = testsupport::sourceDataDir() + QStringLiteral("/AF_Texte/Header/");
    settings.version = QStringLiteral("15.0");
    settings.today = QStringLiteral("01.02.2026");
    settings.time = QStringLiteral("12:00:00");
    return settings;
}

// The database is created but neither filled nor opened: each test's family comes first.
class SiteRunTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        createDatabase();
        if (withSettingsDialog()) {
            einst = std::make_unique<TFEinst>();
            einst->store().bindDatabaseState(state());
        }
        options.set(QStringLiteral("oLeb"), true);
        options.set(QStringLiteral("Edit1"), QStringLiteral("1920"));
        options.set(QStringLiteral("TFDExch.Nachname"), QStringLiteral("Berg"));
        options.set(QStringLiteral("TFDExch.Vorname"), QStringLiteral("Anna"));
        mainPath = home_->path() + QStringLiteral("web/");
        QDir().mkpath(mainPath);
        savedTemp = Program().TempDir;
        Program().TempDir = home_->path() + QStringLiteral("tmp/");
        QDir().mkpath(Program().TempDir);
        startRequest(QStringLiteral("Familie Müller"), QStringLiteral("Mueller"));
        request.today = QStringLiteral("15.12.2026");
        request.time = QStringLiteral("10:00:00");
    }
    // The window's default values with this site title, into the theme folder `theme`.
    void startRequest(const QString& title, const QString& theme) {
        request.window = html::DefaultHtmlSettings(home_->path() + QStringLiteral("prog/"), state().DatabaseDir, title);
        request.window.texts[QStringLiteral("PathEdit")] = mainPath;
        request.window.texts[QStringLiteral("TitEdit")] = title;
        request.theme = theme;
    }
    void TearDown() override {
        einst.reset();
        Program().TempDir = savedTemp;
        HeadlessDbTest::TearDown();
    }

    // False: no settings dialog is made (einst stays empty).
    virtual bool withSettingsDialog() const { return true; }

    std::unique_ptr<TFEinst> einst;
    html::ThemeBook themes;
    html::SiteRunRequest request;
    QString mainPath;
    QString savedTemp;
};

}  // namespace sitetest
