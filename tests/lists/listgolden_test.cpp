// Every list of the report menu that runs without a window, written over the cousin family
// (pedigree collapse, a first marriage not selected, a half-brother) from two persons, byte for byte against recorded fingerprints: work that makes the
// lists faster must not change one byte of what they write. What a run cannot repeat (the
// day and time, the scratch folders, the program's version) is put in words before hashing.
//
// VORLIND_WRITE_GOLDEN=1 records the fingerprints anew into tests/data/golden/lists.txt
// (only when a change is meant to alter what the lists write).

#include "listfixture.h"

#include "common/dates.h"
#include "reports/output/reporttext.h"
#include "lists/reportitems.h"
#include "lists/stemlists.h"
#include "lists/topancestors.h"
#include "support/testpaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMap>
#include <QRegularExpression>

namespace {

using liststest::ListTest;
using lists::ItemResult;
using lists::ReportItem;

QString goldenListsPath() { return testsupport::testDataDir() + QStringLiteral("/golden/lists.txt"); }

QMap<QString, QString> readGoldenLists() {
    QMap<QString, QString> golden;
    QFile file(goldenListsPath());
    if (!file.open(QIODevice::ReadOnly)) return golden;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const qsizetype tab = line.lastIndexOf(u'\t');
        if (tab > 0) golden.insert(line.left(tab), line.mid(tab + 1).trimmed());
    }
    return golden;
}

class ListGolden : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        today_.emplace(QStringLiteral("01.02.2003"));
        savedVersion_ = Program().ProgramVersion;
    }
    void TearDown() override {
        today_.reset();
        Program().ProgramVersion = savedVersion_;
        ListTest::TearDown();
    }
    // The written bytes with what differs from run to run put in words.
    QByteArray steady(QByteArray bytes) const {
        const auto words = [&](const QString& text, const char* word) {
            for (const QString& form : {text, QDir::toNativeSeparators(text)}) {
                if (form.isEmpty()) continue;
                bytes.replace(reports::RtfDataText(form).toLatin1(), word);
                bytes.replace(form.toUtf8(), word);
            }
        };
        words(outDir, "<Ausgabe>/");
        words(state().DatabaseDir, "<Datenbank>/");
        words(state().LookupDir, "<Nachschlagetabellen>/");
        words(Program().ProgramVersion, "<Version>");
        static const QRegularExpression clock(QStringLiteral("\\\\hr\\d+\\\\min\\d+"));
        return QString::fromLatin1(bytes).replace(clock, QStringLiteral("\\hr0\\min0")).toLatin1();
    }

private:
    std::optional<FixedToday> today_;  // the day every dated head shows
    QString savedVersion_;
};

QString label(const ReportItem& item, int pn) {
    return QString::fromUtf8(item.path) + u'/' + QString::fromUtf8(item.caption) + u' ' + QString::number(item.kind) +
           QStringLiteral(" PN ") + QString::number(pn);
}

}  // namespace

TEST_F(ListGolden, EveryListWritesWhatItWrote) {
    cousinFamily();
    const bool write = qEnvironmentVariableIntValue("VORLIND_WRITE_GOLDEN") == 1;
    QMap<QString, QString> golden = readGoldenLists();
    QMap<QString, QString> now;
    int n = 0;
    // Otto (two marriages, both sides of the cousin marriage) and his father Paul, whose
    // descendants meet again in Max.
    for (const int pn : {2, 4}) {
        for (const ReportItem& item : lists::ReportMenuItems()) {
            if (item.door != lists::ItemDoor::Protocol || (item.checks & lists::CheckTable)) continue;
            const QString name = label(item, pn);
            SCOPED_TRACE(name.toStdString());
            user.clearCalls();
            const QString file = outDir + QStringLiteral("Golden%1.rtf").arg(++n);
            user.answerFile(file);
            // The top-ancestor lists ask whether persons without name count.
            if (item.kind == lists::ReportKindTopAncestors || item.kind == lists::ReportKindTopAncestorsPortrait ||
                item.kind == lists::ReportKindTopAncestorsLandscape)
                user.answerNo();
            const ItemResult r = lists::RunReportItem(item, run(), pn, 0);
            if (report->isOpen()) report->CloseReportFile(false);
            QFile written(file);
            const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
            now.insert(name, QString::number(int(r)) + u':' +
                                 QString::fromLatin1(QCryptographicHash::hash(steady(bytes), QCryptographicHash::Sha256)
                                                         .toHex()));
        }
    }
    ASSERT_GE(now.size(), 40);
    if (write) {
        QFile file(goldenListsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (auto it = now.cbegin(); it != now.cend(); ++it) file.write((it.key() + u'\t' + it.value() + u'\n').toUtf8());
        return;
    }
    ASSERT_FALSE(golden.isEmpty()) << "no fingerprints recorded in " << goldenListsPath().toStdString();
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        EXPECT_EQ(golden.value(it.key()), it.value()) << "the list " << it.key().toStdString() << " changed";
    EXPECT_EQ(golden.keys(), now.keys());
}
