/*
 * Shows one entry of a source file and requests further entries by signal. A lookup starts from
 * the caret in a text control, the history buttons, the history menu or the refresh button; each
 * fills a SourceEntryCall and emits sourceEntryRequested. A found entry comes in through
 * ShowFoundSourceEntry, which fills the memo, records the label in history_ and updates the
 * buttons. lastCall_ keeps the latest call from outside this memo, so that refreshing and stepping
 * still refer to the control it came from. Size and place of the window are kept in a settings
 * file in the database folder.
 */
#include "reports/output/tfdoc.h"

#include "commonwin/windowplacefile.h"
#include "common/memomarkup.h"
#include "common/rtftext.h"
#include "common/windowsettings.h"
#include "commonwin/safeopen.h"
#include "familydb/familydatabase.h"
#include "platform/interaction/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString kSettingsFile = QStringLiteral("FDOC.ini");
const QString kSection = QStringLiteral("Fenster");
// Appended to the shown label but not to the one in history_, so an entry read from a working copy
// and the same entry read from the file itself share one history step.
const QString kCopySuffix = QStringLiteral(" (Kopie)");

QLabel* yellowLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // A QLabel does not paint its Window colour by itself; without this flag the yellow set below
    // would not show.
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 0));
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    return label;
}

// The text and the 0-based caret of an edit or memo control; false for any other control.
bool textAndCaret(QWidget* control, QString& text, int& caret) {
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        text = line->text();
        caret = line->cursorPosition();
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        text = plain->toPlainText();
        // The cursor position counts a line break as one character, as toPlainText does, so the
        // caret fits the text as an index.
        caret = plain->textCursor().position();
        return true;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        text = rich->toPlainText();
        caret = rich->textCursor().position();
        return true;
    }
    return false;
}

}  // namespace

TFDOC::TFDOC(familydb::FamilyDatabase& db, QWidget* parent) : QWidget(parent, Qt::Window), db_(db) {
    setObjectName(QStringLiteral("FDOC"));
    setWindowTitle(QStringLiteral("Eintrag aus Quellen-Datei"));
    setMinimumSize(MinWidth, MinHeight);
    resize(705, 528);

    DocLabel = yellowLabel(this, QStringLiteral("DocLabel"));
    DocLabel->setText(QStringLiteral(" "));
    CntLabel = yellowLabel(this, QStringLiteral("CntLabel"));
    CntLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MinusBtn = new QPushButton(QStringLiteral("<"), this);
    MinusBtn->setObjectName(QStringLiteral("MinusBtn"));
    MinusBtn->setToolTip(QStringLiteral("vorhergehendes Dokument"));
    MinusBtn->setProperty("Tag", 0);
    PlusBtn = new QPushButton(QStringLiteral(">"), this);
    PlusBtn->setObjectName(QStringLiteral("PlusBtn"));
    PlusBtn->setToolTip(QStringLiteral("nächstes Dokument"));
    PlusBtn->setProperty("Tag", 1);
    RefreshBtn = new QPushButton(QStringLiteral("Anzeige erneuern"), this);
    RefreshBtn->setObjectName(QStringLiteral("RefreshBtn"));
    WordBtn = new QPushButton(QStringLiteral("Anzeige in WORD"), this);
    WordBtn->setObjectName(QStringLiteral("WordBtn"));
    WordBtn->setToolTip(QStringLiteral("Öffnet die Quellen-Datei mit dem zugeordneten Programm; "
                                       "die Eintragsmarke liegt in der Zwischenablage zum Suchen"));
    markiert = new QCheckBox(QStringLiteral("markiert"), this);
    markiert->setObjectName(QStringLiteral("markiert"));
    markiert->setToolTip(QStringLiteral("Den ganzen Eintrag in die Zwischenablage legen"));
    FndLabel = new QLabel(this);
    FndLabel->setObjectName(QStringLiteral("FndLabel"));
    FndLabel->setVisible(false);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Has to follow setReadOnly, which sets interaction flags of its own. Selection by keyboard
    // lets the user move the caret in the read-only text, and F12 works from the caret.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    Memo1->setFont(mono);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->installEventFilter(this);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    DOCListe1 = PopupMenu1->addMenu(QStringLiteral("EintragsHistoryListe"));
    DOCListe1->setObjectName(QStringLiteral("DOCListe1"));
    Lschen1 = DOCListe1->addAction(QStringLiteral("Löschen"));
    Lschen1->setObjectName(QStringLiteral("Lschen1"));
    DOCListe1->addSeparator();
    PopupMenu1->addSeparator();
    Kopieren1 = PopupMenu1->addAction(QStringLiteral("Kopieren"));
    Kopieren1->setObjectName(QStringLiteral("Kopieren1"));
    Alleskopieren1 = PopupMenu1->addAction(QStringLiteral("Alles kopieren"));
    Alleskopieren1->setObjectName(QStringLiteral("Alleskopieren1"));

    docList_.AttachMenu(DOCListe1);
    // A chosen name leads to a new request built from that name; the list holds no entry texts to
    // show directly.
    docList_.OnSelect = [this](QMenu*, const QString& name) { DOCMenuClick(name); };

    auto* top = new QHBoxLayout;
    top->addWidget(DocLabel, 1);
    top->addWidget(CntLabel);
    top->addWidget(MinusBtn);
    top->addWidget(PlusBtn);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RefreshBtn);
    buttons->addWidget(WordBtn);
    buttons->addWidget(markiert);
    buttons->addStretch(1);
    buttons->addWidget(FndLabel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(Memo1, 1);

    connect(MinusBtn, &QPushButton::clicked, this, [this] { MinusBtnClick(false); });
    connect(PlusBtn, &QPushButton::clicked, this, [this] { MinusBtnClick(true); });
    connect(RefreshBtn, &QPushButton::clicked, this, [this] { RefreshBtnClick(); });
    connect(WordBtn, &QPushButton::clicked, this, [this] { WordBtnClick(); });
    connect(Lschen1, &QAction::triggered, this, [this] { Lschen1Click(); });
    connect(Kopieren1, &QAction::triggered, this, [this] { Kopieren1Click(); });
    connect(Alleskopieren1, &QAction::triggered, this, [this] { Alleskopieren1Click(); });
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });
    // The memo's signal covers clicks on the memo alone, so the rest of the window needs its own
    // policy and connection. Each point is relative to the widget that sent it, hence the separate
    // mapToGlobal calls.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    UpdateHistoryButtons();
}

