// Every file the program writes goes through the safe writer (a new file beside the name,
// then renamed into place; a link or a special file under the name is refused). This test
// reads the program's sources and fails on any other way of writing a file: opening one for
// writing, a picture saved under a file name, a settings file of QSettings, a picture writer
// or printer given a file name, and an output name handed to another program. The few places
// that must write otherwise are listed below, each with its reason.
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A place allowed to write without the safe writer: the file, a piece of the line, and why.
struct Allowed {
    const char* file;
    const char* line;
    const char* reason;
};

const Allowed kAllowed[] = {
    {"src/common/safefilewriter.cpp", "", "the safe writer itself"},
    {"src/platform/db/", "", "the table layer's own files (table files, their locks and temporaries)"},
    {"src/exchange/backup/archive.cpp", "out.open(fd, QIODevice::WriteOnly",
     "wraps the descriptor of a new file made with O_EXCL | O_NOFOLLOW in the staging folder"},
    {"src/common/rtfpicture.cpp", "buffer.open(QIODevice::WriteOnly)", "a buffer in memory, no file"},
    {"src/reports/statistics/statisticsreport.cpp", "target.open(QIODevice::WriteOnly)", "a buffer in memory, no file"},
    {"src/search/tfsql.cpp", "history_.save(", "the search history writes its file through the safe writer"},
    {"src/common/windowsettings.cpp", "file.save(&reason)", "the window settings' ini file, written by the safe writer"},
    {"src/lists/familybook/fbsettings.cpp", "QSettings staged(",
     "a private copy in a new temporary folder, put in place by the safe writer"},
    {"src/lists/familybook/fbsettings.cpp", "QSettings ini(file, QSettings::IniFormat);",
     "only reads: QSettings writes nothing it was not asked to change"},
    {"src/charts/graphrender.cpp", "QStringLiteral(\"-o\"), into}",
     "the layout program writes a new file of a fresh name made beside the picture, then renamed into place"},
    {"src/lists/familystructure.cpp", "QStringLiteral(\"-o\")", "a text of the list, no program's argument"},
};

// How a file is written other than through the safe writer: opened for writing; a picture
// saved to something other than a device or a buffer in memory (a file name); a QSettings
// object (it writes its file through a link); a picture writer or a PDF printer given a file
// name; an output option of another program (that program then writes the name it is given).
const QRegularExpression& writingCall() {
    static const QRegularExpression re(QStringLiteral(
        R"((QSaveFile\b)|(std::ofstream|std::fstream)|(\bfopen\s*\([^;]*"[wa])|(\bopen\s*\([^;]*O_(WRONLY|RDWR|CREAT))|)"
        R"((\bopen\s*\([^;]*(WriteOnly|ReadWrite|Append|Truncate))|)"
        R"(((\.|->)save\((?!\s*\))(?![^;]*device\(\))(?!\s*&))|)"
        R"((\bQSettings\s+\w+\s*[({;])|(\bnew\s+QSettings\b)|)"
        R"((\bQImageWriter\s+\w+\s*\((?!\s*&)(?![^;]*device\(\)))|(\bQPdfWriter\b)|(\bsetOutputFileName\s*\()|)"
        R"(("(-o|-O|--output|--outdir|--out|-outfile)(=[^"]*)?"))"));
    return re;
}

QStringList violations() {
    const QString root = QDir::cleanPath(testsupport::sourceDataDir() + QStringLiteral("/.."));
    QStringList found;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        int number = 0;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            ++number;
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QStringLiteral("//")) || line.startsWith(QStringLiteral("#include")))
                continue;
            if (!writingCall().match(line).hasMatch())
                continue;
            // Creating a new file only (O_EXCL): nothing standing under the name is followed.
            if (line.contains(QStringLiteral("QIODevice::NewOnly")) ||
                (line.contains(QStringLiteral("O_EXCL")) && line.contains(QStringLiteral("O_NOFOLLOW"))))
                continue;
            // QDataStream or QTextStream over bytes in memory.
            if (line.contains(QStringLiteral("QDataStream")) || line.contains(QStringLiteral("QTextStream")))
                continue;
            bool allowed = false;
            for (const Allowed& a : kAllowed)
                allowed = allowed || ((rel == QLatin1String(a.file) ||
                                       (QLatin1String(a.file).endsWith(u'/') && rel.startsWith(QLatin1String(a.file)))) &&
                                      line.contains(QLatin1String(a.line)));
            if (!allowed)
                found << QStringLiteral("%1:%2: %3").arg(rel).arg(number).arg(line);
        }
    }
    return found;
}

TEST(FileWriters, EveryWriterGoesThroughTheSafeWriter) {
    const QStringList found = violations();
    EXPECT_TRUE(found.isEmpty()) << "Dateien, die nicht über SafeFileWriter geschrieben werden:\n"
                                 << found.join('\n').toStdString();
}

TEST(FileWriters, TheScanSeesEveryKindOfWritingCall) {
    // The scan must see what it is meant to find, or an empty list proves nothing.
    const char* writing[] = {
        "QSaveFile f(path);",
        "std::ofstream out(name);",
        "FILE* f = fopen(name, \"wb\");",
        "if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))",
        "if (!f->open(QIODevice::Append))",
        "const int fd = ::open(name, O_WRONLY | O_CREAT, 0644);",
        "if (!image.save(folder + name, \"JPEG\", 95)) {",
        "return picture->save(path);",
        "QSettings ini(file, QSettings::IniFormat);",
        "auto* s = new QSettings(path, QSettings::IniFormat);",
        "QImageWriter writer(path, \"png\");",
        "printer.setOutputFileName(pdf);",
        "const QStringList arguments{QStringLiteral(\"-T\") + format, input, QStringLiteral(\"-o\"), output};",
        "args << \"--outdir\" << folder;",
    };
    for (const char* line : writing)
        EXPECT_TRUE(writingCall().match(QString::fromLatin1(line)).hasMatch()) << line;
    const char* reading[] = {
        "if (!file.open(QIODevice::ReadOnly))",
        "FILE* f = fopen(name, \"rb\");",
        "SafeFileWriter out(path);",
        "p.save();",
        "return f.open() && part.save(f.device(), \"jpg\") && f.commit();",
        "if (image.isNull() || !image.save(&memory, format, quality)) return {};",
        "QVariant read(const QSettings& ini, const QString& key);",
        "if (ini.status() == QSettings::NoError) return true;",
        "QImageWriter writer(out.device(), \"jpg\");",
        "QImageWriter writer(&buffer, format);",
        "const QString name = QStringLiteral(\"-overview\");",
    };
    for (const char* line : reading)
        EXPECT_FALSE(writingCall().match(QString::fromLatin1(line)).hasMatch()) << line;
}

}  // namespace
