// Kekule numbering of the main proband: the father of the person with number k has 2k,
// the mother 2k + 1. The main window keeps the numbers in a Kekule table of the database
// folder; one person may hold several numbers (pedigree collapse).

#include "common/dates.h"
#include "common/textroutines.h"
#include "familydb/descentstack.h"
#include "familydb/globals.h"
#include "familydb/kekulecompute.h"
#include "familydb/settingslink.h"
#include "mainwindow/showmessage.h"
#include "mainwindow/tforma.h"

namespace settingslink = familydb::settingslink;
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"
#include "platform/ui/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>

namespace {

const QString kFiliationFile = QStringLiteral("Filiationsfehler.txt");
constexpr int kKekPathMax = 150;

void setEditColour(QLineEdit* edit, const QColor& colour) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, colour);
    edit->setPalette(p);
}

}  // namespace

double TFormA::Gen(double k) const {
    if (k < 1)
        return 0;
    return std::trunc(std::log(k) / std::log(2.0) + 1e-10) + settingslink::generationOffset();
}

double TFormA::fracGen(double k) const {
    if (k <= 1)
        return 0;
    const double x = std::log(k) / std::log(2.0) + 1e-10;
    return x - std::trunc(x);
}

bool TFormA::ToStack(int pn, double k, int level, int tag) { return ::ToStack(pn, k, level, tag); }

void TFormA::FromStack(int& pn, double& k, int& level, int& tag) { ::FromStack(pn, k, level, tag); }

void TFormA::KekOverflow(double k) {
    if (KekOverflowWarned)
        return;
    const int vater = ATab->fieldByName(QStringLiteral("Vater")).asInteger();
    const int mutter = ATab->fieldByName(QStringLiteral("Mutter")).asInteger();
    if (vater + mutter <= 0)
        return;
    ShowMessageKind(familydb::kekuleOverflowText(k, ATab->fieldByName(QStringLiteral("PN")).asInteger()), 2);
    KekOverflowWarned = true;
}

