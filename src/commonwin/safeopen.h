#pragma once
// Opening files and addresses named in the data (media, memo links, source files) with the
// desktop's default application. Only documents, pictures, audio and video files are
// opened, and addresses only with the schemes http, https and mailto: an executable, a
// script or a desktop entry is refused whatever its name ends with, because handing it to
// the desktop could start it. The decision is made by checkOpenable (without opening
// anything), so the rules can be tested and callers can word their own message.

#include <QString>
#include <QUrl>
#include <functional>

namespace commonwin {

enum class OpenVerdict {
    Document,     // a local file that may be opened
    WebAddress,   // an http, https or mailto address
    Empty,        // nothing named
    Missing,      // a local file that does not exist (or is a folder)
    Refused,      // an executable, a script, a desktop entry or a file of no known kind
    BadScheme,    // an address of another scheme (file:, javascript:, ftp:, ...)
};

struct OpenCheck {
    OpenVerdict verdict = OpenVerdict::Empty;
    QUrl url;        // what would be handed to the desktop (set when allowed)
    QString reason;  // a German sentence for the user when refused
    bool allowed() const { return verdict == OpenVerdict::Document || verdict == OpenVerdict::WebAddress; }
};

// True when the text is an address with a scheme of the form "xxx:" (not a Windows drive
// letter); such texts are judged as addresses, everything else as a local path.
bool looksLikeAddress(const QString& target);

// Whether the extension (without point, any case) names a document, picture, audio or
// video kind that may be opened.
bool isOpenableExtension(const QString& suffix);

// Decides whether target (a local path or an address) may be opened. A local file must
// exist, carry an openable extension and not be, by its contents, a program, a script or a
// desktop entry.
OpenCheck checkOpenable(const QString& target);

// Opens target after checkOpenable; false (with the reason in *why) when refused or when
// the desktop could not open it. Nothing is asked here.
bool openDocument(const QString& target, QString* why = nullptr);

// Shows an existing local folder in the desktop's file manager, through the same opener;
// false when it is no folder or the desktop took it not.
bool openFolder(const QString& folder);

// Like openDocument, but a local file is opened only after the user confirmed
// "Datei ... öffnen?" through the interaction seam; a refusal is shown as a warning.
// Addresses are opened without asking. Returns true when opened.
bool openRecordFile(const QString& target);

// What hands an allowed URL to the desktop (QDesktopServices by default). Tests install
// their own; returns the previous one.
using DocumentOpener = std::function<bool(const QUrl&)>;
DocumentOpener setDocumentOpener(DocumentOpener opener);

}  // namespace commonwin
