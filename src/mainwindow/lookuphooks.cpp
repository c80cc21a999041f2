#include "mainwindow/lookuphooks.h"
#include "mainwindow/sourcedoclink.h"
#include "mainwindow/gridlookuphooks.h"

#include "common/memomarkup.h"
#include "common/memotools.h"
#include "common/namekeys.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "lookup/reportlookup.h"
#include "settings/optionids.h"
#include "lookup/tfnach.h"
#include "lookup/tfnlad.h"
#include "lookup/tfphras.h"
#include "platform/db/table.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "reports/output/tfdoc.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

// The fields of the person page that have a lookup table, with the table and the
// delimiters of the type-ahead (empty: no type-ahead).
struct LookupField {
    const char* name;
    const char* table;
    const char* delimiters;
};
const LookupField kFields[] = {
    {"EditFName", "FNamen.db", ",\u00B0\u00B9\u00B2\u00B3"},
    {"EditFName2", "FNamen.db", ",\u00B0\u00B9\u00B2\u00B3"},
    {"EditVName", "VNamen.db", " \u00B0"},
    {"EditVName2", "VNamen.db", " ,\u00B0"},
    {"EditTodesUrs", "", ""},
    {"EditTaufPat", "", ""},
    {"EditQuellen", "", ""},
    {"EditSignatur", "", ""},
    {"EditVSig", "", ""},
    {"EditStatus", "", ""},
    {"DBEditFor", "", ""},
    {"EditR", "", ""},
};

class LookupKeys : public QObject {
public:
    LookupKeys(TFormA& main, TFNach& nach, TFPhras& phras) : QObject(&main), main_(main), nach_(&nach), phras_(&phras) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit || !nach_ || !phras_)
            return false;
        const LookupField* field = nullptr;
        for (const LookupField& f : kFields)
            if (edit->objectName() == QLatin1String(f.name))
                field = &f;
        if (!field)
            return false;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_F12)
                return false;
            if (edit->objectName() == QLatin1String("EditQuellen") && !(key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) &&
                (main_.OpenSourceFieldFile(edit) || sourcedoclink::showEntryAtCaret(edit)))
                return true;  // a picture, web address or source-file entry of the sources was shown
            if (edit->objectName() == QLatin1String("EditR")) {
                // The explanation of the religion abbreviations.
                TFormA::OpenFileExternally(Program().ProgramDir + QStringLiteral("AF_Daten/FOKOAbkRel.txt"));
                return true;
            }
            const bool cause = edit->objectName() == QLatin1String("EditTodesUrs");
            const bool godparents = edit->objectName() == QLatin1String("EditTaufPat");
            if (key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) {
                phras_->CompletePhrase(edit, true);
            } else if ((cause || godparents) && sourceTokenAtCaret(*edit)) {
                // A source key written into the cause of death or the godparents is shown in
                // the document window.
                if (TFDOC* doc = programWindows().FDOC)
                    doc->LookUpSourceAtCaret(edit);
            } else if (godparents) {
                // The godparents have no lookup table.
            } else {
                nach_->LookupTargetEdit = edit;
                nach_->LookupTargetField.clear();
                // A cause of death is looked up without the source keys written into it.
                nach_->OpenLookupForField(cause ? RemoveSlashTokens(edit->text()).trimmed() : edit->text(), true);
            }
            return true;
        }
        if (event->type() == QEvent::KeyRelease) {
            keyUp(*edit, *field, static_cast<QKeyEvent*>(event)->key());
            return false;
        }
        if (event->type() == QEvent::FocusOut && edit->isModified() && !nach_->isActiveWindow() &&
            edit->objectName() != QLatin1String("EditR") && edit->objectName() != QLatin1String("EditTaufPat"))
            nachExit(*edit);
        return false;
    }

private:
    static bool sourceTokenAtCaret(const QLineEdit& edit) {
        const QString text = edit.text();
        const int caret = edit.cursorPosition();
        for (int p : {caret + 1, caret})  // also just after the closing "/"
            if (p >= 1 && p <= text.size() && !SlashTokenAt(text, p).isEmpty())
                return true;
        return false;
    }

    bool personEditing() const {
        const db::Table* t = main_.ATab;
        return t && (t->state() == db::TableState::Edit || t->state() == db::TableState::Insert);
    }

    // Leaving a field: its value is looked up (with look-ups on input). A cause of death that
    // ends in "und" or "u." is still being written and is not looked up yet.
    void nachExit(QLineEdit& edit) {
        if (!main_.database().options().checked(lookup::options::mNach))
            return;
        QString text = edit.text();
        if (edit.objectName() == QLatin1String("EditTodesUrs")) {
            if (!memotools::CauseOfDeathNeedsLookup(text))
                return;
            text = RemoveSlashTokens(text).trimmed();
        }
        nach_->LookupTargetEdit = &edit;
        nach_->LookupTargetField.clear();
        nach_->OpenLookupForField(text, false);
    }

    // Key up: a delimiter just typed looks the word before it up; otherwise the word before
    // the caret is completed from its lookup table.
    void keyUp(QLineEdit& edit, const LookupField& field, int key) {
        const familydb::OptionSource& options = main_.database().options();
        if (memotools::IsCompletionStopKey(key, false) || !personEditing() || !options.checked(lookup::options::mNach) ||
            !options.checked(lookup::options::mEing))
            return;
        const QString name = edit.objectName();
        const int caret = edit.cursorPosition();
        const QChar before = caret > 0 ? edit.text().at(caret - 1) : QChar();
        if (name == QLatin1String("EditFName") || name == QLatin1String("EditFName2")) {
            if (before == u',')
                nachExit(edit);
        } else if (name == QLatin1String("EditVName") && before == u' ') {
            nachExit(edit);
            return;
        } else if (name == QLatin1String("EditVName2") && before == u',') {
            nachExit(edit);
            return;
        } else if (name == QLatin1String("EditTodesUrs")) {
            if (before == u' ' || before == u',') {
                nachExit(edit);
                return;
            }
            if (!options.checked(settings::options::mEingTU))
                return;
            const bool list = HasAndList(edit.text());
            nach_->CompleteFromLookup(&edit, familydb::tables::TodesUrs,
                                      list ? QStringLiteral(" \",") : QStringLiteral("\","));
            return;
        }
        if (*field.table)
            nach_->CompleteFromLookup(&edit, QString::fromUtf8(field.table), QString::fromUtf8(field.delimiters));
    }

    TFormA& main_;
    QPointer<TFNach> nach_;
    QPointer<TFPhras> phras_;
};

