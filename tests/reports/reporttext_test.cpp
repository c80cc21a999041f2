// The shared RTF pieces of reports: data escaping, sizes and prefixes, titles, pictures and
// the flattening of RTF to plain text.

#include "reports/output/reportkinds.h"
#include "reports/output/reporttext.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reports;

TEST(RtfDataText, EscapesMarkupAndCharactersOutsideTheCodePage) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("Meier"), QStringLiteral("Meier")},
        {QStringLiteral("a{b}c\\d"), QStringLiteral("a\\{b\\}c\\\\d")},
        {QStringLiteral("{\\b fett}"), QStringLiteral("\\{\\\\b fett\\}")},
        {QStringLiteral("Müller €"), QStringLiteral("Müller €")},            // code page 1252 stays as it is
        {QStringLiteral("Łódź"), QStringLiteral("\\u321?ód\\u378?")},       // Polish letters outside it
        {QStringLiteral("李"), QStringLiteral("\\u26446?")},
        {QStringLiteral("한"), QStringLiteral("\\u-10916?")},               // above 32767: signed
        {QStringLiteral("a\r\nb\nc\td"), QStringLiteral("a\\line b\\line c\\tab d")},
        {QStringLiteral("x\x01y"), QStringLiteral("xy")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RtfDataText(c.in), c.out) << c.in.toStdString();
    // Program markup keeps its backslashes; only foreign characters are escaped.
    EXPECT_EQ(RtfUnicodeEscapes(QStringLiteral("{\\b Łó}")), QStringLiteral("{\\b \\u321?ó}"));
}

// AppendRtfBytes takes finished RTF, so braces, backslashes, line ends and even control characters
// pass through unchanged, unlike in RtfDataText. Characters of code page 1252 become one byte,
// such as ü as FC and € as 80. One beyond the 16-bit range is written as its two surrogates, each
// with its own signed number.
TEST(AppendRtfBytes, WritesCodePageBytesAndEscapesTheRest) {
    const struct {
        QString in;
        QByteArray out;
    } cases[] = {
        {QStringLiteral("{\\b Meier}\r\n"), QByteArray("{\\b Meier}\r\n")},
        {QStringLiteral("Müller € ½"), QByteArray("M\xfcller \x80 \xbd")},
        {QStringLiteral("{\\b Łó}"), QByteArray("{\\b \\u321?\xf3}")},
        {QStringLiteral("한"), QByteArray("\\u-10916?")},
        {QString::fromUtf8("\xf0\x9f\x98\x80"), QByteArray("\\u-10179?\\u-8704?")},  // a pair of surrogates
        {QStringLiteral("x\x01y"), QByteArray("x\x01y")},
        {QString(), QByteArray()},
    };
    for (const auto& c : cases) {
        // The buffer starts with some text to prove that the function appends to it. An empty
        // input has to leave that text as it is.
        QByteArray buffer("vorher ");
        AppendRtfBytes(buffer, c.in);
        EXPECT_EQ(buffer, QByteArray("vorher ") + c.out) << c.in.toStdString();
    }
}

TEST(ReportStyles, SizesAndPrefixesFollowTheBodySize) {
    ReportStyles s;
    const ReportStyles defaults;
    // RTF counts font sizes in half points, so 18 means 9 point. The other sizes are set off from
    // the body: 4 and 2 less for small text and captions, 6 and 10 more for the second heading and
    // the title.
    s.SetFontSizes(18);
    EXPECT_EQ(s.sizeSmall, QStringLiteral("\\fs14"));
    EXPECT_EQ(s.sizeCaption, QStringLiteral("\\fs16"));
    EXPECT_EQ(s.sizeBody, QStringLiteral("\\fs18"));
    EXPECT_EQ(s.sizeHeading2, QStringLiteral("\\fs24"));
    EXPECT_EQ(s.sizeTitle, QStringLiteral("\\fs28"));
    // Rebuilt for 18 the prefixes are the start-up defaults.
    s.RebuildParagraphStyles();
    EXPECT_EQ(s.title, defaults.title);
    EXPECT_EQ(s.heading1, defaults.heading1);
    EXPECT_EQ(s.heading2, defaults.heading2);
    EXPECT_EQ(s.heading3, defaults.heading3);
    EXPECT_EQ(s.heading4, defaults.heading4);
    EXPECT_EQ(s.body, defaults.body);
    // A second size shows that the prefixes really follow it, which the comparison with the
    // defaults alone could not prove. With a body of 22, the first heading comes out at 32.
    s.SetFontSizes(22);
    s.RebuildParagraphStyles();
    EXPECT_EQ(s.body, QStringLiteral("\\par \\pard\\plain \\ql\\f5\\fs22"));
    EXPECT_EQ(s.heading1, QStringLiteral("\\pard\\plain \\s1\\ql\\keepn\\widctlpar \\b\\f5\\fs32\\lang1031 "));
}