bool TFormA::StorePK(int pn, double k) {
    try {
        KekTab->append();
        KekTab->setValue(QStringLiteral("PN"), pn);
        KekTab->setValue(QStringLiteral("Kekule"), k);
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
bool TFormA::PushKekPath() {
    if (kekDepth_ >= kKekPathMax) {
        ShowMessageKind(QStringLiteral("StackOverflow in Kekule-Berechnung"), 2);
        return true;
    }
    ++kekDepth_;
    KekPathEntry& top = kekPath_[kekDepth_];
    top.kek = kekK_;
    top.gens = kekGens_;
    top.pn = ATab->fieldByName(QStringLiteral("PN")).asInteger();
    top.vater = ATab->fieldByName(QStringLiteral("Vater")).asInteger();
    top.mutter = ATab->fieldByName(QStringLiteral("Mutter")).asInteger();
    if (kekDepth_ >= 2) {
        for (int j = 1; j < kekDepth_; ++j) {
            if (kekPath_[j].pn != top.pn)
                continue;
            QStringList lines;
            for (int i = j; i <= kekDepth_; ++i)
                lines << QStringLiteral("PN=%1  Kek=%2").arg(kekPath_[i].pn).arg(FloatToIntText(kekPath_[i].kek));
            ReportFiliationLoop(lines);
            --kekDepth_;
            return false;
        }
    }
    return true;
}

// Goes back to the deepest person on the path whose mother is still to be visited and
// makes that mother the current person.
void TFormA::PopKekPath() {
    if (kekGens_ == 0)
        --kekDepth_;
    kekPN_ = 0;
    while (kekDepth_ > 0) {
        KekPathEntry& top = kekPath_[kekDepth_];
        kekPN_ = top.mutter;
        kekK_ = top.kek * 2 + 1;
        kekGens_ = top.gens - 1;
        if (kekPN_ != 0 && kekK_ > KekLimit) {
            // Beyond 2^53 the mother's number is no longer exact (it would fall on her
            // husband's): her line is left out like a father's beyond the limit.
            if (!GoToPN(top.pn))
                ATab->first();
            KekOverflow(kekK_);
            kekPN_ = 0;
        }
        if (kekPN_ == 0)
            --kekDepth_;
        else
            break;
    }
    if (kekDepth_ > 0)
        kekPath_[kekDepth_].mutter = 0;
}

void TFormA::ReportFiliationLoop(const QStringList& lines) {
    if (loopFileFailed_)
        return;
    if (!loopFile_) {
        auto file = std::make_unique<QFile>(DatabaseDir + kFiliationFile);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            loopFileFailed_ = true;
            ShowFileInUseMessage(file->fileName());
            return;
        }
        file->write("Folgende Filiationsschleifen wurden festgestellt:\n");
        loopFile_ = std::move(file);
    }
    ++loopCount_;
    QTextStream out(loopFile_.get());
    out << loopCount_ << ".) Schleife:\n";
    for (const QString& l : lines)
        out << l << '\n';
}

void TFormA::Kekall2(int pn, int generations, double k) {
    // 1, 2: a fresh table under the name shown in the box.
    setEditColour(neuKekEdit, Qt::red);
    setStatusPanel(2, QStringLiteral("Kekule-Nummern werden berechnet"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    repaint();
    DisableAnzeigen();
    QString name = KekTabBox->currentText().trimmed();
    if (name.isEmpty())
        name = KekTab->tableName().isEmpty() ? QStringLiteral("Kekule.db") : KekTab->tableName();
    KekTab->close();
    KekuleNeu(DatabaseDir, name);
    KekTab->setExclusive(true);
    KekTab->setIndexFieldNames(QString());
    KekTab->setIndexName(QString());
    KekTab->open();

    // 3-5: the numbers are computed in memory from the parents of every person, read
    // once, and go into the table in key order in one transaction.
    KekOverflowWarned = false;
    loopCount_ = 0;
    loopFileFailed_ = false;
    loopFile_.reset();
    familydb::KekuleResult kek;
    {
        familydb::KekuleParentMap parents;
        db::Query scan;
        if (ATab->isActive()) {
            scan.setDatabaseName(ATab->databaseName());
            scan.setSql(QStringLiteral("SELECT PN, Vater, Mutter FROM ") +
                        db::quoteIdent(ATab->tableName()));
            scan.open();
            for (; !scan.eof(); scan.next())
                parents[scan.value(0).toInt()] = {scan.value(1).toInt(), scan.value(2).toInt()};
            scan.close();
        }
        familydb::KekuleInput in;
        in.parents = &parents;
        in.proband = pn;
        in.generations = generations;
        in.start = k;
        in.kekLimit = KekLimit;
        in.pathMax = kKekPathMax;
        in.abortRequested = [] { return KekAbort; };
        // The walk runs in memory: showing the counter and handling pending events at
        // every 100th number would cost more than the walk, so that happens at most every
        // 50 ms (often enough for the double click that stops the computation).
        QElapsedTimer shown;
        shown.start();
        in.progress = [this, &shown](int rows) {
            if (shown.elapsed() < 50)
                return;
            shown.restart();
            AnzKekLabel->setText(QStringLiteral("n=%1").arg(rows));
            QApplication::processEvents();
        };
        kek = familydb::computeKekule(in);
    }
    for (const familydb::KekuleEvent& e : kek.events) {
        if (e.kind == familydb::KekuleEvent::Kind::PathFull) {
            ShowMessageKind(QStringLiteral("StackOverflow in Kekule-Berechnung"), 2);
        } else if (e.kind == familydb::KekuleEvent::Kind::Overflow) {
            ShowMessageKind(familydb::kekuleOverflowText(e.kek, e.pn), 2);
            KekOverflowWarned = true;
        } else {
            ReportFiliationLoop(e.lines);
        }
    }
    bool ok = !kek.failed;
    int failedPN = kek.failedPN;
    double failedK = kek.failedKek;
    familydb::sortKekuleRows(kek.rows);
    {
        // All numbers or none: a row that cannot be stored leaves the table empty.
        db::TransactionGuard transaction({KekTab});
        bool stored = true;
        for (const familydb::KekuleRow& row : kek.rows) {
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
    setEditColour(neuKekEdit, Qt::white);
    setStatusPanel(2, QString());
    QApplication::restoreOverrideCursor();
    repaint();
    DisplayEltern(pn);
    if (settingslink::musikBox())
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
        QTextStream out(loopFile_.get());
        out << QStringLiteral("      ") << TodayText << '\n';
        out.flush();
        loopFile_->close();
        const QString path = loopFile_->fileName();
        loopFile_.reset();
        if (loopCount_ > 0) {
            ShowMessageKind(QString::number(loopCount_) + QStringLiteral(" Meldungen, siehe Datei") +
                                QStringLiteral("\r\n\r\n") + path,
                            2);
            AutoShowFile(path);
        }
    }
}

int TFormA::KekToPN(double k) {
    if (!KekTab->isActive())
        return 0;
    KekTab->setIndexName(QString());
    if (KekTab->findKey({k}))
        return KekTab->fieldByName(QStringLiteral("PN")).asInteger();
    return 0;
}

double TFormA::PNToKek(int pn) {
    if (!KekTab->isActive())
        return 0;
    KekTab->setIndexName(QStringLiteral("InxPN"));
    if (KekTab->findKey({pn}))
        return KekTab->fieldByName(QStringLiteral("Kekule")).asFloat();
    return 0;
}

int TFormA::KekCount(int pn) {
    if (!KekTab->isActive())
        return 0;
    KekTab->setIndexName(QStringLiteral("InxPN"));
    KekTab->setRange({pn}, {pn});
    const int n = KekTab->isEmpty() ? 0 : KekTab->recordCount();
    KekTab->cancelRange();
    return n;
}

int TFormA::FillKekBox(int pn) {
    KekBox->clear();
    if (!KekTab->isActive())
        return 0;
    KekTab->setIndexName(QStringLiteral("InxPN"));
    KekTab->setRange({pn}, {pn});
    int count = 0;
    if (!KekTab->isEmpty()) {
        try {
            for (KekTab->first(); !KekTab->eof(); KekTab->next())
                KekBox->addItem(FloatToIntText(KekTab->fieldByName(QStringLiteral("Kekule")).asFloat()));
        } catch (const std::exception&) {
        }
        count = KekTab->recordCount();
    }
    KekTab->cancelRange();
    return count;
}

// ---------------------------------------------------------------- choice of the table

void TFormA::ListKekuleTables(const QString& tableName) {
    KekuleTables.clear();
    const QDir dir(DatabaseDir);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const QString n = fi.fileName();
        if (n.startsWith(QLatin1String("kek"), Qt::CaseInsensitive) && n.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            KekuleTables << n;
    }
    for (const QString& n : KekuleTables) {
        if (!SystemTables.contains(n, Qt::CaseInsensitive))
            SystemTables << n;
    }
    const QSignalBlocker block(KekTabBox);
    KekTabBox->clear();
    KekTabBox->addItems(KekuleTables);
    const int i = KekuleTables.indexOf(tableName);
    if (i >= 0)
        KekTabBox->setCurrentIndex(i);
    else if (!KekuleTables.isEmpty())
        KekTabBox->setCurrentIndex(0);
}

void TFormA::KekTabBoxEnter() { KekTableName = KekTabBox->currentText(); }

void TFormA::KekTabBoxExit() {
    QString name = KekTabBox->currentText().trimmed();
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".db");
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_.\\-]+$"));
    const bool accepted = allowed.match(name).hasMatch() && name.startsWith(QLatin1String("kek"), Qt::CaseInsensitive) &&
                          name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
    if (!accepted) {
        ShowMessageKind(QStringLiteral("Tabellenname ") + name + QStringLiteral(" ungültig"), 2);
        ListKekuleTables(KekTableName);
        KekTabBoxClick();
        return;
    }
    if (!QFileInfo::exists(DatabaseDir + name)) {
        if (ui::interaction().askYesNo(QStringLiteral("Soll neue Tabelle\r\n\r\n") + name + QStringLiteral("\r\n\r\n") +
                                       QStringLiteral("angelegt werden?"))) {
            KekuleNeu(DatabaseDir, name);
            ListKekuleTables(name);
        } else {
            ListKekuleTables(KekTableName);
        }
    } else {
        KekTabBox->setEditText(name);
    }
    KekTabBoxClick();
}

void TFormA::KekTabBoxClick() {
    const QString name = KekTabBox->currentText();
    if (!name.isEmpty() && QFileInfo::exists(DatabaseDir + name)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        KekTab->close();
        KekTab->setDatabaseName(DatabaseDir);
        KekTab->setTableName(name);
        KekTab->setExclusive(true);
        try {
            KekTab->open();
            KekTableName = name;
            ShowKekule(CurrentPN);
        } catch (const std::exception& e) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
    } else {
        ShowMessageKind(QStringLiteral("Tabelle ") + name + QStringLiteral(" existiert nicht"), 2);
    }
}
