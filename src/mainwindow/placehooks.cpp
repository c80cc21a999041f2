/*
 * An event filter on the whole application gives the main window's place fields and the places
 * window's memo their shortcuts. F12 in one of five named line edits hands its text to the places
 * window, together with a callback that writes the chosen place into the person table. F12 in the
 * places memo goes to memoF12, and a double click there opens the enlarged memo editor. Other
 * events pass on untouched. The places window is looked up afresh for each use, so it may be
 * missing without harm.
 */
#include "settings/optionids.h"
#include "mainwindow/placehooks.h"

#include "commonwin/datasetservices.h"
#include "commonwin/dberrordialog.h"
#include "familydb/fields.h"
#include "lookup/tfphras.h"
#include "mainwindow/lookuphooks.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/ui/dbcontrols.h"
#include "places/orteconstants.h"

#include <QApplication>
#include <QFileInfo>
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
    // As a child of the main window the filter is deleted with it, and Qt then removes it from the
    // application.
    explicit PlaceHooks(TFormA& main) : QObject(&main), main_(main) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick)
            return openMemoEditor(watched);
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
            TFOrt* fort = programWindows().FOrt;
            if (fort && fort->DBMemo1 && watched == fort->DBMemo1) {
                memoF12(main_, fort->DBMemo1, static_cast<QKeyEvent*>(event)->modifiers(), programWindows().FPhras, false);
                return true;
            }
        }
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F12)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // The window check leaves a field of the same name in another window alone, since the
        // lookup writes to the main window's person table.
        if (!edit || !isPlaceEdit(edit) || edit->window() != &main_)
            return false;
        lookUp(edit);
        return true;
    }

private:
    // A double click on the places window's memo opens the enlarged memo editor on the place.
    bool openMemoEditor(QObject* watched) {
        TFOrt* fort = programWindows().FOrt;
        // Mouse events of a scrolling text field arrive at its viewport, so the memo and its
        // viewport both count.
        if (!fort || !fort->DBMemo1 || (watched != fort->DBMemo1 && watched != fort->DBMemo1->viewport()) ||
            !fort->DBMemo1->dataSource())
            return false;
        ui::DataSource* source = fort->DBMemo1->dataSource();
        // The table is fetched when the caption is asked for, not here. Ort "Neustadt" with Zusatz
        // "Sachsen" ends the caption in "Neustadt / Sachsen".
        main_.ShowMemoEditor(source, [source]() -> QString {
            db::Table* t = source->table();
            if (!t || !t->isActive() || !t->hasField(fields::orte::Ort))
                return QString();
            QString caption = QFileInfo(t->tableName()).fileName() + QStringLiteral(": Notizen zu ") +
                              t->value(fields::orte::Ort).toString();
            const QString addition = t->hasField(fields::orte::Zusatz) ? t->value(fields::orte::Zusatz).toString() : QString();
            if (!addition.isEmpty())
                caption += QStringLiteral(" / ") + addition;
            return caption;
        });
        return true;
    }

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
        // Gives true only after the post; a refused edit state or a database error gives false.
        fort->setLookupTarget(edit, [person, field](const QString& text) {
            try {
                if (!EnsureEditState(*person, settingslink::optionChecked(settings::options::mEntSp)))
                    return false;
                person->setValue(field, text);
                person->post();
                return true;
            } catch (const db::DbError& e) {
                // A failed setValue or post can leave the record in edit state, so the change is
                // cancelled before the error is shown.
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
