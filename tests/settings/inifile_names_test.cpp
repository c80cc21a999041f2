// Names in the ini files: what cannot be read back is refused, and the look-up by name keeps
// the case rule, the first-copy rule and the order on large files.
#include "settings/inifile.h"
#include "support/qtprinters.h"

#include <QChar>
#include <gtest/gtest.h>

using namespace settings;

namespace {

// The file as the reader sees it after a save.
IniFile reread(const IniFile& ini) {
    // Passes through bytes alone, without a path or the disk, into a fresh object, so nothing that
    // the first object merely holds in memory can make a check succeed.
    IniFile again;
    again.parse(ini.serialize());
    return again;
}

// Each name here would come back changed from its line "name=value". "a=b" with the value v gives
// "a=b=v", which splits at the first equals sign into the key a and the value "b=v"; a leading
// semicolon turns the line into a comment; blanks or tabs at the ends would be lost; a break would
// cut the line in two.
TEST(IniNames, KeysThatWouldReadBackAsSomethingElseAreRefused) {
    const QString refused[] = {QString(),           QStringLiteral("a=b"),   QStringLiteral("=a"),
                               QStringLiteral(";a"), QStringLiteral(" a"),    QStringLiteral("a "),
                               QStringLiteral("\ta"), QStringLiteral("a\r\nb"), QStringLiteral("a\nb"),
                               QStringLiteral("a\r")};
    for (const QString& key : refused) {
        // A fresh object for each name, so that the empty section list below speaks for this name
        // and not for an earlier one.
        IniFile ini;
        EXPECT_FALSE(IniFile::isWritableKeyName(key)) << key.toStdString();
        EXPECT_FALSE(ini.writeString(QStringLiteral("S"), key, QStringLiteral("v"))) << key.toStdString();
        EXPECT_FALSE(ini.writeInteger(QStringLiteral("S"), key, 1)) << key.toStdString();
        EXPECT_FALSE(ini.writeBool(QStringLiteral("S"), key, true)) << key.toStdString();
        EXPECT_FALSE(ini.writeFloat(QStringLiteral("S"), key, 1.5)) << key.toStdString();
        // Nothing was written, not even the section.
        EXPECT_TRUE(ini.sections().isEmpty()) << key.toStdString();
        EXPECT_TRUE(ini.serialize().isEmpty()) << key.toStdString();
    }
}

// Section names have a looser rule than keys: an equals sign or a semicolon is allowed, as the
// next test shows, but not blanks at the ends or line breaks. "S\r\nx=1" would end the header line
// early and put text of its own on the next line.
TEST(IniNames, SectionsThatWouldReadBackAsSomethingElseAreRefused) {
    for (const QString& section : {QStringLiteral(" S"), QStringLiteral("S "), QStringLiteral("S\r\nx=1"),
                                   QStringLiteral("S\n"), QStringLiteral("\tS")}) {
        IniFile ini;
        EXPECT_FALSE(IniFile::isWritableSectionName(section)) << section.toStdString();
        EXPECT_FALSE(ini.writeString(section, QStringLiteral("k"), QStringLiteral("v"))) << section.toStdString();
        EXPECT_TRUE(ini.sections().isEmpty()) << section.toStdString();
    }
}

TEST(IniNames, EveryAcceptedNameReadsBackWithItsValue) {
    // Names with the characters that come close to the refused ones.
    const QString names[] = {QStringLiteral("a;b"),    QStringLiteral("a b"),     QStringLiteral("[a"),
                             QStringLiteral("[a]"),    QStringLiteral("a]"),      QStringLiteral("\"a\""),
                             QStringLiteral("Größe"), QStringLiteral("\u0141\u00F3d\u017A"), QStringLiteral("a[b]=")};
    IniFile ini;
    int n = 0;
    for (const QString& name : names) {
        const bool keyOk = IniFile::isWritableKeyName(name);
        // Of the nine names only "a[b]=" holds an equals sign. It is refused as a key and still
        // accepted below as a section, so eight keys are written.
        EXPECT_EQ(keyOk, !name.contains(u'=')) << name.toStdString();
        if (keyOk) {
            // A value ending in "]" after a key beginning with "[" must not make a section line.
            EXPECT_TRUE(ini.writeString(QStringLiteral("S"), name, QStringLiteral("x]")));
            // The counter moves for accepted keys alone, giving them the numbers 1 to 8. The
            // reading loop below must count under the same condition, or the numbers would no
            // longer match their names.
            EXPECT_TRUE(ini.writeInteger(QStringLiteral("T"), name, ++n));
        }
        EXPECT_TRUE(IniFile::isWritableSectionName(name)) << name.toStdString();
        // The name is stored as the value of its own section, so a section that was mixed up with
        // another shows at once. The name "[a]" gives the header "[[a]]", where the reader has to
        // take the outer pair of brackets.
        EXPECT_TRUE(ini.writeString(name, QStringLiteral("k"), name));
    }
    const IniFile again = reread(ini);
    n = 0;
    for (const QString& name : names) {
        if (IniFile::isWritableKeyName(name)) {
            EXPECT_EQ(again.readString(QStringLiteral("S"), name, QStringLiteral("-")), QStringLiteral("x]"))
                << name.toStdString();
            EXPECT_EQ(again.readInteger(QStringLiteral("T"), name, -1), ++n) << name.toStdString();
        }
        EXPECT_EQ(again.readString(name, QStringLiteral("k"), QStringLiteral("-")), name) << name.toStdString();
    }
    EXPECT_EQ(again.sections(), ini.sections());
    EXPECT_EQ(again.keys(QStringLiteral("S")), ini.keys(QStringLiteral("S")));
}

// The look-up by name answers what a case-insensitive comparison of the names answers, for
// every character of the basic plane and its other spellings.
TEST(IniNames, LookUpFollowsTheCaseInsensitiveComparison) {
    int found = 0;
    for (char32_t u = 0x21; u < 0x10000; ++u) {
        const QChar c = QChar(char16_t(u));
        // The character stands last in both names, where a blank would be refused and make the
        // ASSERT below fail, and an equals sign would be refused in the key. Half a surrogate pair
        // is no character by itself.
        if (c.isSurrogate() || c.isSpace() || u == u'=' || u == u';')
            continue;
        const QString name = QStringLiteral("K") + c;
        IniFile ini;
        ASSERT_TRUE(ini.writeString(QStringLiteral("Teil") + c, name, QStringLiteral("v")));
        // One character may have up to four other spellings, and those equal to it are skipped.
        // For "a" the upper and the title form both give "A", so it adds two to the count, while
        // its lower and folded forms are passed over.
        for (const QChar other : {c.toUpper(), c.toLower(), QChar(char16_t(QChar::toCaseFolded(u))),
                                  QChar(char16_t(QChar::toTitleCase(u)))}) {
            if (other == c)
                continue;
            const QString spelled = QStringLiteral("k") + other;
            // Qt's comparison sets the expected answer in both directions. The dotless ı has the
            // capital I, yet the two do not compare as equal, so there the look-up has to miss.
            const bool same = name.compare(spelled, Qt::CaseInsensitive) == 0;
            ASSERT_EQ(ini.valueExists(QStringLiteral("TEIL") + other, spelled), same) << int(u);
            found += same;
        }
    }
    EXPECT_GT(found, 1000);  // the check met many letters with two spellings
}

TEST(IniNames, LargeFilesKeepTheFirstCopyAndTheOrderAfterDeletes) {
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i) {
        bytes += "[Teil" + QByteArray::number(i) + "]\r\n";
        bytes += "Wert=" + QByteArray::number(i) + "\r\n";
        bytes += "WERT=doppelt\r\n";  // a repeated key: the first copy counts
    }
    bytes += "[teil7]\r\nNeu=1\r\n";  // a repeated section joins the first one
    IniFile ini;
    ini.parse(bytes);
    // The bytes hold 3001 headers, but the last one, "[teil7]", differs from an earlier one only
    // by case and adds no section.
    ASSERT_EQ(ini.sections().size(), 3000);
    // Had the repeated key won, its text "doppelt" would be no number and the default -1 would
    // come back.
    EXPECT_EQ(ini.readInteger(QStringLiteral("TEIL2999"), QStringLiteral("wert"), -1), 2999);
    EXPECT_EQ(ini.keys(QStringLiteral("Teil7")), (QStringList{"Wert", "Neu"}));

