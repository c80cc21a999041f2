// A status line's notice of a file fitted to its room: the folder's middle gives way, the
// file's name and the words around it stay; what still does not fit is cut at the end.

#include "commonwin/statustext.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

const QString kNotice = QStringLiteral("Datei /home/anna/Vorlind_Daten/Ausgaben/Familie Wiśniewski/NFBergmann19081841_LD.rtf "
                                       "kann nicht automatisch angezeigt werden (kein Programm dafür eingerichtet)");
const QString kName = QStringLiteral("NFBergmann19081841_LD.rtf");
const QString kRest = QStringLiteral(" kann nicht automatisch angezeigt werden (kein Programm dafür eingerichtet)");

TEST(StatusText, AFileNoticeGivesUpTheMiddleOfItsFolderFirst) {
    const QFontMetrics metrics(QApplication::font());
    const int whole = metrics.horizontalAdvance(kNotice);
    const int essential = metrics.horizontalAdvance(QStringLiteral("Datei /…/") + kName + kRest);
    struct Case {
        int room;
        bool whole;     // the text as it is
        bool nameKept;  // the file's name and the words after it stand whole
        bool folderStart;  // the folder's beginning is still to be read
    };
    const Case cases[] = {
        {whole + 10, true, true, true},
        {whole, true, true, true},
        {whole - 60, false, true, true},
        {essential + 4, false, true, false},
        {essential / 2, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const QString shown = fitStatusText(kNotice, metrics, c.room);
        EXPECT_LE(metrics.horizontalAdvance(shown), c.room) << shown.toStdString();
        EXPECT_EQ(shown == kNotice, c.whole) << shown.toStdString();
        EXPECT_EQ(shown.endsWith(kName + kRest), c.nameKept) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Datei "))) << shown.toStdString();
        if (!c.whole) EXPECT_TRUE(shown.contains(u'…')) << shown.toStdString();
        EXPECT_EQ(shown.startsWith(QStringLiteral("Datei /home/")), c.folderStart) << shown.toStdString();
    }
    // A text without a path is cut at its end.
    const QString plain = QStringLiteral("Ahnenliste wird erstellt: Generation 12 von 20, bitte warten");
    const QString shown = fitStatusText(plain, metrics, metrics.horizontalAdvance(plain) / 2);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Ahnenliste"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u'…')) << shown.toStdString();
}

}  // namespace
