#pragma once
// The pages of the user's saved groups in a site: for every group an index of its elements
// (the result tables it lists) "gninx<nn>..." and person index pages "j<6>.htm" on which the
// persons stand under the element that holds them (a person in two elements under both).
// The groups share one running page numbering.
//
// A group is written through a scratch table in the database folder whose name is made from
// the group's title reduced to letters, digits, "_" and "-" (a title with "/", ".." or "&"
// stays one plain file there); every title reaches a page escaped. Only persons the privacy
// filter lets through are listed and counted.

#include "html/htmlsite.h"
#include "lists/familybook/fbgroups.h"

#include <QList>
#include <QString>

#include <functional>

namespace familydb { class FamilyDatabase; class OptionSource; }

namespace html {

class PageFrame;

// The scratch table of group `index` with title `title`.
QString GroupTableName(int index, const QString& title);

struct GroupPagesRun {
    familydb::FamilyDatabase& db;
    const familydb::OptionSource& options;  // window and settings options together
    PageFrame& frame;
    SiteLinkTables links;                    // the person pages (its name table is not used)
    int runType = 0;
    int runValue = 0;
    std::function<void(const QString&, int)> status;
    std::function<void()> step;
};

// Writes the pages of every group (nothing without groups). Returns the persons listed on
// the groups' index pages.
int WriteGroupPages(GroupPagesRun& run, const QList<lists::familybook::BookGroup>& groups);

}  // namespace html
