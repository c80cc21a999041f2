// The researcher-contact export: the rows of surnames, places and years of a person circle
// as a UTF-8 tab-separated upload file (read back by Python's csv module, not by our code),
// the error list of the rejected rows, the RTF list "FOKO-FamilienListe" as LibreOffice
// shows it, and the failures a user must hear of.

#include "common/charsets.h"
#include "commonwin/externalfiles.h"
#include "exchange/contactexport.h"
#include "exchange/placenames.h"
#include "familydb/dboptions.h"
#include "familydb/fields.h"
#include "places/orteconstants.h"
#include "platform/db/table.h"
#include "reportfixture.h"
#include "reports/output/reportoptions.h"
#include "support/libreoffice.h"
#include "support/testpaths.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace {

namespace f = familydb::fields;
namespace t = familydb::tables;
namespace dbo = familydb::options;
using reportstest::readBytes;

// Reads the upload file as the service would: BOM checked, UTF-8, TAB-separated, no
// quoting, CR LF line ends; prints the rows as JSON.
const char* const kReader = R"PY(
import csv, io, json, sys
data = open(sys.argv[1], 'rb').read()
assert data.startswith(b'\xef\xbb\xbf'), 'no byte-order mark'
body = data[3:].decode('utf-8')
assert body.endswith('\r\n'), 'last line without CR LF'
assert '\n' not in body.replace('\r\n', ''), 'a bare line feed'
rows = list(csv.reader(io.StringIO(body, newline=''), delimiter='\t', quoting=csv.QUOTE_NONE, lineterminator='\r\n'))
print(json.dumps(rows))
)PY";

// Runs kReader in a separate Python process and turns its JSON output into one QStringList per
// line of the file, header included. A failed check in the script ends Python with a non-zero exit
// code. The result is then an empty list, with Python's traceback in error. A good run leaves
// error untouched, so callers test the rows and use error only as the failure text.
QList<QStringList> readBack(const QString& path, QString& error) {
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
    // waitForFinished also returns false when Python could not be started or needs more than 60
    // seconds. In those cases error may be empty, because nothing was written to stderr.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList fields;
        // The csv reader yields every field as a string, so toString() loses nothing: "0012" keeps
        // its zeros, and an empty column stays an empty string in its position.
        for (const QJsonValue& v : row.toArray())
            fields << v.toString();
        rows << fields;
    }
    return rows;
}

// Tests that use readBack ask this first. Without python3 they fail in CI and are skipped
// elsewhere, so a gap in the CI setup cannot pass unnoticed.
bool pythonMissing() { return QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty(); }

