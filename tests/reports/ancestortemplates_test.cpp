// The shipped ancestor-table forms ("nach Schablone", report kinds 360 to 364): each is a
// page template whose numbered markers name every ancestor slot once, and each opens a
// report that holds the form up to its first marker.

#include "common/charsets.h"
#include "reports/output/pagetemplate.h"
#include "reports/output/reportkinds.h"
#include "reportfixture.h"

#include <QRegularExpression>
#include <QSet>

namespace {

using namespace reports;

QSet<int> range(int from, int to, int step = 1) {
    QSet<int> s;
    for (int i = from; i <= to; i += step)
        s.insert(i);
    return s;
}

class AncestorTemplates : public reportstest::ReportTest {};

TEST_F(AncestorTemplates, EveryFormNamesEachSlotOnceAndOpensAsAReport) {
    const QSet<int> fiveGenerations = range(1, 31);
    const struct {
        int code;
        QSet<int> expected;
    } forms[] = {
        {360, range(1, 15)},
        {361, fiveGenerations},
        // generation 6 one marker per couple, generation 7 one per two couples
        {362, fiveGenerations + range(32, 62, 2) + range(64, 124, 4)},
        {363, fiveGenerations},
        {364, fiveGenerations},
    };
    static const QRegularExpression markerPattern(QStringLiteral("xxx(\\d{2,3})"));
    for (const auto& form : forms) {
        SCOPED_TRACE(form.code);
        const ReportKind kind = ReportKindFor(form.code);
        const QString path = FindPageTemplate(kind.pageTemplate);
        ASSERT_FALSE(path.isEmpty()) << kind.pageTemplate.toStdString();
        const QString text = DecodeCp1252(reportstest::readBytes(path));
        ASSERT_TRUE(text.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252")));
        QList<int> found;
        for (auto it = markerPattern.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const int slot = m.captured(1).toInt();
            // Two digits below 100, three from 100 on.
            EXPECT_EQ(m.captured(1).size(), slot < 100 ? 2 : 3) << m.captured(0).toStdString();
            found << slot;
        }
        EXPECT_EQ(QSet<int>(found.cbegin(), found.cend()), form.expected);
        EXPECT_EQ(found.size(), form.expected.size()) << "a slot named twice";
        ASSERT_FALSE(found.isEmpty());
        EXPECT_EQ(found.first(), 1);
        const qsizetype first = text.indexOf(QStringLiteral("xxx"));
        EXPECT_NE(text.at(first - 1), u'\n') << "marker at column 1";
        EXPECT_LT(text.indexOf(QStringLiteral("{\\header")), first);

        const QString file = kind.pageTemplate + QStringLiteral("_out.rtf");
        openReport(file, form.code, QStringLiteral("Probe_1"));
        ASSERT_EQ(report->OpenReportKind(), form.code) << user.messages().join(u'|').toStdString();
        report->CloseReportFile(false);
        const QString written = DecodeCp1252(reportstest::readBytes(outDir + file));
        // The form up to its first marker, then the closing braces.
        EXPECT_TRUE(written.contains(QStringLiteral("\\intbl")) || form.code == 364);
        EXPECT_FALSE(written.contains(QStringLiteral("xxx")));
        EXPECT_TRUE(written.endsWith(QString(20, u'}')));
        user.clearCalls();
    }
}

}  // namespace
