// A file of another program read in and written out again with the options as the program
// holds them (the option store with its defaults, the export page's boxes read from it): the
// citations under the person, its events and the marriage and the media rows reach the new
// file. The writer once asked the store for its boxes by names the store does not know and
// wrote no citation at all.
#include "importfixture.h"

#include "exchange/exportoptions.h"
#include "exchange/transfer/gedcomexportrun.h"
#include "exchange/gedcom/gedcomwriter.h"
#include "familydb/personcircle.h"
#include "familydb/dboptions.h"
#include "familydb/programcontext.h"
#include "settings/optionstore.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QRegularExpression>

namespace exchangetest {
namespace {

// The options as the program reads them: every id from the catalogue's store, an unknown id
// answering nothing.
class StoredOptions : public familydb::OptionSource {
public:
    // The exchange window's options as the program holds them after reading a settings
    // file without them: each at the value a missing key yields.
    StoredOptions() {
        for (int i = 0; i < store.size(); ++i) {
            const settings::OptionDef& d = store.def(i);
            if (d.window == QLatin1String("TFDExch") && d.isStored() && !d.readDefault.contains(u'{'))
                store.setValue(i, d.readDefault);
        }
    }
    bool checked(const QString& id) const override { return value(id).toBool(); }
    int number(const QString& id) const override { return value(id).toInt(); }
    QString text(const QString& id) const override { return value(id).toString(); }
    settings::OptionStore store;

private:
    QVariant value(const QString& id) const {
        const int i = store.indexOf(id);
        return i < 0 ? QVariant() : store.value(i);
    }
};

const char* const kFile =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @S1@ SOUR\n1 TITL Kirchenbuch Köln\n"
    "0 @S2@ SOUR\n1 TITL Standesamt Bonn\n"
    "0 @I1@ INDI\n1 NAME Johann /Müller/\n1 SEX M\n1 SOUR @S1@\n2 PAGE S. 12\n"
    "1 BIRT\n2 DATE 5 MAR 1780\n2 PLAC Köln\n2 SOUR @S1@\n3 PAGE S. 13\n"
    "1 OBJE\n2 FILE bilder/johann.jpg\n2 TITL Johann um 1820\n"
    "0 @I2@ INDI\n1 NAME Anna /Böhm/\n1 SEX F\n1 DEAT\n2 DATE 1840\n2 SOUR @S2@\n"
    "1 OBJE\n2 FILE bilder/anna.jpg\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1805\n2 SOUR @S2@\n"
    "0 TRLR\n";

int linesMatching(const QStringList& lines, const char* pattern) {
    const QRegularExpression re(QString::fromLatin1(pattern));
    int n = 0;
    for (const QString& l : lines)
        if (re.match(l).hasMatch()) ++n;
    return n;
}

TEST_F(ImportTest, CitationsAndMediaSurviveTheExportWithTheStoredOptions) {
    ASSERT_TRUE(importBytes(kFile));
    StoredOptions stored;
    database->setOptions(&stored);
    exchange::GedcomExportSettings page;
    page.readFrom(stored);
    ASSERT_TRUE(page.checked(exchange::ExportBox::SOURBox)) << "citations are on by default";
    ASSERT_TRUE(page.checked(exchange::ExportBox::OBJEbox)) << "media are on by default";
    EXPECT_EQ(page.charset(), 2) << "UTF-8 is the stored default";

    const QString out = files_.path() + QStringLiteral("/Wieder.ged");
    if (stored.checked(familydb::options::oLeb)) user.answerYes();
    user.answerText(QStringLiteral("Erika Muster")).answerFile(out);
    database->GoToPN(run->shift() + 1);
    QString last;
    const exchange::GedcomExportRunResult r =
        exchange::RunGedcomExport(*database, stored, page, familydb::CircleOptions{}, last);
    ASSERT_EQ(r.status, exchange::GedcomExportRunResult::Written) << r.error.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    // The two source records and their citations, each at its level with its page: the
    // person's own, his birth's, Anna's death's and the marriage's; and the two media.
    EXPECT_EQ(linesMatching(lines, "^0 @[^@]+@ SOUR$"), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(linesMatching(lines, "^[1-9] SOUR @[^@]+@$"), 4) << lines.join('\n').toStdString();
    EXPECT_EQ(linesMatching(lines, "^2 PAGE S\\. 12$"), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(linesMatching(lines, "^3 PAGE S\\. 13$"), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(linesMatching(lines, "^2 SOUR @[^@]+@$"), 3) << "the birth's, the death's and the marriage's citations";
    EXPECT_EQ(linesMatching(lines, "^[1-9] OBJE"), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(linesMatching(lines, "^2 FILE .*johann\\.jpg$"), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(r.counts.sources, 2);
    database->setOptions(&options);
}

// The lines of a written file without those that say when it was written (the header's
// date and time, the change dates of the records).
QStringList linesApartFromDates(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    QString previous;
    lines.removeIf([&previous](const QString& l) {
        const bool dated = l.startsWith(QLatin1String("1 DATE ")) && previous == QLatin1String("1 DEST Vorlind");
        const bool when = dated || l.startsWith(QLatin1String("2 TIME ")) ||
                          (l.startsWith(QLatin1String("2 DATE ")) && previous == QLatin1String("1 CHAN")) ||
                          (l.startsWith(QLatin1String("3 TIME ")));
        previous = l;
        return when;
    });
    return lines;
}

// The export from its library with an option store that holds nothing (a headless run over
// an empty settings folder) writes what the export's own options say, citations included,
// and the same file as a run whose options the program's start-up loaded with their
// defaults.
TEST_F(ImportTest, AnEmptyOptionStoreExportsAsTheLoadedDefaults) {
    ASSERT_TRUE(importBytes(kFile));
    familydb::OptionValues empty;
    database->setOptions(&empty);
    database->GoToPN(run->shift() + 1);
    familydb::PersonCircle circle(*database);
    ASSERT_TRUE(circle.BuildPersonCircle(run->shift() + 1, {}));
    QDir().mkpath(files_.path() + QStringLiteral("/leer"));
    QDir().mkpath(files_.path() + QStringLiteral("/geladen"));
    const QString bare = files_.path() + QStringLiteral("/leer/Familie.ged");
    const auto written = exchange::gedcom::WriteGedcomFile(*database, empty, circle, bare, {});
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    const QStringList lines = linesApartFromDates(bare);
    EXPECT_EQ(linesMatching(lines, "^0 @[^@]+@ SOUR$"), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(linesMatching(lines, "^[1-9] SOUR @[^@]+@$"), 4) << "the persons', their events' and the marriage's citations";
    EXPECT_EQ(linesMatching(lines, "^2 SOUR @[^@]+@$"), 3) << "the events' citations";

    StoredOptions stored;
    database->setOptions(&stored);
    exchange::GedcomExportSettings page;
    page.readFrom(stored);
    const QString loaded = files_.path() + QStringLiteral("/geladen/Familie.ged");
    const auto again = exchange::gedcom::WriteGedcomFile(*database, stored, circle, loaded, page.writerOptions(stored));
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_EQ(linesApartFromDates(loaded), lines);
    database->setOptions(&options);
}

// The library's export without the program folder set (a tool or a script that starts no
// window) still finds the shipped tag list: occupations, residences and immigrations leave
// with their own tags, not as EVEN.
TEST_F(ImportTest, ALibraryRunWithoutTheProgramFolderKeepsTheEventTags) {
    ASSERT_TRUE(importBytes("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jörg /Kühn/\n1 OCCU Bäcker\n"
                            "1 RESI\n2 PLAC Ulm\n1 IMMI\n2 DATE 1850\n0 TRLR\n"));
    Program().ProgramDir.clear();  // put back after the test
    familydb::PersonCircle circle(*database);
    ASSERT_TRUE(circle.BuildPersonCircle(run->shift() + 1, {}));
    const QString path = files_.path() + QStringLiteral("/Kuehn.ged");
    const auto written = exchange::gedcom::WriteGedcomFile(*database, options, circle, path, {});
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    const QStringList lines = linesApartFromDates(path);
    EXPECT_EQ(linesMatching(lines, "^1 OCCU B.+cker$"), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(linesMatching(lines, "^1 RESI$"), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(linesMatching(lines, "^1 IMMI"), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(linesMatching(lines, "^1 EVEN"), 0) << lines.join('\n').toStdString();
}

}  // namespace
}  // namespace exchangetest
