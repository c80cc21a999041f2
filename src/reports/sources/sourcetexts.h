#pragma once
// Whole text blocks built from source references: the "Quellen:" block of a person's
// sources in the body text, the pictorial sources, the biographical and research notes of
// the "B_" and "X_" special files, the excursus paragraphs of the "V_" files with their
// appendix "Hintergrundthemen", and the file references of memo texts.

#include <QString>
#include <QStringList>
#include <functional>

namespace reports {
struct ReportStyles;
}
namespace reports::sources {

class SourceNotes;

class SourceTexts {
public:
    explicit SourceTexts(SourceNotes& notes, const ReportStyles* styles = nullptr);

    // The RTF block of a person's sources by event (birth, marriage, death, the others),
    // each source once.
    QString SourceListText(const QString& text);
    // "{\i Bildhafte Quellen:}" with the pictures of the signed keys after " &", or empty.
    QString PictorialSourcesText(const QString& text);
    // The biography ("B_") and research-notes ("X_") blocks of the text's references, in
    // braces, or empty. `personName` heads the biography with intermediate headings.
    QString BiographyText(const QString& text, int layoutKind, const QString& personName = QString());
    // The excursus paragraphs of the text's "V_" references, their keys turned into notes.
    QString ExcursusText(const QString& text);
    // Enters the text's "V_" entries into the background topics (each once).
    void CollectBackgroundTopics(const QString& text);
    // The appendix "Hintergrundthemen" as report lines (empty without topics or option);
    // the topics in alphabetical order.
    QStringList BackgroundTopicsAppendix();
    // Title " $" entry " §" key of every topic collected, in the order of collection.
    QStringList BackgroundTopicList;

    // An RTF hyperlink field on a file or web address with the caption (the file name when
    // empty); an unsafe target gives the caption alone.
    static QString FileHyperlink(const QString& target, const QString& caption);
    // A text file's lines, each ended by "\line " (the last without), with "caption:" in
    // front, in braces; the text is escaped. Empty when the file cannot be read.
    static QString TextFileContent(const QString& file, const QString& caption);
    // The file of a memo reference (searched in `folder` and below) as its text content, a
    // link or a red "nicht vorhanden" (see filelinks.h; a name with a folder part is refused).
    QString FileReferenceText(const QString& file, const QString& caption, const QString& folder);

private:
    QString readEntry(const QString& key, const QString& entry, bool square, bool* opened);

    SourceNotes& notes_;
    const ReportStyles* styles_;
};

}  // namespace reports::sources