// Fixture with a small database of six persons, two unions and one life phase, plus the places
// they refer to. The expected rows in the tests are derived by hand from this data, so a change to
// a person or place here changes them as well.
class ContactExportTest : public reportstest::ReportTest {
protected:
    // The order matters: the base fixture and the empty database come first, then the rows are
    // appended to the tables by directory, and only then is the database opened and placed on a
    // person.
    void SetUp() override {
        ReportTest::SetUp();
        createDatabase();
        database->RebuildPlacesTable(QString(), state().LookupDir, t::Orte);
        // Each place stands for one case. München is the one with a FokoId, Würzburg has its
        // territory in lower case, and Graz carries "OFR" although its country is A. Ödland has
        // nothing but a name. Versteck is used by the hidden person alone, so its name in any
        // output betrays that person. NN is the place that must not be exported.
        testsupport::appendRows(
            state().LookupDir, t::Orte,
            {{{f::Ort, "München"}, {f::PLZ, "80331"}, {f::Nat, "D"}, {f::Terr, "OBY"}, {QString(fields::orte::FokoId), "MUNHENJN58AD"},
              {QStringLiteral("gLaenge"), "11:34:00"}, {QStringLiteral("gBreite"), "48:08:00"}},
             {{f::Ort, "Würzburg"}, {f::PLZ, "97070"}, {f::Nat, "D"}, {f::Terr, "ufr"}},
             {{f::Ort, "Lüttich"}, {f::PLZ, "4000"}, {f::Nat, "B"}, {f::Terr, "LGE"}},
             {{f::Ort, "Graz"}, {f::PLZ, "8010"}, {f::Nat, "A"}, {f::Terr, "OFR"}},
             {{f::Ort, "Ödland"}},
             {{f::Ort, "Versteck"}, {f::PLZ, "11111"}, {f::Nat, "D"}, {QStringLiteral("gLaenge"), "9:00:00"},
              {QStringLiteral("gBreite"), "50:00:00"}},
             {{f::Ort, "NN"}, {f::PLZ, "00000"}, {f::Nat, "D"}}});
        // Builds a row for the person table. Father and mother are 0, so the persons are linked by
        // their unions only, and Punt is "nein", which leaves a person visible. Death date and
        // place default to empty, which is what makes the export look at a union for Anna, Karl
        // and Eva.
        const auto person = [](int pn, const char* sex, const char* fname, const char* vname, const char* born,
                               const char* bornAt, const char* died = "", const char* diedAt = "") {
            return QVariantMap{{f::PN, pn},         {f::Vater, 0},        {f::Mutter, 0},      {f::Geschl, sex},
                               {f::FName, fname},   {f::VName, vname},    {f::GebDat, born},   {f::GebOrt, bornAt},
                               {f::SterDat, died},  {f::SterOrt, diedAt}, {f::Punt, "nein"}};
        };
        // Differs from the visible persons by Punt "ja" alone, so her absence from the output can
        // be put down to the filter and not to incomplete data.
        QVariantMap hidden = person(5, "f", "Heimlich", "Grete", "1870.05.01", "Versteck");
        hidden.insert(f::Punt, QStringLiteral("ja"));
        QVariantMap nowhere = person(6, "m", "Niemand", "Nick", "1890.01.01", "NN");
        testsupport::appendRows(state().DatabaseDir, t::Ahnen,
                                {person(1, "m", "Müller", "Hans", "1850.03.07", "München", "1910.11.02", "Würzburg"),
                                 person(2, "f", "Müller", "Anna", "1852.01.01", "Lüttich"),
                                 person(3, "f", "Schäfer", "Eva", "1860.06.06", "Graz"),
                                 person(4, "m", "Müller", "Karl", "1880.02.02", "Ödland"), hidden, nowhere});
        // Hans married twice; the second union is the one marked.
        testsupport::appendRows(state().DatabaseDir, t::Ehen,
                                {{{f::PNM, 1}, {f::ENrM, 1}, {f::PNF, 2}, {f::ENrF, 1}, {f::V, ""}},
                                 {{f::PNM, 1}, {f::ENrM, 2}, {f::PNF, 3}, {f::ENrF, 1}, {f::V, "X"},
                                  {f::Datum, "01.05.1875"}, {f::Ort, "Würzburg"}}});
        // Karl worked in Graz for twenty years.
        testsupport::appendRows(state().DatabaseDir, t::LebPhasen,
                                {{{f::PN, 4}, {f::Folge, 1}, {f::Lebensph, "Knecht"}, {f::Ort, "Graz"}, {f::Vorzug, "X"},
                                  {f::VonDatum, "01.01.1900"}, {f::BisDatum, "31.12.1920"}}});
        // Opened only after all rows are in place. ASSERT leaves SetUp at once on failure, before
        // GoToPN is called on a database that did not open.
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
        state().CurrentPN = 1;
        database->GoToPN(1);
        // The privacy filter: marked persons are hidden.
        options.set(dbo::oLeb, true);
        // Goes with Punt "ja" in the person rows: the hidden person relies on this option being
        // set.
        options.set(dbo::mPunt, true);
        options.set(dbo::Edit1, QStringLiteral("2100"));
    }

    // The path the tests give as the user's answer in the upload dialog. Its name equals the one
    // the export proposes for society VFL, member 0012 and the surname Müller. The name is
    // appended directly, so outDir has to end with a separator.
    QString upload() const { return outDir + QStringLiteral("VFL0012Müller.txt"); }
};