    // Removes the 1500 sections with even numbers, among them Teil0. The sections behind each gap
    // move up, so a look-up that remembers positions must follow them.
    for (int i = 0; i < 3000; i += 2)
        ini.eraseSection(QStringLiteral("teil") + QString::number(i));
    // Neither copy of the key may survive the delete. If one did, the write that follows would
    // fill the old line and the key would stay ahead of "Neu" instead of coming last, as checked
    // below.
    ini.deleteKey(QStringLiteral("Teil7"), QStringLiteral("WERT"));
    ini.writeString(QStringLiteral("Teil7"), QStringLiteral("wert"), QStringLiteral("neu"));
    ini.writeString(QStringLiteral("Teil0"), QStringLiteral("x"), QStringLiteral("y"));

    const IniFile again = reread(ini);
    const QStringList sections = again.sections();
    // The 1500 odd sections that were left, plus Teil0, which was erased and then created again by
    // the last write and so stands at the end.
    ASSERT_EQ(sections.size(), 1501);
    for (int k = 0; k < 1500; ++k) {
        const int i = 2 * k + 1;
        ASSERT_EQ(sections[k], QStringLiteral("Teil") + QString::number(i));
        // Teil7 had its value replaced by the text "neu", so it has no number to compare and is
        // checked on its own below.
        if (i != 7) {
            ASSERT_EQ(again.readInteger(sections[k], QStringLiteral("Wert"), -1), i);
        }
    }
    EXPECT_EQ(sections.last(), QStringLiteral("Teil0"));
    // The section created anew must not bring back the keys it had before it was erased.
    EXPECT_FALSE(again.valueExists(QStringLiteral("Teil0"), QStringLiteral("Wert")));
    EXPECT_EQ(again.keys(QStringLiteral("Teil7")), (QStringList{"Neu", "wert"}));
    EXPECT_EQ(again.readString(QStringLiteral("teil7"), QStringLiteral("WERT"), QString()), QStringLiteral("neu"));
}

