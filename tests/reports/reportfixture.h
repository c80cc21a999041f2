#pragma once
// A headless report run: a scratch family database, option values, a scripted user, the
// shipped page templates, and the settings folder in the scratch home.

#include "familydb/programcontext.h"
#include "reports/output/reportoutput.h"
#include "settings/settingsio.h"
#include "support/headlessdb.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace reportstest {

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

class ReportTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        savedProgramDir_ = Program().ProgramDir;
        savedSettingsDir_ = settings::settingsPlaces().settingsDir;
        Program().ProgramDir = testsupport::sourceDataDir() + QStringLiteral("/");
        settings::settingsPlaces().settingsDir = home_->path() + QStringLiteral(".config/Vorlind/");
        outDir = home_->path() + QStringLiteral("out/");
        QDir().mkpath(outDir);
        report = std::make_unique<reports::ReportOutput>(*database, options, user);
        report->OutputDir = outDir;
        savedOpener_ = reports::ReportOutput::FileOpener;
        reports::ReportOutput::FileOpener = [this](const QString& path) { opened << path; };
    }
    void TearDown() override {
        report.reset();
        reports::ReportOutput::FileOpener = savedOpener_;
        Program().ProgramDir = savedProgramDir_;
        settings::settingsPlaces().settingsDir = savedSettingsDir_;
        HeadlessDbTest::TearDown();
    }
    // Opens a report of `code` into outDir + fileName (the save dialog answered with it).
    void openReport(const QString& fileName, int code = 4, const QString& title = QStringLiteral("Test")) {
        user.answerFile(outDir + fileName);
        report->OpenReportFile(title, code);
    }

    QString outDir;
    std::unique_ptr<reports::ReportOutput> report;
    QStringList opened;  // files handed to the opener

private:
    QString savedProgramDir_;
    QString savedSettingsDir_;
    std::function<void(const QString&)> savedOpener_;
};

}  // namespace reportstest
