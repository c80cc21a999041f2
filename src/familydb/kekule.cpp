// Kekule numbering of the main proband: the father of the person with number k has 2k,
// the mother 2k + 1. The numbers are kept in a Kekule table of the database folder; one
// person may hold several numbers (pedigree collapse).

#include "common/dates.h"
#include "common/safefilewriter.h"
#include "common/showmessage.h"
#include "common/textroutines.h"
#include "familydb/descentstack.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "familydb/kekulecompute.h"
#include "platform/db/query.h"
#include "platform/db/tablefile.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <cmath>

namespace familydb {

namespace {

constexpr int kKekPathMax = 150;

}  // namespace

double FamilyDatabase::Gen(double k) const {
    if (k < 1)
        return 0;
    return std::trunc(std::log(k) / std::log(2.0) + 1e-10) + generationOffset();
}

double FamilyDatabase::fracGen(double k) const {
    if (k <= 1)
        return 0;
    const double x = std::log(k) / std::log(2.0) + 1e-10;
    return x - std::trunc(x);
}

bool FamilyDatabase::ToStack(int pn, double k, int level, int tag) { return descentStack_.push(pn, k, level, tag); }

void FamilyDatabase::FromStack(int& pn, double& k, int& level, int& tag) { descentStack_.pop(pn, k, level, tag); }

void FamilyDatabase::KekOverflow(double k) {
    if (kekOverflowWarned_)
        return;
    const int vater = ATab->fieldByName(fields::Vater).asInteger();
    const int mutter = ATab->fieldByName(fields::Mutter).asInteger();
    if (vater + mutter <= 0)
        return;
    ShowMessageKind(kekuleOverflowText(k, ATab->fieldByName(fields::PN).asInteger()), 2);
    kekOverflowWarned_ = true;
}

bool FamilyDatabase::StorePK(int pn, double k) {
    try {
        KekTab->append();
        KekTab->setValue(fields::PN, pn);
        KekTab->setValue(fields::Kekule, k);
        KekTab->post();
        return true;
    } catch (const std::exception&) {
        if (KekTab->state() == db::TableState::Insert || KekTab->state() == db::TableState::Edit)
            KekTab->cancel();
        return false;
    }
}

// Pushes the current person of Ahnen.db onto the computation's own path; answers false
// (a loop) when the person is already one of its own descendants on the path.
void FamilyDatabase::ReportFiliationLoop(const QStringList& lines) {
    if (loopFileFailed_)
        return;
    if (!loopFile_) {
        auto file = std::make_unique<SafeFileWriter>(state_.DatabaseDir + tables::FiliationReport);
        if (!file->open()) {
            loopFileFailed_ = true;
            if (file->refused())
                ShowMessageKind(file->errorString(), 3);
            else
                ShowFileInUseMessage(file->fileName());
            return;
        }
        file->write("Folgende Filiationsschleifen wurden festgestellt:\n");
        loopFile_ = std::move(file);
    }
    ++loopCount_;
    QString text;
    QTextStream out(&text);
    out << loopCount_ << ".) Schleife:\n";
    for (const QString& l : lines)
        out << l << '\n';
    out.flush();
    loopFile_->write(text.toUtf8());
}

void FamilyDatabase::Kekall2(int pn, int generations, double k) {
    bool ok = true;
    int failedPN = 0;
    double failedK = 0;
    {
        // 1, 2: a fresh table under the name chosen for it. Whatever ends the computation,
        // the displays thaw and the cursor comes back.
        listener().kekuleStarted();
        listener().statusText(2, QStringLiteral("Kekule-Nummern werden berechnet"));
        FrozenDisplaysGuard frozen(*this);
        WaitCursorGuard wait;
        QString name = listener().chosenKekuleTable().trimmed();
        if (name.isEmpty())
            name = KekTab->tableName().isEmpty() ? tables::Kekule : KekTab->tableName();
        KekTab->close();
        KekuleNeu(state_.DatabaseDir, name);
        KekTab->setExclusive(true);
        KekTab->setIndexFieldNames(QString());
        KekTab->setIndexName(QString());
        KekTab->open();

        // 3-5: the numbers are computed in memory from the parents of every person, read
        // once, and go into the table in key order in one transaction.
        kekOverflowWarned_ = false;
        loopCount_ = 0;
        loopFileFailed_ = false;
        loopFile_.reset();
        KekuleResult kek;
        {
            KekuleParentMap parents;
            db::Query scan;
            if (ATab->isActive()) {
                scan.setDatabaseName(ATab->databaseName());
                // Field names stay unquoted: a quoted name is a text in local SQL.
                scan.setSql(QStringLiteral("SELECT ") + fields::PN + QStringLiteral(", ") + fields::Vater +
                            QStringLiteral(", ") + fields::Mutter + QStringLiteral(" FROM ") +
                            db::quoteIdent(ATab->tableName()));
                scan.open();
                for (; !scan.eof(); scan.next())
                    parents[scan.value(0).toInt()] = {scan.value(1).toInt(), scan.value(2).toInt()};
                scan.close();
            }
            KekuleInput in;
            in.parents = &parents;
            in.proband = pn;
            in.generations = generations;
            in.start = k;
            in.kekLimit = kekLimit_;
            in.pathMax = kKekPathMax;
            in.abortRequested = [this] { return kekAbort_; };
            // The walk runs in memory: showing the counter and handling pending events at
            // every 100th number would cost more than the walk, so that happens at most every
            // 50 ms (often enough for the double click that stops the computation).
            QElapsedTimer shown;
            shown.start();
            in.progress = [this, &shown](int rows) {
                if (shown.elapsed() < 50)
                    return;
                shown.restart();
                listener().kekuleProgress(rows);
                QCoreApplication::processEvents();
            };
            kek = computeKekule(in);
        }
        for (const KekuleEvent& e : kek.events) {
            if (e.kind == KekuleEvent::Kind::PathFull) {
                ShowMessageKind(QStringLiteral("StackOverflow in Kekule-Berechnung"), 2);
            } else if (e.kind == KekuleEvent::Kind::Overflow) {
                ShowMessageKind(kekuleOverflowText(e.kek, e.pn), 2);
                kekOverflowWarned_ = true;
            } else {
                ReportFiliationLoop(e.lines);
            }
        }
        ok = !kek.failed;
        failedPN = kek.failedPN;
        failedK = kek.failedKek;
        sortKekuleRows(kek.rows);
        {
            // All numbers or none: a row that cannot be stored leaves the table empty.
            db::TransactionGuard transaction({KekTab});
            bool stored = true;
            for (const KekuleRow& row : kek.rows) {
                if (!(stored = StorePK(row.pn, row.kek))) {
                    ok = false;
                    failedPN = row.pn;
                    failedK = row.kek;
                    break;
                }
            }
            if (stored)
                transaction.commit();
        }

        // 6, 7
        KekTab->flushBuffers();
        KekTab->close();
        KekTab->setExclusive(true);
        KekTab->open();
        listener().statusText(2, QString());
        wait.release();
        // The window shows the proband again while the displays are still frozen.
        listener().kekuleFinished(pn);
    }
    if (options().checked(options::MusikBox))
        ui::interaction().beep();

    if (!ok) {
        // A number that cannot be stored ends the computation; the user must know that the
        // table is incomplete.
        ShowMessageKind(QStringLiteral("Kekule-Nummer ") + FloatToIntText(failedK) + QStringLiteral(" für PN=") +
                            QString::number(failedPN) + QStringLiteral(" konnte nicht gespeichert werden.") +
                            QStringLiteral("\r\n\r\n") +
                            QStringLiteral("Die Berechnung der Kekule-Tabelle wurde abgebrochen."),
                        3);
    }

    // 8: the loop report.
    if (loopFile_) {
        loopFile_->write((QStringLiteral("      ") + TodayText() + QLatin1Char('\n')).toUtf8());
        const bool written = loopFile_->commit();
        const QString path = loopFile_->fileName();
        if (!written) {
            // A refusal names the file itself; a failed write gives only its cause.
            ShowMessageKind(loopFile_->refused() ? loopFile_->errorString()
                                                 : QStringLiteral("Die Datei\r\n\r\n") + path +
                                                       QStringLiteral("\r\n\r\nkann nicht geschrieben werden:\r\n") +
                                                       loopFile_->errorString(),
                            3);
        }
        loopFile_.reset();
        // Only a report written now is pointed to: the file under its name may be an older run's.
        if (written && loopCount_ > 0) {
            ShowMessageKind(QString::number(loopCount_) + QStringLiteral(" Meldungen, siehe Datei") +
                                QStringLiteral("\r\n\r\n") + path,
                            2);
            listener().showFile(path);
        }
    }
}

int FamilyDatabase::KekToPN(double k) {
    if (!KekTab->isActive())
        return 0;
    KekTab->setIndexName(QString());
    if (KekTab->findKey({k}))
        return KekTab->fieldByName(fields::PN).asInteger();
    return 0;
}

double FamilyDatabase::PNToKek(int pn) {
    if (!KekTab->isActive())
        return 0;
    KekTab->setIndexName(fields::InxPN);
    if (KekTab->findKey({pn}))
        return KekTab->fieldByName(fields::Kekule).asFloat();
    return 0;
}

int FamilyDatabase::KekCount(int pn) {
    if (!KekTab->isActive())
        return 0;
    KekTab->setIndexName(fields::InxPN);
    KekTab->setRange({pn}, {pn});
    const int n = KekTab->isEmpty() ? 0 : KekTab->recordCount();
    KekTab->cancelRange();
    return n;
}

QList<double> FamilyDatabase::FillKekBox(int pn) {
    QList<double> numbers;
    if (!KekTab->isActive())
        return numbers;
    KekTab->setIndexName(fields::InxPN);
    // Setting the range stands on its first number (or at the end when there is none).
    KekTab->setRange({pn}, {pn});
    try {
        for (; !KekTab->eof(); KekTab->next())
            numbers << KekTab->fieldByName(fields::Kekule).asFloat();
    } catch (const std::exception&) {
    }
    KekTab->cancelRange();
    return numbers;
}

QStringList FamilyDatabase::ListKekuleTables() {
    Program().KekuleTables.clear();
    const QDir dir(state_.DatabaseDir);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const QString n = fi.fileName();
        if (n.startsWith(tables::KekulePrefix, Qt::CaseInsensitive) && n.endsWith(tables::TableSuffix, Qt::CaseInsensitive))
            Program().KekuleTables << n;
    }
    for (const QString& n : Program().KekuleTables) {
        if (!Program().SystemTables.contains(n, Qt::CaseInsensitive))
            Program().SystemTables << n;
    }
    return Program().KekuleTables;
}

}  // namespace familydb
