/*
 * Lets the user complete a text in another window from a table of phrases. CompletePhrase takes
 * the fragment before the caret of a line edit or memo, stores it with its target and looks it up;
 * OkBtnClick later puts the current phrase in its place. Both share PhraseTarget, Fragment and the
 * open table PhrTab. Settings are read each time the window becomes active and written when it
 * loses the focus or closes. Unlike the window, the table is not closed by closeEvent, so later
 * completions can use it at once.
 */
#include "lookup/tfphras.h"
#include "familydb/paths.h"

#include "commonwin/windowplacefile.h"
#include "common/fileservices.h"
#include "commonwin/tablebrowse.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "lookup/lookuptables.h"
#include "lookup/windowservices.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "settings/inifile.h"

#include <QActionGroup>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TFPhras::TFPhras(FamilyDatabase& database, QWidget* parent) : QWidget(parent, Qt::Window), db_(database) {
    setObjectName(QStringLiteral("FPhras"));
    setWindowTitle(QStringLiteral("Nachschlagen: Phrasen"));
    resize(500, 300);
    PhrTab = new db::Table(this);
    PhrTab->setObjectName(QStringLiteral("PhrTab"));
    PhrTab->setTableName(familydb::tables::Phrasen);
    DataSource1 = new ui::DataSource(PhrTab, this);
    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    layout->setMenuBar(menu);
    QMenu* settingsMenu = menu->addMenu(QStringLiteral("Einstellungen"));
    QMenu* back = settingsMenu->addMenu(QStringLiteral("Rückgriff  bis ..."));
    // An action group is exclusive by default, so one of the two actions is checked at a time and
    // boundary() needs to ask only one of them.
    auto* group = new QActionGroup(this);
    nonalpha = back->addAction(QStringLiteral("nicht-alphabetisches Zeichen"));
    paragraph = back->addAction(QStringLiteral("Absatz-Anfang"));
    for (QAction* a : {nonalpha, paragraph}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    nonalpha->setChecked(true);
    auto* top = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // A longer fragment set by CompletePhrase is cut to 250 characters in this field, while the
    // lookup and the replacement work with the whole of Fragment.
    Edit1->setMaxLength(250);
    top->addWidget(Edit1, 1);
    BitBtn1 = new QPushButton(QStringLiteral("Ü&bernehmen"), this);
    ImportBtn = new QPushButton(QStringLiteral("Import..."), this);
    top->addWidget(BitBtn1);
    top->addWidget(ImportBtn);
    layout->addLayout(top);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    layout->addWidget(DBGrid1, 1);
    OkBtn = new QPushButton(QStringLiteral("&OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    PersBtn = new QPushButton(QStringLiteral("&Zugehörige Personen"), this);
    PersBtn->setObjectName(QStringLiteral("PersBtn"));
    PersBtn->setEnabled(bool(lookup::windowServices().findPersonsUsingEntry));  // once the program offers it
    SuchBtn = new QPushButton(QStringLiteral("&Suchen"), this);
    SuchBtn->setObjectName(QStringLiteral("SuchBtn"));
    connect(SuchBtn, &QPushButton::clicked, this, [this] { SuchBtnClick(); });
    // The table into the report file, through the program's report writers.
    auto* list = new QPushButton(QStringLiteral("Liste"), this);
    list->setObjectName(QStringLiteral("PrintBtn"));
    list->setEnabled(bool(lookup::windowServices().printTableList));
    connect(list, &QPushButton::clicked, this, [this] {
        if (const auto& print = lookup::windowServices().printTableList; print && PhrTab->isActive())
            print(*PhrTab);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(SuchBtn);
    buttons->addWidget(PersBtn);
    buttons->addWidget(list);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    auto* bar = new QStatusBar(this);
    StatusPanel0 = new QLabel(bar);
    StatusPanel1 = new QLabel(bar);
    bar->addWidget(StatusPanel0, 1);
    bar->addWidget(StatusPanel1, 1);
    layout->addWidget(bar);
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(PersBtn, &QPushButton::clicked, this, [this] { PersBtnClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(ImportBtn, &QPushButton::clicked, this, [this] { ImportClick(); });
    // Fires for typing only, not for setText, which is why CompletePhrase sets the colour itself.
    // Green means the phrase was found, red that it was not.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (PhrTab->isActive())
            Edit1->setStyleSheet(lookup::FindPhrase(*PhrTab, text) ? QStringLiteral("color: green;")
                                                                   : QStringLiteral("color: red;"));
    });
    PhrTab->dataChanged.subscribe(this, [this] {
        if (isVisible())
            ShowTableStatus();
    });
    // Stands until ReadSettings finds a stored path; it is also the default passed there.
    PhraseImportFile = familydb::defaultOutputDir();
}

TFPhras::~TFPhras() = default;

lookup::PhraseBoundary TFPhras::boundary() const {
    return paragraph->isChecked() ? lookup::PhraseBoundary::Paragraph : lookup::PhraseBoundary::NonAlpha;
}

// Binds the table to the current reload folder each time, so a change of folder takes effect here.
// After an opening error the window is not shown.
void TFPhras::OpenPhrases() {
    Edit1->clear();
    Edit1->setStyleSheet(QString());
    PhrTab->close();
    lookup::ResetLookupFilter(*PhrTab);
    PhrTab->setDatabaseName(db_.state().NameReloadDir);
    PhrTab->setTableName(familydb::tables::Phrasen);
    try {
        PhrTab->open();
    } catch (const db::DbError& e) {
        ui::interaction().showMessage(3, QString::fromUtf8(e.what()));
        return;
    }
    show();
    raise();
    ShowTableStatus();
}

void TFPhras::CompletePhrase(QWidget* target, bool showWindow) {
    // Set before the type check, so a widget of another kind also becomes the target; OkBtnClick
    // then changes nothing in it.
    PhraseTarget = target;
    QString text;
    int caret = 0;
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        text = edit->text();
        caret = edit->cursorPosition();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(target)) {
        text = memo->toPlainText();
        caret = memo->textCursor().position();
    } else {
        return;
    }
    // A table left open from an earlier call is used as it stands, and a folder already set is
    // kept.
    if (!PhrTab->isActive()) {
        try {
            if (PhrTab->databaseName().isEmpty())
                PhrTab->setDatabaseName(db_.state().NameReloadDir);
            PhrTab->open();
        } catch (const db::DbError& e) {
            ui::interaction().showMessage(3, QString::fromUtf8(e.what()));
            return;
        }
    }
    // The boundary decides how far back from the caret the fragment reaches. Until the window has
    // first been activated, this is the constructor's choice, the non-alphabetic character,
    // because the settings have not been read yet.
    Fragment = lookup::FindPhraseFragment(text, caret, boundary());
    Edit1->setText(Fragment.text);
    Edit1->setStyleSheet(lookup::FindPhrase(*PhrTab, Fragment.text) ? QStringLiteral("color: green;")
                                                                    : QStringLiteral("color: red;"));
    // Fragment.start counts from 1 and setSelection from 0: a start of 5 with three characters
    // selects positions 4 to 6. Only a line edit gets the selection; in a memo the fragment is not
    // marked.
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->setSelection(Fragment.start - 1, int(Fragment.text.size()));
    if (showWindow) {
        show();
        raise();
    }
    ShowTableStatus();
}

// Replaces the stored fragment, not the present selection, so the target's text must still be the
// one CompletePhrase read. Without a target, an open table or a record, the window just closes.
void TFPhras::OkBtnClick() {
    if (PhraseTarget && PhrTab->isActive() && !PhrTab->isEmpty()) {
        const QString phrase = PhrTab->value(familydb::fields::Phrase).toString();
        int caret = 0;
        // PhraseTarget is a QPointer and becomes null when the widget is destroyed, so a target
        // that has gone in the meantime is skipped.
        if (auto* edit = qobject_cast<QLineEdit*>(PhraseTarget.data())) {
            edit->setText(lookup::ApplyPhrase(edit->text(), Fragment, phrase, &caret));
            // setText moves the cursor to the end, so the caret that ApplyPhrase worked out is set
            // afterwards.
            edit->setCursorPosition(caret);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(PhraseTarget.data())) {
            memo->setPlainText(lookup::ApplyPhrase(memo->toPlainText(), Fragment, phrase, &caret));
            // textCursor() returns a copy; the new position takes effect only through
            // setTextCursor. It comes after setPlainText, which resets the cursor.
            QTextCursor c = memo->textCursor();
            c.setPosition(caret);
            memo->setTextCursor(c);
        }
    }
    close();
}

void TFPhras::BitBtn1Click() {
    // Blank text is refused, but the trimming serves this test only: AddPhrase gets the text as
    // typed.
    if (Edit1->text().trimmed().isEmpty() || !PhrTab->isActive())
        return;
    if (!lookup::AddPhrase(*PhrTab, Edit1->text()))
        ui::interaction().showMessage(0, QStringLiteral("Der Eintrag ist bereits vorhanden!"));
}

void TFPhras::ImportClick() {
    ui::FileChoice choice;
    choice.title = QStringLiteral("Tabelle für Import auswählen");
    choice.folder = QFileInfo(PhraseImportFile).absolutePath();
    choice.proposedName = familydb::tables::Phrasen;
    choice.filters = {QStringLiteral("Tabellen (*.db)")};
    const QString path = ui::interaction().chooseOpenFile(choice);
    // The dialog's filter does not bind the user, so the extension is tested again, in any case:
    // "X.DB" passes. A cancelled dialog gives an empty path.
    if (path.isEmpty() || QFileInfo(path).suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) != 0 ||
        !PhrTab->isActive())
        return;
    // Remembered before the import, so the next dialog starts in this folder even if the file
    // turns out not to be a phrase table.
    PhraseImportFile = path;
    const lookup::PhraseImport r = lookup::ImportPhrases(*PhrTab, path);
    if (r.done)
        ui::interaction().showMessage(1, lookup::PhraseImportSummary(r));
    else
        ui::interaction().showMessage(2, path + QStringLiteral("\r\nist keine Phrasen-Tabelle."));
}

void TFPhras::ShowTableStatus() {
    if (!PhrTab->isActive())
        return;
    StatusPanel0->setText(tablebrowse::RecordPositionText(*PhrTab));
    StatusPanel1->setText(PhrTab->filtered() ? QStringLiteral("Filter: ") + PhrTab->filter()
                                             : QStringLiteral("Sortierung: ") + familydb::fields::Phrase);
}

void TFPhras::ReadSettings() {
    if (db_.state().DatabaseDir.isEmpty())
        return;
    // The file name is appended directly, so DatabaseDir must end with a separator. Without an
    // open database it is empty, and nothing is read or written.
    settings::IniFile ini(db_.state().DatabaseDir + QStringLiteral("VLNPhras.ini"));
    const QString s = QStringLiteral("Phras");
    // The present size is the fallback, so a missing entry leaves the window as it is.
    commonwin::ReadWindowSize(&ini, s, *this, {.size = size()});
    const bool na = ini.readBool(s, QStringLiteral("nonalpha"), true);
    nonalpha->setChecked(na);
    paragraph->setChecked(!na);
    PhraseImportFile = ini.readString(s, QStringLiteral("ImportFile"), PhraseImportFile);
    setWindowTitle(QStringLiteral("Nachschlagen: Phrasen  ") + ShortenPathForDisplay(db_.state().NameReloadDir) +
                   familydb::tables::Phrasen);
}

void TFPhras::WriteSettings() {
    if (db_.state().DatabaseDir.isEmpty())
        return;
    settings::IniFile ini(db_.state().DatabaseDir + QStringLiteral("VLNPhras.ini"));
    const QString s = QStringLiteral("Phras");
    commonwin::WriteWindowPlace(ini, s, *this);
    ini.writeBool(s, QStringLiteral("nonalpha"), nonalpha->isChecked());
    ini.writeString(s, QStringLiteral("ImportFile"), PhraseImportFile);
    // A failed save is only reported; the window can still lose the focus or close.
    if (!ini.trySave())
        ui::interaction().showMessage(2, QStringLiteral("Ini-Datei VLNPhras.ini kann nicht geschrieben werden!"));
}

void TFPhras::PersBtnClick() {
    const auto& find = lookup::windowServices().findPersonsUsingEntry;
    // The service can be unset and the table closed or empty; in each case there is no phrase to
    // ask about or no one to ask.
    if (!find || !PhrTab->isActive() || PhrTab->isEmpty())
        return;
    lookup::UsageRequest request;
    request.kind = 10;
    request.value = PhrTab->value(familydb::fields::Phrase).toString();
    find(request);
}

void TFPhras::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        // Activation rereads the file, so a change of database while another window was in front
        // is picked up. Deactivation writes only while the window is visible, as closeEvent has
        // already saved when closing hides it.
        if (isActiveWindow()) {
            ReadSettings();
            PersBtn->setEnabled(bool(lookup::windowServices().findPersonsUsingEntry));
        }
        else if (isVisible())
            WriteSettings();
    }
}

void TFPhras::closeEvent(QCloseEvent* event) {
    WriteSettings();
    QWidget::closeEvent(event);
}

void TFPhras::SuchBtnClick() {
    QString text;
    bool matchCase = false;
    // The table is tested after the dialog, right before the search that needs it open.
    if (!tablebrowse::AskFindText(QStringLiteral("Suchen"), text, matchCase) || !PhrTab->isActive())
        return;
    PhrTab->findNearest({text});
    ShowTableStatus();
}
