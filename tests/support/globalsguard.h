#pragma once
// Puts the program-wide folders (the program folder, the windows' default places) back
// after every test. A test that points them at a scratch folder and forgets to restore them
// would otherwise change what later tests of a shuffled run find there (help files, shipped
// lists). The answers for options nobody set, which the program's start-up installs, are
// put back too, so a test that started the main window does not change what a later
// headless test reads.
#include "common/windowsettings.h"
#include "familydb/dboptions.h"
#include "familydb/programcontext.h"

#include <gtest/gtest.h>

namespace testsupport {

class ProgramFoldersGuard : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        programDir_ = Program().ProgramDir;
        programDrive_ = Program().ProgramDrive;
        places_ = commonWindowPlaces();
        defaults_ = familydb::defaultOptions();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        Program().ProgramDir = programDir_;
        Program().ProgramDrive = programDrive_;
        commonWindowPlaces() = places_;
        familydb::setDefaultOptions(defaults_);
    }

private:
    QString programDir_;
    QString programDrive_;
    CommonWindowPlaces places_;
    const familydb::OptionSource* defaults_ = nullptr;
};

inline void guardProgramFolders() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramFoldersGuard);
}

}  // namespace testsupport
