// What the second pass enters beyond the standard lines: underscore tags the user assigned a
// field at the pause after the first pass, the special fields of SPFD lines, and in the family
// mode with own union rows one union row per family event.
#include "importfixture.h"

#include "common/dates.h"
#include "common/safefilewriter.h"

#include "support/qtprinters.h"

#include <QFileInfo>

#include <cerrno>

namespace exchangetest {
namespace {

using namespace exchange::gedcom;
namespace f = familydb::fields;

const QByteArray kTags =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jörg /Kühn/\n1 SEX M\n1 FAMS @F1@\n"
    "1 _NICK Schorsch\n1 _NICK der Ältere\n1 _MILT Grenadier\n1 _MILT Füsilier\n1 _UID 1234\n1 _JUNK weg\n"
    "1 _NOTIZ Aus dem Kirchenbuch\n2 CONC  Stetten\n2 CONT Seite 4\n2 DATE 1900\n"
    "1 SOUR Kirchenbuch Stetten\n2 PAGE 12\n2 _FOOT Fußnote\n3 CONC  zum Eintrag\n"
    "0 @I2@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 _FAMX Hofbesitzer\n1 _FNOT Hof Nr. 3\n"
    "0 TRLR\n";

// Rows offered sorted, once per path (the _UID tag not, its option is on); targets the user
// chose go into the persons, the unions and new life phases; a person field for a family's
// tag and a field outside the offered ones are refused; the log tells the treatment of each.
TEST_F(ImportTest, AssignedUnderscoreTagsFillTheirFields) {
    QStringList offered;
    tagAnswer = [&](QList<TagAssignment>& rows) {
        for (TagAssignment& r : rows) {
            offered << r.path;
            if (r.path == "INDI \\ _NICK") r = {r.path, "Ahnen.db", "Herkunft"};
            else if (r.path == "INDI \\ _MILT") r = {r.path, "LebPhasen.db", "Lebensph"};
            else if (r.path == "INDI \\ _NOTIZ") r = {r.path, "Ahnen.db", "Memo"};
            else if (r.path == "INDI \\ SOUR \\ _FOOT") r = {r.path, "Ahnen.db", "VSig"};
            else if (r.path == "FAM \\ _FAMX") r = {r.path, "Ahnen.db", "Herkunft"};  // not for a family
            else if (r.path == "FAM \\ _FNOT") r = {r.path, "Ehen.db", "Text"};
            else if (r.path == "INDI \\ _JUNK") r = {r.path, "Ahnen.db", "PN"};  // not offered
        }
        return true;
    };
    ASSERT_TRUE(importBytes(kTags)) << logText().toStdString();
    EXPECT_EQ(offered, (QStringList{"FAM \\ _FAMX", "FAM \\ _FNOT", "INDI \\ SOUR \\ _FOOT", "INDI \\ _JUNK",
                                    "INDI \\ _MILT", "INDI \\ _NICK", "INDI \\ _NOTIZ"}));
    EXPECT_TRUE(user.messages().join("|").contains("Datei enthält unbekannte Unterstrich-Felder."));

    ASSERT_TRUE(person("Jörg"));
    EXPECT_EQ(field(f::Herkunft), "Schorsch der Ältere");
    // Continuation lines continue the value; other lines below the tag belong to nobody.
    EXPECT_TRUE(field(f::Memo).contains("Aus dem Kirchenbuch Stetten\r\nSeite 4")) << field(f::Memo).toStdString();
    EXPECT_FALSE(field(f::Memo).contains("zum Eintrag")) << field(f::Memo).toStdString();
    // Inside a citation too.
    EXPECT_EQ(field(f::VSig), "Fußnote zum Eintrag");
    EXPECT_TRUE(IsEmptyDateText(field(f::GebDat))) << field(f::GebDat).toStdString();
    EXPECT_EQ(number(f::PN), 1);
    // Each occurrence its own life phase of kind EVEN, Folge 9, 12; the first preferred.
    db::Table* l = database->LTab;
    ASSERT_TRUE(l->findKey({1, 9}));
    EXPECT_EQ(l->value(f::Lebensph).toString(), "Grenadier");
    EXPECT_EQ(l->value(f::Art).toString(), "EVEN");
    EXPECT_EQ(l->value(f::Vorzug).toString(), "X");
    ASSERT_TRUE(l->findKey({1, 12}));
    EXPECT_EQ(l->value(f::Lebensph).toString(), "Füsilier");
    EXPECT_EQ(l->value(f::Vorzug).toString(), "");
    ASSERT_TRUE(person("Zofia"));
    EXPECT_EQ(field(f::Herkunft), "");
    db::Table* e = database->ETab;
    ASSERT_EQ(rows(e), 1);
    e->first();
    EXPECT_EQ(e->value(f::Text).toString(), "Hof Nr. 3");

    const QString log = logText();
    EXPECT_TRUE(log.contains("- Unbekannte Unterstrich-Felder wurden wie folgt behandelt:")) << log.toStdString();
    EXPECT_TRUE(log.contains("INDI:_NICK\t => Ahnen.db (Herkunft)"));
    EXPECT_TRUE(log.contains("FAM:_FAMX\t => ignoriert"));
    EXPECT_TRUE(log.contains("INDI:_JUNK\t => ignoriert"));
    EXPECT_TRUE(run->logWritten());
}

// A tag assigned to a field that already holds the same value (CAUS and the program's own
// cause tag) does not write it twice; a different value is added behind it.
TEST_F(ImportTest, AnAssignedValueTheFieldHoldsIsNotRepeated) {
    tagAnswer = [](QList<TagAssignment>& rows) {
        for (TagAssignment& r : rows)
            if (r.path == "INDI \\ _DCAUSE") r = {r.path, "Ahnen.db", "TodesUrs"};
        return true;
    };
    ASSERT_TRUE(importBytes("0 HEAD\n1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 NAME Jörg /Kühn/\n1 DEAT\n2 CAUS Vergiftung\n1 _DCAUSE Vergiftung\n"
                            "0 @I2@ INDI\n1 NAME Zofia /Kühn/\n1 DEAT\n2 CAUS Fieber\n1 _DCAUSE Schwäche\n0 TRLR\n"))
        << logText().toStdString();
    ASSERT_TRUE(person("Jörg"));
    EXPECT_EQ(field(f::TodesUrs), "Vergiftung");
    ASSERT_TRUE(person("Zofia"));
    EXPECT_EQ(field(f::TodesUrs), "Fieber Schwäche");
}

// Without anyone to ask the tags are ignored and the import does not pause.
TEST_F(ImportTest, UnderscoreTagsWithoutAnAnswerAreIgnored) {
    ASSERT_TRUE(importBytes(kTags));
    ASSERT_TRUE(person("Jörg"));
    EXPECT_EQ(field(f::Herkunft), "");
    EXPECT_EQ(rows(database->LTab), 0);
    EXPECT_FALSE(user.messages().join("|").contains("unbekannte Unterstrich-Felder"));
    EXPECT_TRUE(logText().contains("INDI:_NICK\t => ignoriert"));
}

const QByteArray kEvents =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jörg /Kühn/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n1 FAMS @F3@\n"
    "0 @I2@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Berta /Groß/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Hanne /Öhler/\n1 SEX F\n1 FAMS @F3@\n"
    "0 @I5@ INDI\n1 NAME Paul /Kühn/\n1 SEX M\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I5@\n"
    "1 ENGA\n2 DATE 3 MAR 1880\n1 MARR\n2 DATE 12 MAY 1881\n2 PLAC Günzburg\n1 DIV\n2 DATE 1890\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 ENGA\n2 DATE 1891\n1 DIVF\n2 DATE 1895\n"
    "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n"
    "0 TRLR\n";

struct UnionRow {
    int pnm, pnf;
    QString a, v, datum, ort;
};

QList<UnionRow> unionRows(db::Table* e) {
    QList<UnionRow> out;
    e->cancelRange();
    e->setIndexName(QString());
    for (e->first(); !e->eof(); e->next())
        out.append({e->value(f::PNM).toInt(), e->value(f::PNF).toInt(), e->value(f::MarriageKind).toString(),
                    e->value(f::V).toString(), e->value(f::Datum).toString().trimmed(), e->value(f::Ort).toString()});
    return out;
}

// ENGA, MARR and DIV give three rows of the couple with the kinds V, blank and S, each with its
// own date; only the MARR row is the couple record. A family without MARR has its last row
// marked; a family without events keeps one marked row; the child has its parents.
TEST_F(ImportTest, FamilyEventsBecomeUnionRowsOfTheirOwn) {
    importOptions.FamGrp = FamilyMode::OwnUnionRows;
    ASSERT_TRUE(importBytes(kEvents)) << logText().toStdString();
    const QList<UnionRow> r = unionRows(database->ETab);
    ASSERT_EQ(r.size(), 6);
    QList<UnionRow> first, second, third;
    for (const UnionRow& u : r) (u.pnf == 2 ? first : u.pnf == 3 ? second : third).append(u);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0].a, "V");
    EXPECT_EQ(first[0].v, "");
    EXPECT_EQ(first[1].a.trimmed(), "");
    EXPECT_EQ(first[1].v, "X");
    EXPECT_EQ(first[1].ort, "Günzburg");
    EXPECT_TRUE(first[1].datum.contains("1881")) << first[1].datum.toStdString();
    EXPECT_TRUE(first[0].datum.contains("1880"));
    EXPECT_EQ(first[2].a, "S");
    EXPECT_EQ(first[2].v, "");
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second[0].v, "");
    EXPECT_EQ(second[1].a, "S");
    EXPECT_EQ(second[1].v, "X");
    ASSERT_EQ(third.size(), 1);
    EXPECT_EQ(third[0].v, "X");
    EXPECT_EQ(run->familiesCreated(), 3);
    ASSERT_TRUE(person("Paul"));
    EXPECT_EQ(number(f::Vater), 1);
    EXPECT_EQ(number(f::Mutter), 2);
    // The filed divorce notes itself in the memo of its row.
    database->ETab->first();
    bool noted = false;
    for (database->ETab->first(); !database->ETab->eof(); database->ETab->next())
        noted |= database->ETab->value(f::Memo).toString().contains("Scheidung eingereicht");
    EXPECT_TRUE(noted);

    // The other modes keep one row per family.
    database->CloseDBank();
    createDatabase();
    ASSERT_TRUE(openDatabase());
    importOptions.FamGrp = FamilyMode::HusbWifeChil;
    ASSERT_TRUE(importBytes(kEvents, "Zwei.ged"));
    EXPECT_EQ(rows(database->ETab), 3);
}

