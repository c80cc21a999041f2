#pragma once
// The groups a family book prints after its blocks, one chapter each: the title, the group
// file and its options ("Folge-Verw.", "MemoText") and its member result tables. The groups
// are defined and validated by the group window of the query subsystem, which lies above
// the lists: the caller of a book run hands in a source that answers the validated groups.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace lists::familybook {

struct BookGroup {
    QString title;
    QString fileName;          // the group file, without folder
    bool followKinship = false;  // mFV: the kinship of each person to the ones before
    bool tableMemo = false;      // mMT: the memo of the table row
    QStringList tables;        // member result tables of the database folder, in list order
    bool successionChart = false;  // mAbfGrafik: the web site draws each element's succession
};

// Answers the validated groups, or nothing when they are not usable (after telling the user
// why). An empty source: no groups can be had.
using GroupSource = std::function<std::optional<QList<BookGroup>>()>;

}  // namespace lists::familybook