TFDOC::~TFDOC() = default;

// ---------------------------------------------------------------- entries and history

void TFDOC::SetLastSourceCall(const SourceEntryCall& call) {
    // RefreshBtnClick repeats this call, while the history requests take just its edit field.
    lastCall_ = call;
}

void TFDOC::SetLastEntry(const QString& entry, bool squareBrackets) {
    lastEntry_ = entry;
    lastEntrySquare_ = squareBrackets;
}

QString TFDOC::EntryMarker() const {
    // Entry 12 gives "[12]" or "(12)". The values are those of the latest SetLastEntry call;
    // showing another entry does not change them.
    return lastEntrySquare_ ? QStringLiteral("[") + lastEntry_ + QStringLiteral("]")
                            : QStringLiteral("(") + lastEntry_ + QStringLiteral(")");
}

void TFDOC::ShowFoundSourceEntry(const FoundSourceEntry& found) {
    setWindowTitle(found.special ? QStringLiteral("Eintrag aus Sonderdatei") : QStringLiteral("Eintrag aus Quellen-Datei"));
    const QString open = found.squareBrackets ? QStringLiteral("[") : QStringLiteral("(");
    const QString close = found.squareBrackets ? QStringLiteral("]") : QStringLiteral(")");
    // Blanks and brackets belong to the history label: key "KB" and entry "12" give " KB(12) ".
    // requestFromHistoryLabel relies on this form when it looks for the closing bracket.
    const QString label = QStringLiteral(" ") + found.key + open + found.entry + close + QStringLiteral(" ");
    DocLabel->setText(found.fromWorkingCopy ? label + kCopySuffix : label);
    // Stored before the test for an empty text, so that WordBtnClick can open the named file even
    // when the entry was not found in it.
    shownFile_ = found.fileName;
    Memo1->clear();
    // A failed lookup leaves history_, historyIndex_ and the history menu as they were, so
    // stepping goes on from the former place.
    if (found.text.isEmpty()) {
        ShowEntryNotFound(found.key, found.entry, found.squareBrackets, found.blockCount);
        return;
    }
    FndLabel->setText(QStringLiteral("cnt=") + QString::number(found.blockCount) + QStringLiteral(" snumb=") +
                      QString::number(found.markerPosition));
    QString plain;
    if (found.plainText) {
        plain = found.text;
    } else {
        QString rtf = found.text;
        // Raw line breaks in RTF source are not text, since paragraphs and lines have their own
        // control words. They go before the conversion, so that they cannot turn up as breaks in
        // the plain text.
        rtf.remove(QStringLiteral("\r\n"));
        plain = RtfToPlainText(rtf);
    }
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Kept without the row of 75 hyphens that is added for display, so that WordBtnClick can copy
    // the entry alone.
    shownPlain_ = plain;
    Memo1->setPlainText(plain + QStringLiteral("\n") + QString(75, QLatin1Char('-')));
    Memo1->moveCursor(QTextCursor::Start);

    // A label that is already in the history keeps its place and just becomes the current step; a
    // new one goes to the end.
    int at = int(history_.indexOf(label));
    if (at < 0) {
        history_ << label;
        at = int(history_.size()) - 1;
        // Dropping the oldest label shifts the others down by one, so the index has to move along.
        // With a full history the new label first stands at index HistoryCapacity and after one
        // removal at HistoryCapacity - 1, the last place.
        while (history_.size() > HistoryCapacity) {
            history_.removeFirst();
            --at;
        }
    }
    historyIndex_ = at;
    const QString firstLine = plain.section(QLatin1Char('\n'), 0, 0).trimmed();
    // The name is the key followed directly by the first line of the text. DOCMenuClick later
    // takes the first bracket in it as the start of the entry.
    AddToDOCList(found.key + firstLine);
    UpdateHistoryButtons();
    show();
    raise();
}

