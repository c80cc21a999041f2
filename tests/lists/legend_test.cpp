// The legend: its template's markers replaced in order by the signs and dates of the
// settings, the family-book form without the "oo " marker, the worked example with and
// without postcode, and the abbreviations of life phases.

#include "listfixture.h"

#include "lists/legend.h"
#include "reports/output/pagetemplate.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace liststest;

namespace {

// Takes the name with its ending, as LegendTemplateName gives it, and cuts the four characters of
// ".rtf" because FindPageTemplate is asked for the bare name: "LEG_SEITE.rtf" is looked up as
// "LEG_SEITE". A template that cannot be opened gives an empty string, so callers must check for
// that before they compare anything.
QString templateText(const QString& name) {
    QFile file(reports::FindPageTemplate(name.left(name.size() - 4)));
    return file.open(QIODevice::ReadOnly) ? DecodeCp1252(file.readAll()) : QString();
}

// "%1[0-6]" stands before "%[1-9]" so that a leftover "%12" is reported whole and not as "%1". The
// blank in "oo " belongs to the marker.
const QRegularExpression kMarker(QStringLiteral("&&&|&[1-9ABC]|%1[0-6]|%[1-9]|---|xxx|oo "));

}  // namespace

TEST_F(ListTest, TheLegendFillsEveryMarkerFromTheSettings) {
    cousinFamily();
    // A sign of the test's own shows that the text comes from the settings. It must not contain
    // "oo ", or the search for leftover markers would find the sign itself.
    options.set(reports::options::marriage::Zunehel, QStringLiteral("o-o"));
    struct Case {
        int kind;
        bool worded;
        bool yearOnly;
        bool postcode;
        const char* name;
    };
    // Kind 4 and the family-book kinds each appear plain and worded, which gives the four template
    // names. Only the third case sets yearOnly and only the second sets postcode, so the checks on
    // both see either outcome.
    const Case cases[] = {{4, false, false, false, "LEG_SEITE.rtf"},
                          {4, true, false, true, "LEG2_SEITE.rtf"},
                          {341, false, true, false, "LEGFB_SEITE.rtf"},
                          {402, true, false, false, "LEGFB2_SEITE.rtf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The options outlive a pass, so each case sets all three; otherwise the postcode of the
        // second case would still be on in the third.
        options.set(lopt::Unsch, c.worded);
        options.set(lopt::nurJahr, c.yearOnly);
        options.set(lopt::wPLZ, c.postcode);
        const QString name = lists::LegendTemplateName(c.kind, c.worded);
        EXPECT_EQ(name, QString::fromLatin1(c.name));
        const QString source = templateText(name);
        ASSERT_FALSE(source.isEmpty());
        EXPECT_EQ(source.contains(QStringLiteral("oo ")), c.kind == 4);  // the family book has no "oo " marker
        // The last argument picks the form without the "oo " marker and has to agree with the
        // template: false for kind 4, true for 341 and 402.
        const QString text = lists::LegendText(*ctx, source, c.kind != 4);
        EXPECT_FALSE(kMarker.match(text).hasMatch()) << kMarker.match(text).captured().toStdString() << "\n"
                                                     << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("\\rtf1")));  // the template's own header stays out
        EXPECT_TRUE(text.contains(QStringLiteral("Legende")));
        EXPECT_TRUE(text.contains(QStringLiteral("verh.\\tab verheiratet")));
        EXPECT_TRUE(text.contains(QStringLiteral("o-o\\tab Verbindung ohne Heirat")));
        // With yearOnly the full date must be gone, while the next check still wants the bare
        // year, so dropping the date altogether would fail too.
        EXPECT_EQ(text.contains(QStringLiteral("23.11.1752")), !c.yearOnly);
        EXPECT_TRUE(text.contains(QStringLiteral("1752")));
        // (Blanks inside a phrase are protected blanks.)
        EXPECT_EQ(text.contains(QRegularExpression(QStringLiteral("D( |\\\\~)07985( |\\\\~)Lindenau"))), c.postcode)
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Lindenau")));
        // The worked example carries no place index entry.
        EXPECT_FALSE(text.contains(QStringLiteral("\\xe")));
        // Counts RTF groups. The character after a backslash is skipped, so an escaped brace does
        // not count: "{a\}b}" goes to 1, passes over "\}" and ends at 0.
        int depth = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\\') ++i;
            else if (text[i] == u'{') ++depth;
            else if (text[i] == u'}') --depth;
            // Checked at each step because "}{" would also end at 0, though it closes a group that
            // was never opened.
            ASSERT_GE(depth, 0);
        }
        EXPECT_EQ(depth, 0);
    }
}

