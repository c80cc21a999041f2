// The GEDCOM export's optional parts: place details and place records from the places
// table (extended or plain), the relation names of connected persons, and the special
// fields; Gramps reads a file with all of them.

#include "exportfixture.h"
#include "grampsreader.h"
#include "settings/relationdefs.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

using exchange::gedcom::GedcomExportOptions;
using exchangetest::GedcomExportTest;
using exchangetest::RecordOf;
using testsupport::GedcomFileView;
namespace f = familydb::fields;

// The places table with Köln (coordinates, codes, a description) and Bonn (no coordinates).
// `extended` false makes it the plain layout without place id and coordinates.
void createPlaces(const QString& folder, bool extended) {
    exchangetest::CreatePlacesTable(folder, extended);
    QVariantMap koeln{{"Ort", "Köln"}, {"PLZ", "50667"}, {"Nat", "D"}, {"Terr", "NW"}, {f::Memo, "Domstadt am Rhein."}};
    if (extended) {
        koeln.insert("Foko-Id", "KOELNJO30LW");
        koeln.insert("gLaenge", "6:57:00");
        koeln.insert("gBreite", "50:56:00");
    }
    testsupport::appendRows(folder, familydb::tables::Orte, {koeln, {{"Ort", "Bonn"}, {"PLZ", "53111"}, {"Nat", "D"}}});
}

class GedcomPlacesTest : public GedcomExportTest {
protected:
    void extraRows() override { createPlaces(state().LookupDir, true); }
    static GedcomExportOptions allPlaceOptions() {
        GedcomExportOptions eo;
        eo.placeRecords = eo.placeDetails = eo.placeMemoTexts = true;
        eo.detailedHeader = true;
        return eo;
    }
};

TEST_F(GedcomPlacesTest, WithoutPlaceOptionsPlacesAreTheirTexts) {
    const GedcomFileView v = exportCircle({}, 1);
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    EXPECT_EQ(counts.places, 0);
    EXPECT_EQ(v.count(QStringLiteral("0 @P")), 0);
    for (const char* tag : {"_LOC", "MAP", "_FPOST", "_GOV"})
        EXPECT_FALSE(v.bytes.contains(tag)) << tag;
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 PLAC Bonn")));
}

TEST_F(GedcomPlacesTest, ExtendedTableGivesDetailsAndOneRecordPerPlace) {
    const GedcomFileView v = exportCircle({}, 1, allPlaceOptions());
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    // Köln (births, a death, a union) and Bonn ("Bonn (?)" and a union at "Bonn") share
    // their records.
    EXPECT_EQ(counts.places, 2);
    EXPECT_EQ(v.count(QStringLiteral("0 @P")), 2);
    const int koeln = v.lines.indexOf(QStringLiteral("2 PLAC Köln"));
    ASSERT_GE(koeln, 0);
    EXPECT_EQ(v.lines.mid(koeln + 1, 8),
              (QStringList{"3 MAP", "4 LATI N50.93333", "4 LONG E6.95000", "3 _FPOST 50667", "3 _GOV KOELNJO30LW",
                           "3 _FSTAE NW", "3 _FCTRY D", "3 _LOC @P1@"}));
    EXPECT_EQ(v.lines.count(QStringLiteral("3 _LOC @P1@")), 4) << "every Köln event points at one record";
    // The uncertain place: a note, the name with its mark where the next import reads it, no
    // coordinates (0 in the table).
    const int bonn = v.lines.indexOf(QStringLiteral("2 PLAC Bonn (?)"));
    ASSERT_GE(bonn, 1);
    EXPECT_EQ(v.lines.at(bonn - 1), QStringLiteral("2 NOTE Die Ortsangabe ist unsicher."));
    EXPECT_EQ(v.lines.value(bonn + 1), QStringLiteral("3 _FPOST 53111"));
    // The address after "#" stays an address of the event, not a part of the place.
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 ADDR Hohe Straße 5")));

    const QStringList p1 = RecordOf(v, QStringLiteral("0 @P1@ _LOC"));
    EXPECT_EQ(p1.mid(0, 9), (QStringList{"0 @P1@ _LOC", "1 NAME Köln", "1 _FPOST 50667", "1 _FSTAE NW", "1 _FCTRY D",
                                          "1 _GOV KOELNJO30LW", "1 MAP", "2 LATI N50.93333", "2 LONG E6.95000"}));
    ASSERT_EQ(p1.size(), 10);
    ASSERT_TRUE(p1.last().startsWith(QLatin1String("1 NOTE @N")));
    const QString note = p1.last().mid(7);
    EXPECT_TRUE(v.hasLine(QStringLiteral("0 ") + note + QStringLiteral(" NOTE Domstadt am Rhein.")));
    const QStringList p2 = RecordOf(v, QStringLiteral("0 @P2@ _LOC"));
    EXPECT_FALSE(p2.contains(QStringLiteral("1 MAP")));
    // The header declares the place tags.
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 @<XREF:PLAC>@ _LOC")));
    EXPECT_TRUE(v.hasLine(QStringLiteral("4 _DEFN GOV place identifier")));
}

