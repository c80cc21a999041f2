#pragma once
// The jump from an error line to a source document: the document is shown in a viewer of our
// own with the entry found and selected. RTF and text documents are read here (nothing is
// run); other documents are handed to the desktop's viewer without the search.

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace checks {

// The position of the entry in the text: "[entry]" with square brackets, else "(entry)"; the
// bracket kind decides, letters compare without regard to case. -1 when it is not there.
int FindEntryInDocument(const QString& text, const QString& entry, bool squareBrackets);
// The text of a document file as the viewer shows it (RTF as plain text); false when the
// file cannot be read or is no RTF or text file.
bool ReadDocumentText(const QString& path, QString& text);

class SourceDocumentView : public QDialog {
public:
    explicit SourceDocumentView(QWidget* parent = nullptr);
    // Shows the file and selects the entry; false when the file cannot be shown here.
    bool OpenFileInView(const QString& path);
    // FindInWord: selects the entry in the shown document; false when it is not there.
    bool FindInDocument(const QString& entry, bool squareBrackets);

    QPlainTextEdit* Text = nullptr;

private:
    QString text_;
};

}  // namespace checks
