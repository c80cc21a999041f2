#pragma once
// Page templates of reports: the folders they are found in, and the two general templates
// "AL_SEITE.rtf" (upright) and "AL_SEITE_Q.rtf" (landscape) written from a few page choices
// and read back. The choices are kept in "VLpage.ini" and in named choice sets (".opt")
// under the section "PageParams".
//
// The shipped templates lie in AF_Texte/Header/ of the program folder and stay read-only;
// templates the user writes go to AF_Texte/Header/ of the user's data folder, which is
// searched first.

#include <QString>

namespace reports {

struct PageParams {
    int fontIndex = 1;        // 0 Times New Roman, 1 Arial, 2 Garamond
    int sizeIndex = 1;        // 0 "  8 pt" ... 4 "12 pt"
    int orientation = 0;      // 0 Hochformat, 1 Querformat
    int sides = 1;            // 0 Standard, 1 Gerade/ungerade anders
    int paperFormat = 0;      // 0 DIN A4, 1 Buch, 2 Benutzerdefiniert
    int pageNumberPlace = 0;  // 0 Kopfzeile, 1 Fußzeile
    int pageNumberPos = 0;    // 0 Rechts/Außen, 1 Zentriert
    int paperWidth = 210, paperHeight = 297;  // mm
    int top = 18, bottom = 18, left = 12, right = 24, gutter = 3;
    int headerDist = 12, footerDist = 12;
    bool rules = true;     // "Abgrenzungslinien"
    bool fileName = true;  // "Dateiname" in the footer
    bool date = true;      // "Datum" in the footer

    bool operator==(const PageParams&) const = default;

    // The choices of "Voreinstellungen": Arial, two-sided, A4, page number in the header at
    // the right, the default margins, every footer item on; size and orientation stay.
    void setPresets();
    // Width and height of the chosen paper format (item 2 leaves them as they are).
    void applyPaperFormat();
};

// Millimetres to twips and back (factor 56.6928, rounded to the nearest, halves to even).
int MmToTwips(double mm);
int TwipsToMm(double twips);

// "AL_SEITE.rtf" or "AL_SEITE_Q.rtf" by the orientation.
QString PageTemplateFileName(int orientation);
// The shipped templates (ProgramDir + "AF_Texte/Header/") and the user's own.
QString ShippedHeaderDir();
QString UserHeaderDir();
// The template file of a name without ".rtf", letter case ignored: the user's copy first,
// then the shipped one; empty when neither exists.
QString FindPageTemplate(const QString& name);

// The whole template for the choices, lines ended by CR LF.
QString PageTemplateText(const PageParams& params);
// Writes the template into `folder` (created when missing); false when it cannot be written
// (the old file then stays).
bool WritePageTemplate(const PageParams& params, const QString& folder, QString* writtenPath = nullptr);
// The choices read back from a template's text into `params` (gutter, "Dateiname", "Datum"
// and "Abgrenzungslinien" start cleared; what the file does not mention stays).
void ReadPageTemplateText(const QString& text, PageParams& params);
// The same from the file; false when it cannot be read (params unchanged).
bool ReadPageTemplate(const QString& path, PageParams& params);

// Type area labels: "Satzspiegel:  446,3 qcm" and "171 x 261 mm => 71,6%".
QString TypeAreaLabel(const PageParams& params);
QString TypeAreaRatioLabel(const PageParams& params);

// The choices in section "PageParams" of an ini file (VLpage.ini or a choice set). Reading
// fills in the defaults of missing keys; writing erases the section first and answers false
// when the file cannot be written.
PageParams ReadPageParams(const QString& iniPath);
bool WritePageParams(const PageParams& params, const QString& iniPath);
// ~/.config/Vorlind/VLpage.ini
QString PageParamsIniPath();

}  // namespace reports
