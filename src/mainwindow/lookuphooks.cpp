#include "mainwindow/lookuphooks.h"

#include "lookup/reportlookup.h"
#include "lookup/tfnach.h"
#include "lookup/tfphras.h"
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
        const familydb::OptionSource& options = main_.database().options();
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
        if (event->type() == QEvent::KeyRelease && *field->table && options.checked(lookup::options::mNach) &&
            options.checked(lookup::options::mEing)) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!key->text().isEmpty() && key->text().at(0).isPrint())
                nach_->CompleteFromLookup(edit, QString::fromUtf8(field->table), QString::fromUtf8(field->delimiters));
            return false;
        }
        if (event->type() == QEvent::FocusOut && options.checked(lookup::options::mNach) && edit->isModified() &&
            !nach_->isActiveWindow()) {
            nach_->LookupTargetEdit = edit;
            nach_->LookupTargetField.clear();
            nach_->OpenLookupForField(edit->text(), false);
        }
        return false;
    }

private:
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
