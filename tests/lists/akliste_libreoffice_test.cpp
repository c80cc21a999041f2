// The ancestor card list "AKListe.dbf" as another program reads it: LibreOffice opens the
// dBase file in the code page its header states (umlauts come back) and shows the centuries.
// Needs LibreOffice with Calc and its dBase driver (in CI their absence is a failure).

#include "exchange/nameperiods.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "support/libreoffice.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace f = familydb::fields;

// Builds a small place-and-name table in a temporary folder, has WriteAKListe export it there,
// converts the result to CSV and compares whole lines. A missing soffice fails the test in CI and
// skips it elsewhere, so a developer machine without the program still runs the rest.
TEST(AKListeLibreOffice, OpensWithItsCodePageAndCenturies) {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        if (testsupport::runningInCi()) FAIL() << "soffice missing";
        GTEST_SKIP() << "soffice missing";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u'/';
    db::Table names;
    names.setDatabaseName(folder);
    names.setTableName(QStringLiteral("OrtNamen.db"));
    db::TableDef def;
    def.add(f::Name, db::FieldType::Alpha, 40, true)
        .add(f::Ort, db::FieldType::Alpha, 60, true)
        .add(f::PLZ, db::FieldType::Alpha, 6)
        .add(f::Terr, db::FieldType::Alpha, 15)
        .add(f::Nat, db::FieldType::Alpha, 3)
        .add(f::Von, db::FieldType::Integer)
        .add(f::Bis, db::FieldType::Integer);
    names.setDefinitionForCreate(def);
    names.createTable();
    names.open();
    struct Row {
        const char* name;
        const char* ort;
        int von, bis;
        const char* terr;
    };
    // Umlauts and ß have different byte values in the DOS and Windows code pages, so a header that
    // names the wrong page would bring back other letters.
    for (const Row& r : {Row{"Müller", "Öd", 1650, 1720, "MFR"}, Row{"Weiß", "Großbüchlberg", 1650, 1690, "NOE"}}) {
        names.append();
        names.setValue(f::Name, QString::fromUtf8(r.name));
        names.setValue(f::Ort, QString::fromUtf8(r.ort));
        names.setValue(f::PLZ, QStringLiteral("91000"));
        names.setValue(f::Terr, QString::fromUtf8(r.terr));
        names.setValue(f::Nat, QStringLiteral("D"));
        names.setValue(f::Von, r.von);
        names.setValue(f::Bis, r.bis);
        names.post();
    }
    const exchange::AKListeResult written = exchange::WriteAKListe(names, folder);
    ASSERT_TRUE(written.written) << written.reason.toStdString();

    QString error;
    // The filter options settle the form the checks below rely on: comma-separated fields, read
    // back as UTF-8.
    const QString csv = testsupport::convertWithLibreOffice(
        written.path, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), folder, error);
    ASSERT_FALSE(csv.isEmpty()) << error.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // SkipEmptyParts drops the piece after the last newline, and trimming removes a carriage
    // return, so the header and two rows make exactly three lines.
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (QString& l : lines) l = l.trimmed();
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    // The header names each field with its type and width.
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("\"NAME,C,40\",\"JVON,C,2\",\"JBIS,C,2\",\"LAND,C,3\"")))
        << lines.at(0).toStdString();
    // 1650 gives century 17 and 1720 gives 18, and the territory MFR comes out as BY. In the
    // second row 1690 falls into the same century as 1650, so JBIS stays empty, while NOE passes
    // through as it is.
    EXPECT_EQ(lines.at(1), QStringLiteral("Müller,17,18,BY,D,91000,Öd"));
    EXPECT_EQ(lines.at(2), QStringLiteral("Weiß,17,,NOE,D,91000,Großbüchlberg"));
}

}  // namespace