TEST_F(ListTest, AMissingMarkerTakesTheRestAndTheLegendIsStillWritten) {
    cousinFamily();
    // The first line is a header to be dropped, and "xxxKopf" is cut out between two blanks, which
    // is why the expected start has two blanks after "\pard". "&&&" comes before the gap in the
    // sequence and is still replaced.
    const QString source = QStringLiteral("{\\rtf1 header}\r\n\\pard xxxKopf Kopfzeile\r\nA &&& B\r\nC &2 D\r\nE &3\r\n");
    const QString text = lists::LegendText(*ctx, source, true);
    EXPECT_TRUE(text.startsWith(QStringLiteral("\\pard  Kopfzeile\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("A *")));
    // "&1" is missing: looking for it takes every later line, so "&2" and "&3" stay.
    EXPECT_TRUE(text.contains(QStringLiteral("C &2 D\r\nE &3")));
}

TEST_F(ListTest, TheLegendOfItsOwnKindListsTheLifePhaseAbbreviations) {
    cousinFamily();
    options.set(lopt::LPKGrp, 1);
    options.set(lopt::mLeg, false);  // the legend's own report needs no switch
    openReport(QStringLiteral("Legende_LEG.rtf"), 400);
    ASSERT_EQ(report->OpenReportKind(), 400);
    lists::WriteLegend(*ctx);
    // Closed before reading, so that the file on disk is complete.
    report->CloseReportFile(false);
    const QString text = DecodeCp1252(reportstest::readBytes(outDir + QStringLiteral("Legende_LEG.rtf")));
    EXPECT_TRUE(text.contains(QStringLiteral("{\\b Lebensphasen-Kürzel:}\\par \\par ")));
    // Searches for the last "Legende", since the word may also occur earlier in the report; the
    // abbreviations must stand before the legend.
    EXPECT_LT(text.indexOf(QStringLiteral("Lebensphasen-Kürzel")), text.lastIndexOf(QStringLiteral("Legende")));
    QFile list(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/AF_Daten/akList.lst"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QStringList words = DecodeCp1252(list.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A count of exactly 1 catches a missing abbreviation (0) as well as one listed twice (2).
    for (const char* w : {"B", "AUSB", "WOH", "BER"}) EXPECT_EQ(words.count(QString::fromLatin1(w)), 1) << w;
}

TEST_F(ListTest, AMissingLegendTemplateWritesNothingAndTheReportStillCloses) {
    cousinFamily();
    options.set(lopt::LPKGrp, 1);  // the abbreviations stand before the legend: they go too
    options.set(lopt::mLeg, true);
    struct Case {
        int kind;
        const char* file;
    };
    // The legend's own kind and a chaptered list kind that asks for the legend.
    const Case cases[] = {{400, "Ohne_LEG.rtf"}, {4, "Ohne_AL.rtf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        openReport(QString::fromLatin1(c.file), c.kind);
        ASSERT_EQ(report->OpenReportKind(), c.kind);
        {
            // A program folder without the "AF_Texte/Header/" templates.
            QTemporaryDir empty;
            ASSERT_TRUE(empty.isValid());
            QDir().mkpath(empty.path() + QStringLiteral("/AF_Texte/Header"));
            // ProgramDir is shared by the whole program, so a copy is kept and put back when the
            // block ends. The guard is declared after the temporary folder and therefore runs
            // first: the path is restored before the folder is deleted.
            const QString saved = Program().ProgramDir;
            Program().ProgramDir = empty.path() + QLatin1Char('/');
            auto restore = qScopeGuard([&] { Program().ProgramDir = saved; });
            // The name is still given without a template behind it; only the empty result of
            // FindPageTemplate shows that the file is missing.
            EXPECT_TRUE(lists::LegendTemplateName(c.kind, false).endsWith(QStringLiteral(".rtf")));
            EXPECT_TRUE(reports::FindPageTemplate(QStringLiteral("LEG_SEITE")).isEmpty());
            lists::WriteLegend(*ctx);
            lists::CopyLegendTextFile(*ctx, QStringLiteral("ON_Leg.txt"));
        }
        report->CloseReportFile(false);
        EXPECT_FALSE(report->isOpen());
        const QString text = DecodeCp1252(reportstest::readBytes(outDir + QString::fromLatin1(c.file)));
        // Without this check an empty file would pass the two searches below.
        ASSERT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(QStringLiteral("Legende")));
        EXPECT_FALSE(text.contains(QStringLiteral("Lebensphasen-Kürzel")));
        EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("}}}}}}}}}}}}}}}}}}}}")));  // the document still ends
    }
}
