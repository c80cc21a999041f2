#pragma once
// The media files that come with a GEDCOM file in the folder "<name>-Dateien" beside it,
// copied by kind (audio, video, document, picture) into the media folders of the settings.
// Every copy lands directly in its kind's folder under its own file name; an existing file is
// kept unless the user allows overwriting it; links and hidden entries are not followed.

#include <QString>
#include <QStringList>

#include <functional>

namespace exchange::gedcom {

class ImportLog;

// "<folder of the file>/<name without extension>-Dateien/".
QString ImportMediaFolderFor(const QString& gedcomPath);

class MediaTakeOver {
public:
    struct Targets {
        QString audio, video, document, picture;  // each with a trailing "/"
    };
    // keepExisting: "Dubletten nicht überschr."; askOverwrite is asked once per run, when a
    // file of the same name but other content is met and keepExisting is off.
    MediaTakeOver(const Targets& targets, bool keepExisting, ImportLog& log, std::function<bool()> askOverwrite);

    // Every entry of the folder, then its subfolders, depth first.
    void TakeOverMediaFolder(const QString& folder);
    void TakeOverMediaFile(const QString& path);

    int copied() const { return copied_; }
    int kept() const { return kept_; }
    int ignored() const { return ignored_; }
    // The files this run created (not those it overwrote).
    const QStringList& createdFiles() const { return created_; }

    // The kind name for messages ("Bild-Datei" ...) and the kind's folder; empty when the
    // extension belongs to no kind.
    QString kindName(const QString& path) const;
    QString targetFolder(const QString& path) const;

private:
    int kindOf(const QString& path) const;  // 0 none, 1 audio, 2 video, 3 document, 4 picture

    Targets targets_;
    bool keepExisting_;
    ImportLog& log_;
    std::function<bool()> askOverwrite_;
    int overwrite_ = -1;  // -1 not asked yet, 0 no, 1 yes
    int copied_ = 0, kept_ = 0, ignored_ = 0;
    QStringList created_;
};

}  // namespace exchange::gedcom
