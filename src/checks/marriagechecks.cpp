#include "checks/marriagechecks.h"

#include "common/dates.h"
#include "common/safefilewriter.h"
#include "common/showmessage.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "platform/db/readstatement.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"
#include "platform/interaction/interaction.h"
#include "settings/optionids.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace checks {

namespace f = familydb::fields;

namespace {

// The marriage date "dd.mm.yyyy" (blanks for unknown parts) as a sortable key; empty
// without a year.
QString dateKey(const QString& display) {
    const QString year = display.right(4).trimmed();
    // A date without a year (also the padded empty date "  .  .") is undated.
    if (year.isEmpty()) return QString();
    for (QChar c : year)
        if (!c.isDigit()) return QString();
    auto part = [&display](int from) {
        const QString p = display.mid(from, 2).trimmed();
        return p.isEmpty() ? QStringLiteral("00") : p.rightJustified(2, u'0');
    };
    return year.rightJustified(4, u'0') + part(3) + part(0);
}

struct Marriage {
    int en, pnm, enrm, pnf, enrf;
    QString date;
};

// The marriages from firstEN on, in EN order. They are read through a statement of their
// own, not through the marriage table's cursor: that cursor is the one the main window shows,
// and a walk over it would drag the window's displays through every row and leave it on the
// last one.
std::vector<Marriage> marriagesFrom(familydb::FamilyDatabase& db, int firstEN) {
    std::vector<Marriage> out;
    db::Table* e = db.ETab;
    if (!e || !e->isActive()) return out;
    const auto column = [](const QString& name) { return db::quoteIdent(name); };
    db::ReadStatement marriages(
        *e, QStringLiteral("SELECT ") + column(f::EN) + u',' + column(f::PNM) + u',' + column(f::ENrM) + u',' +
                column(f::PNF) + u',' + column(f::ENrF) + u',' + column(f::Datum) + QStringLiteral(" FROM main.data WHERE ") +
                column(f::EN) + QStringLiteral(" >= ? ORDER BY ") + column(f::EN));
    db::ReadGuard read({e});
    db::ReadStatement::Run run(marriages);
    marriages.bind(1, firstEN);
    while (marriages.step())
        out.push_back({int(marriages.integer(0)), int(marriages.integer(1)), int(marriages.integer(2)),
                       int(marriages.integer(3)), int(marriages.integer(4)), dateKey(marriages.text(5))});
    return out;
}

// "n.### EheNr-Fehler: PN= ..." and its kinds: n counts the lines of one run.
QString marriageErrorLine(int n, const char* kind, int person, int ordinal, int other) {
    return QString::number(n) + QLatin1String(kind) + QStringLiteral(" PN= ") + QString::number(person) +
           QStringLiteral(" EheNr. ") + QString::number(ordinal) + QStringLiteral(" mit PN= ") + QString::number(other);
}

// A check file of the database folder: the head lines, an empty line and the lines, in UTF-8
// with CR LF, replacing an older file only when complete and never through a link. False
// when it could not be written.
bool writeCheckFile(const QString& path, const QString& headLine, const QStringList& lines) {
    const QString crlf = QStringLiteral("\r\n");
    const QString today =
        TodayText();
    QString text = headLine + crlf + QStringLiteral("Datum: ") + today + crlf + crlf;
    for (const QString& line : lines) text += line + crlf;
    return WriteFileSafely(path, text.toUtf8());
}

}  // namespace

int CheckMarriageNumbers(familydb::FamilyDatabase& db, int firstEN, QStringList& lines) {
    int errors = 0;
    // One line per marriage, with the husband's number even when the wife's is missing.
    for (const Marriage& m : marriagesFrom(db, firstEN)) {
        if ((m.pnm > 0 && m.enrm <= 0) || (m.pnf > 0 && m.enrf <= 0)) {
            lines << marriageErrorLine(int(lines.size()) + 1, ".### EheNr-Fehler:", m.pnm, m.enrm, m.pnf);
            ++errors;
        }
    }
    return errors;
}

