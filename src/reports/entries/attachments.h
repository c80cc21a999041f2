#pragma once
// Memo attachments in reports: every "~~" link of a memo (a web address, a picture, a picture
// list "BL_*.txt", an audio or video clip, another document) is replaced by what the settings
// ask for: a hyperlink, a picture paragraph, an album reference or a "Siehe auch" reference,
// or it is dropped without leaving an empty line. The albums a report refers to are written
// at its closing into an album file of their own ("_ALB").
//
// Names from memos stay inside the media folders: a link naming a folder ("../../x") is
// refused and stays in the text as typed, and nothing is opened or copied for it. Links to
// addresses are made for http, https and mailto only.

#include "common/memomarkup.h"

#include <QString>

namespace familydb {
class FamilyDatabase;
}
namespace reports {
class ReportOutput;
}
namespace reports::phrases {
class PhraseContext;
}
namespace reports::sources {
class SourceNotes;
}

namespace reports::entries {

// The text with every "~~" link replaced. A plain memo (`input` PlainText) comes back as
// escaped RTF whose own parts are still memo text, ready for MemoToRtf with
// MemoInput::EscapedRtf; RTF (a source entry, EscapedRtf) keeps its markup. The marked
// passages ("§/" ... "/§") are removed first. `overviewKind` is the picture-overview category
// of the site generator (1 persons, 5 sources ...); RTF runs record no overview.
QString TextAttachments(phrases::PhraseContext& c, const QString& memo, int overviewKind,
                        MemoInput input = MemoInput::PlainText);

// Removes the blanks and the line break left at the 1-based position p where a link was
// taken out, so a dropped link leaves no empty line; without pictures a text that is only
// the protected blank and a line break becomes empty.
void CloseUpLineBreak(phrases::PhraseContext& c, QString& text, int p);

// "Siehe Album" with the caption (RTF) as a paragraph, and the album noted for the album
// file; in HTML runs the link to the HTML album. Empty when albums are off or pictures are
// not printed at all.
QString AlbumReference(phrases::PhraseContext& c, const QString& file, const QString& caption);

// The pictures of a picture list (searched in the document folder and below) under the
// title (RTF; "Weitere Bilder" when empty), each as a picture paragraph with the JPEG
// comment as caption when the settings ask for it. A list that is not found is reported
// ("Datei ... ist nicht vorhanden.") and gives an empty text. `notes` turns source keys of
// the comments into notes (may be null).
QString PictureListBlock(phrases::PhraseContext& c, const QString& listFile, const QString& title, bool asHeading,
                         sources::SourceNotes* notes = nullptr);

// Writes the albums of the report (at most 30, by caption) into the album file of the report
// `reportFileName` (report kind 38) and closes it. Nothing without albums; with albums off
// the list is dropped. When the album file cannot be made, nothing is written.
void WritePictureAlbums(ReportOutput& report, familydb::FamilyDatabase& db, const QString& reportFileName,
                        sources::SourceNotes* notes = nullptr);

}  // namespace reports::entries
