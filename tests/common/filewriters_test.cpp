// Every file the program writes goes through the safe writer (a new file beside the name,
// then renamed into place; a link or a special file under the name is refused). This test
// reads the program's sources and fails on any other way of opening a file for writing; the
// few places that must write otherwise are listed below, each with its reason.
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
};

// How a file is opened for writing other than through the safe writer.
const QRegularExpression& writingCall() {
    static const QRegularExpression re(QStringLiteral(
        R"((QSaveFile\b)|(std::ofstream|std::fstream)|(\bfopen\s*\([^;]*"[wa])|(\bopen\s*\([^;]*O_(WRONLY|RDWR|CREAT))|)"
        R"((\bopen\s*\([^;]*(WriteOnly|ReadWrite|Append|Truncate)))"));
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
    };
    for (const char* line : writing)
        EXPECT_TRUE(writingCall().match(QString::fromLatin1(line)).hasMatch()) << line;
    const char* reading[] = {
        "if (!file.open(QIODevice::ReadOnly))",
        "FILE* f = fopen(name, \"rb\");",
        "SafeFileWriter out(path);",
    };
    for (const char* line : reading)
        EXPECT_FALSE(writingCall().match(QString::fromLatin1(line)).hasMatch()) << line;
}

}  // namespace