int CheckMarriageOrder(familydb::FamilyDatabase& db, int firstEN, QStringList& lines) {
    // Per person and side: the marriages in the order of that side's numbers (then of entry).
    struct Entry {
        int ordinal, en;
        QString date;
        int other;
        bool report;
    };
    std::map<int, std::vector<Entry>> byHusband, byWife;
    for (const Marriage& m : marriagesFrom(db, firstEN)) {
        if (m.pnm > 0) byHusband[m.pnm].push_back({m.enrm, m.en, m.date, m.pnf, true});
        // A marriage with a husband is judged on his side only; on the wife's side it still
        // gives the date her next marriage is compared with.
        if (m.pnf > 0) byWife[m.pnf].push_back({m.enrf, m.en, m.date, 0, m.pnm <= 0});
    }
    // Each dated marriage against the dated one before it: an earlier date is out of order.
    int errors = 0;
    for (auto* side : {&byHusband, &byWife}) {
        for (auto& [pn, list] : *side) {
            std::sort(list.begin(), list.end(),
                      [](const Entry& x, const Entry& y) { return std::tie(x.ordinal, x.en) < std::tie(y.ordinal, y.en); });
            const QString* previous = nullptr;
            for (const Entry& entry : list) {
                if (entry.date.isEmpty()) continue;
                if (previous && entry.date < *previous && entry.report) {
                    lines << marriageErrorLine(int(lines.size()) + 1, ".<<< EhenFolge-Fehler:", pn, entry.ordinal,
                                               entry.other);
                    ++errors;
                }
                previous = &entry.date;
            }
        }
    }
    return errors;
}

int CheckMultipleXMarriages(familydb::FamilyDatabase& db, QStringList& lines) {
    std::vector<Marriage> all = marriagesFrom(db, 1);
    std::vector<bool> marked(all.size());
    {
        // The marks are read apart: the marriage list keeps what the other checks need.
        // Through a statement of their own, as the marriages are: the window's cursor stays.
        db::Table* e = db.ETab;
        QHash<int, bool> xByEN;
        db::ReadStatement marks(*e, QStringLiteral("SELECT ") + db::quoteIdent(f::EN) + u',' + db::quoteIdent(f::V) +
                                        QStringLiteral(" FROM main.data"));
        db::ReadGuard read({e});
        db::ReadStatement::Run run(marks);
        while (marks.step()) xByEN.insert(int(marks.integer(0)), marks.text(1).toUpper() == QLatin1String("X"));
        for (size_t i = 0; i < all.size(); ++i) marked[i] = xByEN.value(all[i].en);
    }
    std::vector<size_t> order(all.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&all](size_t x, size_t y) {
        return std::tie(all[x].pnm, all[x].enrm) < std::tie(all[y].pnm, all[y].enrm);
    });
    int errors = 0;
    int husband = -1, lastWife = -1;
    for (size_t i : order) {
        const Marriage& m = all[i];
        if (m.pnm != husband) {
            husband = m.pnm;
            lastWife = -1;
        }
        if (!marked[i]) continue;
        if (m.pnm > 0 && m.pnf > 0 && m.pnf == lastWife) {
            lines << marriageErrorLine(int(lines.size()) + 1, ".~~~ X-Ehen mehrfach:", m.pnm, m.enrm, m.pnf);
            ++errors;
        }
        lastWife = m.pnf;
    }
    return errors;
}

MarriageStructureResult CheckMarriageStructure(familydb::FamilyDatabase& db, const MarriageStructureTests& tests,
                                               const QString& progressText) {
    MarriageStructureResult r;
    if (!db.ETab || !db.ETab->isActive()) return r;
    ui::interaction().showProgress(progressText, 3, 0);
    const int numbers = tests.numbers ? CheckMarriageNumbers(db, 1, r.lines) : 0;
    ui::interaction().showProgress(progressText, 3, 1);
    const int order = tests.order ? CheckMarriageOrder(db, 1, r.lines) : 0;
    ui::interaction().showProgress(progressText, 3, 2);
    const int multiple = tests.multipleX ? CheckMultipleXMarriages(db, r.lines) : 0;
    ui::interaction().showProgress(progressText, 3, 3);
    r.errors = numbers + order + multiple;
    if (r.errors > 0) {
        const QString path = db.state().DatabaseDir + QStringLiteral("EheFehler.txt");
        if (!writeCheckFile(path, QStringLiteral("Ehen-Struktur-Test führte zu folgenden Meldungen:"), r.lines)) {
            // Without the file nothing of the run can be read again, and nothing passed.
            ShowFileInUseMessage(path);
            r.fileFailed = true;
            return r;
        }
        r.errorFile = path;
    }
    auto summary = [](bool ran, int n, const char* failed, const char* passed) {
        if (!ran) return;
        if (n > 0) ShowMessageKind(QString::number(n) + QString::fromUtf8(failed), 2);
        else ShowMessageKind(QString::fromUtf8(passed), 1);
    };
    summary(tests.numbers, numbers, " Ehen-Nr-Fehler", "Ehen-Nr.-Test OK");
    summary(tests.order, order, " Ehen-Folge-Fehler", "Ehen-Folge-Test OK");
    summary(tests.multipleX, multiple, " X-Ehen-Fehler", "X-Ehen-Test OK");
    if (r.errors > 0)
        ShowMessageKind(QStringLiteral("insgesamt ") + QString::number(r.errors) +
                            QStringLiteral(" Ehen-Struktur-Fehler, siehe Datei\r\n\r\n") + r.errorFile,
                        2);
    return r;
}

