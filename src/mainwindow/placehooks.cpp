#include "settings/optionids.h"
#include "mainwindow/placehooks.h"

#include "commonwin/datasetservices.h"
#include "commonwin/dberrordialog.h"
#include "familydb/fields.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool isPlaceEdit(const QObject* o) {
    static const QStringList names{QStringLiteral("EditGebOrt"), QStringLiteral("EditTaufOrt"),
                                   QStringLiteral("EditSterOrt"), QStringLiteral("EditBestOrt"),
                                   QStringLiteral("EditHerkunft")};
    return names.contains(o->objectName());
}

class PlaceHooks : public QObject {
public:
    explicit PlaceHooks(TFormA& main) : QObject(&main), main_(main) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F12)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit || !isPlaceEdit(edit) || edit->window() != &main_)
            return false;
        lookUp(edit);
        return true;
    }

private:
    void lookUp(QLineEdit* edit) {
        TFOrt* fort = programWindows().FOrt;
        if (!fort || !main_.ATab->isActive() || main_.ATab->isEmpty())
            return;
        fort->setDatabase(&main_.database());
        if (TFFOrt* reload = programWindows().FFOrt) {
            fort->setReloadWindow(reload);
            reload->setDatabase(&main_.database());
            reload->setPlacesWindow(fort);
        }
        const QString field = edit->property("dataField").toString();
        db::Table* person = main_.ATab;
        fort->setLookupTarget(edit, [person, field](const QString& text) {
            try {
                if (!EnsureEditState(*person, settingslink::optionChecked(settings::options::mEntSp)))
                    return false;
                person->setValue(field, text);
                person->post();
                return true;
            } catch (const db::DbError& e) {
                if (person->state() != db::TableState::Browse)
                    person->cancel();
                TDBError::ShowDatabaseError(e);
                return false;
            }
        });
        fort->LookUpPlace(edit->text(), true, edit);
    }

    TFormA& main_;
};

}  // namespace

QObject* InstallPlaceHooks(TFormA& main) { return new PlaceHooks(main); }
