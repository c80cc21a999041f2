#include "mainwindow/sourcedoclink.h"

#include "commonwin/safeopen.h"
#include "common/memomarkup.h"
#include "familydb/familydatabase.h"
#include "lookup/tfnach.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/tforma.h"
#include "platform/interaction/interaction.h"
#include "reports/output/tfdoc.h"
#include "reports/sources/sourcedisplay.h"
#include "settings/optionids.h"

#include <QRegularExpression>

#include <QLineEdit>

namespace sourcedoclink {

namespace {



void answer(TFormA* main, TFDOC* doc, const SourceEntryCall& call) {
    using reports::sources::SourceEntryDisplay;
    const reports::sources::SourceFolders folders{settingslink::optionText(settings::options::DocEdit),
                                                  main->database().state().DatabaseDir};
    const SourceEntryDisplay shown =
        reports::sources::ShowSourceEntryText(folders, call.text, call.caretPos, call.cutAtAmpersand);
    switch (shown.kind) {
    case SourceEntryDisplay::Kind::Nothing:
        return;
    case SourceEntryDisplay::Kind::FileEntry: {
        FoundSourceEntry found;
        found.key = shown.key;
        found.entry = shown.entry;
        found.squareBrackets = shown.squareBrackets;
        found.text = shown.entryRtf;
        found.fileName = shown.fileName;
        found.fromWorkingCopy = shown.fromCopy;
        found.blockCount = shown.blockCount;
        found.markerPosition = shown.markerPosition + 1;
        found.special = reports::sources::IsSpecialSourceKey(shown.key);
        doc->ShowFoundSourceEntry(found);
        return;
    }
    case SourceEntryDisplay::Kind::CannotOpen:
        ui::interaction().showMessage(int(ui::MessageKind::Warning), shown.message);
        return;
    case SourceEntryDisplay::Kind::WebAddress:
        commonwin::openDocument(shown.key);
        return;
    case SourceEntryDisplay::Kind::LookupKey: {
        // A key written in a lookup table's own memo cannot be shown in that same window.
        if (call.inLookupTable) {
            ui::interaction().showMessage(int(ui::MessageKind::Information),
                                          QStringLiteral("In Nachschlagetabellen können keine Quellenkürzel angezeigt werden!"));
            return;
        }
        TFNach* nach = programWindows().FNach;
        if (!nach)
            return;
        // The key is looked up in the sources table; with "show unknown" the window also
        // appears for a key the table holds, else only for a missing one.
        nach->OpenSourceKeyLookup(call.edit.data(), shown.key, call.showUnknown);
        return;
    }
    }
}

}  // namespace

void connectDocumentWindow(TFormA* main, TFDOC* doc) {
    QObject::connect(doc, &TFDOC::sourceEntryRequested, main,
                     [main, doc](const SourceEntryCall& call, bool) { answer(main, doc, call); });
}

PlainReference PlainReferenceAt(const QString& text, int caret) {
    // "KEY(12)" or "KEY[12]": a key of letters, digits and "_" and the entry's number.
    static const QRegularExpression reference(QStringLiteral("([^\\s,;/()\\[\\]$]+)([(\\[])(\\d+)[)\\]]"));
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (caret < m.capturedStart(0) || caret > m.capturedEnd(0))
            continue;
        PlainReference r;
        r.token = QStringLiteral("$ ") + m.captured(0);
        // The caret on the number, wherever it stood in the reference.
        r.caretInToken = int(m.capturedStart(3) - m.capturedStart(0)) + 3;
        return r;
    }
    return {};
}

bool showEntryAtCaret(QLineEdit* edit) {
    TFDOC* doc = programWindows().FDOC;
    if (!doc || !edit)
        return false;
    const QString text = edit->text();
    const int caret = edit->cursorPosition();
    for (int p : {caret + 1, caret, caret - 1}) {  // also just after the closing "/"
        if (p < 1 || p > text.size())
            continue;
        int inToken = 0;
        const QString token = SlashTokenAt(text, p, &inToken);
        if (token.isEmpty())
            continue;
        const SourceReferencePart part = ParseSourceReference(token, inToken);
        if (!part.found || !part.numeric)
            return false;
        return doc->LookUpSourceAtCaret(edit);
    }
    // The sources field holds its references without slashes ("Qu1_DOC(3), KB(12)").
    const PlainReference plain = PlainReferenceAt(text, caret);
    if (plain.token.isEmpty())
        return false;
    SourceEntryCall call;
    call.edit = edit;
    call.text = plain.token;
    call.caretPos = plain.caretInToken;
    call.showUnknown = true;
    call.cutAtAmpersand = false;
    doc->SetLastSourceCall(call);  // "Anzeige erneuern" shows it again
    emit doc->sourceEntryRequested(call, false);
    return true;
}

}  // namespace sourcedoclink
