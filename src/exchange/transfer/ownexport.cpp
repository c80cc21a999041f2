#include "exchange/transfer/ownexport.h"

#include "exchange/backup/tablecopy.h"
#include "exchange/transfer/sourcecitations.h"
#include "familydb/children.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/personcircle.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>

#include <set>
#include <vector>

namespace exchange::transfer {

namespace f = familydb::fields;

QString OwnExportMediaFolder(const QString& exportDir) {
    QString dir = QDir::cleanPath(exportDir);
    return dir + QStringLiteral("-Dateien/");
}

QString OwnExportSummary(const OwnExportResult& r, const QString& exportDir) {
    const QString gap = QStringLiteral("\r\n\r\n");
    QString text = QString::number(r.persons) + QStringLiteral(" Ahnendatensätze und") + gap + QString::number(r.marriages) +
                   QStringLiteral(" Ehendatensätze in Verzeichnis") + gap + exportDir + gap + QStringLiteral(" geschrieben") +
                   gap + QStringLiteral("Export abgeschlossen.");
    if (!r.missingMedia.isEmpty())
        text += gap + QString::number(r.missingMedia.size()) + QStringLiteral(" Mediendateien nicht gefunden");
    return text;
}

namespace {

// The media files of a run, copied into the kind's subfolder of the export's media folder
// with the path they have below their media folder; a bare name is found in the media
// folders and their subfolders (an index of the folders is made once).
class MediaCopier {
public:
    MediaCopier(const QStringList& folders, const QString& target) : folders_(folders), target_(target) {}

    void copy(const QString& name, OwnExportResult& r) {
        // A name with folders ("Schulz/IMG_0001.jpg") is that file below a media folder and
        // keeps its folders in the copy; a bare name is looked up in the media folders and
        // their subfolders. A name that leads out of the media folders is not copied.
        const QString relative = relativeName(name);
        if (relative.isEmpty()) {
            const QString shown = name.trimmed();
            if (!shown.isEmpty() && !done_.contains(shown.toLower())) {
                done_.insert(shown.toLower(), true);
                r.missingMedia << shown;
            }
            return;
        }
        if (done_.contains(relative.toLower())) return;
        done_.insert(relative.toLower(), true);
        QString source;
        for (const QString& folder : folders_) {
            if (folder.isEmpty()) continue;
            const QString candidate = QDir(folder).filePath(relative);
            if (QFileInfo(candidate).isFile() && inside(candidate, folder)) {
                source = candidate;
                break;
            }
        }
        if (source.isEmpty() && !relative.contains(u'/')) {
            if (!indexed_) buildIndex();
            source = index_.value(relative.toLower());
        }
        if (source.isEmpty()) {
            r.missingMedia << relative;
            return;
        }
        const QString dest = target_ + kindFolder(relative) + relative;
        QDir().mkpath(QFileInfo(dest).absolutePath());
        QFile::remove(dest);
        if (QFile::copy(source, dest)) ++r.mediaFiles;
        else r.missingMedia << relative;
    }
    // Every file named after a "~~" mark of a memo.
    void copyMarked(const QString& memo, OwnExportResult& r) {
        static const QRegularExpression mark(QStringLiteral("~~([^\\s/\\\\]+\\.[A-Za-z0-9]+)"));
        for (auto it = mark.globalMatch(memo); it.hasNext();) copy(it.next().captured(1), r);
    }

private:
    static QString kindFolder(const QString& file) {
        static const QStringList audio{"mp3", "wav", "ogg", "flac", "m4a", "wma", "aac"};
        static const QStringList video{"mp4", "avi", "mov", "mkv", "mpg", "mpeg", "wmv", "webm"};
        static const QStringList picture{"jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff", "webp"};
        const QString ext = QFileInfo(file).suffix().toLower();
        if (audio.contains(ext)) return QStringLiteral("Audios/");
        if (video.contains(ext)) return QStringLiteral("Videos/");
        if (picture.contains(ext)) return QStringLiteral("Bilder/");
        return QStringLiteral("Dokumente/");
    }
    // The name below a media folder: "\" read as "/", an absolute name made relative to the
    // media folder it lies in; empty for a name with ".." or outside every media folder. A
    // name with a drive letter comes from another system: only its file name counts.
    QString relativeName(const QString& name) const {
        QString n = name.trimmed();
        n.replace(u'\\', u'/');
        if (n.isEmpty()) return QString();
        if (n.size() > 2 && n.at(1) == u':' && n.at(2) == u'/' && n.at(0).isLetter()) return n.section(u'/', -1);
        if (QDir::isAbsolutePath(n)) {
            for (const QString& folder : folders_) {
                if (folder.isEmpty()) continue;
                const QString rel = QDir(folder).relativeFilePath(n);
                if (!rel.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(rel)) return QDir::cleanPath(rel);
            }
            return QString();
        }
        const QString clean = QDir::cleanPath(n);
        if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")) || clean.contains(QLatin1String("/../")))
            return QString();
        return clean.startsWith(QLatin1String("./")) ? clean.mid(2) : clean;
    }
    // Also behind links: the file found lies inside the media folder.
    static bool inside(const QString& path, const QString& folder) {
        const QString f = QFileInfo(folder).canonicalFilePath();
        const QString p = QFileInfo(path).canonicalFilePath();
        return !f.isEmpty() && p.startsWith(f + u'/');
    }
    void buildIndex() {
        indexed_ = true;
        for (const QString& folder : folders_) {
            if (folder.isEmpty() || !QFileInfo(folder).isDir()) continue;
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString key = QFileInfo(path).fileName().toLower();
                if (!index_.contains(key)) index_.insert(key, path);
            }
        }
    }
    QStringList folders_;
    QString target_;
    bool indexed_ = false;
    QHash<QString, QString> index_;
    QHash<QString, bool> done_;
};

// Appends the current record of source to target field by position; `adjust` edits the new
// record before it is posted.
void copyRow(db::Table& source, db::Table& target, const std::function<void(db::Table&)>& adjust) {
    target.append();
    const int n = qMin(source.fieldCount(), target.fieldCount());
    for (int i = 0; i < n; ++i) target.field(i).setValue(source.field(i).value());
    if (adjust) adjust(target);
    target.post();
}

void progress(const QString& step, int total, int done) {
    if (done % 2000 != 0 && done != total) return;
    ui::interaction().showProgress(step + QStringLiteral(", noch ") + QString::number(total - done) + QStringLiteral(" von ") +
                                       QString::number(total) + QStringLiteral(" DS"),
                                   2000, total > 0 ? int(qint64(done) * 2000 / total) : 0);
}

}  // namespace

