#pragma once
// Handing files and web addresses to the desktop, and the file management of the user's
// files and tables.
//
// Only what is safe to open is handed over: local documents, pictures, audio and video files
// (by their extension) and web addresses with http, https or mailto. Executables, scripts,
// desktop entries and every other kind are refused with a message; a failure to open is
// reported, never silent. The desktop is reached through a launcher that tests replace.
//
// The file management deletes and renames files and tables chosen by the user; it refuses
// names with folder separators or "..", the program's own tables (in any case) and a change
// of the file type, and reports every failure of the file system.

#include <QString>
#include <QStringList>
#include <functional>

class QMimeData;
class QUrl;

namespace externalfiles {

// ---- dropping
// The local files of a drop from the desktop's file manager, in the order dropped; addresses
// that are no local files are left out.
QStringList DroppedLocalFiles(const QMimeData* data);

// ---- opening
// True for a web address this program hands to the desktop (http, https, mailto).
bool IsSafeAddress(const QString& address);
// True for a local file whose extension names a document, picture, audio or video kind.
bool IsSafeDocument(const QString& path);

// The desktop's opener: true when it took the address. Replaced by tests.
using Launcher = std::function<bool(const QUrl&)>;
// Installs a launcher and returns the previous one; an empty one restores the desktop's.
Launcher setLauncher(Launcher launcher);

// Where a file that no program of the desktop shows is told: the main window installs its
// status line, which names the file and offers to open its folder. Without one it is told as
// a warning. Returns the previous notice.
using NoViewerNotice = std::function<void(const QString& text, const QString& folder)>;
NoViewerNotice setNoViewerNotice(NoViewerNotice notice);
// The sentence for a file or address the desktop has no program for.
QString NoViewerText(const QString& pathOrAddress);
// Tells that the desktop has no program for a file or address: through the installed notice
// (the folder of a local file offered), else through `fallback`, else as a warning. Never a
// box to click away where a status line is there to say it.
void TellNoViewer(const QString& pathOrAddress, const std::function<void(const QString&)>& fallback = {});

// What the caller of OpenFileExternally lends it.
struct OpenContext {
    // A picture list file is handled by the picture tools, never by the desktop; answers
    // true when it took the path.
    std::function<bool(const QString&)> pictureList;
    // The status panel's text while the desktop starts ("" clears it).
    std::function<void(const QString&)> status;
};

// Opens a file or web address with the desktop's program for it. Refused kinds and missing
// files are reported as a warning; a desktop without a program for it is told by
// TellNoViewer. True when it was handed over
// (or a picture list took it).
bool OpenFileExternally(const QString& pathOrAddress, const OpenContext& context = {});
// A web address: first the disclaimer (when due), then, when internet access is allowed,
// OpenFileExternally; otherwise the warning that the program's internet access is off.
bool OpenInternetUrl(const QString& address, bool internetAllowed, const std::function<void()>& disclaimer,
                     const OpenContext& context = {});

// True when the file name begins with "BL_" and ends in ".txt" (any case): a picture list.
bool IsPictureListFile(const QString& path);
// A picture list that does not exist: the warning, and true (the list is never handed to the
// desktop). False for any other path.
bool ReportMissingPictureList(const QString& path);

// The program's own help pages (HTML, below the data folder's "AF_Hilfe"): the page of
// a topic ("index.htm" when empty). Empty when the page is not installed.
QString HelpPagePath(const QString& page = QString());

// ---- file management of the menu "Datei" > "Löschen" / "Umbenennen"
// The kinds by the filter number of the file dialog.
struct ManagedKind {
    int number = 0;      // 2 to 12
    QString filter;      // the dialog's filter ("Tabellen (*.db)")
    QString caption;     // the menu item ("*.db-Tabellen")
    bool tables = false; // 2 and 3: tables, the others plain files
    bool renamable = true;
};
const QList<ManagedKind>& ManagedKinds();
const ManagedKind* ManagedKindByNumber(int number);

// Why a chosen table may not be deleted or renamed (empty: it may). protectedNames are the
// program's own tables and the open tables, compared without regard to case.
QString CheckTable(const QString& path, const QStringList& protectedNames);
// Why a chosen plain file may not be deleted or renamed (empty: it may).
QString CheckFile(const QString& path);
// Why a file or table may not get the new name the user typed (empty: it may); the new
// name is a bare file name in the same folder, keeping the extension.
QString CheckNewName(const QString& path, const QString& newName, const QStringList& protectedNames);

// Deletes or renames a chosen file or table after the checks above, asking the new name
// through the interaction seam; every refusal and failure is reported. protectedNames as
// above. Answers true when the file or table was deleted or renamed.
bool DeleteManaged(const ManagedKind& kind, const QString& path, const QStringList& protectedNames);
bool RenameManaged(const ManagedKind& kind, const QString& path, const QStringList& protectedNames);

}  // namespace externalfiles