const QByteArray kSpecial =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jörg /Kühn/\n1 SEX M\n1 FAMS @F1@\n1 SPFD 1, Schwaben\n2 CONT und Franken\n"
    "1 SPFD 2, Hofbauer\n1 SPFD 7, nichts\n1 SPFD x, kaputt\n"
    "0 @I2@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 SPFD 1, Hofübergabe\n2 CONT 1888\n"
    "0 TRLR\n";

TEST_F(ImportTest, SpecialFieldsGoIntoTheFieldsOfTheirRows) {
    importOptions.imSPFD = true;
    importOptions.personSpecialFields = {"Herkunft", "Status"};
    importOptions.unionSpecialFields = {"Text"};
    importOptions.FamGrp = FamilyMode::HusbWifeChil;
    ASSERT_TRUE(importBytes(kSpecial));
    ASSERT_TRUE(person("Jörg"));
    EXPECT_EQ(field(f::Herkunft), "Schwaben und Franken");
    EXPECT_EQ(field(f::Status), "Hofbauer");
    database->ETab->first();
    EXPECT_EQ(database->ETab->value(f::Text).toString(), "Hofübergabe\r\n1888");
    // A row without a field and a number that is none are logged.
    EXPECT_EQ(logText().count("Spezialfeld nicht zugeordnet"), 2) << logText().toStdString();

    // Without "Spezialfelder verwenden" the lines are ignored keywords.
    database->CloseDBank();
    createDatabase();
    ASSERT_TRUE(openDatabase());
    importOptions.imSPFD = false;
    ASSERT_TRUE(importBytes(kSpecial, "Ohne.ged"));
    ASSERT_TRUE(person("Jörg"));
    EXPECT_EQ(field(f::Herkunft), "");
    EXPECT_TRUE(logText().contains("- Folgende Schlüsselworte werden nicht beachtet:")) << logText().toStdString();
}

}  // namespace
}  // namespace exchangetest

