/*
 * Links reports to the album writers through two callbacks that run long after install has
 * returned. The HTML album callback reads the settings anew at each call, so a changed option
 * counts from the next album on. The closing callback keeps references to the report and the
 * database, so both must still exist when it runs.
 */
#include "mainwindow/reportalbums.h"

#include "familydb/familydatabase.h"
#include "familydb/programcontext.h"
#include "html/albums.h"
#include "mainwindow/settingslink.h"
#include "reports/entries/attachments.h"
#include "reports/output/reportoutput.h"
#include "reports/sources/filelinks.h"
#include "settings/optionids.h"

#include <algorithm>
#include <exception>

namespace reportalbums {

namespace opt = settings::options;

html::albums::AlbumOptions AlbumOptionsFromSettings() {
    html::albums::AlbumOptions o;
    // Clamped before the cast so that no stored number outside the enum gets through: -1 becomes
    // 0, and anything above Combined becomes Combined.
    o.kind = static_cast<html::albums::AlbumKind>(std::clamp(settingslink::optionInt(opt::AlbumBox1), 0, int(html::albums::AlbumKind::Combined)));
    o.slideShowLeads = settingslink::optionInt(opt::AlbumBox2) == 0;
    o.slideShowHeight = settingslink::optionInt(opt::h1Ctr);
    o.gridHeight = settingslink::optionInt(opt::h2Ctr);
    o.gridColumns = settingslink::optionInt(opt::colCtr);
    o.gridRows = settingslink::optionInt(opt::rowCtr);
    o.comments = settingslink::optionChecked(opt::mBldKomm);
    // Unless the box is checked, headerLine keeps its default and the stored text is ignored.
    if (settingslink::optionChecked(opt::mKopfZeil))
        o.headerLine = settingslink::optionText(opt::Kopfzeil);
    o.mailAddress = settingslink::optionText(opt::Mail);
    o.programHomePage = settingslink::internetAddress(5);
    o.programVersion = Program().ProgramVersion;
    return o;
}

void install(reports::ReportOutput& report, familydb::FamilyDatabase& db) {
    reports::sources::SetHtmlAlbumWriter([](const QString& listFile, const QString& title, const QString& pages,
                                            const QString& images, const QString& styleSheet, int height) {
        html::albums::AlbumOptions o = AlbumOptionsFromSettings();
        o.pictureRoot = settingslink::optionText(opt::JPGEdit);
        // The height given by the caller replaces the grid height just read from the settings; the
        // slide show height stays as set.
        o.gridHeight = height;
        return html::albums::WritePictureAlbum(listFile, title, pages, images, styleSheet, o);
    });
    report.closing.pictureAlbums = [&report, &db] {
        // A failing album file leaves the closing of the main report done.
        try {
            reports::entries::WritePictureAlbums(report, db, report.OutputFileName());
        } catch (const std::exception&) {
        }
    };
}

}  // namespace reportalbums