TEST(ReportText, KeyToDisplayNameAndIndentedParagraphs) {
    // The second argument picks the notation: -1 gives RTF, 0 gives HTML. In the RTF form \'fc is
    // the ü, and the h behind it is already the next letter, because the escape takes exactly two
    // hex digits.
    EXPECT_EQ(KeyToDisplayName(QStringLiteral("BL_Neue_Muehle_Von_Rusdorf"), -1),
              QStringLiteral("Neue M\\'fchle von R&amp;Sdorf"));
    EXPECT_EQ(KeyToDisplayName(QStringLiteral("BL_Neue_Muehle_Von_Rusdorf"), 0),
              QStringLiteral("Neue M&uuml;hle von R&amp;Sdorf"));
    // The negative first-line indent lets the first line hang 284 twips, about 5 mm, to the left
    // of the rest. Level 2 therefore starts at the margin and level 4 at 1418 - 284 = 1134 twips.
    // Level 9 has no indent of its own here and gets a simple line break.
    EXPECT_EQ(IndentParagraphStart(2), QStringLiteral("\r\n\\par \\pard \\li284\\widctlpar \\fi-284 "));
    EXPECT_EQ(IndentParagraphStart(9), QStringLiteral("\r\n\\line "));
    EXPECT_EQ(IndentParagraphStart(4), QStringLiteral("\r\n\\par \\pard \\li1418\\widctlpar \\fi-284 "));
}

TEST(ReportText, BookmarksAndReferences) {
    EXPECT_EQ(BookmarkTarget(QStringLiteral("P12")), QStringLiteral("{\\*\\bkmkstart P12}{\\*\\bkmkend P12}"));
    // The two flags choose the form: the first makes the text a link to the bookmark, the second
    // adds a page reference behind it. The result part of the page field is left empty, to be
    // filled when the word processor updates its fields. A backslash inside a field instruction
    // has to be doubled in RTF.
    EXPECT_EQ(BookmarkReference(QStringLiteral("K5"), QStringLiteral("{\\b 5}"), true, false),
              QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK  \\\\l \"K5\" }}{\\fldrslt {{\\b 5}}}}"));
    EXPECT_EQ(BookmarkReference(QStringLiteral("K5"), QStringLiteral("5"), false, true),
              QStringLiteral("5(S.{\\field{\\*\\fldinst  PAGEREF \"K5\" }{\\fldrslt }}) "));
}

TEST(ReportText, PictureParagraphs) {
    ReportStyles s;
    s.SetFontSizes(18);
    PictureOptions o;
    // A missing picture: its name (escaped) and a red "nicht vorhanden".
    EXPECT_EQ(PictureParagraph(s, o, QString(), QStringLiteral("Hof {alt}.jpg"), QStringLiteral("x")),
              QStringLiteral("Hof \\{alt\\}.jpg: {\\cf6 nicht vorhanden }"));
    // A web address without scheme is a link, never a picture field.
    const QString web = PictureParagraph(s, o, QString(), QStringLiteral("www.example.org/bild.jpg"), QString());
    EXPECT_TRUE(web.contains(QStringLiteral("http://www.example.org/bild.jpg"))) << web.toStdString();
    EXPECT_FALSE(web.contains(QStringLiteral("INCLUDEPICTURE")));
    // Numbered captions count the pictures; without the option "Bild: " and no numbers.
    o.numberedCaptions = true;
    s.optionalParStyle = QStringLiteral("\\s23");
    // Three rounds show the counter going up by one with each picture. It stands at 3 afterwards,
    // so the missing picture and the web link before did not count either.
    for (int i = 0; i < 3; ++i) {
        const QString p = PictureParagraph(s, o, QStringLiteral("/m/a.jpg"), QStringLiteral("a.jpg"), QStringLiteral("Haus"));
        EXPECT_TRUE(p.contains(QStringLiteral("SEQ Abb. \\\\* ARABIC"))) << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral("\\pard\\plain \\s23\\fs16\\qc \\sb80 ")));
        EXPECT_TRUE(p.contains(QStringLiteral("INCLUDEPICTURE \"/m/a.jpg\"")));
    }
    EXPECT_EQ(s.pictureCounter, 3);
    o.numberedCaptions = false;
    const QString plain = PictureParagraph(s, o, QStringLiteral("/m/a.jpg"), QStringLiteral("a.jpg"), QStringLiteral("Haus"));
    EXPECT_TRUE(plain.contains(QStringLiteral("{\\i Bild: }Haus")));
    // Unchanged by the caption without a number, so such pictures leave no gap in the numbering.
    EXPECT_EQ(s.pictureCounter, 3);
    // A quote in a file name cannot end the field argument.
    const QString quoted = PictureFieldOrLink(s, o, QStringLiteral("/m/a\"b.jpg"), QStringLiteral("a\"b.jpg"));
    EXPECT_FALSE(quoted.contains(QStringLiteral("a\"b.jpg"))) << quoted.toStdString();
}

