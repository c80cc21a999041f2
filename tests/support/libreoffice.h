#pragma once
// LibreOffice and pdftotext for the tests that read a written report back as a word
// processor shows it.

#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace testsupport {

// Converts `file` through the office the test run shares (tests/support/office.py; CTest
// starts it before the report tests, scripts/run-suite.sh before the whole programs). True
// when the converted file was written to `out`; false when no shared office runs.
inline bool convertThroughSharedOffice(const QString& file, const QString& format, const QString& outDir,
                                       const QString& out) {
    const QString script = officeScript();
    if (!QFileInfo(script).isExecutable() || !QFileInfo::exists(sharedOfficeDir()))
        return false;
    QFile::remove(out);
    QProcess p;
    p.start(script, {QStringLiteral("convert"), sharedOfficeDir(), format, outDir, file});
    return p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
           QFileInfo::exists(out);
}

// Converts `file` with LibreOffice into `format` ("pdf", "html:HTML", ...) in the folder
// "converted/" of `scratch`: through the office the test run shares when there is one,
// otherwise with an office of its own and a LibreOffice profile of its own there; the
// converted file's path, or empty on failure (the reason in `error`).
inline QString convertWithLibreOffice(const QString& file, const QString& format, const QString& scratch,
                                      QString& error) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString outDir = scratch + QStringLiteral("converted/");
    QDir().mkpath(outDir);
    const QString ext = format.section(QLatin1Char(':'), 0, 0);
    const QString out = outDir + QFileInfo(file).completeBaseName() + QLatin1Char('.') + ext;
    if (convertThroughSharedOffice(file, format, outDir, out))
        return out;
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(scratch + QStringLiteral("lo")).toString(),
                      QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), format,
                      QStringLiteral("--outdir"), outDir, file});
    if (!p.waitForFinished(180000) || p.exitCode() != 0) {
        error = QString::fromLocal8Bit(p.readAllStandardError());
        return QString();
    }
    if (!QFileInfo::exists(out))
        error = QStringLiteral("no output: ") + QString::fromLocal8Bit(p.readAllStandardOutput());
    return QFileInfo::exists(out) ? out : QString();
}

// The text of a PDF as pdftotext gives it (UTF-8).
inline QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// True when the RTF holds the bytes of `file` as the data of an embedded picture (in hex
// lines), as a word processor reads them without the file.
inline bool rtfEmbedsFile(QByteArray rtf, const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    rtf.replace("\r\n", "");
    return !bytes.isEmpty() && rtf.contains(bytes.toHex());
}

// One picture of a PDF as pdfimages -list gives it: its pixel size and the resolution it is
// printed at.
struct PdfImage {
    int page = 0;
    int width = 0, height = 0;
    int xPpi = 0, yPpi = 0;
    QString line;  // the line of the list, for messages
};

// The pictures of a PDF (pdfimages -list: page num type width height color comp bpc enc
// interp object ID x-ppi y-ppi size ratio), masks left out.
inline QList<PdfImage> pdfImages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    p.waitForFinished(60000);
    QList<PdfImage> images;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        if (columns.size() < 14 || columns.at(2) != QLatin1String("image"))
            continue;
        images.append({columns.at(0).toInt(), columns.at(3).toInt(), columns.at(4).toInt(), columns.at(12).toInt(),
                       columns.at(13).toInt(), line});
    }
    return images;
}

}  // namespace testsupport
