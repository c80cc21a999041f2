// The file dialogs of the GEDCOM exchange, answered by a scripted user.
#include "exchange/gedcom/filedialogs.h"
#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace exchange::gedcom;
using testsupport::CallKind;

// The path passed in serves both ways: its folder is where the dialog starts, and an accepted
// choice is written back into it. alt.ged is never created, so only the folder part has to exist.
TEST(GedcomFileDialogs, OpenStartsInTheLastFolderWithTheGedcomFilter) {
    QTemporaryDir dir;
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    QString last = dir.path() + "/alt.ged";
    // Answers are used up in the order queued, one per dialog; the empty one stands for
    // cancelling.
    user.answerFile(dir.path() + "/Stamm.ged").answerFile("");
    EXPECT_EQ(ChooseGedcomOpenFile(last), dir.path() + "/Stamm.ged");
    EXPECT_EQ(last, dir.path() + "/Stamm.ged");
    EXPECT_EQ(ChooseGedcomOpenFile(last), "");  // cancelled: the last file stays
    EXPECT_EQ(last, dir.path() + "/Stamm.ged");
    const auto calls = user.callsOf(CallKind::OpenFile);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].fileChoice.title, "GEDCOM-Datei laden");
    EXPECT_EQ(calls[0].fileChoice.folder, dir.path());
    EXPECT_EQ(calls[0].fileChoice.proposedName, "");
    // value() yields an empty string for an index outside the list, so a wrong filterIndex fails
    // the comparison instead of crashing.
    EXPECT_EQ(calls[0].fileChoice.filters.value(calls[0].fileChoice.filterIndex), "GEDCOM-Dateien (*.ged)");
    EXPECT_EQ(calls[0].fileChoice.filters.size(), 8);
}

TEST(GedcomFileDialogs, SaveProposesTheFamilyNameAndCreatesTheFile) {
    EXPECT_EQ(ProposedGedcomName("Müller"), "Mueller.ged");
    EXPECT_EQ(ProposedGedcomName(""), "NNNN.ged");
    // The leading dots go and each slash becomes an underscore, so the proposal cannot point into
    // another folder; the inner dots may stay.
    EXPECT_EQ(ProposedGedcomName("../../etc/passwd"), "_.._etc_passwd.ged");
    EXPECT_FALSE(ProposedGedcomName("a/b\\c:d").contains(u'/'));

    QTemporaryDir dir;
    // With Mueller.ged already in the folder the plain proposal is taken, which is why only the
    // start and end of the proposed name are compared below.
    QFile taken(dir.path() + "/Mueller.ged");
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    testsupport::ScriptedInteraction user;
    testsupport::InteractionGuard guard(user);
    QString last = dir.path() + "/x.ged";
    user.answerFile(dir.path() + "/Export.ged").answerFile("").answerFile(dir.path() + "/fehlt/Export.ged");
    const auto f = ChooseGedcomSaveFile("Müller", last, true);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isOpen());
    EXPECT_EQ(last, dir.path() + "/Export.ged");
    const auto call = user.callsOf(CallKind::SaveFile).value(0);
    EXPECT_EQ(call.fileChoice.title, "GEDCOM-Datei speichern");
    EXPECT_EQ(call.fileChoice.folder, dir.path());
    EXPECT_TRUE(call.fileChoice.proposedName.startsWith("Mueller"));
    EXPECT_TRUE(call.fileChoice.proposedName.endsWith(".ged"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + '/' + call.fileChoice.proposedName));  // unique in the folder

    // Cancelling and failing both return an empty result; only the message count tells them apart.
    EXPECT_FALSE(ChooseGedcomSaveFile("Müller", last, true));  // cancelled
    EXPECT_TRUE(user.messages().isEmpty());
    // The third answer lies in the folder "fehlt", which does not exist, so creating the file
    // fails and the user gets one message.
    EXPECT_FALSE(ChooseGedcomSaveFile("Müller", last, true));  // cannot be created
    EXPECT_EQ(user.messages().size(), 1);
}

}  // namespace
