// The background-topic pages: the index sorted and cut at "/", anchors that are unique and
// safe for entries of the same number in two files, titles escaped, the entry text after its
// key and title lines, and a topic whose entry is missing keeps its heading.

#include "html/backgroundtopics.h"
#include "html/pageframe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace html;

namespace {

// A file that cannot be opened reads as an empty string, so a page that was not written fails the
// checks that look for text in it. Checks that text is absent would pass on it, so they need a
// positive check on the same page beside them.
QString topicsRead(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

}  // namespace

TEST(BackgroundTopics, LinesAreParsedIntoTitleEntryAndFile) {
    BackgroundTopic t;
    ASSERT_TRUE(ParseBackgroundTopic(QStringLiteral("Die Mühle / Geschichte $12 §V_Orte"), t));
    // The title keeps its "/" part here; the cut shows only in the index page.
    EXPECT_EQ(t.title, QStringLiteral("Die Mühle / Geschichte"));
    EXPECT_EQ(t.entry, QStringLiteral("12"));
    EXPECT_EQ(t.file, QStringLiteral("V_Orte"));
    // Both marks are required: the first line has neither "$" nor "§", the second has an entry
    // number but no file.
    EXPECT_FALSE(ParseBackgroundTopic(QStringLiteral("ohne Schlüssel"), t));
    EXPECT_FALSE(ParseBackgroundTopic(QStringLiteral("Titel $12"), t));
}

TEST(BackgroundTopics, IndexAndTextPageLinkEachTopicOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SiteFolders folders = MakeSiteFolders(dir.path() + QStringLiteral("/web"), QStringLiteral("Thema"));
    QDir().mkpath(folders.html);
    FrameSettings settings;
    settings.frames = false;
    settings.today = QStringLiteral("15.12.2026");
    settings.time = QStringLiteral("10:00:00");
    PageFrame frame(folders, settings);
    frame.setPageFolder(folders.html);
    // Given out of alphabetical order, with number 3 used in both V_Orte and V_Hoefe.
    const QStringList lines = {QStringLiteral("Zoll <am Fluss> & Brücke $3 §V_Orte"),
                               QStringLiteral("Die Mühle / Geschichte $3 §V_Hoefe"),
                               QStringLiteral("Auswanderung $7 §V_Orte")};
    QStringList asked;
    // Plays the reader of entry texts: it notes each request in `asked` and reports through
    // `found` whether the entry exists. Only entry 7 is reported missing.
    const QStringList pages = WriteBackgroundTopics(frame, lines, [&](const QString& file, const QString& entry, bool* found) {
        asked << file + u'/' + entry;
        *found = entry != QStringLiteral("7");
        // The text begins with a key such as "V_x(3)" and a title line, each ended by \par; the
        // body follows after an empty paragraph.
        return *found ? QStringLiteral("V_x(") + entry + QStringLiteral(")\\par Titel\\par \\par Text von ") + file +
                            QStringLiteral(" \\par zweiter Absatz")
                      : QString();
    });
    ASSERT_EQ(pages.size(), 2);
    // One lookup for each topic, the missing entry included.
    EXPECT_EQ(asked.size(), 3);
    const QString index = topicsRead(folders.html + QStringLiteral("exkinx.htm"));
    // Sorted; the title cut at "/"; escaped.
    const qsizetype a = index.indexOf(QStringLiteral("&#8226; Auswanderung</a>"));
    const qsizetype m = index.indexOf(QStringLiteral("&#8226; Die M&#252;hle</a>"));
    // indexOf gives -1 for a missing title, so the chained comparison below checks presence as
    // well as order.
    const qsizetype z = index.indexOf(QStringLiteral("&#8226; Zoll &lt;am Fluss&gt; &amp; Br&#252;cke</a>"));
    EXPECT_TRUE(a >= 0 && m > a && z > m) << index.toStdString();
    EXPECT_TRUE(index.contains(QStringLiteral("3 Hintergrundthemen")));
    // Entry 3 of two files: two anchors.
    EXPECT_TRUE(index.contains(QStringLiteral("href=\"exktexte.htm#eV_Hoefe_3\"")));
    EXPECT_TRUE(index.contains(QStringLiteral("href=\"exktexte.htm#eV_Orte_3\"")));
    const QString texts = topicsRead(folders.html + QStringLiteral("exktexte.htm"));
    // An anchor is "e", the file, "_" and the entry number. eV_Orte_7 is there although its lookup
    // failed, so the index link still has a target.
    for (const char* anchor : {"eV_Hoefe_3", "eV_Orte_3", "eV_Orte_7"})
        EXPECT_EQ(texts.count(QStringLiteral("<a name=\"") + QString::fromLatin1(anchor) + u'"'), 1) << anchor;
    EXPECT_TRUE(texts.contains(QStringLiteral("Text von V_Orte"))) << texts.toStdString();
    // No topic title contains this word, only the title line from the reader.
    EXPECT_FALSE(texts.contains(QStringLiteral("Titel")));
    EXPECT_FALSE(texts.contains(QStringLiteral("<am Fluss")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Auswanderung</span></h3>")));
}

TEST(BackgroundTopics, AnEmptyListWritesNoPage) {
    QTemporaryDir dir;
    const SiteFolders folders = MakeSiteFolders(dir.path() + QStringLiteral("/web"), QStringLiteral("Thema"));
    QDir().mkpath(folders.html);
    PageFrame frame(folders, FrameSettings{});
    frame.setPageFolder(folders.html);
    // The list has one line, but without "$" and "§" it yields no topic, so no entry has to be
    // read and the reader can stay empty.
    EXPECT_TRUE(WriteBackgroundTopics(frame, {QStringLiteral("kein Eintrag")}, {}).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folders.html + QStringLiteral("exkinx.htm")));
}
