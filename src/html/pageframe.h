#pragma once
// The frame of every page of a site: the document type, the head with its meta tags, style
// sheet and scripts, and the footer with date stamp, generator line, the "Gehe zu" menu and
// the closing tags. One page is open at a time; writers put their lines between
// WriteHtmlHead and WriteHtmlFooter.
//
// Pages are declared "iso-8859-1" and written as plain ASCII: every character outside ASCII
// becomes a numeric entity, so no text can arrive in another encoding than declared. Texts
// from the data and the settings (titles, header line, greeting, contact data) go through
// the escapers of htmlsite.h; the program's own markup stays markup.
//
// The style sheet, scripts and pictures a page refers to are copied into the site once per
// run, whatever the number of pages that refer to them.

#include "html/htmlsite.h"
#include "common/safefilewriter.h"

#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace html {

// Head flags of WriteHtmlHead (a bit set).
enum HeadFlag : int {
    HeadEnd = 1,          // "</head>" and the unfinished "<body" (no body in a frameset document)
    HeadKeywords = 2,     // the keywords meta tag
    HeadRobotsIndex = 4,  // robots "index" instead of "noindex"
    HeadStylePath = 8,    // style sheets through "html/" (pages outside the html folder)
    HeadFrameset = 32,    // Frameset document type when frames are used
    HeadFoldable = 64,    // folding script and style when texts are foldable
    HeadJumpMarks = 128,  // folding script and style when jump targets are marked
    HeadOverlays = 256,   // picture overlay scripts when pictures open as overlays
};
// Footer flags of WriteHtmlFooter.
enum FootFlag : int {
    FootRule = 1,
    FootStamp = 2,
    FootMenu = 4,
    FootSociety = 8,
    FootNoFramesMenu = 16,
    FootFramesetPage = 32,
};

// The researcher's contact address of the start page.
struct ContactData {
    QString firstName, surname, street, country, postcode, place, phone, fax, mail, netAddress;
    // The start page shows the block only with a family name that is not the preset word.
    bool filled() const { return !surname.trimmed().isEmpty() && surname != QLatin1String("Nachname"); }
};

// What the frame reads of the window, the settings and the run.
struct FrameSettings {
    bool frames = true;           // mFrames
    bool foldable = false;        // mTxteinaus
    bool markTargets = true;      // mZMark
    bool overlays = true;         // mLightBox
    QString cssFile;              // the user's style sheet (CssFile); missing: the built-in block
    QString instructionsFile;     // HtmEdit: the instructions template
    QString greetingFile;         // InclText: the greeting text of the start page
    bool headerLineOn = false;    // mKopfZeil
    QString headerLine;           // Kopfzeil
    ContactData contact;
    QString version;              // ProgramVersion
    QString homePage;             // the program's home page
    QString societyPage;          // the publishing society's home page
    QString societyName;
    QString today, time;          // the stamp; empty: now
    QString headerFolder;         // where the site's scripts, styles and pictures lie
    // run facts read by the menu
    int mode = 0;                 // HtmlMode
    int runValue = 0;             // HtmlRunValue
    bool legend = false;          // mLeg
    bool numberingPage = false;   // the run's numbering template is there (its page is written)
    bool namesPlaces = false;     // mONList
    bool placesLegend = false;    // onlegend.htm is written
    bool placeMaps = false;
    bool placeDescriptionsOption = false;  // mOBeschr
    bool topAncestors = false;    // mSpitzAhn
    bool generationIndex = false; // mVorspann and mGenReg
    QStringList groupTitles;      // with mGrupp
    QStringList classMenuEntries; // finished menu lines of the class index sets
    bool sourceList = false;
    bool descriptions = false;
    QString descriptionsTitle = QStringLiteral("title=\"Sachbeschreibungen\" ");
    bool statistics = false;      // mStat
    bool pictureOverview = false; // mBildAlb and pictures present
    bool backgroundTopics = false;
    bool webMaps = false;
    bool distributionMaps = false;  // mVerbrKart
    bool placeDescriptions = false;
    // descriptions written per kind: bfn, bvn, bbf, btu, bqu, bab
    QSet<QString> descriptionKinds;
    bool diagrams = false;        // grafindex.htm written
    QString diagramTitle;         // its title attribute ("title=\"...\" ")
};