TEST_F(GedcomPlacesTest, GrampsReadsPlaceDetailsAndRecords) {
    VORLIND_REQUIRE_GRAMPS();
    const GedcomFileView v = exportCircle({}, 1, allPlaceOptions());
    ASSERT_TRUE(v.problems.isEmpty());
    const exchangetest::GrampsReading g = exchangetest::ReadWithGramps(out);
    ASSERT_TRUE(g.ran) << g.failure.toStdString() << g.log.toStdString();
    EXPECT_EQ(g.count(QStringLiteral("person")), v.persons.size());
    EXPECT_EQ(g.count(QStringLiteral("family")), v.families.size());
    // The coordinates under PLAC are standard GEDCOM and reach the reader.
    EXPECT_TRUE(g.xml.contains(QStringLiteral("lat=\"N50.93333\""))) << g.xml.left(3000).toStdString();
    for (const QString& tag : g.ignoredTags())
        EXPECT_TRUE(tag.startsWith(QLatin1Char('_'))) << tag.toStdString();
}

class GedcomPlainPlacesTest : public GedcomPlacesTest {
protected:
    void extraRows() override { createPlaces(state().LookupDir, false); }
};

TEST_F(GedcomPlainPlacesTest, PlainTableGivesNoRecordsAndNoPointers) {
    const GedcomFileView v = exportCircle({}, 1, allPlaceOptions());
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    EXPECT_EQ(counts.places, 0);
    EXPECT_EQ(v.count(QStringLiteral("0 @P")), 0);
    EXPECT_FALSE(v.bytes.contains("_LOC @P"));
    EXPECT_FALSE(v.bytes.contains("MAP"));
    // What a plain table knows goes under the place in the declared own tags.
    const int koeln = v.lines.indexOf(QStringLiteral("2 PLAC Köln"));
    ASSERT_GE(koeln, 0);
    EXPECT_EQ(v.lines.mid(koeln + 1, 2), (QStringList{"3 _FPOST 50667", "3 _FCTRY D"}));
    EXPECT_TRUE(v.hasLine(QStringLiteral("2 PLAC Bonn")));
}

// Connected persons carry the meaning of their kind from the relation definitions: the
// user's own list, the built-in kinds where there is none, "unbekannt" for a kind nobody
// defined; godparents by the godparent's sex.
class GedcomRelationsTest : public GedcomExportTest {
protected:
    void extraRows() override {
        const QString dir = state().DatabaseDir;
        testsupport::appendRows(dir, familydb::tables::Verbund,
                                {{{f::PN, 3}, {f::PNV, 13}, {f::EN, 0}, {f::Art, "VOM"}},
                                 {{f::PN, 3}, {f::PNV, 1}, {f::EN, 0}, {f::Art, "XYZ"}},
                                 {{f::PN, 6}, {f::PNV, 5}, {f::EN, 0}, {f::Art, "PAT"}},
                                 {{f::PN, 0}, {f::PNV, 13}, {f::EN, 3}, {f::Art, "TRZ"}},
                                 {{f::PN, 3}, {f::PNV, 12}, {f::EN, 0}, {f::Art, "VOM"}}});
        // The user's definitions replace the built-in person kinds.
        ASSERT_TRUE(settings::WriteRelationFile(
            {QStringLiteral("VOM\tVormund (gerichtlich)\tVormund\tVormund\tVormünder\tMündel\tMündel"),
             QStringLiteral("PAT\tPate\tPate\tPatin\tPaten\tPate von\tPatin von")},
            settings::UserDataListPath(QStringLiteral("VerbPers.lst"))));
    }
};

TEST_F(GedcomRelationsTest, AssociationsNameTheirRelation) {
    const GedcomFileView v = exportCircle({}, 1);
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    const QStringList karl = RecordOf(v, QStringLiteral("0 @I3@ INDI"));
    const int vom = karl.indexOf(QStringLiteral("1 ASSO @I13@"));
    ASSERT_GE(vom, 0);
    EXPECT_EQ(karl.value(vom + 1), QStringLiteral("2 RELA VOM = Vormund (gerichtlich)"));
    const int xyz = karl.indexOf(QStringLiteral("1 ASSO @I1@"));
    ASSERT_GE(xyz, 0);
    EXPECT_EQ(karl.value(xyz + 1), QStringLiteral("2 RELA XYZ = unbekannt"));
    // The hidden person is no association.
    EXPECT_FALSE(karl.contains(QStringLiteral("1 ASSO @I12@")));
    // Godparents: a godfather and a godmother.
    EXPECT_TRUE(RecordOf(v, QStringLiteral("0 @I8@ INDI")).contains(QStringLiteral("2 RELA PAT = Pate / godfather")));
    EXPECT_TRUE(RecordOf(v, QStringLiteral("0 @I6@ INDI")).contains(QStringLiteral("2 RELA PAT = Patin / godmother")));
    // The witness of the second marriage of 3, from the built-in marriage kinds.
    const QStringList family = RecordOf(v, QStringLiteral("0 @F3@ FAM"));
    const int trz = family.indexOf(QStringLiteral("1 _ASSO @I13@"));
    ASSERT_GE(trz, 0) << family.join('\n').toStdString();
    EXPECT_EQ(family.value(trz + 1), QStringLiteral("2 RELA TRZ = Trauzeuge"));
}

