// The interaction seam: the scripted user of the tests and the widget implementation.
#include "platform/interaction/interaction.h"
#include "platform/ui/widgetinteraction.h"
#include "platform/ui/messageboxes.h"
#include "support/scriptedinteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QKeyEvent>
#include <QFileDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using testsupport::CallKind;
using testsupport::InteractionGuard;
using testsupport::ScriptedInteraction;

namespace {

// ---------------------------------------------------------------- scripted user

TEST(ScriptedInteraction, AnswersInOrderAndRecordsEveryCall) {
    // The guard is declared after the user and so is destroyed first; ui::interaction() never
    // points at a dead script. The other tests that declare both keep the same order.
    ScriptedInteraction user;
    InteractionGuard guard(user);
    // Answers are taken in this order, one for each call that asks something. showMessage and beep
    // take none, so these eight answers serve the ten calls below and the pending count must end
    // at zero.
    user.answerYes()
        .answer(ui::Answer::Cancel)
        .answerText("Meier")
        .answer(ui::Answer::No)
        .answerFile("/tmp/a.db")
        .answerFiles({"/tmp/b.jpg", "/tmp/c.jpg"})
        .answerFolder("/tmp/x")
        .answerFile("");

    ui::Interaction& ia = ui::interaction();
    // Comparing addresses proves that the guard put the script itself behind ui::interaction(). If
    // it had not, the calls below could end in whatever implementation was installed before, so
    // the test stops here.
    ASSERT_EQ(&ia, &user);

    ia.showMessage(2, "Achtung", "Titel");
    EXPECT_TRUE(ia.askYesNo("Löschen?", ui::QuestionKind::Warning));
    EXPECT_FALSE(ia.askOkCancel("Weiter?"));
    // The variable works in both directions: "alt" goes in as the proposed value and "Meier" comes
    // back as the typed one. The record keeps the proposal, which is checked further down as
    // inputValue.
    QString name = "alt";
    EXPECT_TRUE(ia.inputText("Name", "Familienname:", name));
    EXPECT_EQ(name, "Meier");
    EXPECT_EQ(ia.askYesNoCancel("Speichern?"), ui::Answer::No);
    ui::FileChoice open;
    open.title = "Externe Tabelle öffnen";
    open.folder = "/data";
    open.proposedName = "Ahnen.db";
    open.filters = QStringList{"Alle (*.*)", "Tabellen (*.db)"};
    open.filterIndex = 1;
    EXPECT_EQ(ia.chooseOpenFile(open), "/tmp/a.db");
    // The parentheses around the list keep the preprocessor from splitting the macro argument at
    // the comma inside the braces. The same form is used wherever a braced list with several
    // entries is expected.
    EXPECT_EQ(ia.chooseOpenFiles({}), (QStringList{"/tmp/b.jpg", "/tmp/c.jpg"}));
    ia.beep();
    EXPECT_EQ(ia.chooseFolder("Ordner wählen", "/start"), "/tmp/x");
    EXPECT_EQ(ia.chooseSaveFile({}), QString());  // cancelled
    EXPECT_EQ(user.pendingAnswers(), 0);

    const QList<CallKind> expectedKinds{CallKind::Message,  CallKind::YesNo,    CallKind::OkCancel,
                                        CallKind::Input,    CallKind::YesNoCancel, CallKind::OpenFile,
                                        CallKind::OpenFiles, CallKind::Beep,    CallKind::Folder,
                                        CallKind::SaveFile};
    // The size is asserted before the loop and the fixed indexes below, since a shorter record
    // would be read out of range.
    ASSERT_EQ(user.calls().size(), expectedKinds.size());
    for (int i = 0; i < expectedKinds.size(); ++i)
        EXPECT_EQ(user.calls()[i].kind, expectedKinds[i]) << "call " << i;

    // The indexes follow the order of the calls above: 0 is the message, 1 the yes/no question, 3
    // the input, 5 the open-file choice and 8 the folder. A call added in between shifts all later
    // ones.
    const auto& calls = user.calls();
    EXPECT_EQ(calls[0].text, "Achtung");
    EXPECT_EQ(calls[0].caption, "Titel");
    EXPECT_EQ(calls[0].messageKind, 2);
    EXPECT_EQ(calls[1].questionKind, ui::QuestionKind::Warning);
    EXPECT_EQ(calls[1].answer, "Yes");
    EXPECT_EQ(calls[3].caption, "Name");
    EXPECT_EQ(calls[3].text, "Familienname:");
    EXPECT_EQ(calls[3].inputValue, "alt");  // what the program proposed
    EXPECT_EQ(calls[5].fileChoice.title, "Externe Tabelle öffnen");
    EXPECT_EQ(calls[5].fileChoice.filterIndex, 1);
    EXPECT_EQ(calls[5].fileChoice.proposedName, "Ahnen.db");
    // chooseFolder has no FileChoice parameter; its start folder is recorded in the folder field
    // of fileChoice, so file and folder calls are read the same way.
    EXPECT_EQ(calls[8].fileChoice.folder, "/start");
    EXPECT_EQ(user.messages(), QStringList{"Achtung"});
    // The argument narrows the list to one message kind. The only message was of kind 2, so asking
    // for kind 1 gives nothing.
    EXPECT_EQ(user.messages(1), QStringList{});
    // Only the three button questions are listed here. The prompt of the text input,
    // "Familienname:", is not among them.
    EXPECT_EQ(user.questions(), (QStringList{"Löschen?", "Weiter?", "Speichern?"}));
    EXPECT_EQ(user.beeps(), 1);
}

TEST(ScriptedInteraction, CancelledInputLeavesTheValue) {
    ScriptedInteraction user;
    InteractionGuard guard(user);
    // The cancel is queued like an answer. Without it inputText would also return false, but the
    // test would fail because nothing was left in the queue.
    user.cancelInput();
    QString value = "bleibt";
    EXPECT_FALSE(ui::interaction().inputText("T", "P", value));
    EXPECT_EQ(value, "bleibt");
}

// A question the script did not expect fails the test and gets the negative answer, so the
// code under test goes on without hanging.
TEST(ScriptedInteraction, UnexpectedQuestionsFailAndAnswerNegatively) {
    // Each call carries its own check of the negative result, so the table holds different return
    // types side by side. The text in what only labels a failure.
    struct Case {
        const char* what;
        std::function<void(ui::Interaction&)> call;
    };
    const QList<Case> cases{
        {"yes/no", [](ui::Interaction& ia) { EXPECT_FALSE(ia.askYesNo("Frage?")); }},
        {"ok/cancel", [](ui::Interaction& ia) { EXPECT_FALSE(ia.askOkCancel("Frage?")); }},
        {"yes/no/cancel",
         [](ui::Interaction& ia) { EXPECT_EQ(ia.askYesNoCancel("Frage?"), ui::Answer::Cancel); }},
        {"input",
         [](ui::Interaction& ia) {
             QString v = "x";
             EXPECT_FALSE(ia.inputText("T", "P", v));
             EXPECT_EQ(v, "x");
         }},
        {"open file", [](ui::Interaction& ia) { EXPECT_TRUE(ia.chooseOpenFile({}).isEmpty()); }},
        {"open files", [](ui::Interaction& ia) { EXPECT_TRUE(ia.chooseOpenFiles({}).isEmpty()); }},
        {"save file", [](ui::Interaction& ia) { EXPECT_TRUE(ia.chooseSaveFile({}).isEmpty()); }},
        {"folder", [](ui::Interaction& ia) { EXPECT_TRUE(ia.chooseFolder("T", "/").isEmpty()); }},
        {"dialog",
         [](ui::Interaction& ia) {
             QDialog d;
             EXPECT_EQ(ia.execDialog(d), QDialog::Rejected);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInteraction user;
        InteractionGuard guard(user);
        // The macro demands exactly one failure with this text. A wrong return value inside the
        // call would add a second failure and so be noticed too.
        EXPECT_NONFATAL_FAILURE(c.call(user), "no answer left");
        // A call without an answer is still recorded. The user is new for each case, so the count
        // is one and not a running total.
        EXPECT_EQ(user.calls().size(), 1);
    }
}

TEST(ScriptedInteraction, AnAnswerThatDoesNotFitFailsAndStaysQueued) {
    // Each row pairs one queued answer with a call of another type. Even close pairs do not match:
    // Ok does not answer yes/no, and Yes does not answer ok/cancel.
    struct Case {
        const char* what;
        std::function<void(ScriptedInteraction&)> script;
        std::function<void(ui::Interaction&)> call;
    };
    const QList<Case> cases{
        {"text for a question", [](ScriptedInteraction& u) { u.answerText("a"); },
         [](ui::Interaction& ia) { EXPECT_FALSE(ia.askYesNo("?")); }},
        {"Ok for yes/no", [](ScriptedInteraction& u) { u.answer(ui::Answer::Ok); },
         [](ui::Interaction& ia) { EXPECT_FALSE(ia.askYesNo("?")); }},
        {"Yes for ok/cancel", [](ScriptedInteraction& u) { u.answer(ui::Answer::Yes); },
         [](ui::Interaction& ia) { EXPECT_FALSE(ia.askOkCancel("?")); }},
        {"folder for a file", [](ScriptedInteraction& u) { u.answerFolder("/x"); },
         [](ui::Interaction& ia) { EXPECT_TRUE(ia.chooseOpenFile({}).isEmpty()); }},
        {"question answer for a dialog", [](ScriptedInteraction& u) { u.answerYes(); },
         [](ui::Interaction& ia) {
             QDialog d;
             EXPECT_EQ(ia.execDialog(d), QDialog::Rejected);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInteraction user;
        c.script(user);
        InteractionGuard guard(user);
        // The answer that did not fit is still queued when the guard goes, which would be reported
        // as an unused answer. This call permits that, so only the misfit itself counts as a
        // failure.
        guard.allowUnusedAnswers();
        EXPECT_NONFATAL_FAILURE(c.call(user), "does not fit");
        EXPECT_EQ(user.pendingAnswers(), 1);
    }
}

TEST(ScriptedInteraction, ExecDialogRecordsVisibleControlsAndRunsTheAction) {
    ScriptedInteraction user;
    InteractionGuard guard(user);

    QDialog dialog;
    dialog.setObjectName("TDBError");
    dialog.setWindowTitle("Datenbankfehler");
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel("Schlüsselverletzung", &dialog);
    auto* hidden = new QLabel("geheim", &dialog);
    // Hidden explicitly, so "geheim" must be missing from dialogTexts below, while the texts of
    // the four other controls appear in the order in which they were added.
    hidden->hide();
    auto* edit = new QLineEdit("Ahnen.db", &dialog);
    auto* check = new QCheckBox("Details", &dialog);
    auto* ok = new QPushButton("OK", &dialog);
    // The casts give every list element the same type. A range-for over a braced list of different
    // pointer types would not compile.
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(hidden),
                       static_cast<QWidget*>(edit), static_cast<QWidget*>(check), static_cast<QWidget*>(ok)})
        layout->addWidget(w);

    // The action receives the dialog that the program passed to execDialog and may change its
    // controls before the given result is returned.
    user.answerDialog(QDialog::Accepted, [](QDialog& d) {
        d.findChild<QLineEdit*>()->setText("Ehen.db");
        // A question asked while the user works in the dialog is recorded after the dialog.
        ui::interaction().beep();
    });
    EXPECT_EQ(ui::interaction().execDialog(dialog), QDialog::Accepted);
    // The result is stored in the dialog as well as returned, so code that asks result() after
    // execDialog sees the same outcome.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(edit->text(), "Ehen.db");

    ASSERT_EQ(user.calls().size(), 2);
    const testsupport::InteractionCall& call = user.calls()[0];
    EXPECT_EQ(call.kind, CallKind::Dialog);
    EXPECT_EQ(call.dialogName, "TDBError");
    EXPECT_EQ(call.caption, "Datenbankfehler");
    // The edit is recorded as "Ahnen.db" although it holds "Ehen.db" by now: the texts are
    // collected before the action runs.
    EXPECT_EQ(call.dialogTexts, (QStringList{"Schlüsselverletzung", "Ahnen.db", "Details", "OK"}));
    EXPECT_EQ(user.calls()[1].kind, CallKind::Beep);
}

TEST(ScriptedInteraction, GuardRestoresThePreviousImplementation) {
    ui::Interaction* before = &ui::interaction();
    {
        ScriptedInteraction outer;
        InteractionGuard g1(outer);
        {
            // The inner guard has to remember outer, not the implementation from before the test.
            // Leaving the two scopes one after the other then steps back first to outer and then
            // to before.
            ScriptedInteraction inner;
            InteractionGuard g2(inner);
            EXPECT_EQ(&ui::interaction(), &inner);
        }
        EXPECT_EQ(&ui::interaction(), &outer);
    }
    EXPECT_EQ(&ui::interaction(), before);
}

TEST(ScriptedInteraction, GuardReportsAnswersTheProgramNeverAskedFor) {
    ScriptedInteraction user;
    user.answerYes().answerText("x");
    // The guard lives in a block inside the macro because it reports from its destructor, and only
    // failures raised within the statement are caught. Two answers are queued and askYesNo takes
    // one, which leaves one.
    EXPECT_NONFATAL_FAILURE(
        {
            InteractionGuard guard(user);
            ui::interaction().askYesNo("?");
        },
        "1 scripted answer(s) left unused");
}

// ---------------------------------------------------------------- widget implementation

TEST(WidgetInteraction, MessageBoxesByKind) {
    struct Case {
        int kind;
        QMessageBox::Icon icon;
        QString caption;
    };
    const QList<Case> cases{
        {0, QMessageBox::NoIcon, QApplication::applicationDisplayName()},
        {1, QMessageBox::Information, "Information"},
        {2, QMessageBox::Warning, "Warnung"},
        {3, QMessageBox::Critical, "Fehler"},
        {4, QMessageBox::NoIcon, QApplication::applicationDisplayName()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto box = ui::makeMessageBox(c.kind, "Text\r\n\r\nmehr", QString());
        // The pointer is asserted before use because makeMessageBox returns null for a kind it
        // does not know, as the loop over -1, 5 and 16 at the end shows.
        ASSERT_TRUE(box);
        EXPECT_EQ(box->icon(), c.icon);
        // Kinds 0 and 4 take the application's display name as their title. If that name is empty,
        // the box must show the fixed name instead of an empty title bar.
        EXPECT_EQ(box->windowTitle(), c.caption.isEmpty() ? QString("Vorlind") : c.caption);
        EXPECT_EQ(box->text(), "Text\r\n\r\nmehr");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);  // texts with "<" stay text
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons().first()->text(), "OK");
    }
    // A caption given by the caller replaces the one that belongs to the kind, here "Warnung".
    EXPECT_EQ(ui::makeMessageBox(2, "x", "Eigener Titel")->windowTitle(), "Eigener Titel");
    for (int other : {-1, 5, 16})
        EXPECT_FALSE(ui::makeMessageBox(other, "x", QString())) << other;
}

TEST(WidgetInteraction, QuestionBoxesHaveGermanButtonsDefaultAndEscape) {
    struct Case {
        ui::QuestionButtons buttons;
        QStringList texts;
        QString defaultText;
        // A yes/no box has no cancel button, so closing it means No. Where a cancel button exists,
        // closing means Cancel.
        ui::Answer onEscape;
    };
    const QList<Case> cases{
        {ui::QuestionButtons::YesNo, {"Ja", "Nein"}, "Ja", ui::Answer::No},
        {ui::QuestionButtons::OkCancel, {"OK", "Abbrechen"}, "OK", ui::Answer::Cancel},
        {ui::QuestionButtons::YesNoCancel, {"Ja", "Nein", "Abbrechen"}, "Ja", ui::Answer::Cancel},
    };
    for (const Case& c : cases) {
        auto box = ui::makeQuestionBox(c.buttons, ui::QuestionKind::Warning, "Frage?", QString());
        QStringList texts;
        for (QAbstractButton* b : box->buttons())
            texts.append(b->text());
        // Both lists are sorted, so the test checks which buttons exist and not the order in which
        // the box returns them.
        texts.sort();
        QStringList expected = c.texts;
        expected.sort();
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(box->defaultButton()->text(), c.defaultText);
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->windowTitle(), "Warnung");
        // Closed without a button click: the escape answer.
        EXPECT_EQ(ui::answerOfQuestionBox(*box), c.onEscape);
    }
}

// Closes the next modal window once the event loop of its exec() runs; no waiting on time.
class ModalCloser {
public:
    // Create the closer before the call that opens the window, because that call blocks until the
    // window is closed. The zero timer waits in the event queue and fires inside the window's own
    // event loop.
    explicit ModalCloser(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        // Bound to context_, so a closer that goes out of scope never fires.
        QTimer::singleShot(0, &context_, [this] { fire(); });
    }
    // Holds the texts of message boxes only. It stays empty when another kind of dialog was met or
    // no modal window was open.
    QStringList seen;

private:
    void fire() {
        QWidget* modal = QApplication::activeModalWidget();
        // The timer is not started again, so a closer that finds no window has used up its one
        // chance and does nothing more.
        if (!modal)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            seen.append(box->text());
        act_(modal);
    }
    std::function<void(QWidget*)> act_;
    // Declared last and therefore destroyed first: a pending timer is cancelled before act_ and
    // seen are gone.
    QObject context_;
};

TEST(WidgetInteraction, ShowMessagePlaysTheKindsSoundAndShowsTheBox) {
    struct Case {
        int kind;
        bool box;
        int sound;  // -1: none
        bool wait;
    };
    const QList<Case> cases{
        {0, true, int(ui::MessageSound::SystemStart), false},
        {1, true, int(ui::MessageSound::Standard), false},
        {2, true, int(ui::MessageSound::Error), false},
        {3, true, int(ui::MessageSound::Error), false},
        {4, true, int(ui::MessageSound::SystemExit), true},
        {7, false, -1, false},
    };
    auto widget = ui::makeWidgetInteraction();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QList<std::pair<int, bool>> played;
        // The setter returns the player used so far, which is put back before the checks. The
        // lambda refers to played, a local of this round, so it must not stay installed; an ASSERT
        // that leaves the test early cannot skip the reset either.
        ui::MessageSoundPlayer previous = ui::setMessageSoundPlayer(
            [&](ui::MessageSound s, bool wait) { played.append({int(s), wait}); });
        ModalCloser closer([](QWidget* w) { w->close(); });
        widget->showMessage(c.kind, "Meldung", QString());
        QCoreApplication::processEvents();  // lets the closer run when no box was shown
        ui::setMessageSoundPlayer(previous);
        EXPECT_EQ(closer.seen, c.box ? QStringList{"Meldung"} : QStringList{});
        if (c.sound < 0) {
            EXPECT_TRUE(played.isEmpty());
        } else {
            // One entry exactly: a sound played twice for one message would fail here, and the
            // index below needs the entry.
            ASSERT_EQ(played.size(), 1);
            EXPECT_EQ(played[0].first, c.sound);
            EXPECT_EQ(played[0].second, c.wait);
        }
    }
}