TEST(IniNames, ASectionOfManyKeysKeepsOrderAndValuesThroughDeletesAndWrites) {
    QByteArray bytes = "[Liste]\r\n; Anfang\r\n";
    for (int i = 0; i < 100; ++i)
        bytes += "Eintrag" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    bytes += "EINTRAG5=doppelt\r\n";
    IniFile ini;
    ini.parse(bytes);
    QStringList expected;
    for (int i = 0; i < 100; ++i) {
        // Deletes 0, 3, 6 and so on up to 99, which is 34 keys, and leaves 66 in their old order.
        // Entry 5 is not among them, so its repeated line must stay hidden behind the first copy.
        if (i % 3 == 0)
            ini.deleteKey(QStringLiteral("liste"), QStringLiteral("eintrag") + QString::number(i));
        else
            expected << QStringLiteral("Eintrag") + QString::number(i);
    }
    // Writing to a key that is there changes the value but neither its place nor its spelling: the
    // expected list still has "Eintrag4". Eintrag0 was deleted, so the next write adds it at the
    // end.
    ini.writeString(QStringLiteral("Liste"), QStringLiteral("EINTRAG4"), QStringLiteral("vier"));
    ini.writeString(QStringLiteral("Liste"), QStringLiteral("Eintrag0"), QStringLiteral("neu"));
    expected << QStringLiteral("Eintrag0");
    const IniFile again = reread(ini);
    EXPECT_EQ(again.keys(QStringLiteral("Liste")), expected);
    // The comment line stays although the key right below it was deleted, and the next key left
    // moves up to it.
    EXPECT_TRUE(again.serialize().startsWith("[Liste]\r\n; Anfang\r\nEintrag1=1\r\n"));
    for (int i = 1; i < 100; ++i) {
        const QString key = QStringLiteral("eintrag") + QString::number(i);
        const QString want = i % 3 == 0 ? QStringLiteral("-") : i == 4 ? QStringLiteral("vier") : QString::number(i);
        EXPECT_EQ(again.readString(QStringLiteral("LISTE"), key, QStringLiteral("-")), want) << i;
        // The object that went through the deletes is asked as well as the reread one, because its
        // look-up had to be kept up to date while the reread one was built afresh.
        EXPECT_EQ(ini.readString(QStringLiteral("LISTE"), key, QStringLiteral("-")), want) << i;
    }
    EXPECT_EQ(again.readString(QStringLiteral("Liste"), QStringLiteral("Eintrag0"), QString()), QStringLiteral("neu"));
}

}  // namespace
