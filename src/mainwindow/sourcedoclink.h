#pragma once
// Connects the document window to the source-file reader: a request of the window (F12 on a
// reference, "Anzeige erneuern", "<", ">", a recent document) is read from the source files
// of the document folder and shown, or handed to the lookup window, or opened as a web address.

class TFormA;
class TFDOC;
class QLineEdit;

namespace sourcedoclink {

void connectDocumentWindow(TFormA* main, TFDOC* doc);

// F12 in the sources field: a numbered reference at the caret ("KB(12)") is shown in the
// document window. False when the caret stands on no such reference.
bool showEntryAtCaret(QLineEdit* edit);

}  // namespace sourcedoclink
