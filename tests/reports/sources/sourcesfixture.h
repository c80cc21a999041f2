#pragma once
// A report run with a document folder of source files and a source lookup table.

#include "../reportfixture.h"

#include "common/fileservices.h"
#include "familydb/fields.h"
#include "familydb/schema.h"
#include "platform/db/table.h"
#include "reports/sources/sourceoptions.h"

#include <QDir>

namespace sourcestest {

namespace opt = reports::options;
namespace f = familydb::fields;

class SourcesTest : public reportstest::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        createDatabase();
        docDir = home_->path() + QStringLiteral("docs/");
        QDir().mkpath(docDir + QStringLiteral("Kirchenbuch"));
        options.set(opt::DocEdit, docDir);
        InvalidateFileSearchIndex();
        SetFileSearchRecheckInterval(0);
    }
    void TearDown() override {
        InvalidateFileSearchIndex();
        ReportTest::TearDown();
    }
    // A source file in the document folder (or a subfolder given in the name).
    QString sourceFile(const QString& name, const QByteArray& bytes) {
        const QString path = docDir + name;
        reportstest::writeBytes(path, bytes);
        InvalidateFileSearchIndex();
        return path;
    }
    // Rows of Quellen.db in the lookup folder: key, meaning, memo.
    void sources(std::initializer_list<std::array<const char*, 3>> rows) {
        db::Table t;
        t.setDatabaseName(state().LookupDir);
        t.setTableName(familydb::tables::Quellen);
        if (!t.exists()) {
            t.setDefinitionForCreate(familydb::quellenDef());
            t.createTable();
        }
        t.open();
        for (const auto& r : rows) {
            t.append();
            t.setValue(f::Abk, QString::fromUtf8(r[0]));
            t.setValue(f::Bedeutung, QString::fromUtf8(r[1]));
            t.setValue(f::Memo, QString::fromUtf8(r[2]));
            t.post();
        }
        t.close();
    }
    reports::sources::SourceFolders folders() const { return {docDir, state().DatabaseDir}; }

    QString docDir;
};

// A plain-text source file: entries after separator lines, CR LF line ends.
inline QByteArray txtEntries(std::initializer_list<const char*> entries) {
    QByteArray b = "Kirchenbuch Musterdorf\r\n";
    for (const char* e : entries) b += QByteArray("---------------\r\n") + e + "\r\n";
    return b;
}

}  // namespace sourcestest
