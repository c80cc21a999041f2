// The lines below a person's NAME, FAMC and ASSO lines and the details of media rows.
#include "importfixture.h"

#include "support/qtprinters.h"

#include <QDir>

namespace exchangetest {
namespace {

using namespace exchange::gedcom;
namespace f = familydb::fields;

QByteArray ged(const QByteArray& body) { return QByteArray("0 HEAD\n1 CHAR UTF-8\n") + body + "0 TRLR\n"; }

TEST_F(ImportTest, NamePartsAndCallNames) {
    struct Case {
        const char* lines;  // below "1 NAME"
        const char* name;
        const char* vname;
        const char* fname;
        const char* log;    // expected in the log, or empty
    } cases[] = {
        {"2 _RUFN Georg\n", "Johann Georg /Müller/", "Johann Georg°", "Müller", ""},
        {"2 _RUFN Georg\n", "Georgine Anna /Müller/", "Georgine Anna (Georg°)", "Müller", ""},
        {"2 _RUFN Georg\n", "Hans-Georg Peter /Müller/", "Hans-Georg° Peter", "Müller", ""},
        {"2 NPFX Dr.\n", "Hans /Kühn/", "Dr. Hans", "Kühn", "nicht bereits in VName enthalten"},
        {"2 NSFX jun.\n", "Hans /Müller/", "Hans", "Müller jun.", "nicht bereits in FName enthalten"},
        {"2 NICK Hansi\n", "Johann /Vogt/", "Johann \"Hansi\"", "Vogt", ""},
        {"2 GIVN Hans\n2 SURN Meier (Maier)\n", "/Meier/", "Hans", "Meier", ""},
        // Given names holding a "/" of their own cut the NAME line short; GIVN has them whole
        // and is not put in front of the part the NAME line gave.
        {"2 GIVN Bertha/Bertrada of Laon\n", "Bertha/Bertrada of Laon /Bertrada of Laon //", "Bertha/Bertrada of Laon",
         "Bertrada of Laon", ""},
        {"2 GIVN Julius/ Agricola\n2 SURN Prefect of Gaul\n", "Julius/ Agricola /Prefect of Gaul/", "Julius/ Agricola",
         "Prefect of Gaul", ""},
        // A GIVN list with commas repeats the NAME line's given names.
        {"2 GIVN Mark, Kennedy\n", "Mark Kennedy /Lüders/", "Mark Kennedy", "Lüders", ""},
        // Given names longer than the field: the NAME line and GIVN agree, nothing doubled.
        {"2 GIVN Senator Aethelberht or Ansbertus Ferreolus Von Schelde, Mar de Schelde\n",
         "Senator Aethelberht or Ansbertus Ferreolus Von Schelde, Mar de Schelde //",
         "Senator Aethelberht or Ansbertus Ferreolus Von Schelde, Mar ", "NN.", ""},
        // Two surnames, listed with a comma as the standard does, that the NAME line holds
        // already with their particle: nothing put in front of them.
        {"2 GIVN Anna\n2 SPFX von\n2 SURN Garner, Zieliński\n2 NSFX Sr\n", "Anna /Garner von Zieliński/ Sr", "Anna",
         "Garner von Zieliński Sr", ""},
        // One of them missing: the list goes in front as before.
        {"2 SURN Garner, Lux\n", "Anna /Garner/", "Anna", "Garner, Lux Garner", ""},
    };
    QByteArray body;
    int i = 0;
    for (const Case& c : cases)
        body += "0 @I" + QByteArray::number(++i) + "@ INDI\n1 NAME " + c.name + "\n" + c.lines;
    ASSERT_TRUE(importBytes(ged(body)));
    db::Table* a = database->ATab;
    i = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(a->findKey({run->shift() + ++i})) << c.lines;
        EXPECT_EQ(field(f::VName), QString::fromUtf8(c.vname)) << c.lines << c.name;
        EXPECT_EQ(field(f::FName), QString::fromUtf8(c.fname)) << c.lines << c.name;
        if (*c.log) {
            EXPECT_TRUE(logText().contains(QString::fromUtf8(c.log))) << c.log;
        }
    }
    // The suffix keeps the family name as written, the SURN variant joins the further names.
    ASSERT_TRUE(a->findKey({run->shift() + 5}));
    EXPECT_TRUE(field(f::FName2).startsWith("Müller°")) << field(f::FName2).toStdString();
    ASSERT_TRUE(a->findKey({run->shift() + 7}));
    EXPECT_EQ(field(f::FName2), "Maier");
}

TEST_F(ImportTest, GodparentsAndOtherConnectionsBecomeVerbundRows) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Kind /A/\n1 CHR\n2 _GODP Onkel Karl\n"
                                "1 ASSO @I2@\n2 RELA Godfather\n"
                                "1 ASSO @I2@\n2 RELA PAT = Pate\n"
                                "1 ASSO @I3@\n2 RELA godchild\n"
                                "1 ASSO @I4@\n2 RELA Freund\n"
                                "1 ASSO @I4@\n2 RELA Freundin = Freundin\n"
                                "0 @I2@ INDI\n1 NAME Pate /B/\n"
                                "0 @I3@ INDI\n1 NAME Patenkind /C/\n"
                                "0 @I4@ INDI\n1 NAME Freund /D/\n")));
    const int s = run->shift();
    ASSERT_TRUE(person("Kind"));
    EXPECT_EQ(field(f::TaufPat), "Onkel Karl");
    db::Table* vb = database->VbTab;
    ASSERT_NE(vb, nullptr);
    QStringList rowsSeen;
    vb->cancelRange();
    for (vb->first(); !vb->eof(); vb->next())
        rowsSeen << vb->value(f::Art).toString() + u' ' + QString::number(vb->value(f::PN).toInt() - s) + u' ' +
                        QString::number(vb->value(f::PNV).toInt() - s);
    rowsSeen.sort();
    // One godparent row for two lines naming the same pair; the godchild row reversed; an
    // unknown word a row of kind UNBE; a kind of eight characters none.
    EXPECT_EQ(rowsSeen, QStringList({"PAT 1 2", "PAT 3 1", "UNBE 1 4"}));
    EXPECT_TRUE(logText().contains("Bedeutung unbekannt"));
}