// A report for a word processor carries the picture itself (a linked one has no size in
// LibreOffice); the site's text keeps the link it turns into an image, and a file that is no
// picture stays linked. Copying the media beside the report goes on as before.
TEST(ReportText, PicturesAreEmbeddedForTheWordProcessorAndLinkedForTheSite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString media = dir.filePath(QStringLiteral("medien/"));
    const QString out = dir.filePath(QStringLiteral("bericht/"));
    QDir().mkpath(media);
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    image.setDotsPerMeterX(3780);  // 96 dpi: 80 x 60 pixels print at 1200 x 900 twips
    image.setDotsPerMeterY(3780);
    // Blank and umlauts are part of the test: the name has to survive reading, copying and the
    // field argument.
    const QString photo = media + QStringLiteral("Jürgen Müller.jpg");
    ASSERT_TRUE(image.save(photo, "JPG"));
    const QString broken = media + QStringLiteral("kaputt.jpg");
    {
        // The file is closed at the end of this block, so its bytes are on disk before the cases
        // read it. Its extension promises a picture, but its content is none, and the content has
        // to decide whether it is embedded.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kein Bild");
    }
    struct Case {
        const char* name;
        // A negative value stands for an RTF report, 0 and above for the site's HTML text.
        int htmlMode;
        QString file;
        bool copyMedia;
        bool numbered;
        bool embedded;  // else the INCLUDEPICTURE field on `linked`
        QString linked;
    };
    // A picture that is embedded needs no link target, so the column stays empty there. The last
    // row links to the bare name because the copy lies in the report's own folder; without
    // copying, the field holds the full path.
    const std::vector<Case> cases = {
        {"RTF run", -1, photo, false, false, true, QString()},
        {"RTF run, numbered captions", -1, photo, false, true, true, QString()},
        {"RTF run, media copied beside the report", -1, photo, true, false, true, QString()},
        {"HTML run", 0, photo, false, false, false, photo},
        {"HTML run, media option on", 2, photo, true, false, false, photo},
        {"RTF run, no picture", -1, broken, false, false, false, broken},
        {"RTF run, no picture, media copied", -1, broken, true, false, false, QStringLiteral("kaputt.jpg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes copies made by the row before, which would spoil the check at the end of the
        // loop. The folder is not created again here, so copying has to create it when needed.
        QDir(out).removeRecursively();
        ReportStyles s;
        s.SetFontSizes(18);
        s.htmlMode = c.htmlMode;
        PictureOptions o;
        o.copyMedia = c.copyMedia;
        o.numberedCaptions = c.numbered;
        o.outputDir = out;
        const QString name = QFileInfo(c.file).fileName();
        // The paragraph with its caption and the bare picture must agree on embedding or linking,
        // so both results go through the same checks.
        for (const QString& text : {PictureParagraph(s, o, c.file, name, QStringLiteral("Jürgen")),
                                    PictureFieldOrLink(s, o, c.file, name)}) {
            EXPECT_EQ(text.contains(QStringLiteral("{\\pict\\jpegblip\\picw80\\pich60\\picwgoal1200\\pichgoal900\r\n")),
                      c.embedded)
                << text.left(300).toStdString();
            EXPECT_EQ(text.contains(QStringLiteral("INCLUDEPICTURE")), !c.embedded) << text.left(300).toStdString();
            if (!c.embedded)
                EXPECT_TRUE(text.contains(QStringLiteral("INCLUDEPICTURE \"") + c.linked + QStringLiteral("\" \\\\d }")))
                    << text.toStdString();
            // An opening brace without its partner would draw the rest of the report into the
            // picture's group.
            EXPECT_EQ(text.count(u'{'), text.count(u'}')) << text.left(300).toStdString();
        }
        // Copying depends on the option and on an RTF run, not on how the picture is shown: an
        // embedded photo is copied too, while the HTML run leaves the folder alone even with the
        // option on.
        EXPECT_EQ(QFileInfo::exists(out + name), c.copyMedia && c.htmlMode < 0);
    }
}

TEST(ReportText, RtfFragmentToPlain) {
    // The blank that ends a control word belongs to it and disappears, so "Hans\tab 12" has a tab
    // and no extra space.
    EXPECT_EQ(RtfFragmentToPlain(QStringLiteral("{\\b Meier}\\par Hans\\tab 12")), QStringLiteral("Meier\r\nHans\t12"));
    EXPECT_EQ(RtfFragmentToPlain(QStringLiteral("a\\line b")), QStringLiteral("a\r\nb"));
    // Escaped data comes back as the characters it was.
    EXPECT_EQ(RtfFragmentToPlain(RtfDataText(QStringLiteral("a{b}\\c"))), QStringLiteral("a{b}\\c"));
    // A picture field keeps its quoted name; its switch does not show.
    EXPECT_EQ(RtfFragmentToPlain(QStringLiteral("Bild\\line {\\field{\\*\\fldinst INCLUDEPICTURE \"hof.jpg\" \\\\d }{\\fldrslt }}\\line ")),
              QStringLiteral("Bild\r\n INCLUDEPICTURE \"hof.jpg\"\r\n"));
}

TEST(ReportKinds, CodesTitlesAndBaseNames) {
    EXPECT_EQ(ReportKindFor(4).pageTemplate, QStringLiteral("AL_Seite"));
    EXPECT_EQ(ReportKindFor(4).suffix, QStringLiteral("_ALS"));
    EXPECT_EQ(ReportKindFor(1).pageTemplate, QStringLiteral("AT_SEITE"));
    // The second argument can change the template for the same code: with 2, code 1 uses the list
    // page instead of its usual one.
    EXPECT_EQ(ReportKindFor(1, 2).pageTemplate, QStringLiteral("AL_SEITE"));
    EXPECT_EQ(ReportKindFor(20).pageTemplate, QStringLiteral("AL_SEITE_Q"));
    EXPECT_EQ(ReportKindFor(364, 0, QString()).pageTemplate, QStringLiteral("_SchabloneA"));
    EXPECT_EQ(ReportKindFor(222).suffix, QStringLiteral("_NLeS"));
    EXPECT_FALSE(ReportKindFor(5).known);
    // Code 21 is plain text output, which the report class opens through a method of its own
    // without a page template.
    EXPECT_FALSE(ReportKindFor(21).known);
    // Letters, digits, underscore and @ stay; blanks, punctuation and path separators go, so a
    // title cannot lead into another folder. The signs × and ÷ are dropped although code page 1252
    // has them, and Ł and ź because it does not.
    const struct {
        QString title;
        QString stem;
    } titles[] = {
        {QStringLiteral("Müller, Hans Jr."), QStringLiteral("MüllerHansJr")},
        {QStringLiteral("O'Brien & Söhne"), QStringLiteral("OBrienSöhne")},
        {QStringLiteral("a/b\\c:d*e?f\"g<h>i|j"), QStringLiteral("abcdefghij")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("etcpasswd")},
        {QStringLiteral("x×y÷z_1@"), QStringLiteral("xyz_1@")},
        {QStringLiteral("Łódź"), QStringLiteral("ód")},
    };
    for (const auto& t : titles)
        EXPECT_EQ(TitleToFileStem(t.title), t.stem) << t.title.toStdString();
    // Folder, extension and the trailing _BSL are cut off, while the kind suffix _ALS remains part
    // of the base name.
    EXPECT_EQ(ReportBaseName(QStringLiteral("/a/b/Meier_ALS_BSL.rtf")), QStringLiteral("Meier_ALS"));
}