// Checks the conversion of a single row without running an export: the work table is filled by
// hand, and each row is turned into its nine upload columns.
TEST_F(ContactExportTest, UploadFieldsFollowTheRules) {
    auto names = exchange::CreateOrtNamenTable(*database);
    struct Case {
        const char* name;
        // An invalid QVariant means that the field is never set. This keeps "no year" apart from a
        // year 0.
        QVariant von, bis;
        const char* rel;
        const char* nat;
        const char* terr;
        const char* plz;
        // The columns in upload order: surname, first year, last year, religion, country,
        // territory, postcode, place and place identifier.
        QStringList expected;
    };
    // The territory depends on country and code together. MFR and OFR with country D become BY,
    // while OFR with country A stays OFR. Belgian provinces are combined into regions, LGE into
    // WAL and OVL into VLG, and the lower-case "lge" shows that case does not matter. Religion
    // goes the other way and is written in lower case: "RK" becomes "rk".
    const Case cases[] = {
        // Only the end year: written as both ends.
        {"Bauer", {}, 1910, "", "D", "MFR", "91522", {"Bauer", "1910", "1910", "", "D", "BY", "91522", "Ort1", ""}},
        {"Bauer2", 1700, {}, "RK", "D", "OFR", "95444", {"Bauer2", "1700", "1700", "rk", "D", "BY", "95444", "Ort1", ""}},
        // The Bavarian districts only for Germany.
        {"Crämer", 1800, 1850, "ev", "A", "OFR", "8010", {"Crämer", "1800", "1850", "ev", "A", "OFR", "8010", "Ort1", ""}},
        {"Dubois", 1800, 1850, "", "B", "lge", "4000", {"Dubois", "1800", "1850", "", "B", "WAL", "4000", "Ort1", ""}},
        {"Eeckhout", 1800, 1850, "", "B", "OVL", "9000", {"Eeckhout", "1800", "1850", "", "B", "VLG", "9000", "Ort1", ""}},
        // Missing country and postcode become "?".
        {"Fremd", 1800, 1801, "", "", "", "", {"Fremd", "1800", "1801", "", "?", "", "?", "Ort1", ""}},
    };
    for (const Case& c : cases) {
        names->append();
        names->setValue(f::Name, QString::fromUtf8(c.name));
        names->setValue(f::Ort, QStringLiteral("Ort1"));
        names->setValue(f::PLZ, QString::fromUtf8(c.plz));
        if (c.von.isValid()) names->setValue(f::Von, c.von);
        if (c.bis.isValid()) names->setValue(f::Bis, c.bis);
        names->setValue(f::Rel, QString::fromUtf8(c.rel));
        names->setValue(f::Nat, QString::fromUtf8(c.nat));
        names->setValue(f::Terr, QString::fromUtf8(c.terr));
        names->post();
        // ContactUploadFields reads the row the table stands on, so the posted row is looked up
        // again by its key of name, place and postcode. The place is "Ort1" throughout, therefore
        // the names in the cases must differ.
        ASSERT_TRUE(names->findKey({QString::fromUtf8(c.name), QStringLiteral("Ort1"), QString::fromUtf8(c.plz)}));
        EXPECT_EQ(exchange::ContactUploadFields(*names), c.expected) << c.name;
    }
    // Numbers are filled with leading zeros to four digits. Longer ones are left as they are and
    // not cut: "12345" stays "12345".
    EXPECT_EQ(exchange::PaddedMembershipNumber(QStringLiteral("12")), QStringLiteral("0012"));
    EXPECT_EQ(exchange::PaddedMembershipNumber(QStringLiteral("123")), QStringLiteral("0123"));
    EXPECT_EQ(exchange::PaddedMembershipNumber(QStringLiteral("12345")), QStringLiteral("12345"));
    // A slash in the surname would be read as a folder separator, so it is dropped from the file
    // name: "Mül/ler" becomes "Müller". The umlaut is kept.
    EXPECT_EQ(exchange::ProposedUploadFileName(QStringLiteral("VFL"), QStringLiteral("0012"), QStringLiteral("Mül/ler")),
              QStringLiteral("VFL0012Müller.txt"));
}