void TFDOC::ShowEntryNotFound(const QString& key, const QString& entry, bool squareBrackets, int blockCount) {
    const QString label = QStringLiteral(" ") + key + (squareBrackets ? QStringLiteral("[") : QStringLiteral("(")) + entry +
                          (squareBrackets ? QStringLiteral("]") : QStringLiteral(")")) + QStringLiteral(" ");
    DocLabel->setText(label);
    // With this text empty WordBtnClick copies the entry marker even when the box "markiert" is
    // checked.
    shownPlain_.clear();
    Memo1->setPlainText(QStringLiteral("Eintrag nicht gefunden"));
    FndLabel->setText(QStringLiteral("cnt=") + QString::number(blockCount));
    show();
    raise();
}

void TFDOC::UpdateHistoryButtons() {
    // Stepping needs at least two labels; with fewer, the buttons and the count stay hidden. The
    // count is the size of the history, not the current position.
    const bool several = history_.size() > 1;
    MinusBtn->setVisible(several);
    PlusBtn->setVisible(several);
    CntLabel->setVisible(several);
    CntLabel->setText(QString::number(history_.size()));
}

void TFDOC::RefreshBtnClick() {
    // Works on a copy, so that clearing inLookupTable for this request does not alter the stored
    // call.
    SourceEntryCall call = lastCall_;
    call.inLookupTable = false;
    emit sourceEntryRequested(call, false);
    WordBtn->setFocus();
}

void TFDOC::requestFromHistoryLabel(const QString& label) {
    SourceEntryCall call;
    call.edit = lastCall_.edit;
    call.text = QStringLiteral("$") + label;
    // For the label " KB(12) " the text is "$ KB(12) " and the closing bracket has the 0-based
    // index 7. Read as a 1-based position, 7 is the "2" before it, so the index is used without a
    // correction. Square brackets are looked for when there is no round one.
    int caret = int(call.text.indexOf(QLatin1Char(')')));
    if (caret < 0)
        caret = int(call.text.indexOf(QLatin1Char(']')));
    // The caret stands just before the closing bracket: on the entry's last character.
    call.caretPos = caret < 0 ? int(call.text.size()) : caret;
    call.showUnknown = true;
    call.cutAtAmpersand = false;
    call.inLookupTable = false;
    emit sourceEntryRequested(call, false);
}

