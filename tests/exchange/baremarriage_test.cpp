// A couple whose union says nothing more than that they are a couple: the export writes the
// family record with husband, wife and children but no marriage event, as nobody recorded
// one; a union with a date, a place or a note keeps its MARR. The couple, its children and
// the other union of the man survive the next import, and Gramps reads the family.

#include "importfixture.h"

#include "exchange/gedcom/gedcomwriter.h"
#include "familydb/personcircle.h"
#include "grampsreader.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QRegularExpression>

namespace exchangetest {
namespace {

namespace f = familydb::fields;

// Karl Müller married Anna first (a dated marriage in Fürth) and lived with Berta after her
// death without any record of a wedding; Elise was born of the first union, Otto of the
// second (half-siblings). Franz and Grete only have a note on their marriage.
const QByteArray kTwoUnions =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Karl /Müller/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n"
    "0 @I2@ INDI\n1 NAME Anna /Schröder/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Berta /Weiß/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Elise /Müller/\n1 SEX F\n1 BIRT\n2 DATE 1901\n1 FAMC @F1@\n"
    "0 @I5@ INDI\n1 NAME Otto /Müller/\n1 SEX M\n1 BIRT\n2 DATE 1912\n1 FAMC @F2@\n"
    "0 @I6@ INDI\n1 NAME Franz /Bäcker/\n1 SEX M\n1 FAMS @F3@\n"
    "0 @I7@ INDI\n1 NAME Grete /Öhler/\n1 SEX F\n1 FAMS @F3@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n1 MARR\n2 DATE 12 MAY 1900\n2 PLAC Fürth\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHIL @I5@\n"
    "0 @F3@ FAM\n1 HUSB @I6@\n1 WIFE @I7@\n1 MARR\n2 NOTE Heirat in der Nikolaikirche\n"
    "0 TRLR\n";

// One family record of an export: its partners' and children's names and its level-1 lines.
struct FamilySeen {
    QStringList members;  // "HUSB Karl", "WIFE Berta", "CHIL Otto"
    QStringList events;   // "MARR", "MARR DATE 12 MAY 1900", "MARR NOTE ..."
};

QList<FamilySeen> familiesOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    QHash<QString, QString> given;
    QString person;
    for (const QString& l : lines) {
        static const QRegularExpression indi(QStringLiteral("^0 (@[^@]+@) INDI"));
        if (const auto m = indi.match(l); m.hasMatch()) person = m.captured(1);
        else if (l.startsWith(u'0')) person.clear();
        if (!person.isEmpty() && l.startsWith(QLatin1String("1 NAME "))) given.insert(person, l.mid(7).section(u' ', 0, 0));
    }
    QList<FamilySeen> out;
    bool inFamily = false;
    for (const QString& l : lines) {
        if (l.startsWith(u'0')) {
            inFamily = l.endsWith(QLatin1String(" FAM"));
            if (inFamily) out.append(FamilySeen{});
            continue;
        }
        if (!inFamily) continue;
        const QString tag = l.section(u' ', 1, 1);
        if (l.startsWith(u'1') && (tag == QLatin1String("HUSB") || tag == QLatin1String("WIFE") || tag == QLatin1String("CHIL")))
            out.last().members << tag + u' ' + given.value(l.section(u' ', 2, 2));
        else if (l.startsWith(u'1') && tag == QLatin1String("MARR"))
            out.last().events << QStringLiteral("MARR");
        else if (l.startsWith(u'2') && !out.last().events.isEmpty() && out.last().events.last().startsWith(QLatin1String("MARR")))
            out.last().events.last() += u' ' + tag;
    }
    for (FamilySeen& fam : out) fam.members.sort();
    std::sort(out.begin(), out.end(), [](const FamilySeen& a, const FamilySeen& b) { return a.members < b.members; });
    return out;
}

class BareMarriage : public ImportTest {
protected:
    QString exportAll(const QString& name) {
        const QString path = files_.path() + u'/' + name;
        database->ATab->cancelRange();
        database->ATab->first();
        familydb::PersonCircle circle(*database);
        EXPECT_TRUE(circle.BuildPersonCircle(database->ATab->value(f::PN).toInt(), {}));
        const auto written = exchange::gedcom::WriteGedcomFile(*database, options, circle, path, {});
        EXPECT_TRUE(written.ok) << written.error.toStdString();
        return path;
    }
    void freshDatabase(const QString& name) {
        database->CloseDBank();
        state().DatabaseDir = files_.path() + u'/' + name + u'/';
        QDir().mkpath(state().DatabaseDir);
        createDatabase();
        ASSERT_TRUE(openDatabase()) << failures.toStdString();
    }
};

TEST_F(BareMarriage, CoupleWithoutMarriageDataLeavesAsAFamilyWithoutMarr) {
    ASSERT_TRUE(importBytes(kTwoUnions)) << logText().toStdString();
    const QString first = exportAll(QStringLiteral("erster.ged"));
    const QList<FamilySeen> once = familiesOf(first);
    struct Expected {
        QStringList members;
        QStringList events;
    };
    const Expected expected[] = {
        {{"CHIL Elise", "HUSB Karl", "WIFE Anna"}, {"MARR DATE PLAC"}},
        // The second union: partners and child, no marriage event.
        {{"CHIL Otto", "HUSB Karl", "WIFE Berta"}, {}},
        // Only a note: still a marriage.
        {{"HUSB Franz", "WIFE Grete"}, {"MARR NOTE"}},
    };
    ASSERT_EQ(once.size(), std::size(expected));
    for (qsizetype i = 0; i < once.size(); ++i) {
        SCOPED_TRACE(once[i].members.join(u',').toStdString());
        EXPECT_EQ(once[i].members, expected[i].members);
        EXPECT_EQ(once[i].events, expected[i].events);
    }

    // The next import reads the same couples and children from it.
    freshDatabase(QStringLiteral("zweite"));
    ASSERT_TRUE(importFile(first)) << logText().toStdString();
    const QList<FamilySeen> twice = familiesOf(exportAll(QStringLiteral("zweiter.ged")));
    ASSERT_EQ(twice.size(), once.size());
    for (qsizetype i = 0; i < once.size(); ++i) {
        EXPECT_EQ(twice[i].members, once[i].members);
        EXPECT_EQ(twice[i].events, once[i].events);
    }
}

TEST_F(BareMarriage, GrampsReadsTheFamilyWithoutMarriage) {
    VORLIND_REQUIRE_GRAMPS();
    ASSERT_TRUE(importBytes(kTwoUnions)) << logText().toStdString();
    const GrampsReading g = ReadWithGramps(exportAll(QStringLiteral("export.ged")));
    ASSERT_TRUE(g.ran) << g.failure.toStdString() << g.log.left(2000).toStdString();
    // Three families, each with father and mother; three children links; one marriage event
    // with a date (and the note-only one as a Marriage event without date).
    EXPECT_EQ(g.count(QStringLiteral("family")), 3);
    EXPECT_EQ(int(g.xml.count(QStringLiteral("<father hlink"))), 3);
    EXPECT_EQ(int(g.xml.count(QStringLiteral("<mother hlink"))), 3);
    EXPECT_EQ(int(g.xml.count(QStringLiteral("<childref hlink"))), 2);
    EXPECT_EQ(int(g.xml.count(QStringLiteral("<type>Marriage</type>"))), 2);
}

}  // namespace
}  // namespace exchangetest
