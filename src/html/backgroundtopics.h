#pragma once
// The background-topic pages of a site: the index "exkinx.htm" of the excursus texts that
// the person texts cite through their "V_" source files, and "exktexte.htm" holding every
// text under its anchor ("e" + the source file + "_" + the entry number). Titles and texts come from the data and
// are escaped or converted by the site's RTF converter; anchors keep to letters and digits.

#include <QString>
#include <QStringList>

#include <functional>

namespace html {

class PageFrame;

// One line of the topic list: title (optionally followed by "/" and more), " $", the entry,
// " §", the source file key.
struct BackgroundTopic {
    QString title;  // the whole text before " $"
    QString entry;
    QString file;
};
// The parts of a line; false when it lacks " $" or " §".
bool ParseBackgroundTopic(const QString& line, BackgroundTopic& topic);

// The RTF text of entry `entry` of the source file `file`; empty with `found` false when
// there is none.
using BackgroundTopicReader = std::function<QString(const QString& file, const QString& entry, bool* found)>;

// Writes both pages for the topic lines (sorted by their text); the pages written, the
// index first. Nothing for an empty list.
QStringList WriteBackgroundTopics(PageFrame& frame, const QStringList& topicLines, const BackgroundTopicReader& read);

}  // namespace html