TEST_F(ContactExportTest, TheCircleBecomesTheUploadFileAndTheList) {
    if (pythonMissing()) {
        if (testsupport::runningInCi()) FAIL() << "python3 missing";
        GTEST_SKIP() << "python3 missing";
    }
    exchange::ContactExportSettings s;
    s.society = QStringLiteral("VFL");
    s.member = QStringLiteral("0012");
    s.outputDir = outDir;
    const QString rtf = outDir + QStringLiteral("VFL0012Müller_FOKO.rtf");
    // The answers are used in the order of the questions: the privacy question, the file dialog
    // for the upload, the file dialog for the list. Runs that pass nullptr instead of a report
    // queue no answer for a list.
    user.answerYes().answerFile(upload()).answerFile(rtf);
    const exchange::ContactExportResult r =
        exchange::RunContactExport(*database, options, s, familydb::CircleOptions{}, report.get());
    ASSERT_EQ(r.status, exchange::ContactExportResult::Written) << r.error.toStdString();
    // The settings were left without a base name, so the run itself puts it into the caller's
    // object.
    EXPECT_EQ(s.fileBase, QStringLiteral("VFL0012Müller"));
    // Call 0 is the privacy question, which makes call 1 the dialog for the upload file.
    EXPECT_EQ(user.calls().at(1).fileChoice.proposedName, QStringLiteral("VFL0012Müller.txt"));

    QString error;
    const QList<QStringList> rows = readBack(upload(), error);
    ASSERT_FALSE(rows.isEmpty()) << error.toStdString();
    EXPECT_EQ(rows.first(), exchange::ContactUploadHeader());
    // In the order of name, place and postcode: Hans's birth and death places (a person with
    // both adds no union), his first wife Anna, Karl, and Eva, who has no death, under her
    // own name with the place and year of her union.
    const QList<QStringList> expected{
        {"Müller", "1900", "1920", "", "A", "OFR", "8010", "Graz", ""},
        {"Müller", "1852", "1852", "", "B", "WAL", "4000", "Lüttich", ""},
        {"Müller", "1850", "1850", "", "D", "BY", "80331", "München", "MUNHENJN58AD"},
        {"Müller", "1880", "1880", "", "?", "", "?", "Ödland", ""},
        {"Müller", "1910", "1910", "", "D", "BY", "97070", "Würzburg", ""},
        {"Schäfer", "1860", "1860", "", "A", "OFR", "8010", "Graz", ""},
        {"Schäfer", "1875", "1875", "", "D", "BY", "97070", "Würzburg", ""},
    };
    // The header is skipped. The first row is Karl's life phase, 01.01.1900 to 31.12.1920 reduced
    // to its years, and it stands beside his birth in Ödland as a row of its own. Ödland has no
    // country or postcode and gets "?" for both. It sorts between München and Würzburg, so Ö
    // counts as O here; by character code it would come after W. Würzburg's "ufr" has become BY.
    EXPECT_EQ(rows.mid(1), expected);
    // Umlauts arrive as two-byte UTF-8 sequences.
    EXPECT_TRUE(readBytes(upload()).contains("M\xC3\xBCller\t"));

    // Every row is complete: no error list.
    const QString errors = outDir + QStringLiteral("VFL0012Müller_Fehler.txt");
    EXPECT_FALSE(QFileInfo::exists(errors));
    // The number selects the kind of message: failures arrive under 3, the closing notice under 1.
    EXPECT_TRUE(user.messages(3).isEmpty());
    EXPECT_EQ(user.messages(1), QStringList{QStringLiteral("FOKO-Erstellung ist beendet")});

    // The hidden person is nowhere; the place "NN" is neither uploaded nor rejected.
    const QString listText = DecodeCp1252(readBytes(rtf));
    // The list is decoded from code page 1252 and encoded again as UTF-8, so that one loop can
    // search both files. The two names searched for are plain ASCII and read the same in either
    // encoding.
    for (const QByteArray& bytes : {readBytes(upload()), listText.toUtf8()}) {
        EXPECT_FALSE(bytes.contains("Heimlich"));
        EXPECT_FALSE(bytes.contains("Versteck"));
    }
    // Checked in the upload alone: this person's one place is NN, so no row of his may reach the
    // file.
    EXPECT_FALSE(readBytes(upload()).contains("Niemand"));
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + t::OrtNamen)) << "the work table is deleted";

    // The list, as LibreOffice shows it.
    ASSERT_TRUE(r.listWritten);
    QString why;
    const QString pdf = testsupport::convertWithLibreOffice(rtf, QStringLiteral("pdf"), home_->path(), why);
    // The checks of the upload have already run at this point. A machine without LibreOffice
    // misses only the look at the rendered list.
    if (pdf.isEmpty()) {
        if (testsupport::runningInCi()) FAIL() << why.toStdString();
        GTEST_SKIP() << "LibreOffice: " << why.toStdString();
    }
    const QString shown = testsupport::pdfText(pdf);
    EXPECT_TRUE(shown.contains(QStringLiteral("FOKO-FamilienListe"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("FOKO-FamilienListe, nach Orten sortiert")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Würzburg")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Schäfer")));
    EXPECT_TRUE(shown.contains(QStringLiteral("MUNHENJN58AD"))) << shown.toStdString();
    // Years stand on one line each.
    EXPECT_TRUE(shown.contains(QStringLiteral("1875"))) << shown.toStdString();
    // RTF control words begin with a backslash. One that is visible in the rendered text would
    // mean that markup ended up in the list as content.
    EXPECT_FALSE(shown.contains(QStringLiteral("\\")));
}

