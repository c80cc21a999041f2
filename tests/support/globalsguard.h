#pragma once
// Puts the program-wide folders (the program folder, the windows' default places) back
// after every test. A test that points them at a scratch folder and forgets to restore them
// would otherwise change what later tests of a shuffled run find there (help files, shipped
// lists).
#include "common/windowsettings.h"
#include "familydb/programcontext.h"

#include <gtest/gtest.h>

namespace testsupport {

class ProgramFoldersGuard : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        programDir_ = Program().ProgramDir;
        programDrive_ = Program().ProgramDrive;
        places_ = commonWindowPlaces();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        Program().ProgramDir = programDir_;
        Program().ProgramDrive = programDrive_;
        commonWindowPlaces() = places_;
    }

private:
    QString programDir_;
    QString programDrive_;
    CommonWindowPlaces places_;
};

inline void guardProgramFolders() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramFoldersGuard);
}

}  // namespace testsupport