class PageFrame {
public:
    PageFrame(const SiteFolders& folders, FrameSettings settings);
    ~PageFrame();
    PageFrame(const PageFrame&) = delete;
    PageFrame& operator=(const PageFrame&) = delete;

    FrameSettings& settings() { return s_; }
    const SiteFolders& folders() const { return folders_; }

    // Where the next page is created: the html folder, the site folder for the start page,
    // the main path for the theme index.
    void setPageFolder(const QString& folder) { pageFolder_ = folder; }
    const QString& pageFolder() const { return pageFolder_; }
    // The "StartSeite" target with its quotes and target ("\"../welcome.htm\" target=\"_top\"").
    void setStartPageLink(const QString& link) { startPageLink_ = link; }
    const QString& startPageLink() const { return startPageLink_; }
    // The theme whose folder the theme index's style links go through.
    void setLastTheme(const QString& theme) { lastTheme_ = theme; }

    // The two lines of the document type: 0 Transitional, 1 Frameset, else nothing.
    void WriteDoctype(int kind);
    // Opens the page (lower case, blanks removed) and writes its head. A page that cannot be
    // created asks to retry; false when the user gives up or the name is not a plain file
    // name.
    bool WriteHtmlHead(int flags, const QString& fileName, const QString& title);
    void WriteHtmlFooter(int flags);
    void WriteMenuLinks();
    void WritePageHeading(const QString& html);
    // The jump line to the keys of a list: each line's text after its first ">" up to the
    // first blank, once per run of equal keys.
    void WriteKeyJumpLine(const QStringList& lines, const QString& caption);
    void WriteWelcomeText();
    void WriteFrameBuster();

    // A line of the page (CR LF appended) and text without line end.
    void line(const QString& html);
    void text(const QString& html);
    bool pageOpen() const { return file_ != nullptr; }
    // The path of the page open or written last.
    const QString& pagePath() const { return pagePath_; }

    const QString& headingBoxStart() const { return boxStart_; }
    const QString& headingBoxEnd() const { return boxEnd_; }
    int& pictureCounter() { return pictureCounter_; }
    // Pages that could not be written (creation refused or a write failed).
    int failures() const { return failures_; }
    // Assets copied into the site so far (file names); each is copied once per run.
    const QSet<QString>& copiedAssets() const { return copied_; }
    // Number of copies made (a test sees that a second page copies nothing).
    int copyCount() const { return copyCount_; }
    bool overlayFilesCopied() const { return overlayCopied_; }
    void setOverlayFilesCopied(bool on) { overlayCopied_ = on; }

    // Copies a file of the header folder into `folder` (inside the site) once per run.
    bool copyAsset(const QString& name, const QString& folder);

private:
    QString stamp() const;
    void writeBuiltInStyle();
    void closeFile();

    SiteFolders folders_;
    FrameSettings s_;
    QString pageFolder_;
    QString startPageLink_ = QStringLiteral("\"../welcome.htm\" target=\"_top\"");
    QString lastTheme_;
    std::unique_ptr<SafeFileWriter> file_;
    QString pagePath_;
    QString boxStart_, boxEnd_;
    int pictureCounter_ = -1;
    int failures_ = 0;
    bool writeFailed_ = false;
    QSet<QString> copied_;
    int copyCount_ = 0;
    bool overlayCopied_ = false;
};

// The site's own scripts and styles, pictures and overlay files that pages refer to.
inline const QStringList kOverlayAssets = {
    QStringLiteral("spica.js"),  QStringLiteral("lightbox_plus.js"), QStringLiteral("lightbox_plus.css"),
    QStringLiteral("loading.gif"), QStringLiteral("expand.gif"),     QStringLiteral("shrink.gif"),
    QStringLiteral("prev.gif"),  QStringLiteral("next.gif"),         QStringLiteral("close.gif"),
    QStringLiteral("overlay.png")};

}  // namespace html