// The lookup window's memo: the shared memo popup, and a double click opens the enlarged
// memo editor on the entry.
class LookupMemoHooks : public QObject {
public:
    // The memo of a table window (the lookup or a reload window) over its table's source;
    // inLookupTable: the memo belongs to a lookup table, where plain source keys are refused.
    LookupMemoHooks(TFormA& main, ui::DBMemo& memo, ui::DataSource& source, TFPhras& phras, bool inLookupTable)
        : QObject(&main), main_(main), memo_(&memo), memoObject_(&memo), viewport_(memo.viewport()), source_(&source),
          phras_(&phras), inLookupTable_(inLookupTable) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The memo and its viewport are known by address: while the window is being destroyed
        // their events still come here, when they are no memo any more.
        if (!memoObject_ || (watched != memoObject_ && watched != viewport_))
            return false;
        const QEvent::Type type = event->type();
        if (type != QEvent::FocusIn && type != QEvent::KeyPress && type != QEvent::MouseButtonDblClick)
            return false;
        if (event->type() == QEvent::FocusIn)
            main_.MemoEnter(memo_);
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
            memoF12(main_, memo_, static_cast<QKeyEvent*>(event)->modifiers(), phras_, inLookupTable_);
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick && source_) {
            QPointer<ui::DataSource> source = source_;
            main_.ShowMemoEditor(source_, [source]() -> QString {
                db::Table* t = source ? source->table() : nullptr;
                if (!t || !t->isActive() || t->fieldCount() < 2)
                    return QString();
                QString caption = QFileInfo(t->tableName()).fileName() + QStringLiteral(": Notizen zu ") +
                                  t->field(0).asString();
                const QString second = t->field(1).asString();
                if (!second.isEmpty())
                    caption += QStringLiteral(" (") + second + QLatin1Char(')');
                return caption;
            });
            return true;
        }
        return false;
    }

private:
    TFormA& main_;
    QPointer<ui::DBMemo> memo_;
    QPointer<QObject> memoObject_, viewport_;
    QPointer<ui::DataSource> source_;
    QPointer<TFPhras> phras_;
    bool inLookupTable_;
};

}  // namespace

void memoF12(TFormA& main, ui::DBMemo* memo, Qt::KeyboardModifiers modifiers, TFPhras* phrases, bool inLookupTable) {
    if (modifiers & (Qt::ShiftModifier | Qt::AltModifier)) {
        if (phrases)
            phrases->CompletePhrase(memo, true);
        return;
    }
    if (TFDOC* doc = programWindows().FDOC; doc && doc->LookUpSourceAtCaret(memo, inLookupTable))
        return;
    main.OpenFileAtCursor(memo);
}

void installLookupHooks(TFormA& main, TFNach& lookupWindow, TFPhras& phraseWindow) {
    auto* keys = new LookupKeys(main, lookupWindow, phraseWindow);
    keys->setObjectName(QStringLiteral("LookupKeys"));
    for (QWidget* w : main.personFields)
        for (const LookupField& f : kFields)
            if (w->objectName() == QLatin1String(f.name))
                w->installEventFilter(keys);
    if (main.Grid)
        installGridLookupHooks(main, *main.Grid, lookupWindow);
    // The memos of the lookup window and of the name reload window.
    auto hookMemo = [&](ui::DBMemo* memo, ui::DataSource* source, bool inLookupTable) {
        if (!memo || !source)
            return;
        if (inLookupTable)
            memo->setProperty("vlnLookupMemo", true);
        auto* memoHooks = new LookupMemoHooks(main, *memo, *source, phraseWindow, inLookupTable);
        memo->installEventFilter(memoHooks);
        memo->viewport()->installEventFilter(memoHooks);
    };
    hookMemo(lookupWindow.DBMemo1, lookupWindow.DataSource1, true);
    if (TFNLad* reload = programWindows().FNLad)
        hookMemo(reload->DBMemo1, reload->DataSource1, false);
}