namespace exchangetest {
namespace {

// An adoption names the family that adopted: "3 ADOP HUSB" links only the husband, who also
// stands in front of the adoption's life-phase memo; a pedigree "adopted" links both partners.
TEST_F(ImportTest, AdoptiveParentsBecomeConnectedPersons) {
    importOptions.FamGrp = FamilyMode::HusbWifeChil;
    ASSERT_TRUE(importBytes("0 HEAD\n1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 NAME Jörg /Kühn/\n1 SEX M\n1 FAMS @F2@\n"
                            "0 @I2@ INDI\n1 NAME Zofia /Wiśniewska/\n1 SEX F\n1 FAMS @F2@\n"
                            "0 @I3@ INDI\n1 NAME Otto /Brandt/\n1 SEX M\n1 FAMS @F1@\n"
                            "0 @I4@ INDI\n1 NAME Grete /Brandt/\n1 SEX F\n1 FAMS @F1@\n"
                            "0 @I5@ INDI\n1 NAME Paul /Brandt/\n1 SEX M\n1 FAMC @F1@\n"
                            "1 ADOP\n2 DATE 1901\n2 FAMC @F2@\n3 ADOP HUSB\n"
                            "0 @I6@ INDI\n1 NAME Lina /Brandt/\n1 SEX F\n1 FAMC @F2@\n2 PEDI adopted\n"
                            "0 @F1@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I5@\n"
                            "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I6@\n"
                            "0 TRLR\n"))
        << logText().toStdString();
    QStringList links;
    db::Table* vb = database->VbTab;
    vb->cancelRange();
    for (vb->first(); !vb->eof(); vb->next())
        links << vb->value(f::Art).toString() + ":" + vb->value(f::PN).toString() + "<" + vb->value(f::PNV).toString();
    links.sort();
    // Paul (5) adopted by Jörg (1) only; Lina (6) has Jörg and Zofia as her own parents in the
    // file, so the pedigree names no other parents.
    EXPECT_EQ(links, QStringList{"ADO:5<1"});
    EXPECT_EQ(run->connectionsCreated(), 1);
    EXPECT_TRUE(run->summaryText().contains("1 Verb.Personendatensätze")) << run->summaryText().toStdString();
    db::Table* l = database->LTab;
    l->cancelRange();
    bool noted = false;
    for (l->first(); !l->eof(); l->next())
        if (l->value(f::PN).toInt() == 5) noted |= l->value(f::Memo).toString().startsWith("Adoptiert von Jörg Kühn. ");
    EXPECT_TRUE(noted);
}

}  // namespace
}  // namespace exchangetest

