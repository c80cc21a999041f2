// The document window answers its requests from the source files of the document folder:
// a numbered reference shows its entry and remembers the file for the hand-off, and a key
// whose file cannot be opened gives the warning instead of an empty window; the unused-entry
// scan reads the special source files through the same reader.

#include "lookup/lookupmaintenance.h"
#include "lookup/lookuptables.h"
#include "lookup/windowservices.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/sourcedoclink.h"
#include "reports/output/tfdoc.h"
#include "settings/optionids.h"
#include "support/familydbfixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class SourceDocLinkTest : public testsupport::FamilyDbTest {
protected:
    void writeSourceFile(const QString& name, const QByteArray& content) {
        QFile f(folder(QStringLiteral("docs")) + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

TEST_F(SourceDocLinkTest, ANumberedReferenceShowsItsEntryAndAnUnreadableKeyWarns) {
    createDatabase();
    openDatabase();
    QDir().mkpath(folder(QStringLiteral("docs")));
    settingslink::setOptionText(settings::options::DocEdit, folder(QStringLiteral("docs")));
    writeSourceFile(QStringLiteral("KB.txt"),
                    "---------------\r\n(7) Trauung 1700\r\n---------------\r\n(12) Taufe der Anna 1712\r\n"
                    "---------------\r\n(120) Taufe des Hans 1720\r\n");
    TFDOC doc(form->database());
    sourcedoclink::connectDocumentWindow(form, &doc);

    QLineEdit edit;
    edit.setText(QStringLiteral("Quelle /KB(12)/ gelesen"));
    edit.setCursorPosition(11);  // between "1" and "2"
    ASSERT_TRUE(doc.LookUpSourceAtCaret(&edit));
    EXPECT_TRUE(doc.Memo1->toPlainText().contains(QStringLiteral("Taufe der Anna 1712")))
        << doc.Memo1->toPlainText().toStdString();
    EXPECT_FALSE(doc.Memo1->toPlainText().contains(QStringLiteral("Hans")));
    EXPECT_TRUE(doc.ShownFileName().endsWith(QStringLiteral("KB.txt"))) << doc.ShownFileName().toStdString();
    EXPECT_EQ(doc.EntryHistory().size(), 1);

    // The caret just after the closing "/" still stands on the reference.
    edit.setCursorPosition(15);
    ASSERT_TRUE(doc.LookUpSourceAtCaret(&edit));
    EXPECT_TRUE(doc.Memo1->toPlainText().contains(QStringLiteral("Taufe der Anna 1712")));
    EXPECT_EQ(doc.EntryHistory().size(), 1) << "the same entry again is not added twice";

    edit.setText(QStringLiteral("/XY(3)/"));
    edit.setCursorPosition(4);  // before "3"
    ASSERT_TRUE(doc.LookUpSourceAtCaret(&edit));
    ASSERT_FALSE(user.messages().isEmpty());
    EXPECT_TRUE(user.messages().last().contains(QStringLiteral("Quellen-Datei kann nicht geöffnet werden")))
        << user.messages().join(u'|').toStdString();
    EXPECT_EQ(doc.EntryHistory().size(), 1) << "nothing shown for a file that cannot be opened";
}

// The lookup window's unused-entry scan reads the special source files through the reader
// the program installs: an entry found, a number missing, a file that does not exist.
TEST_F(SourceDocLinkTest, TheUnusedEntryScanReadsTheSpecialSourceFiles) {
    createDatabase();
    openDatabase();
    QDir().mkpath(folder(QStringLiteral("docs")));
    settingslink::setOptionText(settings::options::DocEdit, folder(QStringLiteral("docs")));
    writeSourceFile(QStringLiteral("B_DOC.txt"), "---------------\r\n(1) Taufregister $ KB7\r\n");
    const lookup::SourceFileEntryReader& read = lookup::windowServices().readSourceFileEntry;
    ASSERT_TRUE(read);
    const lookup::SourceFileEntry found = read(QStringLiteral("B_DOC"), 1);
    EXPECT_TRUE(found.opened);
    EXPECT_TRUE(found.rtf.contains(QStringLiteral("KB7"))) << found.rtf.toStdString();
    EXPECT_TRUE(read(QStringLiteral("B_DOC"), 2).rtf.contains(QStringLiteral("Eintrag 2 nicht gefunden")));
    EXPECT_FALSE(read(QStringLiteral("V_DOC"), 1).opened);
    lookup::UnusedOptions options;
    options.readSourceFileEntry = read;
    EXPECT_TRUE(lookup::CollectUsedEntries(form->database(), lookup::KindSources, options).contains(QStringLiteral("kb7")));
}

}  // namespace