TEST(WidgetInteraction, QuestionsAnswerWithTheClickedButton) {
    auto widget = ui::makeWidgetInteraction();
    auto clickButton = [](const QString& text) {
        // The text is captured by value because the returned function runs later, from the timer,
        // when the parameter of clickButton no longer exists.
        return [text](QWidget* w) {
            for (QAbstractButton* b : static_cast<QMessageBox*>(w)->buttons())
                if (b->text() == text)
                    b->click();
        };
    };
    {
        // Each question gets its own block and closer, since a closer acts only once.
        ModalCloser closer(clickButton("Nein"));
        EXPECT_FALSE(widget->askYesNo("Löschen?"));
    }
    {
        ModalCloser closer(clickButton("OK"));
        EXPECT_TRUE(widget->askOkCancel("Weiter?"));
    }
    {
        ModalCloser closer(clickButton("Abbrechen"));
        EXPECT_EQ(widget->askYesNoCancel("Speichern?"), ui::Answer::Cancel);
    }
}

// Enter on a path typed into the folder dialog takes that path, not the folder the dialog
// shows (the user's home): absolute, "~/..." and relative to the shown folder.
TEST(WidgetInteraction, EnterOnATypedPathInTheFolderDialogTakesThatFolder) {
    QTemporaryDir scratch;
    ASSERT_TRUE(QDir(scratch.path()).mkpath(QStringLiteral("Sicherung/alt")));
    // Cleaned so that it can be compared as plain text with the path that comes back.
    const QString target = QDir::cleanPath(scratch.path() + QStringLiteral("/Sicherung"));
    struct Case {
        QString typed;
        QString start;
        QString chosen;
    } cases[] = {
        {target, QDir::homePath(), target},
        {QStringLiteral("Sicherung/alt"), scratch.path(), target + QStringLiteral("/alt")},
        {QStringLiteral("fehlt"), scratch.path(), QString()},
        {QStringLiteral("~"), scratch.path(), QDir::cleanPath(QDir::homePath())},
    };
    // With the scratch folder as start, "Sicherung/alt" gives the nested folder, and "fehlt" gives
    // an empty text because no such folder exists. "~" gives the home folder whatever the start
    // is.
    for (const Case& c : cases)
        EXPECT_EQ(ui::TypedFolder(c.typed, c.start), c.chosen) << c.typed.toStdString();

    auto widget = ui::makeWidgetInteraction();
    ModalCloser closer([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(dialog);
        // The edit is found by the object name it has inside Qt's own file dialog. A native system
        // dialog would have no such child.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(edit);
        edit->setText(target);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers the key before it returns, so the visibility check that follows
        // already shows whether Enter closed the dialog.
        QApplication::sendEvent(edit, &enter);
        if (dialog->isVisible())
            dialog->reject();  // the dialog kept itself open: the test fails below
    });
    EXPECT_EQ(widget->chooseFolder(QStringLiteral("Sicherungsverzeichnis"), QDir::homePath()), target);
}

TEST(WidgetInteraction, InputTextReturnsTheTypedValueOrLeavesItOnCancel) {
    auto widget = ui::makeWidgetInteraction();
    QString value = "alt";
    {
        ModalCloser closer([](QWidget* w) {
            auto* d = qobject_cast<QInputDialog*>(w);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->textValue(), "alt");
            EXPECT_EQ(d->cancelButtonText(), "Abbrechen");
            d->setTextValue("neu");
            d->accept();
        });
        EXPECT_TRUE(widget->inputText("Titel", "Name:", value));
    }
    EXPECT_EQ(value, "neu");
    {
        // Rejecting must leave the variable alone. It holds "neu" from the first round, so a reset
        // to "alt" or to an empty text would show.
        ModalCloser closer([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        EXPECT_FALSE(widget->inputText("Titel", "Name:", value));
    }
    EXPECT_EQ(value, "neu");
}

}  // namespace
