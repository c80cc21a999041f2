#pragma once
// Source references of the generated web site: numbered pop-up links to the source text
// pages (the notes numbered in the report's note table), or links of source keys to the
// source list pages. The site generator supplies the link and page writers.

#include <QString>
#include <functional>

namespace reports::sources {

class SourceNotes;

// An HTML note ident: characters other than digits, ASCII letters and the letters 192 to
// 255 (except 215 and 247) become "_" (runs stay); cut like the RTF idents.
QString SanitizeHtmlNoteIdent(const QString& text);

class HtmlSourceNotes {
public:
    explicit HtmlSourceNotes(SourceNotes& notes);

    // The link of one reference; its text is written once into the source text pages.
    // Empty when the note table cannot be made.
    QString HtmlSourceNote(const QString& key, const QString& entry, const QString& location, bool squareBrackets);
    // Every reference of the text followed by "&nbsp;" and its link.
    void ReferencesToHtml(QString& text);
    // "&nbsp;" and the links of the references whose event sign is among `signs`.
    QString SourceListToHtml(const QString& text, const QString& signs);
    // The slash tokens of a text as links, notes or nothing as the options say.
    QString SourceKeysToHtml(const QString& text);

    // The report's notes these links number (the entry builders take them).
    SourceNotes& notes() { return notes_; }

    // "Quellenhinweise" of the site dialog with "einfügen".
    bool HtmlNotesActive = false;
    // Source keys of texts link to the source list pages.
    bool HtmlSourceLinksActive = false;

    // The pop-up link to note `num` under its anchor (default: a plain anchor link).
    std::function<QString(int num, const QString& anchor)> sourceRefLink;
    // Writes the note's RTF text under its number and anchor into the source text pages.
    std::function<void(int num, const QString& anchor, const QString& rtf)> writeSourceTextEntry;
    // The key linked to its entry of the source list pages (default: the key HTML-encoded).
    std::function<QString(const QString& key)> sourceLink;

private:
    QString insertRow(const QString& ident, const QString& text);
    QString link(int num, const QString& anchor);

    SourceNotes& notes_;
};

}  // namespace reports::sources