namespace exchangetest {
namespace {

// "nur Liste": the file is listed beside itself and its ignored keywords logged; the
// database stays as it was.
TEST_F(ImportTest, ListOnlyWritesTheListingAndImportsNothing) {
    importOptions.nurListe = true;
    ASSERT_TRUE(importBytes("0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n1 NAME Jörg Kühn\n"
                            "0 @I1@ INDI\n1 NAME Jörg /Kühn/\n1 RESN locked\n0 TRLR\n"));
    EXPECT_EQ(rows(database->ATab), 0);
    EXPECT_EQ(run->listingPath(), importPath + ".txt");
    QFile listing(run->listingPath());
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(listing.readAll());
    EXPECT_TRUE(text.contains("1 NAME Jörg /Kühn/")) << text.toStdString();
    EXPECT_TRUE(logText().contains("- Folgende Schlüsselworte werden nicht beachtet:")) << logText().toStdString();
    EXPECT_TRUE(logText().contains("RESN"));
    EXPECT_TRUE(run->submitterText().contains("Jörg Kühn"));
}

}  // namespace
}  // namespace exchangetest

namespace exchangetest {
namespace {

TEST_F(ImportTest, HeaderListGoesBesideTheDatabase) {
    importOptions.mHeadLst = true;
    ASSERT_TRUE(importBytes("0 HEAD\n1 SOUR PAF\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jörg /Kühn/\n0 TRLR\n"));
    QFile header(state().DatabaseDir + "GCHeaderListe_Stamm.ged.txt");
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(header.readAll());
    EXPECT_TRUE(text.startsWith("0 HEAD\r\n1 SOUR PAF")) << text.toStdString();
    EXPECT_FALSE(text.contains("Kühn"));
}

// The header list cannot be written (the disk fails, EIO): the import still goes through, and
// the user is told in German which file was not written and why.
TEST_F(ImportTest, AHeaderListTheDiskFailsIsReportedInGermanWithItsName) {
    struct SeamReset {
        ~SeamReset() { SafeFileWriter::setWriteFaultForTesting(nullptr); }
    } reset;
    SafeFileWriter::setWriteFaultForTesting(
        [](const QString& path) { return path.contains("GCHeaderListe_") ? EIO : 0; });
    importOptions.mHeadLst = true;
    ASSERT_TRUE(importBytes("0 HEAD\n1 SOUR PAF\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jörg /Kühn/\n0 TRLR\n"));
    EXPECT_EQ(rows(database->ATab), 1);
    const QString headerList = state().DatabaseDir + "GCHeaderListe_Stamm.ged.txt";
    EXPECT_FALSE(QFileInfo::exists(headerList));
    EXPECT_EQ(user.messages(3), QStringList{"Die Datei\r\n\r\n" + headerList + "\r\n\r\nkann nicht geschrieben werden:\r\n"
                                            "Ein-/Ausgabefehler (Datenträger nicht erreichbar?)"})
        << user.messages().join('|').toStdString();
}

}  // namespace
}  // namespace exchangetest

