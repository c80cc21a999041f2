#pragma once
// A GEDCOM reader over a file written by the test, with its run state, options and message
// log, and the scripted user that sees its messages.

#include "exchange/gedcom/gedcomreader.h"
#include "exchange/gedcom/importcontext.h"
#include "exchange/gedcom/importlog.h"
#include "exchange/gedcom/importoptions.h"
#include "exchange/gedcom/keywords.h"
#include "support/scriptedinteraction.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace exchangetest {

using namespace exchange::gedcom;

// One delivered line.
struct ReadLine {
    int level = 0;
    int keyword = 0;
    QString text;
    QString xref;
    QString tag;
};

struct ReaderRun {
    GedcomImportContext ctx;
    ImportOptions options;
    KeywordTable keywords;
    ImportLog log{ctx, keywords, options};
    std::unique_ptr<GedcomReader> reader;
    QString path;

    // Opens `path` for a first pass.
    void open(const QString& file) {
        path = file;
        reader = std::make_unique<GedcomReader>(ctx, keywords, log, options);
        reader->setFile(path);
        log.setImportedFile(path);
        ASSERT_TRUE(reader->startPass(true));
    }
    // Every line of the pass.
    QList<ReadLine> readAll() {
        QList<ReadLine> lines;
        int level = 0, keyword = 0;
        while (reader->ReadGedcomLine(level, keyword))
            lines.append({level, keyword, ctx.lineText, reader->xref(), reader->tag()});
        return lines;
    }
    // The message log as written so far.
    QString logText() {
        log.close();
        QFile f(log.logPath());
        if (!f.open(QIODevice::ReadOnly)) return QString();
        return QString::fromUtf8(f.readAll());
    }
};

// Writes bytes into a file of the folder and returns its path.
inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.path() + u'/' + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(bytes);
    return path;
}

}  // namespace exchangetest