MarriageCheckResult CheckImportedMarriages(familydb::FamilyDatabase& db, int firstEN) {
    MarriageCheckResult r;
    r.errors = CheckMarriageNumbers(db, firstEN, r.lines);
    r.errors += CheckMarriageOrder(db, firstEN, r.lines);
    if (r.errors == 0) return r;
    const QString path = db.state().DatabaseDir + QStringLiteral("EheFehler.txt");
    if (writeCheckFile(path, QStringLiteral("Ehen-Struktur-Test führte zu folgenden Meldungen:"), r.lines)) {
        r.errorFile = path;
        return r;
    }
    // Without its file nothing of the run can be read again: the user hears why, and no
    // error is counted that would point to the file.
    ShowFileInUseMessage(path);
    r.errors = 0;
    r.lines.clear();
    return r;
}

namespace {

// The index and position of a table, put back when a run that walked it ends.
class CursorKeeper {
public:
    explicit CursorKeeper(db::Table* t) : table_(t), index_(t->indexName()) {
        if (!t->isEmpty()) mark_ = t->bookmark();
    }
    ~CursorKeeper() {
        try {
            table_->cancelRange();
            table_->setIndexName(index_);
            if (mark_.isValid()) table_->gotoBookmark(mark_);
        } catch (...) {
            // The cursor only: a record that went away leaves it where it stands.
        }
    }
    CursorKeeper(const CursorKeeper&) = delete;
    CursorKeeper& operator=(const CursorKeeper&) = delete;

private:
    db::Table* table_;
    QString index_;
    db::Bookmark mark_;
};

// The progress of a walk over person numbers, shown at most a thousand times.
class PersonProgress {
public:
    PersonProgress(const QString& text, int first, int last)
        : text_(text), first_(first), span_(std::max(1, last - first + 1)) {
        ui::interaction().showProgress(text_, kSteps, 0);
    }
    void at(int pn) {
        const int step = int(qint64(std::clamp(pn - first_ + 1, 0, span_)) * kSteps / span_);
        if (step == shown_) return;
        shown_ = step;
        ui::interaction().showProgress(text_, kSteps, step);
    }

private:
    static constexpr int kSteps = 1000;
    QString text_;
    int first_, span_;
    int shown_ = 0;
};

struct NewMarriage {
    int child, father, mother, enrM, enrF;
};

quint64 parentPair(int father, int mother) { return (quint64(quint32(father)) << 32) | quint32(mother); }

}  // namespace