class GedcomSpecialFieldsTest : public GedcomExportTest {
protected:
    void extraRows() override {
        const QString dir = state().DatabaseDir;
        testsupport::appendRows(dir, familydb::tables::Ahnen,
                                {{{f::PN, 40}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "m"}, {f::FName, "Feld"}, {f::VName, "Max"},
                                  {f::GebDat, "1900.01.01"}, {f::Punt, "nein"}, {f::Herkunft, "Köln-Deutz"},
                                  {f::Status, "Bauer"}, {f::TaufPat, "Onkel Max"},
                                  {f::ActDate, QDateTime(QDate(2024, 3, 5), QTime(23, 59, 30))}},
                                 {{f::PN, 41}, {f::Vater, 0}, {f::Mutter, 0}, {f::Geschl, "f"}, {f::FName, "Feld"}, {f::VName, "Ida"},
                                  {f::GebDat, "1902.01.01"}, {f::Punt, "nein"}}});
        QVariantMap marriage = testsupport::exportUnion(40, 1, 41, 1, "X", "01.01.1925");
        marriage.insert(f::Text, "kirchlich");
        QVariantMap later = testsupport::exportUnion(40, 1, 41, 1, "", "01.01.1950");
        later.insert(f::MarriageKind, "S");
        later.insert(f::Text, "geschieden");
        testsupport::appendRows(dir, familydb::tables::Ehen, {marriage, later});
    }
    static GedcomExportOptions special(const QString& tag = QStringLiteral("SPFD")) {
        GedcomExportOptions eo;
        eo.specialFields = true;
        eo.ownFields = true;  // ignored while the special fields are on
        eo.godparents = false;
        eo.specialFieldTag = tag;
        eo.personSpecialFields = {f::Herkunft, QString(), f::Status};
        eo.unionSpecialFields = {f::Text};
        return eo;
    }
};

TEST_F(GedcomSpecialFieldsTest, FieldsAreWrittenUnderTheirRowNumbers) {
    const GedcomFileView v = exportCircle({}, 40, special());
    EXPECT_TRUE(v.problems.isEmpty()) << v.problems.join('\n').toStdString();
    const QStringList max = RecordOf(v, QStringLiteral("0 @I40@ INDI"));
    EXPECT_TRUE(max.contains(QStringLiteral("1 SPFD 1, Köln-Deutz")));
    EXPECT_TRUE(max.contains(QStringLiteral("1 SPFD 3, Bauer")));
    EXPECT_FALSE(v.bytes.contains("SPFD 2,"));
    // The change date: the day it was stored, whatever the hour.
    const int chan = max.indexOf(QStringLiteral("1 CHAN"));
    ASSERT_GE(chan, 0);
    EXPECT_EQ(max.value(chan + 1), QStringLiteral("2 DATE 05 MAR 2024"));
    // Neither the own tags nor the godparent and origin note.
    EXPECT_FALSE(v.bytes.contains("_HERK"));
    EXPECT_FALSE(v.bytes.contains("Pate(n)"));
    EXPECT_FALSE(v.bytes.contains("Herkunft:"));
    // The family's fields are those of its own union, not of the divorce written after it.
    const QStringList family = RecordOf(v, QStringLiteral("0 ") + v.persons["@I40@"].fams.value(0) + QStringLiteral(" FAM"));
    EXPECT_TRUE(family.contains(QStringLiteral("1 SPFD 1, kirchlich"))) << family.join('\n').toStdString();
    EXPECT_FALSE(v.bytes.contains("SPFD 1, geschieden"));
}

TEST_F(GedcomSpecialFieldsTest, TagAndFieldNamesAreChecked) {
    // An own four-letter tag is used; anything else falls back to SPFD.
    EXPECT_TRUE(exportCircle({}, 40, special(QStringLiteral("MYFD"))).hasLine(QStringLiteral("1 MYFD 3, Bauer")));
    EXPECT_TRUE(exportCircle({}, 40, special(QStringLiteral("my1"))).hasLine(QStringLiteral("1 SPFD 3, Bauer")));
    // A field the table does not have stops the export before anything is written.
    GedcomExportOptions eo = special();
    eo.unionSpecialFields = {QStringLiteral("Gibtsnicht")};
    QFile::remove(out);
    familydb::PersonCircle circle(*database);
    circle.BuildPersonCircle(40, {});
    const auto r = exchange::gedcom::WriteGedcomFile(*database, options, circle, out, eo);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("Gibtsnicht"))) << r.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
}

}  // namespace