// The list's columns fit what they hold: through LibreOffice a nation "USA" and the title
// "Nat" stand on one line in every row of both tables, and so do the years and the long
// place names beside them.
TEST_F(ContactExportTest, TheListsColumnsHoldTheirValuesOnOneLine) {
    // "USA" is a three-letter country and "Neustadt an der Weinstraße" a long name, so both put
    // the column widths to the test.
    testsupport::appendRows(state().LookupDir, t::Orte,
                            {{{f::Ort, "Saint Paul"}, {f::PLZ, "55101"}, {f::Nat, "USA"}, {f::Terr, "MN"}},
                             {{f::Ort, "Neustadt an der Weinstraße"}, {f::PLZ, "67433"}, {f::Nat, "D"}, {f::Terr, "RP"}}});
    QVariantMap emigrant{{f::PN, 7},          {f::Vater, 0},         {f::Mutter, 0},
                         {f::Geschl, "m"},    {f::FName, "Müller"},  {f::VName, "Jakob"},
                         {f::GebDat, "1855.04.04"}, {f::GebOrt, "Neustadt an der Weinstraße"},
                         {f::SterDat, "1921.09.09"}, {f::SterOrt, "Saint Paul"}, {f::Punt, "nein"}};
    // SetUp has left the database open. It is closed while the new person is appended to the table
    // and opened again before the run.
    database->CloseDBank();
    testsupport::appendRows(state().DatabaseDir, t::Ahnen, {emigrant});
    ASSERT_TRUE(openDatabase()) << failures.toStdString();
    exchange::ContactExportSettings s;
    s.society = QStringLiteral("VFL");
    s.member = QStringLiteral("0012");
    s.outputDir = outDir;
    const QString rtf = outDir + QStringLiteral("Spalten_FOKO.rtf");
    user.answerYes().answerFile(upload()).answerFile(rtf);
    const exchange::ContactExportResult r =
        exchange::RunContactExport(*database, options, s, familydb::CircleOptions{}, report.get());
    ASSERT_EQ(r.status, exchange::ContactExportResult::Written) << r.error.toStdString();
    ASSERT_TRUE(r.listWritten);
    QString why;
    const QString pdf = testsupport::convertWithLibreOffice(rtf, QStringLiteral("pdf"), home_->path(), why);
    if (pdf.isEmpty()) {
        if (testsupport::runningInCi()) FAIL() << why.toStdString();
        GTEST_SKIP() << "LibreOffice: " << why.toStdString();
    }
    // In the extracted text a cell that fits stands on a line of its own, while a wrapped cell is
    // spread over several. Trimming lets whole lines be compared with whole values.
    QStringList lines = testsupport::pdfText(pdf).split(u'\n');
    for (QString& l : lines) l = l.trimmed();
    // Both tables: the one by name and the one by place.
    EXPECT_EQ(lines.count(QStringLiteral("USA")), 2) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("Nat")), 2) << lines.join(u'|').toStdString();
    // The pieces a wrapped "USA" or "Nat" would leave behind if the last letter moved to the next
    // line.
    for (const char* broken : {"US", "Na"}) EXPECT_FALSE(lines.contains(QString::fromLatin1(broken))) << broken;
    // A lower bound is enough here, because a year or a place may stand in a table more than once.
    // Jakob's birth, for example, has 1855 as first and as last year.
    EXPECT_GE(lines.count(QStringLiteral("1855")), 2) << lines.join(u'|').toStdString();
    EXPECT_GE(lines.count(QStringLiteral("Saint Paul")), 2) << lines.join(u'|').toStdString();
}