ParentMarriageResult CreateMissingParentMarriages(familydb::FamilyDatabase& db, int firstPN,
                                                  const QString& progressText, bool withMessages) {
    ParentMarriageResult r;
    db::Table* a = db.ATab;
    db::Table* e = db.ETab;
    if (!a || !e || !a->isActive() || !e->isActive()) return r;
    if (firstPN < 1) firstPN = 1;
    familydb::BusyGuard busy(db);
    familydb::FrozenDisplaysGuard frozen(db);
    CursorKeeper keepPersons(a), keepMarriages(e);
    a->cancelRange();
    e->cancelRange();

    // Every marriage is read once: the couples (a missing partner as 0) and each person's
    // highest number as husband and as wife. The persons are then walked once and looked up
    // in memory, the new couples added as they are found, so that the second child of a
    // couple without marriage finds the one the first child made.
    QSet<quint64> couples;
    QHash<int, int> highestAsHusband, highestAsWife;
    std::vector<NewMarriage> missing;
    {
        db::ReadGuard read({a, e});
        const db::Field pnm = e->fieldByName(f::PNM), pnf = e->fieldByName(f::PNF);
        const db::Field enrm = e->fieldByName(f::ENrM), enrf = e->fieldByName(f::ENrF);
        couples.reserve(e->recordCount());
        for (e->first(); !e->eof(); e->next()) {
            const int man = pnm.asInteger(), woman = pnf.asInteger();
            couples.insert(parentPair(man, woman));
            if (man > 0) {
                int& high = highestAsHusband[man];
                high = std::max(high, enrm.asInteger());
            }
            if (woman > 0) {
                int& high = highestAsWife[woman];
                high = std::max(high, enrf.asInteger());
            }
        }

        a->setIndexName(QString());
        const int lastPN = a->isEmpty() ? 0 : (a->last(), a->value(f::PN).toInt());
        PersonProgress progress(progressText, firstPN, lastPN);
        const db::Field pn = a->fieldByName(f::PN), vater = a->fieldByName(f::Vater), mutter = a->fieldByName(f::Mutter);
        for (a->findNearest({firstPN}); !a->eof(); a->next()) {
            const int child = pn.asInteger();
            progress.at(child);
            if (child < firstPN) continue;
            const int father = std::max(0, vater.asInteger()), mother = std::max(0, mutter.asInteger());
            if (father + mother <= 0) continue;
            const quint64 couple = parentPair(father, mother);
            if (couples.contains(couple)) continue;
            couples.insert(couple);
            missing.push_back({child, father, mother, father > 0 ? ++highestAsHusband[father] : 0,
                               mother > 0 ? ++highestAsWife[mother] : 0});
        }
    }

    if (missing.empty()) {
        if (withMessages) ShowMessageKind(QStringLiteral("KinderEhen-Test ok"), 1);
        return r;
    }

    for (const NewMarriage& m : missing) {
        const bool found = a->findKey({m.child});
        const QString names = found ? a->value(f::FName).toString() + u' ' + a->value(f::VName).toString() : QString(u' ');
        r.lines << QStringLiteral("Neue Ehe erstellt für: ") + QString::number(r.lines.size() + 1) +
                       QStringLiteral(") PN= ") + QString::number(m.child) + QStringLiteral("  Vater= ") +
                       QString::number(m.father) + QStringLiteral("  Mutter= ") + QString::number(m.mother) +
                       QStringLiteral("  ") + names;
    }

    // The list is in place before the first marriage is inserted, so that no marriage is made
    // that it does not name; a failure to write it creates none.
    const QString path = db.state().DatabaseDir + QStringLiteral("KinderEheFehler.txt");
    if (!writeCheckFile(path, QStringLiteral("Für die folgenden Personen gibt es keine elterliche Ehe:"), r.lines)) {
        ShowFileInUseMessage(path);
        r.lines.clear();
        r.fileFailed = true;
        return r;
    }
    try {
        const bool unknownText = db.options().number(settings::options::KindGrp) == 1;
        db::TransactionGuard transaction({e});
        for (const NewMarriage& m : missing) {
            e->append();
            e->setValue(f::PNM, m.father);
            e->setValue(f::ENrM, m.enrM);
            e->setValue(f::PNF, m.mother);
            e->setValue(f::ENrF, m.enrF);
            if (unknownText && (m.father == 0 || m.mother == 0)) e->setValue(f::Text, QStringLiteral("unbekannt"));
            e->setValue(f::V, QStringLiteral("X"));
            e->post();
        }
        transaction.commit();
    } catch (...) {
        if (e->state() == db::TableState::Insert) e->cancel();
        QFile::remove(path);
        throw;
    }
    r.created = int(missing.size());
    r.errorFile = path;
    if (withMessages) {
        ShowMessageKind(QString::number(r.created) + QStringLiteral(" KinderEhe-Fehler, siehe Datei\r\n\r\n") + path, 2);
        ShowMessageKind(QString::number(r.created) + QStringLiteral(" neue Ehen angelegt"), 1);
    }
    return r;
}

}  // namespace checks
