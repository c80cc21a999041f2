#pragma once
// Whether a path lies in a folder: the one test behind every check that keeps a copy, a
// deletion, a link or a chosen file inside its folder.

#include <QString>

// Whether the folder itself counts as lying in it.
enum class FolderItself { Counts, DoesNotCount };
// Whether symbolic links are followed before comparing.
enum class FolderLinks {
    AsWritten,  // the paths as written, made clean and absolute ("." and ".." resolved)
    Resolved,   // the real paths: a link that leads out of the folder is outside; a path
                // or folder that does not exist is never inside
};

// True when `path` lies below `folder` (or is it, with FolderItself::Counts). A trailing "/"
// does not matter; names are compared with case, and "/a/b" never holds "/a/bc". An empty
// path or folder holds nothing.
bool IsInsideFolder(const QString& path, const QString& folder, FolderItself itself, FolderLinks links);
