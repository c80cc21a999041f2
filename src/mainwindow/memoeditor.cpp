/*
 * Edits one memo field of a bound record in a window of its own. bindTo() attaches the data
 * source, whose table state (Edit or Insert) decides whether there is anything to save, cancel or
 * ask about. Activation refreshes font, caption and popup target, while losing activation and
 * closing write font and geometry to the ini file. The event filter takes the special keys before
 * the memo sees them and passes F12 to callbacks set from outside.
 */
#include "mainwindow/memoeditor.h"

#include "commonwin/windowplacefile.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "mainwindow/memopopup.h"
#include "mainwindow/scaling.h"
#include "platform/db/dberror.h"
#include "platform/interaction/interaction.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "settings/inifile.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

const QString kIniName = QStringLiteral("VLNEheM.ini");
const QString kSection = QStringLiteral("EheMemo");

}  // namespace

TFEheM::TFEheM(const QString& settingsFolder, MemoPopup* popup, QWidget* parent)
    : QWidget(parent, Qt::Window), settingsFolder_(settingsFolder), popup_(popup) {
    setObjectName(QStringLiteral("FEheM"));
    setWindowTitle(QStringLiteral("Ehe-Memo"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    Speichern1 = MainMenu1->addAction(QStringLiteral("Speichern"));
    Speichern1->setObjectName(QStringLiteral("Speichern1"));
    connect(Speichern1, &QAction::triggered, this, &TFEheM::Speichern1Click);
    layout->setMenuBar(MainMenu1);
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataField(familydb::fields::Memo);
    DBMemo1->setMinimumSize(300, 150);
    layout->addWidget(DBMemo1, 1);
    StatusLine = new QLabel(this);
    StatusLine->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusLine);
    // Both objects are watched because keys and focus changes arrive at the memo itself, but mouse
    // events arrive at its viewport.
    DBMemo1->installEventFilter(this);
    DBMemo1->viewport()->installEventFilter(this);
    connect(DBMemo1, &QPlainTextEdit::cursorPositionChanged, this, &TFEheM::UpdateStatus);
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, &TFEheM::UpdateStatus);
    // Comes last because it sets font, colour and size on the memo created above.
    ReadSettings();
}

TFEheM::~TFEheM() = default;

// The source is only pointed to, not owned, so it must stay alive as long as the window uses it.
// The caption function is stored before captionText() runs, as that calls it.
void TFEheM::bindTo(ui::DataSource* source, std::function<QString()> caption) {
    source_ = source;
    caption_ = std::move(caption);
    DBMemo1->setDataSource(source);
    setWindowTitle(captionText());
    UpdateStatus();
}

