// "Abstammungslinie:" in a person block of a result-table site: every line of descent from the
// person's stem ancestor among the listed persons down to the lead-in's smallest Kekule
// number, a second line after "auch:" where the stem ancestor is met twice, and nothing where
// no line reaches the threshold or with the lead-in switched off.

#include "familydb/fields.h"
#include "html/siterun.h"
#include "html/tfhtml.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "settings/tfeinst.h"
#include "support/headlessdb.h"
#include "support/outsidetools.h"
#include "siterunfixture.h"

#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <numeric>

using namespace html;
namespace f = familydb::fields;

namespace {

class DescentLineTest : public sitetest::SiteRunTest {
protected:
    void SetUp() override {
        SiteRunTest::SetUp();
        startRequest(QStringLiteral("Linien"), QStringLiteral("Linien"));
        request.window.checks[QStringLiteral("mFrames")] = false;
        request.resultTablePath = state().DatabaseDir + QStringLiteral("@Linien.db");
        set(QStringLiteral("mVorspann"), true);
        set(QStringLiteral("aKekEdit"), QStringLiteral("1"));
        set(QStringLiteral("VorSpCtr"), 5);
    }
    void set(const QString& id, const QVariant& value) {
        options.set(id, value);
        einst->setValue(id, value);
    }

    // Otto (1) of Karl (2) and Małgorzata (3); Karl's parents Johann (4) and Anna (5); Małgorzata
    // of Piotr (6), a son of the same Johann and Anna: the stem pair is met on two lines.
    // Persons: (pn, father, mother).
    static inline const int kFamily[][3] = {{1, 2, 3}, {2, 4, 5}, {3, 6, 0}, {4, 0, 0}, {5, 0, 0}, {6, 4, 5}};
    void family() {
        addPersons({{1, 2, 3, "m", "Kern", "Otto", "1900.01.01"},
                    {2, 4, 5, "m", "Kern", "Karl", "1870.01.01"},
                    {3, 6, 0, "f", "Wiśniewska", "Małgorzata", "1875.01.01"},
                    {4, 0, 0, "m", "Kern", "Johann", "1830.01.01"},
                    {5, 0, 0, "f", "Müller", "Anna", "1835.01.01"},
                    {6, 4, 5, "m", "Wiśniewski", "Piotr", "1850.01.01"}});
        ASSERT_TRUE(openDatabase());
        reports::ListWorkTables work(*database);
        work.createResultTable(request.resultTablePath);
        db::Table* k = work.listTable();
        for (const auto& p : kFamily) {
            k->append();
            k->setValue(f::PN, p[0]);
            k->setValue(f::Sort, QStringLiteral("Kern !%1 !").arg(p[0]));
            k->post();
        }
        work.closeListTable();
    }

    // The Kekule numbers of the person's lines, worked out from the family above: number the
    // ancestors (father 2k, mother 2k + 1), take the ancestor at the highest number as the stem,
    // and walk each of its numbers down by halves to the threshold.
    static QList<QList<long long>> expectedLines(int pn, long long threshold) {
        QMap<int, std::pair<int, int>> parents;
        for (const auto& p : kFamily) parents.insert(p[0], {p[1], p[2]});
        QMap<long long, int> numbered;
        QList<std::pair<int, long long>> open{{pn, 1}};
        while (!open.isEmpty()) {
            const auto [who, k] = open.takeFirst();
            numbered.insert(k, who);
            if (parents.value(who).first) open.append({parents.value(who).first, 2 * k});
            if (parents.value(who).second) open.append({parents.value(who).second, 2 * k + 1});
        }
        const int stem = numbered.last();
        QList<QList<long long>> lines;
        for (auto it = numbered.cbegin(); it != numbered.cend(); ++it) {
            if (it.value() != stem) continue;
            QList<long long> line;
            for (long long c = it.key(); c >= threshold; c /= 2) line << c;
            lines << line;
        }
        return lines;
    }

    QString block(int pn) {
        SiteRun run(*database, DialogSiteSettings(*einst), themes);
        const SiteRunResult r = run.Start(request);
        EXPECT_EQ(r.outcome, SiteRunResult::Outcome::Written) << qPrintable(user.messages().join(u'|'));
        return sitetest::PersonBlock(sitetest::SitePagesByName(mainPath + request.theme), pn);
    }

