#pragma once
// The program as the main-window tests that write reports run it: the checkout's data
// folder as the program folder (page templates, shipped lists) and a document opener that
// hands no written file to the desktop's viewer. Both are put back, opener first, when the
// guard goes; a fixture makes it after its base's SetUp and drops it before its base's
// TearDown.
#include "commonwin/safeopen.h"
#include "familydb/programcontext.h"
#include "support/testpaths.h"

#include <QString>
#include <QUrl>

#include <utility>

namespace testsupport {

class ShippedProgram {
public:
    explicit ShippedProgram(commonwin::DocumentOpener opener = [](const QUrl&) { return true; })
        : savedProgramDir_(Program().ProgramDir) {
        Program().ProgramDir = sourceDataDir() + QStringLiteral("/");
        previousOpener_ = commonwin::setDocumentOpener(std::move(opener));
    }
    ~ShippedProgram() {
        commonwin::setDocumentOpener(previousOpener_);
        Program().ProgramDir = savedProgramDir_;
    }
    ShippedProgram(const ShippedProgram&) = delete;
    ShippedProgram& operator=(const ShippedProgram&) = delete;

private:
    QString savedProgramDir_;
    commonwin::DocumentOpener previousOpener_;
};

}  // namespace testsupport