TEST_F(ImportTest, WitnessesOfAMarriageBelongToTheUnion) {
    importOptions.FamGrp = FamilyMode::FamsChil;
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Otto /A/\n1 SEX M\n1 FAMS @F1@\n"
                                "0 @I2@ INDI\n1 NAME Eva /B/\n1 SEX F\n1 FAMS @F1@\n"
                                "0 @I3@ INDI\n1 NAME Zeuge /C/\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 ASSO @I3@\n3 RELA Witness\n"
                                "2 ASSO @I9@\n3 RELA Witness\n")));
    db::Table* e = database->ETab;
    ASSERT_EQ(rows(e), 1);
    e->first();
    db::Table* vb = database->VbTab;
    ASSERT_NE(vb, nullptr);
    vb->cancelRange();
    ASSERT_EQ(vb->recordCount(), 1) << "a witness not in the file writes nothing";
    vb->first();
    EXPECT_EQ(vb->value(f::Art).toString(), "TRZ");
    EXPECT_EQ(vb->value(f::PN).toInt(), 0);
    EXPECT_EQ(vb->value(f::PNV).toInt(), run->shift() + 3);
    EXPECT_EQ(vb->value(f::EN).toInt(), e->value(f::EN).toInt());
}

TEST_F(ImportTest, PedigreeAdoptionAndParentRelations) {
    importOptions.mNO_FREL = false;
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Vater /A/\n1 SEX M\n1 FAMS @F1@\n"
                                "0 @I2@ INDI\n1 NAME Kind /A/\n1 FAMC @F1@\n2 PEDI adopted\n2 _FREL FOSTER\n2 _MREL STEP\n"
                                "0 @I3@ INDI\n1 NAME Sohn /A/\n1 FAMC @F1@\n2 PEDI birth\n1 NAME Zweit /X/\n2 PEDI adopted\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 CHIL @I3@\n")));
    EXPECT_EQ(run->adoptionList(), QStringList({"PEDI $PNR=" + QString::number(run->shift() + 2) + " $FAM=@F1@"}));
    EXPECT_TRUE(logText().contains("hier unbekannt")) << "PEDI not below FAMC";
    ASSERT_TRUE(person("Kind"));
    EXPECT_TRUE(field(f::Memo).contains("Kindschaftsverhältnis zum Vater: Pflege-...")) << field(f::Memo).toStdString();
    EXPECT_FALSE(field(f::Memo).contains("zur Mutter")) << "_MREL is ignored by default";
    const QString list = state().DatabaseDir + "ADOP-Liste_Stamm.txt";
    EXPECT_TRUE(QFileInfo::exists(list)) << list.toStdString();
}

TEST_F(ImportTest, MediaRowsGetKindAndText) {
    ASSERT_TRUE(importBytes(ged("0 @I1@ INDI\n1 NAME Otto /A/\n"
                                "1 OBJE\n2 FORM jpeg\n2 FILE Taufe.jpg\n2 TITL Taufbild\n2 TEXT in der\n2 CONC Kirche\n"
                                "1 OBJE\n2 FILE C:\\Bilder\\Grab.JPG\n")));
    db::Table* m = database->MedTab;
    ASSERT_EQ(rows(m), 2);
    m->last();
    EXPECT_EQ(m->value(f::Datei).toString(), "Grab.JPG");
    EXPECT_EQ(m->value(f::Art).toString(), "JPG");
    m->first();
    EXPECT_EQ(m->value(f::Art).toString(), "JPEG") << "the media table keeps kinds in capitals";
    EXPECT_EQ(m->value(f::Datei).toString(), "Taufe.jpg");
    EXPECT_EQ(m->value(f::Text).toString(), "Taufbild in derKirche");
}

}  // namespace
}  // namespace exchangetest