OwnExportResult ExportOwnFormat(familydb::FamilyDatabase& db, familydb::PersonCircle& circle, const QString& exportDir,
                                const OwnExportOptions& o) {
    OwnExportResult r;
    QString dir = exportDir;
    if (!dir.endsWith(u'/')) dir += u'/';
    if (QFileInfo(dir).canonicalFilePath() == QFileInfo(db.state().DatabaseDir).canonicalFilePath()) {
        r.error = QStringLiteral("Export-Pfad = Datenbank-Pfad!!");
        return r;
    }
    const auto& persons = circle.persons();
    auto inCircle = [&persons](int pn) { return pn > 0 && persons.count(pn) > 0; };
    auto cut = [&inCircle](db::Table& t, const QString& field) {
        const int pn = t.value(field).toInt();
        if (pn > 0 && !inCircle(pn)) t.setValue(field, 0);
    };
    MediaCopier media(o.mediaFolders, OwnExportMediaFolder(dir));
    // The source keys the written rows cite, in the order met.
    QStringList cited;
    QSet<QString> citedSet;
    // What every written row passes through: its media files and its citations.
    auto memoMedia = [&](db::Table& t) {
        if (o.copyMedia && t.hasField(f::Memo)) media.copyMarked(t.value(f::Memo).toString(), r);
        for (const QString& key : citedSourceKeys(t))
            if (!citedSet.contains(key)) {
                citedSet.insert(key);
                cited << key;
            }
    };

    // The target tables, one at a time; each is written in one transaction.
    db::Table target;
    auto create = [&](db::Table* source) {
        if (!source || !source->isActive()) return false;
        return exchange::backup::CreateTableLike(*source, target, dir, false);
    };
    db::ReadGuard read({db.ATab, db.ETab, db.LTab, db.MedTab, db.VbTab});
    std::set<std::pair<int, int>> godparents;  // godchild, godparent

    // 1, 2: persons with their links cut at the circle's edge.
    if (!create(db.ATab)) {
        r.status = OwnExportResult::Declined;
        return r;
    }
    {
        db::TransactionGuard tx({&target});
        const int total = int(persons.size());
        const QString step = QFileInfo(db.ATab->tableName()).fileName() + QStringLiteral(" exportieren");
        for (int pn : persons) {
            if (!db.GoToPN(pn)) continue;
            copyRow(*db.ATab, target, [&](db::Table& t) {
                if (o.signatureIsPN) t.setValue(f::Signatur, QStringLiteral("PN") + QString::number(pn));
                t.setValue(f::PN, pn);
                cut(t, f::Vater);
                cut(t, f::Mutter);
                if (t.value(f::Forscher).toString().trimmed().isEmpty() && !o.researcher.isEmpty())
                    t.setValue(f::Forscher, o.researcher);
                memoMedia(t);
            });
            progress(step, total, ++r.persons);
        }
        tx.commit();
    }
    target.close();

    // 3, 4: the circle's marriages by date, partners outside the circle cut.
    if (!create(db.ETab)) {
        r.status = OwnExportResult::Declined;
        return r;
    }
    {
        std::vector<const familydb::CircleFamily*> order;
        for (const auto& [en, fam] : circle.families()) order.push_back(&fam);
        std::stable_sort(order.begin(), order.end(),
                         [](const familydb::CircleFamily* a, const familydb::CircleFamily* b) { return a->dat < b->dat; });
        db::TransactionGuard tx({&target});
        db::Table* e = db.ETab;
        e->cancelRange();
        e->setIndexName(QString());
        const QString step = QFileInfo(e->tableName()).fileName() + QStringLiteral(" exportieren");
        for (const familydb::CircleFamily* fam : order) {
            if (!e->findKey({fam->en})) continue;
            copyRow(*e, target, [&](db::Table& t) {
                cut(t, f::PNM);
                cut(t, f::PNF);
                memoMedia(t);
            });
            progress(step, int(order.size()), ++r.marriages);
        }
        tx.commit();
    }
    target.close();

    // 5, 6: life phases and media rows of the circle's persons.
    struct PerPerson {
        db::Table* table;
        int* count;
        bool mediaFile;
    };
    for (const PerPerson& part : {PerPerson{db.LTab, &r.lifePhases, false}, PerPerson{db.MedTab, &r.mediaRows, true}}) {
        if (!part.table || !part.table->isActive()) continue;
        if (!create(part.table)) {
            r.status = OwnExportResult::Declined;
            return r;
        }
        db::Table* s = part.table;
        db::TransactionGuard tx({&target});
        s->cancelRange();
        s->setIndexName(QString());  // PN;Folge
        const QString step = QFileInfo(s->tableName()).fileName() + QStringLiteral(" exportieren");
        int done = 0;
        for (int pn : persons) {
            s->setRange({pn}, {pn});
            for (s->first(); !s->eof(); s->next()) {
                copyRow(*s, target, [&](db::Table& t) {
                    cut(t, f::PN);
                    memoMedia(t);
                    if (part.mediaFile && o.copyMedia) media.copy(t.value(f::Datei).toString(), r);
                });
                ++*part.count;
            }
            progress(step, int(persons.size()), ++done);
        }
        s->cancelRange();
        tx.commit();
        target.close();
    }

    // 7: connected persons inside the circle (a connection through a marriage only when the
    // marriage is in the circle).
    if (db.VbTab && db.VbTab->isActive()) {
        if (!create(db.VbTab)) {
            r.status = OwnExportResult::Declined;
            return r;
        }
        db::Table* v = db.VbTab;
        db::TransactionGuard tx({&target});
        v->cancelRange();
        v->setIndexName(QStringLiteral("InxA"));
        const int total = v->recordCount();
        const QString step = QFileInfo(v->tableName()).fileName() + QStringLiteral(" exportieren");
        int done = 0;
        for (v->first(); !v->eof(); v->next()) {
            progress(step, total, ++done);
            if (!inCircle(v->value(f::PNV).toInt())) continue;
            const int en = v->value(f::EN).toInt();
            if (en != 0 ? circle.families().count(en) == 0 : !inCircle(v->value(f::PN).toInt())) continue;
            copyRow(*v, target, [&](db::Table& t) {
                cut(t, f::PN);
                memoMedia(t);
            });
            ++r.connections;
            if (en == 0 && v->value(f::Art).toString().trimmed() == familydb::kGodparentKind)
                godparents.insert({v->value(f::PN).toInt(), v->value(f::PNV).toInt()});
        }
        v->setIndexName(QString());
        tx.commit();
        target.close();
    }

    // 8: the godparent links among them in the older table as well, which every database
    // folder holds beside Verbund.db.
    if (db.PatenTab && db.PatenTab->isActive()) {
        if (!create(db.PatenTab)) {
            r.status = OwnExportResult::Declined;
            return r;
        }
        db::TransactionGuard tx({&target});
        for (const auto& [child, godparent] : godparents) {
            target.append();
            target.setValue(f::PN, child);
            target.setValue(f::Pate, godparent);
            target.post();
            ++r.godparents;
        }
        tx.commit();
        target.close();
    }

    // 9: the sources the written rows cite, each key as the lookups find it (its first row).
    if (const QString path = db::findFileNoCase(db.state().LookupDir, familydb::tables::Quellen);
        !cited.isEmpty() && QFileInfo(path).isFile()) {
        db::Table sources;
        sources.setTableName(path);
        sources.setReadOnly(true);
        sources.open();
        sources.setIndexName(QString());  // Abk;Bedeutung
        if (!create(&sources)) {
            r.status = OwnExportResult::Declined;
            return r;
        }
        db::TransactionGuard tx({&target});
        for (const QString& key : cited) {
            if (!sources.findKey({key})) continue;
            copyRow(sources, target, nullptr);
            ++r.sources;
        }
        tx.commit();
        target.close();
    }
    ui::interaction().showProgress(QStringLiteral("Export Schlussbehandlung"), 2000, 2000);
    r.status = OwnExportResult::Written;
    return r;
}

}  // namespace exchange::transfer
