// Edges of what a GEDCOM file of others may hold: a doubled "@" beside a single one in the
// same value, record keys that agree in their first twenty characters (notes, sources,
// families and persons alike), and file names of many multi-byte letters, whose run files
// are fitted to the file system's limit in bytes.

#include "importfixture.h"

#include "exchange/gedcom/worktables.h"
#include "support/qtprinters.h"


namespace unit_importedges_test {
namespace {

namespace f = familydb::fields;
using namespace exchange::gedcom;

QByteArray ged(const QByteArray& body) { return "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n" + body + "0 TRLR\n"; }

class ImportEdges : public exchangetest::ImportTest {};

// "@@" stands for one "@"; a single "@" in the same value is an address's own and stays, be
// it after, before or between doubled ones, or the value's last character.
TEST_F(ImportEdges, DoubledAndSingleAtSignsInOneValue) {
    struct Case {
        const char* written;
        const char* read;
    };
    const Case cases[] = {
        {"a@@b.de oder c@d.de", "a@b.de oder c@d.de"},
        {"c@d.de oder a@@b.de", "c@d.de oder a@b.de"},
        {"x@@y.de, c@d.de, e@@f.de", "x@y.de, c@d.de, e@f.de"},
        {"a@@b.de und am Ende @", "a@b.de und am Ende @"},
        {"Jörg@@Müller.de, Łukasz@wrocław.pl", "Jörg@Müller.de, Łukasz@wrocław.pl"},
    };
    QByteArray note = "1 NOTE Adressen\n";
    QStringList expected{QStringLiteral("Adressen")};
    for (const Case& c : cases) {
        note += QByteArray("2 CONT ") + c.written + '\n';
        expected << QString::fromUtf8(c.read);
    }
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Jörg /Müller/\n" + note)));
    ASSERT_TRUE(person("Jörg"));
    const QStringList lines = field(f::Memo).split(QStringLiteral("\r\n"));
    const qsizetype first = lines.indexOf(QStringLiteral("Adressen"));
    ASSERT_GE(first, 0) << field(f::Memo).toStdString();
    EXPECT_EQ(lines.mid(first, expected.size()), expected);
}

// Keys of another program longer than twenty characters that agree in their first twenty are
// two records each: two notes, two sources, two persons and two families, each person with his
// own note and source and each family with its own couple.
TEST_F(ImportEdges, LongKeysAlikeInTheirFirstTwentyCharactersStayApart) {
    const QByteArray common = "Familie_Mueller_aus_Ulm_";  // 24 characters in every key
    ASSERT_GT(common.size(), 20);
    const auto key = [&](char kind, const char* rest) { return '@' + QByteArray(1, kind) + common + rest + '@'; };
    ASSERT_TRUE(importBytes(ged(
        "0 " + key('N', "Notiz_1") + " NOTE Notiz über Hans\n"
        "0 " + key('N', "Notiz_2") + " NOTE Notiz über Zofia\n"
        "0 " + key('S', "Buch_1") + " SOUR\n1 TITL Kirchenbuch Ulm, Taufen\n"
        "0 " + key('S', "Buch_2") + " SOUR\n1 TITL Kirchenbuch Ulm, Trauungen\n"
        "0 " + key('I', "Vater_1") + " INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 BIRT\n2 DATE 1850\n"
        "1 NOTE " + key('N', "Notiz_1") + "\n1 SOUR " + key('S', "Buch_1") + "\n2 PAGE 12\n"
        "1 FAMS " + key('F', "Ehe_1") + "\n"
        "0 " + key('I', "Vater_2") + " INDI\n1 NAME Peter /Müller/\n1 SEX M\n1 BIRT\n2 DATE 1880\n"
        "1 FAMC " + key('F', "Ehe_1") + "\n1 FAMS " + key('F', "Ehe_2") + "\n"
        "0 " + key('I', "Mutter_1") + " INDI\n1 NAME Anna /Schmidt/\n1 SEX F\n1 FAMS " + key('F', "Ehe_1") + "\n"
        "0 " + key('I', "Mutter_2") + " INDI\n1 NAME Zofia /Nowak/\n1 SEX F\n"
        "1 NOTE " + key('N', "Notiz_2") + "\n1 SOUR " + key('S', "Buch_2") + "\n2 PAGE 7\n"
        "1 FAMS " + key('F', "Ehe_2") + "\n"
        "0 " + key('F', "Ehe_1") + " FAM\n1 HUSB " + key('I', "Vater_1") + "\n1 WIFE " + key('I', "Mutter_1") +
        "\n1 CHIL " + key('I', "Vater_2") + "\n1 MARR\n2 DATE 1875\n"
        "0 " + key('F', "Ehe_2") + " FAM\n1 HUSB " + key('I', "Vater_2") + "\n1 WIFE " + key('I', "Mutter_2") +
        "\n1 MARR\n2 DATE 1905\n")));
    EXPECT_EQ(run->personsCreated(), 4);
    EXPECT_FALSE(logText().contains("doppelt")) << logText().toStdString();

    struct Expected {
        const char* given;
        const char* note;
        const char* otherNote;
    };
    const Expected persons[] = {
        {"Hans", "Notiz über Hans", "Notiz über Zofia"},
        {"Zofia", "Notiz über Zofia", "Notiz über Hans"},
    };
    QStringList sourceKeys;
    for (const Expected& p : persons) {
        SCOPED_TRACE(p.given);
        ASSERT_TRUE(person(QString::fromUtf8(p.given)));
        EXPECT_TRUE(field(f::Memo).contains(QString::fromUtf8(p.note))) << field(f::Memo).toStdString();
        EXPECT_FALSE(field(f::Memo).contains(QString::fromUtf8(p.otherNote))) << field(f::Memo).toStdString();
        const QString sources = field(f::Quellen);
        EXPECT_TRUE(sources.startsWith(QStringLiteral("$ "))) << sources.toStdString();
        sourceKeys << sources.mid(2).section(u'/', 0, 0);
    }
    EXPECT_NE(sourceKeys.at(0), sourceKeys.at(1)) << "each source its own key";

    // Both marriages, each with its own couple; Peter the son of the first.
    const auto pnOf = [&](const char* given) { return person(QString::fromUtf8(given)) ? number(f::PN) : -1; };
    const int hans = pnOf("Hans"), anna = pnOf("Anna"), peter = pnOf("Peter"), zofia = pnOf("Zofia");
    ASSERT_TRUE(person("Peter"));
    EXPECT_EQ(number(f::Vater), hans);
    EXPECT_EQ(number(f::Mutter), anna);
    QList<QPair<int, int>> couples;
    db::Table* e = database->ETab;
    for (e->cancelRange(), e->first(); !e->eof(); e->next())
        couples << qMakePair(e->value(f::PNM).toInt(), e->value(f::PNF).toInt());
    std::sort(couples.begin(), couples.end());
    QList<QPair<int, int>> expectedCouples{{hans, anna}, {peter, zofia}};
    std::sort(expectedCouples.begin(), expectedCouples.end());
    EXPECT_EQ(couples, expectedCouples);
}

// A run file's name is fitted by its bytes: 150 "ä" are 150 characters but 300 bytes.
TEST_F(ImportEdges, RunFileNamesAreFittedByBytes) {
    const auto bytes = [](const QString& s) { return s.toUtf8().size(); };
    const QString umlauts = QString(150, u'ä') + QStringLiteral(".ged");
    struct Case {
        const char* what;
        QString name;
        bool shortened;
    };
    const Case cases[] = {
        {"150 umlauts", umlauts, true},
        {"the log of 150 umlauts", QStringLiteral("GCMeldungen_") + umlauts + QStringLiteral(".txt"), true},
        {"100 umlauts, 200 bytes", QString(100, u'ä'), false},
        {"101 umlauts, 202 bytes", QString(101, u'ä'), true},
        {"Cyrillic", QString(70, QChar(0x0416)) + QString(70, QChar(0x0436)) + QStringLiteral(".ged"), true},
        {"letters of four bytes", QString::fromUtf8("Stammbaum ") + QString::fromUtf8("\xF0\x9D\x84\x9E").repeated(60) +
                                      QStringLiteral(".ged"),
         true},
        {"short", QStringLiteral("Müller.ged"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString made = worktables::RunFileName(c.name);
        EXPECT_LE(bytes(made), 200) << made.toStdString();
        if (!c.shortened) {
            EXPECT_EQ(made, c.name);
            continue;
        }
        EXPECT_NE(made, c.name);
        // Whole letters only: the name is valid UTF-8 and keeps the start and the extension.
        EXPECT_EQ(QString::fromUtf8(made.toUtf8()), made);
        const QString head = made.section(u'~', 0, 0);
        EXPECT_TRUE(c.name.startsWith(head)) << made.toStdString();
        EXPECT_EQ(QFileInfo(made).suffix(), QFileInfo(c.name).suffix());
        // No letter more would have fitted.
        const QString next = c.name.mid(head.size(), c.name.at(head.size()).isHighSurrogate() ? 2 : 1);
        EXPECT_GT(bytes(made) + bytes(next), 200) << made.toStdString();
    }
    EXPECT_NE(worktables::RunFileName(umlauts), worktables::RunFileName(QString(149, u'ä') + QStringLiteral("ö.ged")));
}

// A file of others whose name is near the file system's 255 bytes in umlauts: the run writes
// its log and its place table under names the file system takes.
TEST_F(ImportEdges, FileNamedInUmlautsIsImportedWithItsLog) {
    const QString name = QString(120, u'ä') + QStringLiteral(".ged");  // 244 bytes
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Anna /Ähre/\n1 BIRT\n2 PLAC Köln\n1 XYZQ unbekannt\n"), name))
        << logText().left(2000).toStdString();
    EXPECT_EQ(run->personsCreated(), 1);
    ASSERT_TRUE(person("Anna"));
    EXPECT_EQ(field(f::GebOrt).trimmed(), "Köln");
    EXPECT_TRUE(logText().contains("XYZQ")) << "the log of the long name is written";
    for (const QString& made : {worktables::PlaceTableName(name), ImportLog::logPathFor(importPath)})
        EXPECT_LE(QFileInfo(made).fileName().toUtf8().size(), 200) << made.toStdString();
}

}  // namespace
}  // namespace unit_importedges_test