namespace exchangetest {
namespace {

// The header list and the listing of "nur Liste" are made anew: a link planted under their
// names (the GEDCOM file may come from someone else's archive) is refused with a message,
// and the file it points to stays as it was.
TEST_F(ImportTest, HeaderListAndListingNeverWriteThroughALinkUnderTheirNames) {
    const QString outside = home_->path() + "fremd.txt";
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nicht überschreiben");
    }
    auto outsideText = [&] {
        QFile f(outside);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray gedcom("0 HEAD\n1 SOUR PAF\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jörg /Kühn/\n0 TRLR\n");

    const QString headerList = state().DatabaseDir + "GCHeaderListe_Stamm.ged.txt";
    ASSERT_TRUE(QFile::link(outside, headerList));
    importOptions.mHeadLst = true;
    importBytes(gedcom);
    EXPECT_EQ(outsideText(), QByteArray("nicht überschreiben"));
    EXPECT_TRUE(QFileInfo(headerList).isSymLink());
    EXPECT_TRUE(user.messages(3).join('|').contains("Verknüpfung")) << user.messages().join('|').toStdString();

    user.clearCalls();
    importOptions.mHeadLst = false;
    importOptions.nurListe = true;
    const QString listing = files_.path() + "/Liste.ged.txt";
    ASSERT_TRUE(QFile::link(outside, listing));
    EXPECT_FALSE(importBytes(gedcom, "Liste.ged"));
    EXPECT_EQ(outsideText(), QByteArray("nicht überschreiben"));
    EXPECT_TRUE(QFileInfo(listing).isSymLink());
    EXPECT_TRUE(user.messages(3).join('|').contains("Verknüpfung")) << user.messages().join('|').toStdString();
}

}  // namespace
}  // namespace exchangetest
