// The database error dialog, read through the scripted interaction.
#include "commonwin/dberrordialog.h"

#include "platform/db/dberror.h"
#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"

#include <QDialog>
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <stdexcept>

// File-local names of this source stay its own inside a unity batch.
namespace unit_dberrordialog_test {

namespace {

using testsupport::CallKind;
using testsupport::InteractionGuard;
using testsupport::ScriptedInteraction;

QString u(const char* s) { return QString::fromUtf8(s); }

// What the dialog showed when it was executed.
struct Shown {
    // A snapshot by value, so the expectations can be checked after ShowDatabaseError has
    // returned.
    QString title;
    QStringList lines;  // visible error lines
    bool detailsVisible = false;
    bool detailsEnabled = false;
    bool nativeVisible = false;
    QString native;
};

// The cast is unchecked, so pass nothing but a TDBError. isVisibleTo(&d) asks whether a control
// would show if the dialog did, so the answer does not depend on a window being on the screen.
Shown capture(QDialog& dialog) {
    auto& d = static_cast<TDBError&>(dialog);
    Shown s;
    s.title = d.windowTitle();
    // Hidden labels are skipped, so the length of lines is the number of lines in use, from Error1
    // downwards.
    for (QLabel* l : {d.Error1, d.Error2, d.Error3, d.Error4})
        if (l->isVisibleTo(&d))
            s.lines << l->text();
    s.detailsVisible = d.NatBtn->isVisibleTo(&d);
    s.detailsEnabled = d.NatBtn->isEnabled();
    s.nativeVisible = d.Panel2->isVisibleTo(&d);
    // Read even while Panel2 is hidden; the four-line test relies on this to check the codes
    // without a click.
    s.native = d.NativeCode->text();
    return s;
}

db::DbError engineError(const QList<db::ErrorEntry>& entries) {
    return db::DbError(db::ErrorKind::KeyViolation, entries);
}

TEST(DBErrorDialog, EngineErrorWithOneEntryAndNoNativeCode) {
    ScriptedInteraction user;
    InteractionGuard guard(user);
    Shown shown;
    // The answer must be queued before the dialog is opened. The callback fills the local through
    // its reference while the dialog is being executed.
    user.answerDialog(QDialog::Accepted, [&](QDialog& d) { shown = capture(d); });
    TDBError::ShowDatabaseError(engineError({{9729, u("Schlüsselverletzung"), 0}}));
    ASSERT_EQ(user.callsOf(CallKind::Dialog).size(), 1);
    EXPECT_EQ(shown.title, u("Datenbank-Fehler"));
    // The single first entry has one blank after its first comma, while later entries have two;
    // the expected texts keep that difference.
    EXPECT_EQ(shown.lines, QStringList{u("Eintrag: 0, Fehlernummer: 9729,  Schlüsselverletzung")});
    EXPECT_TRUE(shown.detailsVisible);
    // The only entry has native code 0, so the button is shown but disabled.
    EXPECT_FALSE(shown.detailsEnabled);
    EXPECT_FALSE(shown.nativeVisible);
    EXPECT_EQ(user.callsOf(CallKind::Dialog).first().dialogName, u("DBErrorDialog"));
}

TEST(DBErrorDialog, DetailsRevealTheNativeCodes) {
    ScriptedInteraction user;
    InteractionGuard guard(user);
    Shown before;
    Shown after;
    int heightBefore = 0;
    int heightAfter = 0;
    // Both snapshots and the click belong in one callback, because the dialog is up just once and
    // the test compares its two states.
    user.answerDialog(QDialog::Accepted, [&](QDialog& d) {
        before = capture(d);
        heightBefore = d.height();
        static_cast<TDBError&>(d).NatBtn->click();
        after = capture(d);
        heightAfter = d.height();
    });
    TDBError::ShowDatabaseError(engineError({{10243, u("Tabelle ist in Benutzung"), 0},
                                             {8962, u("database is locked"), 5}}));
    EXPECT_EQ(before.lines, QStringList({u("Eintrag: 0, Fehlernummer: 10243,  Tabelle ist in Benutzung"),
                                         u("Eintrag: 1,  Fehlernummer: 8962,  database is locked")}));
    EXPECT_TRUE(before.detailsEnabled);
    EXPECT_FALSE(before.nativeVisible);
    EXPECT_TRUE(after.nativeVisible);
    EXPECT_FALSE(after.detailsEnabled);
    // The first entry has native code 0 and is left out; code 5 of the second is the only one
    // listed.
    EXPECT_EQ(after.native, u("Fehlerursache: Code(s)   5, database is locked"));
    EXPECT_EQ(heightAfter, heightBefore + 43);
}

TEST(DBErrorDialog, AtMostFourLinesAndTheFormatsOfLaterEntries) {
    ScriptedInteraction user;
    InteractionGuard guard(user);
    Shown shown;
    int panelHeight = 0;
    user.answerDialog(QDialog::Accepted, [&](QDialog& d) {
        shown = capture(d);
        panelHeight = static_cast<TDBError&>(d).Panel1->height();
    });
    // Five entries meet four labels: the fifth, with code 9, is missing from the lines and from
    // the native text. The percent sign in the third checks that message text is not taken as a
    // format.
    TDBError::ShowDatabaseError(engineError({{1, u("a"), 0}, {2, u("b"), 0}, {3, u("c 100%"), 7},
                                             {4, u("d"), 8}, {5, u("e"), 9}}));
    EXPECT_EQ(shown.lines, QStringList({u("Eintrag: 0, Fehlernummer: 1,  a"), u("Eintrag: 1,  Fehlernummer: 2,  b"),
                                        u("Eintrag: 2,  Fehlernummer: 3,  c 100%"),
                                        u("Eintrag: 3,  Fehlernummer: 4,  d")}));
    EXPECT_EQ(shown.native, u("Fehlerursache: Code(s)   7,  c 100%  8,  d"));
    EXPECT_TRUE(shown.detailsEnabled);
    // Four lines give 30 + 3 * 14 = 72.
    EXPECT_EQ(panelHeight, 72);
}

TEST(DBErrorDialog, PlainDatabaseErrorIsOneLineWithoutDetails) {
    for (db::ErrorKind kind : {db::ErrorKind::FieldNotFound, db::ErrorKind::InvalidState,
                               db::ErrorKind::RequiredField, db::ErrorKind::IndexNotFound}) {
        // Each kind gets its own script, so no answer or recorded call carries over to the next
        // round.
        ScriptedInteraction user;
        InteractionGuard guard(user);
        Shown shown;
        user.answerDialog(QDialog::Accepted, [&](QDialog& d) { shown = capture(d); });
        TDBError::ShowDatabaseError(db::DbError(kind, u("Feld 'Xyz' nicht gefunden")));
        EXPECT_EQ(shown.title, u("Datenbank-Fehler"));
        // The dialog adds the full stop; the text passed in has none.
        EXPECT_EQ(shown.lines, QStringList{u("Feld 'Xyz' nicht gefunden.")});
        EXPECT_FALSE(shown.detailsVisible);
    }
}

TEST(DBErrorDialog, OtherExceptionsNeverShowTheDialog) {
    ScriptedInteraction user;
    InteractionGuard guard(user);
    // No dialog answer is queued; the text is expected as an error message instead.
    TDBError::ShowDatabaseError(std::runtime_error("Zugriff verweigert"));
    TDBError::ShowDatabaseError(db::Abort());  // an abort is silent
    EXPECT_TRUE(user.callsOf(CallKind::Dialog).isEmpty());
    EXPECT_EQ(user.messages(int(ui::MessageKind::Error)), QStringList{u("Zugriff verweigert")});
}

TEST(DBErrorDialog, SizesFollowTheTextAndTheLineCount) {
    TDBError dialog;
    // Line count and panel height: 30 for one line and 14 more for each further one.
    const std::pair<int, int> cases[] = {{1, 30}, {2, 44}, {3, 58}, {4, 72}};
    for (const auto& [lines, panelHeight] : cases) {
        dialog.SizeErrorDialog(200, lines);
        // With a text width of 200 the panel takes 200 + 16 and the dialog 14 more. For two lines
        // the height is 44 + 63 = 107, which puts both buttons at 107 - 53 = 54.
        EXPECT_EQ(dialog.Panel1->width(), 216);
        EXPECT_EQ(dialog.Panel1->height(), panelHeight);
        EXPECT_EQ(dialog.width(), 230);
        EXPECT_EQ(dialog.height(), panelHeight + 63);
        EXPECT_EQ(dialog.DoneBtn->y(), dialog.height() - 53);
        EXPECT_EQ(dialog.NatBtn->y(), dialog.DoneBtn->y());
    }
    // The expected 72 is left from the last case of the loop, so this call must follow it. The
    // width still follows the text: 300 + 16.
    dialog.SizeErrorDialog(300, 7);  // any other count keeps the panel's height
    EXPECT_EQ(dialog.Panel1->height(), 72);
    EXPECT_EQ(dialog.Panel1->width(), 316);

    // Sets a known two-line size first, since opening the details adds 43 to the current height:
    // 107 becomes 150.
    dialog.SizeErrorDialog(200, 2);
    dialog.NatBtnClick();
    EXPECT_EQ(dialog.height(), 44 + 63 + 43);
    EXPECT_EQ(dialog.Panel2->y(), dialog.DoneBtn->y() + 31);
    EXPECT_EQ(dialog.Panel2->width(), dialog.Panel1->width());
    EXPECT_EQ(dialog.NativeCode->width(), dialog.Panel2->width() - 15);
}

TEST(DBErrorDialog, ControlsCarryTheirNames) {
    TDBError dialog;
    // findChild looks for the object name, so this checks the names set on the widgets and not the
    // C++ members.
    for (const char* name : {"Panel1", "Panel2", "Error1", "Error2", "Error3", "Error4", "NativeCode", "DoneBtn", "NatBtn"})
        EXPECT_NE(dialog.findChild<QWidget*>(u(name)), nullptr) << name;
    EXPECT_EQ(dialog.DoneBtn->text(), u("&Schließen"));
    EXPECT_EQ(dialog.NatBtn->text(), u("&Details"));
    EXPECT_TRUE(dialog.DoneBtn->isDefault());
}

}  // namespace

}  // namespace unit_dberrordialog_test