// Question marks stand for no source, a closed or empty table, an empty caption or a database
// error, so a caller need not catch DbError.
QString TFEheM::captionText() const {
    db::Table* t = source_ ? source_->table() : nullptr;
    if (!t || !t->isActive() || t->isEmpty())
        return QStringLiteral("?????");
    try {
        // Only the file name is compared, ignoring case, so a folder in the table name does not
        // matter. For the persons table the caption callback is not asked.
        if (QFileInfo(t->tableName()).fileName().compare(familydb::tables::Ahnen, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Notizen zur Person");
        const QString c = caption_ ? caption_() : QString();
        return c.isEmpty() ? QStringLiteral("?????") : c;
    } catch (const db::DbError&) {
        return QStringLiteral("?????");
    }
}

void TFEheM::FormActivate() {
    ScaleFormToScreen(this);
    QFont f = DBMemo1->font();
    // The stored size is replaced: the memo is read at 10 points, 12 on a scaled window.
    f.setPointSize(property("vlnScaled").toBool() ? 12 : 10);
    DBMemo1->setFont(f);
    // The popup is shared with other memos, so it has to be pointed at this one whenever the
    // window becomes active.
    if (popup_)
        popup_->MemoEnter(DBMemo1);
    setWindowTitle(captionText());
    UpdateStatus();
}

// The position counts from 0 and appears only with a selection: in "Anna Berta" with "Berta"
// selected the line reads length 10, position 5.
void TFEheM::UpdateStatus() {
    const QTextCursor c = DBMemo1->textCursor();
    QString s = QStringLiteral("Länge: ") + QString::number(DBMemo1->toPlainText().size());
    if (c.hasSelection())
        s += QStringLiteral("  Position: ") + QString::number(c.selectionStart());
    StatusLine->setText(s);
}

// True also when there is nothing to post, that is without a table or when it is in neither Edit
// nor Insert state. False means a database error, which has then already been shown.
bool TFEheM::post() {
    db::Table* t = source_ ? source_->table() : nullptr;
    if (!t || (t->state() != db::TableState::Edit && t->state() != db::TableState::Insert))
        return true;
    try {
        // The source's update goes before the table's post; an error in either one ends up in the
        // handler below.
        source_->updateRecord();
        t->post();
        return true;
    } catch (const db::DbError& e) {
        ui::showDbError(e);
        return false;
    }
}

void TFEheM::Speichern1Click() { post(); }

// The answer decides only whether post() runs; the result is true either way, so a "no" does not
// hold the window open.
bool TFEheM::FormCloseQuery() {
    db::Table* t = source_ ? source_->table() : nullptr;
    if (!t || (t->state() != db::TableState::Edit && t->state() != db::TableState::Insert))
        return true;
    const QString name = QFileInfo(t->tableName()).fileName();
    if (ui::interaction().askYesNo(QStringLiteral("Tabelle ") + name +
                                       QStringLiteral(" noch in Bearbeitung.\r\n\r\nText abspeichern?"),
                                   ui::QuestionKind::Warning))
        post();
    return true;
}

void TFEheM::ReadSettings() {
    const settings::IniFile ini(settingsFolder_ + kIniName);
    QFont f = DBMemo1->font();
    f.setFamily(ini.readString(kSection, QStringLiteral("FontName"), QStringLiteral("Courier New")));
    // The size is kept between 6 and 72 points: a stored 200 becomes 72 and a stored 0 becomes 6.
    f.setPointSize(qBound(6, ini.readInteger(kSection, QStringLiteral("FontSize"), 10), 72));
    // Bold, then italic in its place: at most one of them is in effect.
    if (ini.readBool(kSection, QStringLiteral("Fontbold"), false))
        f.setBold(true);
    if (ini.readBool(kSection, QStringLiteral("Fontitalic"), false)) {
        f.setBold(false);
        f.setItalic(true);
    }
    DBMemo1->setFont(f);
    const QString color = ini.readString(kSection, QStringLiteral("FontColor"), QString());
    // A text that is no valid colour leaves the memo's palette as it is.
    if (QColor(color).isValid()) {
        QPalette p = DBMemo1->palette();
        p.setColor(QPalette::Text, QColor(color));
        DBMemo1->setPalette(p);
    }
    const int w = ini.readInteger(kSection, QStringLiteral("Width"), 0);
    const int h = ini.readInteger(kSection, QStringLiteral("Height"), 0);
    // Both values must be positive. A width of 800 with a missing height therefore gives the
    // default size of 520 by 360, not a half-restored one.
    if (w > 0 && h > 0)
        resize(w, h);
    else
        resize(qMax(DBMemo1->minimumWidth(), 520), qMax(DBMemo1->minimumHeight(), 360));
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    // The place handed over lies 50 to the right of and 100 below the main window: with that at
    // 200, 100 it is 250, 200. Without a parent it is 50, 100 on the screen.
    commonwin::ReadWindowPosition(&ini, kSection, *this,
                                  {.place = main ? main->pos() + QPoint(50, 100) : QPoint(50, 100)});
}

bool TFEheM::WriteSettings() {
    settings::IniFile ini(settingsFolder_ + kIniName);
    // The section is emptied first, so keys that are no longer written do not linger in the file.
    ini.eraseSection(kSection);
    const QFont f = DBMemo1->font();
    ini.writeString(kSection, QStringLiteral("FontName"), f.family());
    ini.writeString(kSection, QStringLiteral("FontColor"), DBMemo1->palette().color(QPalette::Text).name());
    ini.writeInteger(kSection, QStringLiteral("FontSize"), f.pointSize());
    // The two flags exclude each other, matching ReadSettings(), which puts at most one of them
    // into effect.
    ini.writeBool(kSection, QStringLiteral("Fontbold"), f.bold() && !f.italic());
    ini.writeBool(kSection, QStringLiteral("Fontitalic"), f.italic() && !f.bold());
    commonwin::WriteWindowPlace(ini, kSection, *this);
    if (ini.trySave())
        return true;
    ui::interaction().showMessage(int(ui::MessageKind::Warning),
                                  QStringLiteral("Ini-Datei VLNEheM.ini kann nicht geschrieben werden!"));
    return false;
}

void TFEheM::closeEvent(QCloseEvent* event) {
    // The question comes while the window and its binding still exist; the event is accepted
    // afterwards, and WA_DeleteOnClose then deletes the window.
    FormCloseQuery();
    WriteSettings();
    event->accept();
}

void TFEheM::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else if (isVisible())
            WriteSettings();
    }
}

// Returning true swallows a key, so the memo does not act on it as well; everything else falls
// through to the base class.
bool TFEheM::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBMemo1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F12) {
            // Shift or Alt selects the phrase callback. The key is swallowed even when no callback
            // is set, so it never falls through to the plain F12 look-up.
            if (key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) {
                if (onPhrase)
                    onPhrase(DBMemo1);
                return true;
            }
            if (onF12)
                onF12(DBMemo1);
            UpdateStatus();
            return true;
        }
        // Escape cancels the table's edit and so gives up changes not yet posted. With a table
        // bound it is swallowed even when nothing is being edited.
        if (key->key() == Qt::Key_Escape && source_ && source_->table()) {
            db::Table* t = source_->table();
            if (t->state() == db::TableState::Edit || t->state() == db::TableState::Insert)
                t->cancel();
            UpdateStatus();
            return true;
        }
        // Scroll Lock asks the source to start editing without any text being typed.
        if (key->key() == Qt::Key_ScrollLock && source_) {
            source_->edit();
            return true;
        }
    }
    // Focus can return without a change of the active window, so the popup is pointed here as well
    // as in FormActivate().
    if (watched == DBMemo1 && event->type() == QEvent::FocusIn && popup_)
        popup_->MemoEnter(DBMemo1);
    if (watched == DBMemo1->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
        UpdateStatus();
    return QWidget::eventFilter(watched, event);
}
