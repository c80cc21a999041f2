/*
 * Turns an exception that reached the edge of a handler into a message for the user.
 * deliverReportingFailures runs the handler, holds what it threw as an exception_ptr and passes it
 * to showFailure, which rethrows it to regain its type. Database errors go to their own dialog,
 * others through failureText into a message box, and db::Abort stays silent. The functions share
 * no state.
 */
#include "mainwindow/lastresort.h"

#include "common/coordinates.h"
#include "commonwin/dberrordialog.h"
#include "lists/familybook/fbsets.h"
#include "platform/db/dberror.h"
#include "platform/interaction/interaction.h"
#include "settings/inifile.h"

#include <QtGlobal>

#include <new>

namespace {

QString unexpectedText() {
    return QStringLiteral("Der Vorgang wurde wegen eines unerwarteten Fehlers abgebrochen.\r\n"
                          "Begonnene Änderungen der Datenbank wurden zurückgenommen; das Programm kann weiter "
                          "benutzt werden.");
}

}  // namespace

QString failureText(const std::exception& failure) {
    // The first matching type decides, so an abort is settled before the database errors are
    // tested.
    if (dynamic_cast<const db::Abort*>(&failure))
        return QString();
    if (const auto* e = dynamic_cast<const db::DbError*>(&failure))
        return e->message();
    if (const auto* e = dynamic_cast<const settings::IniWriteError*>(&failure))
        return QStringLiteral("Ini-Datei ") + e->path() + QStringLiteral(" kann nicht geschrieben werden!\r\n\r\n") +
               e->reason();
    if (const auto* e = dynamic_cast<const lists::familybook::SetQueryError*>(&failure))
        return e->text;
    // The bytes of what() are read as UTF-8, so this exception must carry its text in that
    // encoding.
    if (dynamic_cast<const DegreeConversionError*>(&failure))
        return QString::fromUtf8(failure.what());
    if (dynamic_cast<const std::bad_alloc*>(&failure))
        return QStringLiteral("Für diesen Vorgang reicht der Arbeitsspeicher nicht aus; er wurde abgebrochen.\r\n"
                              "Begonnene Änderungen der Datenbank wurden zurückgenommen.");
    qWarning("Unerwarteter Fehler: %s", failure.what());
    return unexpectedText();
}

QString failureText(std::exception_ptr failure) {
    if (!failure)
        return QString();
    try {
        // Rethrowing is the way to the type behind an exception_ptr; whatever does not derive from
        // std::exception lands in the catch (...) below.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return failureText(e);
    } catch (...) {
        qWarning("Unerwarteter Fehler ohne Beschreibung");
        return unexpectedText();
    }
}

void showFailure(const std::exception& failure) {
    // Without this return the empty text of an abort would appear as an empty error box.
    if (dynamic_cast<const db::Abort*>(&failure))
        return;
    if (dynamic_cast<const db::DbError*>(&failure)) {
        TDBError::ShowDatabaseError(failure);
        return;
    }
    ui::interaction().showMessage(int(ui::MessageKind::Error), failureText(failure));
}

void showFailure(std::exception_ptr failure) {
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        showFailure(e);
    } catch (...) {
        // failureText rethrows the same exception once more and, finding no std::exception, logs
        // it and returns the general text.
        ui::interaction().showMessage(int(ui::MessageKind::Error), failureText(std::current_exception()));
    }
}

bool deliverReportingFailures(const std::function<bool()>& deliver) {
    try {
        // The handler's own result is passed on, so false can also come from a delivery that did
        // not fail.
        return deliver();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Showing the failure must not throw out of the last resort either.
        try {
            showFailure(failure);
        } catch (...) {
            qWarning("Ein Fehler konnte nicht angezeigt werden");
        }
    }
    return false;
}