    // tidy reads the person page without an error.
    void expectTidy(const QString& page) {
        if (QStandardPaths::findExecutable(QStringLiteral("tidy")).isEmpty())
            VORLIND_SKIP_MISSING_TOOL() << "tidy is not installed (scripts/install-deps.sh)";
        QString path;
        QDirIterator it(mainPath + request.theme, {page}, QDir::Files, QDirIterator::Subdirectories);
        if (it.hasNext()) path = it.next();
        ASSERT_FALSE(path.isEmpty());
        QProcess tidy;
        tidy.start(QStringLiteral("tidy"), {QStringLiteral("-e"), QStringLiteral("-q"), path});
        ASSERT_TRUE(tidy.waitForFinished(30000));
        EXPECT_LT(tidy.exitCode(), 2) << qPrintable(QString::fromLocal8Bit(tidy.readAllStandardError()));
    }

    // The numbers of the "Abstammungslinie:" part, line by line ("auch:" starts the next).
    static QList<QList<long long>> shownLines(const QString& block) {
        const qsizetype from = block.indexOf(QStringLiteral("Abstammungslinie:"));
        if (from < 0) return {};
        const QString part = block.mid(from, block.indexOf(QStringLiteral("</div>"), from) - from);
        QList<QList<long long>> lines{{}};
        static const QRegularExpression item(QStringLiteral("auch:|<b>(\\d+)</b>"));
        for (auto it = item.globalMatch(part); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(1).isEmpty())
                lines.append(QList<long long>{});
            else
                lines.last() << m.captured(1).toLongLong();
        }
        return lines;
    }
};

}  // namespace

TEST_F(DescentLineTest, EveryLineFromTheStemAncestorDownToTheThreshold) {
    family();
    for (const char* threshold : {"1", "2"}) {
        SCOPED_TRACE(threshold);
        const bool foldable = *threshold == '2';
        set(QStringLiteral("aKekEdit"), QString::fromLatin1(threshold));
        request.window.checks[QStringLiteral("mTxteinaus")] = foldable;
        set(QStringLiteral("mZwiUeb"), foldable);  // folding needs the intermediate headings
        request.theme = QStringLiteral("Ab") + QString::fromLatin1(threshold);
        const QString b = block(1);
        ASSERT_FALSE(b.isEmpty());
        const QList<QList<long long>> expected = expectedLines(1, QString::fromLatin1(threshold).toLongLong());
        ASSERT_EQ(expected.size(), 2);  // the fixture's stem pair is met twice
        EXPECT_EQ(shownLines(b), expected) << qPrintable(b);
        // Each listed person of a line is linked to its page, the Polish name whole.
        const QString part = b.mid(b.indexOf(QStringLiteral("Abstammungslinie:")));
        EXPECT_EQ(part.count(QStringLiteral("<a class=\"nf_mini\" href=\"")),
                  std::accumulate(expected.begin(), expected.end(), qsizetype(0),
                                  [](qsizetype n, const QList<long long>& l) { return n + l.size(); }))
            << qPrintable(part);
        EXPECT_TRUE(part.contains(QStringLiteral("Wi&#347;niewski, Piotr"))) << qPrintable(part);
        // Folded as the other blocks of the page when asked, and well formed either way.
        EXPECT_EQ(part.startsWith(QStringLiteral("Abstammungslinie:</i><span class=\"auf\">[-]</span>")), foldable)
            << qPrintable(part);
        expectTidy(QStringLiteral("p000000.htm"));
    }
}

TEST_F(DescentLineTest, NoLinesBelowTheThresholdOrWithTheLeadInOff) {
    family();
    const QString with = block(1);
    EXPECT_TRUE(with.contains(QStringLiteral("Abstammungslinie:"))) << qPrintable(with);
    // A person without listed ancestors has no line that reaches down past the threshold.
    set(QStringLiteral("aKekEdit"), QStringLiteral("2"));
    request.theme = QStringLiteral("Stamm");
    const QString stem = block(4);
    ASSERT_FALSE(stem.isEmpty());
    EXPECT_FALSE(stem.contains(QStringLiteral("Abstammungslinie:"))) << qPrintable(stem);

    set(QStringLiteral("mVorspann"), false);
    request.theme = QStringLiteral("Aus");
    const QString off = block(1);
    ASSERT_FALSE(off.isEmpty());
    EXPECT_FALSE(off.contains(QStringLiteral("Abstammungslinie:"))) << qPrintable(off);
}
