/*
 * Finds a bracketed entry in an RTF or text document and shows it selected in a read-only window.
 * OpenFileInView must succeed before FindInDocument, because the search runs over text_, the same
 * string that was put into the edit, and the index it finds is used directly as a cursor position.
 */
#include "checks/sourcedocview.h"

#include "common/charsets.h"
#include "common/rtftext.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace checks {

int FindEntryInDocument(const QString& text, const QString& entry, bool squareBrackets) {
    if (entry.trimmed().isEmpty()) return -1;
    const QString needle = squareBrackets ? u'[' + entry + u']' : u'(' + entry + u')';
    return int(text.indexOf(needle, 0, Qt::CaseInsensitive));
}

bool ReadDocumentText(const QString& path, QString& text) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QStringLiteral("rtf") && suffix != QStringLiteral("txt")) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString raw = DecodeCp1252(file.readAll());
    text = raw.startsWith(QStringLiteral("{\\rtf")) ? RtfToPlainText(raw) : raw;
    // The edit counts a line break as one position, so a CRLF pair must shrink to one character
    // before text_ is searched; otherwise each line above the entry would shift the selection by
    // one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return true;
}

SourceDocumentView::SourceDocumentView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FQuellDok"));
    auto* layout = new QVBoxLayout(this);
    Text = new QPlainTextEdit(this);
    Text->setObjectName(QStringLiteral("Text"));
    Text->setReadOnly(true);
    layout->addWidget(Text);
    resize(720, 560);
}

bool SourceDocumentView::OpenFileInView(const QString& path) {
    if (!ReadDocumentText(path, text_)) return false;
    setWindowTitle(QFileInfo(path).fileName());
    Text->setPlainText(text_);
    return true;
}

bool SourceDocumentView::FindInDocument(const QString& entry, bool squareBrackets) {
    const int at = FindEntryInDocument(text_, entry, squareBrackets);
    if (at < 0) return false;
    QTextCursor cursor(Text->document());
    cursor.setPosition(at);
    // The two added positions are the brackets: entry "12" found at 5 selects 5 to 9, that is
    // "[12]".
    cursor.setPosition(at + int(entry.size()) + 2, QTextCursor::KeepAnchor);
    Text->setTextCursor(cursor);
    Text->centerCursor();
    raise();
    activateWindow();
    return true;
}

}  // namespace checks
