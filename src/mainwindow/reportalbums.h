#pragma once
// The picture albums of reports: the HTML album writer that album links of memos use, and
// the album file written when a report with album references is closed.

namespace familydb {
class FamilyDatabase;
}
namespace reports {
class ReportOutput;
}
namespace html::albums {
struct AlbumOptions;
}

namespace reportalbums {

// Points the report's album seams at the album writers: the HTML albums of picture lists
// (with the album settings) and the album file at the report's closing.
void install(reports::ReportOutput& report, familydb::FamilyDatabase& db);

// The album options the settings dialog holds (kind, slide show, grid, comments, header line,
// mail and home-page addresses); the caller adds the picture root and what is its own.
html::albums::AlbumOptions AlbumOptionsFromSettings();

}  // namespace reportalbums
