#pragma once
// Connects the document window to the source-file reader: a request of the window (F12 on a
// reference, "Anzeige erneuern", "<", ">", a recent document) is read from the source files
// of the document folder and shown, or handed to the lookup window, or opened as a web address.

#include <QString>

class TFormA;
class TFDOC;
class QLineEdit;

namespace sourcedoclink {

void connectDocumentWindow(TFormA* main, TFDOC* doc);

// F12 in the sources field: a numbered reference at the caret ("/KB(12)/", or as the field
// writes them without slashes "Qu1_DOC(3)") is shown in the document window. False when the
// caret stands on no such reference.
bool showEntryAtCaret(QLineEdit* edit);

// A numbered reference without slashes around the caret (0-based, as a line edit counts):
// "$ " and the reference, and the caret's 1-based place in it set on its number; an empty
// token when the caret stands on none.
struct PlainReference {
    QString token;
    int caretInToken = 0;
};
PlainReference PlainReferenceAt(const QString& text, int caret);

}  // namespace sourcedoclink