// "bei GoogleMaps": the list's places go into a web map beside the list, titled by the list;
// the hidden person's place is not on it.
// A row without years cannot be uploaded: it goes into the error list beside the file.
TEST_F(ContactExportTest, RowsWithoutYearsGoToTheErrorList) {
    if (pythonMissing()) {
        if (testsupport::runningInCi()) FAIL() << "python3 missing";
        GTEST_SKIP() << "python3 missing";
    }
    auto names = exchange::CreateOrtNamenTable(*database);
    // Year 0 marks the row without years: its Von and Bis are never set, while the other fields
    // are filled just as for Bauer.
    for (const auto& [name, year] : {std::pair{"Bauer", 1850}, std::pair{"Zöllner", 0}}) {
        names->append();
        names->setValue(f::Name, QString::fromUtf8(name));
        names->setValue(f::Ort, QStringLiteral("Graz"));
        names->setValue(f::PLZ, QStringLiteral("8010"));
        names->setValue(f::Nat, QStringLiteral("A"));
        if (year > 0) {
            names->setValue(f::Von, year);
            names->setValue(f::Bis, year);
        }
        names->post();
    }
    // Called directly on the table, without RunContactExport, so no question is asked and no
    // answers are queued.
    const exchange::UploadResult r = exchange::WriteContactUpload(*names, upload());
    ASSERT_TRUE(r.written) << r.error.toStdString();
    // The header is not counted: lines is 1 although the file holds two rows, as the last check
    // shows.
    EXPECT_EQ(r.lines, 1);
    EXPECT_EQ(r.rejected, 1);
    QString error;
    // readBack accepts the error list too, so it has the same encoding, separators and line ends
    // as the upload, and likewise one row before the data.
    const QList<QStringList> rejected = readBack(r.errorFile, error);
    ASSERT_EQ(rejected.size(), 2) << error.toStdString();
    // A rejected row keeps what is known, such as country, postcode and place, and leaves both
    // years empty. The user can see from it which entry has to be completed.
    EXPECT_EQ(rejected.at(1), (QStringList{"Zöllner", "", "", "", "A", "", "8010", "Graz", ""}));
    EXPECT_EQ(readBack(upload(), error).size(), 2);
}