void TFDOC::MinusBtnClick(bool next) {
    if (history_.isEmpty())
        return;
    const int n = int(history_.size());
    // Steps wrap around at both ends: with three labels, forward from index 2 gives 3 and so 0,
    // and back from 0 gives -1 and so 2.
    int index = historyIndex_ + (next ? 1 : -1);
    if (index >= n)
        index = 0;
    if (index < 0)
        index = n - 1;
    // Set before the request goes out. When the entry that comes back has the same label,
    // ShowFoundSourceEntry finds it in history_ and arrives at the same index, so stepping does
    // not lengthen the history.
    historyIndex_ = index;
    requestFromHistoryLabel(history_.at(index));
}

void TFDOC::DOCMenuClick(const QString& name) {
    SourceEntryCall call;
    call.edit = lastCall_.edit;
    call.text = QStringLiteral("$ ") + name;
    int caret = -1;
    // Starts behind the "$". For the name "KB(12) Taufe" the text is "$ KB(12) Taufe" with the
    // bracket at index 4; the caret becomes 6, which is the "1" when counted from 1.
    for (int i = 1; i < call.text.size(); ++i) {
        if (call.text.at(i) == QLatin1Char('(') || call.text.at(i) == QLatin1Char('[')) {
            caret = i;
            break;
        }
    }
    // 1-based: the caret just after the opening bracket, on the entry's first character; on
    // the last character when there is no bracket.
    call.caretPos = caret < 0 ? int(call.text.size()) : caret + 2;
    call.showUnknown = true;
    emit sourceEntryRequested(call, false);
}

void TFDOC::AddToDOCList(const QString& name) {
    // Removing the name first keeps a repeated entry from standing in the menu twice.
    docList_.RemoveName(name);
    docList_.AddName(name);
}

// ---------------------------------------------------------------- pop-up menu

void TFDOC::PopupMenu1Popup() {
    // Tested each time the menu is about to open, because the selection may have changed since the
    // last time.
    Kopieren1->setEnabled(Memo1->textCursor().hasSelection());
}

void TFDOC::Kopieren1Click() {
    Memo1->copy();
}

void TFDOC::Alleskopieren1Click() {
    // Takes the memo as displayed, including the closing row of hyphens, and leaves all of it
    // selected.
    Memo1->selectAll();
    Memo1->copy();
}

void TFDOC::Lschen1Click() {
    docList_.ClearAll();
}

// ---------------------------------------------------------------- hand-off

bool TFDOC::WordBtnClick() {
    // An empty file name means that there is no file to open, so the click ends with a message. A
    // result of false means that nothing was opened and the clipboard was left alone.
    if (shownFile_.isEmpty()) {
        ui::interaction().showMessage(2, QStringLiteral("Es wird kein Eintrag einer Quellen-Datei angezeigt."));
        return false;
    }
    QString why;
    if (!commonwin::openDocument(shownFile_, &why)) {
        ui::interaction().showMessage(2, why.isEmpty() ? QStringLiteral("Datei ") + shownFile_ +
                                                             QStringLiteral(" kann nicht geöffnet werden")
                                                       : why);
        return false;
    }
    // The clipboard changes after the file has been opened, not before, so a failed opening does
    // not cost the user its content. The whole entry needs both the checked box and a shown text;
    // otherwise the marker is copied for searching in the opened file.
    const QString clip = markiert->isChecked() && !shownPlain_.isEmpty() ? shownPlain_ : EntryMarker();
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(clip);
    return true;
}

// ---------------------------------------------------------------- F12

bool TFDOC::LookUpSourceAtCaret(QWidget* sender, bool inLookupTable) {
    QString text;
    int caret = 0;
    if (!textAndCaret(sender, text, caret))
        return false;
    QString token;
    int inToken = 0;
    // The caret is a gap counted from 0, while p is a character position counted from 1: first the
    // character after the caret, then the one before it, then one further back. With the caret at
    // 8, behind "/KB(12)/", position 9 is out of range, 8 is the closing slash and 7 the bracket
    // inside.
    for (int p : {caret + 1, caret, caret - 1}) {  // also just after the closing "/"
        if (p < 1 || p > text.size())
            continue;
        token = SlashTokenAt(text, p, &inToken);
        if (!token.isEmpty())
            break;
    }
    if (token.isEmpty())
        return false;
    SourceEntryCall call;
    call.edit = sender;
    call.text = token;
    call.caretPos = inToken;
    call.showUnknown = true;
    call.cutAtAmpersand = false;
    call.inLookupTable = inLookupTable;
    // A lookup from this window's own memo must not replace lastCall_, or refreshing and stepping
    // would refer to the memo instead of the control the user came from. The signal passes the
    // same distinction on.
    const bool own = sender == Memo1;
    if (!own)
        lastCall_ = call;
    emit sourceEntryRequested(call, own);
    // Reports that a token stood at the caret and was asked for, not that its entry exists.
    return true;
}

