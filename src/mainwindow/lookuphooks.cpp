#include "mainwindow/lookuphooks.h"

#include "common/memomarkup.h"
#include "common/memotools.h"
#include "common/namekeys.h"
#include "familydb/fields.h"
#include "lookup/reportlookup.h"
#include "settings/optionids.h"
#include "lookup/tfnach.h"
#include "lookup/tfphras.h"
#include "platform/db/table.h"
#include "mainwindow/tforma.h"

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
    {"EditQuellen", "", ""},
    {"EditSignatur", "", ""},
    {"EditVSig", "", ""},
    {"EditStatus", "", ""},
    {"DBEditFor", "", ""},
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
            if (key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) {
                phras_->CompletePhrase(edit, true);
            } else {
                nach_->LookupTargetEdit = edit;
                nach_->LookupTargetField.clear();
                nach_->OpenLookupForField(edit->text(), true);
            }
            return true;
        }
        if (event->type() == QEvent::KeyRelease) {
            keyUp(*edit, *field, static_cast<QKeyEvent*>(event)->key());
            return false;
        }
        if (event->type() == QEvent::FocusOut && edit->isModified() && !nach_->isActiveWindow())
            nachExit(*edit);
        return false;
    }

private:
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

}  // namespace

void installLookupHooks(TFormA& main, TFNach& lookupWindow, TFPhras& phraseWindow) {
    auto* keys = new LookupKeys(main, lookupWindow, phraseWindow);
    keys->setObjectName(QStringLiteral("LookupKeys"));
    for (QWidget* w : main.personFields)
        for (const LookupField& f : kFields)
            if (w->objectName() == QLatin1String(f.name))
                w->installEventFilter(keys);
}