TEST_F(ContactExportTest, TheListGetsItsWebMapBesideIt) {
    options.set(reports::options::mGoogleM, true);
    exchange::ContactExportSettings s;
    s.society = QStringLiteral("VFL");
    s.member = QStringLiteral("0012");
    s.outputDir = outDir;
    const QString rtf = outDir + QStringLiteral("Liste.rtf");
    QStringList pages;
    // Replaces the function that opens files for the user with one that records the path and
    // reports success, so no browser starts during the test. The previous launcher is kept to be
    // put back.
    const externalfiles::Launcher previous = externalfiles::setLauncher([&pages](const QUrl& url) {
        pages << url.toLocalFile();
        return true;
    });
    user.answerYes().answerFile(upload()).answerFile(rtf);
    const exchange::ContactExportResult r =
        exchange::RunContactExport(*database, options, s, familydb::CircleOptions{}, report.get());
    // Put back before the first ASSERT, because a failing ASSERT leaves the function at once. The
    // recorder holds a reference to the local pages and must not stay installed after the test has
    // ended.
    externalfiles::setLauncher(previous);
    ASSERT_EQ(r.status, exchange::ContactExportResult::Written) << r.error.toStdString();
    // The folder takes its name from the list and not from the upload: Liste.rtf gives Liste_foko/
    // beside it.
    const QString mapFolder = outDir + QStringLiteral("Liste_foko/");
    ASSERT_TRUE(pages.contains(mapFolder + QStringLiteral("vln_g3map.htm"))) << pages.join(u'|').toStdString();
    QFile file(mapFolder + QStringLiteral("vln_gorte.js"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(file.readAll());
    // The name in brackets is the list's file name without its extension.
    EXPECT_TRUE(script.contains(QStringLiteral("titelei = 'Orte aus FOKO-Liste (Liste)';"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("\"München\""))) << script.toStdString();
    // The filter has to hold for the map as well: a place used only by the hidden person would
    // give that person's data away.
    EXPECT_FALSE(script.contains(QStringLiteral("Versteck")));
}

TEST_F(ContactExportTest, MinimumPeriodDropsRowsOfOneYear) {
    if (pythonMissing()) {
        if (testsupport::runningInCi()) FAIL() << "python3 missing";
        GTEST_SKIP() << "python3 missing";
    }
    exchange::ContactExportSettings s;
    // Births, deaths and unions have the same first and last year and so span 0 years, below the
    // minimum of 5. Karl's life phase from 1900 to 1920 spans 20 and is the one row that stays.
    s.minimumPeriod = 5;
    user.answerYes().answerFile(upload());
    const auto r = exchange::RunContactExport(*database, options, s, familydb::CircleOptions{}, nullptr);
    ASSERT_EQ(r.status, exchange::ContactExportResult::Written);
    QString error;
    const QList<QStringList> rows = readBack(upload(), error);
    // The header and one row.
    ASSERT_EQ(rows.size(), 2) << error.toStdString();
    EXPECT_EQ(rows.at(1), (QStringList{"Müller", "1900", "1920", "", "A", "OFR", "8010", "Graz", ""}));
    // Rows that are too short are left out on purpose and are not rejected ones. Unlike rows
    // without years they produce neither an error list nor a message.
    EXPECT_FALSE(QFileInfo::exists(outDir + QStringLiteral("VFL0012Müller_Fehler.txt")));
    EXPECT_TRUE(user.messages(3).isEmpty());
}

TEST_F(ContactExportTest, StoppedAndFailedRuns) {
    exchange::ContactExportSettings s;
    // Declining the privacy question, then cancelling the file dialog: nothing happens.
    user.answerNo();
    EXPECT_EQ(exchange::RunContactExport(*database, options, s, {}, nullptr).status,
              exchange::ContactExportResult::Stopped);
    // An empty path stands for a cancelled file dialog.
    user.answerYes().answerFile(QString());
    EXPECT_EQ(exchange::RunContactExport(*database, options, s, {}, nullptr).status,
              exchange::ContactExportResult::Stopped);
    EXPECT_TRUE(user.messages().isEmpty());

    // An upload file that cannot be written is reported, and no success is claimed.
    user.clearCalls();
    // The folder nicht_da is never created, so the file cannot be opened for writing.
    const QString blocked = outDir + QStringLiteral("nicht_da/upload.txt");
    user.answerYes().answerFile(blocked);
    const auto r = exchange::RunContactExport(*database, options, s, {}, nullptr);
    EXPECT_EQ(r.status, exchange::ContactExportResult::Failed);
    // Exactly one message: the failure is neither passed over nor reported twice. ASSERT is needed
    // because last() requires a list that is not empty.
    ASSERT_EQ(user.messages(3).size(), 1) << user.messages().join('\n').toStdString();
    EXPECT_TRUE(user.messages(3).last().contains(QStringLiteral("kann nicht geschrieben werden"))) << user.messages(3).last().toStdString();
    EXPECT_TRUE(user.messages(1).isEmpty());
    // The work table has to be removed after a failure too, and not only at the end of a
    // successful run.
    EXPECT_FALSE(QFileInfo::exists(state().DatabaseDir + t::OrtNamen));
}

}  // namespace
