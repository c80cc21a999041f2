#pragma once
// The memo check: memo lines that open a signature or caption passage "/°" outside a file
// link, and lines that still hold a lone carriage return or line feed, in the memos of the
// chosen tables, into "PlausiMemoFehler_<stamp>.txt". Headless.

#include <QString>
#include <QStringList>

namespace familydb { class FamilyDatabase; }

namespace checks {

// The messages of one memo (without numbers): "<table>: <label> / Zeile n= <line>" and
// "<table>: <label> / Umbruch in Zeile n= <line>".
QStringList ScanMemo(const QString& table, const QString& label, const QString& memo);

struct MemoCheckTables {
    bool ahnen = false, ehen = false, lebphasen = false, verbund = false, orte = false, lookups = false;
};

struct MemoCheckResult {
    int messages = 0;
    QString errorFile;
    bool fileFailed = false;
    QString stamp;
};

// The run over the chosen tables; the status text is the one of "MStat" (its successor is
// the run's stamp and is written back when messages were written). "Test OK" only when no
// message was due and nothing failed.
MemoCheckResult RunMemoCheck(familydb::FamilyDatabase& db, const MemoCheckTables& tables, QString& status,
                             bool clearText);

}  // namespace checks