bool TFDOC::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F12) {
            // Without a source token at the caret the key asks for a file instead. F12 is consumed
            // in both cases and does not reach the memo.
            if (!LookUpSourceAtCaret(Memo1))
                emit fileAtCaretRequested(Memo1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- window settings

void TFDOC::ReadWindowSettings() {
    QRect anchor;
    if (QWidget* main = parentWidget())
        anchor = main->frameGeometry();
    const QString dir = db_.state().DatabaseDir;
    // The leading "::" selects the global function; the bare name would find this method. Without
    // a database folder file is null, and the size and place below are read without stored
    // settings.
    const auto file = dir.isEmpty() ? nullptr : ::ReadWindowSettings(dir, kSettingsFile);
    // The place proposed here lies 50 right of and 100 below the corner of the parent's frame.
    // Without a parent the anchor is a null rectangle at (0, 0), which gives (50, 100).
    const commonwin::WindowPlaceRule rule{.size = QSize(MinWidth, MinHeight),
                                          .least = QSize(MinWidth, MinHeight),
                                          .place = anchor.topLeft() + QPoint(50, 100)};
    commonwin::ReadWindowSize(file.get(), kSection, *this, rule);
    // A place saved on a screen that is gone would hide the window.
    QPoint place = *commonwin::StoredWindowPosition(file.get(), kSection, rule);
    // Tests a point 20 pixels inside the window instead of its corner, so a corner slightly off
    // the screen edge is accepted. If no screen contains that point, the window goes to the
    // primary screen with the same offset of 50 and 100.
    if (QScreen* screen = QGuiApplication::screenAt(place + QPoint(20, 20)); !screen)
        if (QScreen* primary = QGuiApplication::primaryScreen())
            place = primary->availableGeometry().topLeft() + QPoint(50, 100);
    move(place);
}

bool TFDOC::WriteWindowSettings() {
    const QString dir = db_.state().DatabaseDir;
    if (dir.isEmpty())
        return true;
    // The present settings are read first and handed back after the window's place has been
    // entered in them. Having no folder or no settings counts as success, since there is nothing
    // to save.
    auto file = ::ReadWindowSettings(dir, kSettingsFile);
    if (!file)
        return true;
    commonwin::WriteWindowPlace(*file, kSection, *this);
    return ::WriteWindowSettings(*file, dir, kSettingsFile);
}

// ---------------------------------------------------------------- window events

void TFDOC::showEvent(QShowEvent* event) {
    ReadWindowSettings();
    emit windowOpened();
    WordBtn->setFocus();
    UpdateHistoryButtons();
    QWidget::showEvent(event);
}

// The visibility test keeps a hidden window from moving itself or saving its place; opening and
// closing are covered by showEvent and closeEvent.
void TFDOC::changeEvent(QEvent* event) {
    // Size and place are read from "FDOC.ini" whenever the window becomes active (the file
    // may have changed meanwhile: another database, another program) and written whenever
    // it stops being the active one.
    if (event->type() == QEvent::ActivationChange && isVisible()) {
        if (isActiveWindow()) {
            ReadWindowSettings();
            WordBtn->setFocus();
            UpdateHistoryButtons();
        } else {
            WriteWindowSettings();
        }
    }
    QWidget::changeEvent(event);
}

void TFDOC::closeEvent(QCloseEvent* event) {
    // Saves here without waiting for the loss of activation, because changeEvent ignores that once
    // the window is hidden.
    WriteWindowSettings();
    emit windowClosed();
    QWidget::closeEvent(event);
}
