#pragma once
// A small family as real trees hold it, for the person circle and the GEDCOM export:
//
//   1 Johann Müller (m, 1780) oo 2 Anna Böhm (f, 1785)           grandparents
//   3 Karl Müller (m, 1810, son of 1+2)
//     oo 4 Maria Schäfer (f, 1812), first marriage, died early
//     oo 5 Luise Weiß (f, 1815), second marriage (the selected one)
//   6 Friedrich (son of 3+4) and 7 Wilhelmine (daughter of 3+5): half-siblings
//   8 Otto Müller (m, 1840, son of 6 and 9): his parents are cousins through 1+2
//   9 Sophie Müller (f, 1842, daughter of 10+11), 10 Peter Müller (son of 1+2), 11 Eva
//   12 Greta Geheim (f, born 1990, Punt "ja"): a hidden daughter of 8, married to 13
//   13 Hans Frei (m, 1935): a godparent of 8 (Verbund PAT)
//   14 an unmarked couple: 15 Paul Ohne (m) and 16 Erna Mark (f), union without "X", son 17
//
// Pedigree collapse: 8's ancestors reach 1 and 2 through both parents.

#include "familydb/fields.h"
#include "support/headlessdb.h"

#include <QVariantMap>

namespace testsupport {

inline QVariantMap exportPerson(int pn, int vater, int mutter, const char* sex, const char* fname, const char* vname,
                                const char* gebDat, const char* gebOrt = "") {
    namespace f = familydb::fields;
    return {{f::PN, pn}, {f::Vater, vater}, {f::Mutter, mutter}, {f::Geschl, QString::fromUtf8(sex)},
            {f::FName, QString::fromUtf8(fname)}, {f::VName, QString::fromUtf8(vname)},
            {f::GebDat, QString::fromUtf8(gebDat)}, {f::GD, " "}, {f::GebOrt, QString::fromUtf8(gebOrt)},
            {f::Punt, "nein"}};
}

inline QVariantMap exportUnion(int pnm, int enrM, int pnf, int enrF, const char* v, const char* datum,
                               const char* ort = "") {
    namespace f = familydb::fields;
    return {{f::PNM, pnm}, {f::ENrM, enrM}, {f::PNF, pnf}, {f::ENrF, enrF}, {f::V, QString::fromUtf8(v)},
            {f::Datum, QString::fromUtf8(datum)}, {f::D, " "}, {f::Ort, QString::fromUtf8(ort)}};
}

// Fills the family into the (closed) tables of `folder`.
inline void createExportFamily(const QString& folder) {
    namespace f = familydb::fields;
    namespace t = familydb::tables;
    QList<QVariantMap> persons = {
        exportPerson(1, 0, 0, "m", "Müller", "Johann", "1780.03.05", "Köln"),
        exportPerson(2, 0, 0, "f", "Böhm", "Anna", "1785.01.01"),
        exportPerson(3, 1, 2, "m", "Müller", "Karl° Friedrich", "1810.06.01", "Köln#Hohe Straße 5"),
        exportPerson(4, 0, 0, "f", "Schäfer", "Maria", "1812.01.01", "Bonn (?)"),
        exportPerson(5, 0, 0, "f", "Weiß", "Luise \"Lu\"", "1815.02.02"),
        exportPerson(6, 3, 4, "m", "Müller", "Friedrich", "1835.04.04"),
        exportPerson(7, 3, 5, "w", "Müller", "Wilhelmine", "1838.05.05"),
        exportPerson(8, 6, 9, "m", "Müller", "Otto", "1840.07.07"),
        exportPerson(9, 10, 11, "f", "Müller", "Sophie", "1842.08.08"),
        exportPerson(10, 1, 2, "m", "Müller", "Peter", "1812.09.09"),
        exportPerson(11, 0, 0, "f", "Roth", "Eva", "1814.10.10"),
        exportPerson(12, 8, 0, "f", "Geheim", "Greta", "1990.01.01"),
        exportPerson(13, 0, 0, "m", "Frei", "Hans", "1835.11.11"),
        exportPerson(15, 0, 0, "m", "Ohne", "Paul", "1850.01.01"),
        exportPerson(16, 0, 0, "f", "Mark", "Erna", "1852.01.01"),
        exportPerson(17, 15, 16, "m", "Ohne", "Kurt", "1875.01.01"),
    };
    persons[11].insert(f::Punt, "ja");
    persons[2].insert(f::Memo, QStringLiteral("Bauer in Köln. /*geheim: Schulden*/ Sehr fleißig.\r\n\r\nZweiter Absatz."));
    persons[2].insert(f::SterDat, QStringLiteral("1870.12.24"));
    persons[2].insert(f::SD, QStringLiteral("c"));
    persons[2].insert(f::SterOrt, QStringLiteral("Köln"));
    appendRows(folder, t::Ahnen, persons);
    appendRows(folder, t::Ehen,
               {exportUnion(1, 1, 2, 1, "X", "01.05.1805", "Köln"), exportUnion(3, 1, 4, 1, "X", "  .  .1834"),
                exportUnion(3, 2, 5, 1, "X", "03.03.1837", "Bonn"), exportUnion(6, 1, 9, 1, "X", "  .06.1839"),
                exportUnion(10, 1, 11, 1, "X", "  .  .1841"), exportUnion(13, 1, 12, 1, "X", "  .  .2015"),
                exportUnion(15, 1, 16, 1, "", "  .  .1874")});
    appendRows(folder, t::Verbund, {{{f::PN, 8}, {f::PNV, 13}, {f::EN, 0}, {f::Art, "PAT"}}});
}

// The export family with what every door of the program treats besides: the researcher's
// sign on every person (the file's submitter), a source reference and godparents as text, a
// residence with one date and an occupation over years, deaths of a partner and of the
// grandparents, notes and media (web links) of the shown person and of an ancestor, and dates
// just past the plausibility check's default thresholds.
inline void createDoorFamily(const QString& folder) {
    namespace f = familydb::fields;
    namespace t = familydb::tables;
    createExportFamily(folder);
    for (int pn : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17})
        updatePerson(folder, pn, {{f::Forscher, QStringLiteral("JF")}});
    updatePerson(folder, 3, {{f::Quellen, QStringLiteral("$ KB Köln S. 12")},
                             {f::TaufPat, QStringLiteral("Hans Frei, Eva Roth")},
                             {f::TaufDat, QStringLiteral("1810.06.03")}, {f::TaufOrt, QStringLiteral("Köln")}});
    updatePerson(folder, 1, {{f::SterDat, QStringLiteral("1850.03.03")}, {f::SterOrt, QStringLiteral("Köln")}});
    updatePerson(folder, 4, {{f::SterDat, QStringLiteral("1836.02.01")}, {f::SterOrt, QStringLiteral("Bonn")}});
    updatePerson(folder, 8, {{f::Quellen, QStringLiteral("$ Standesamt Bonn")},
                             {f::Memo, QStringLiteral("Zog 1870 nach Bonn.")}});
    appendRows(folder, t::Medien,
               {{{f::PN, 8}, {f::Folge, 1}, {f::Datei, QStringLiteral("https://example.org/otto")},
                 {f::Text, QStringLiteral("Ottos Seite")}, {f::Vorzug, QStringLiteral("X")}},
                {{f::PN, 3}, {f::Folge, 1}, {f::Datei, QStringLiteral("https://example.org/koeln")},
                 {f::Text, QStringLiteral("Kirchenbuch Köln")}, {f::Vorzug, QStringLiteral("X")}}});
    // Just past two thresholds of the plausibility check at their defaults: an age of 96 at
    // death, a baptism five months after birth.
    updatePerson(folder, 2, {{f::SterDat, QStringLiteral("1881.06.01")}, {f::SterOrt, QStringLiteral("Köln")}});
    updatePerson(folder, 5, {{f::TaufDat, QStringLiteral("1815.07.02")}, {f::TaufOrt, QStringLiteral("Bonn")}});
    appendRows(folder, t::LebPhasen,
               {{{f::PN, 3}, {f::Folge, 1}, {f::Art, "WOH"}, {f::Lebensph, ""}, {f::Ort, QStringLiteral("Köln")},
                 {f::VonDatum, "02.01.1850"}, {f::V, " "}, {f::BisDatum, ""}, {f::B, " "}},
                {{f::PN, 3}, {f::Folge, 2}, {f::Art, "BER"}, {f::Lebensph, QStringLiteral("Bäcker")},
                 {f::Ort, QStringLiteral("Köln")}, {f::VonDatum, "  .  .1835"}, {f::V, " "},
                 {f::BisDatum, "  .  .1860"}, {f::B, " "}}});
}

}  // namespace testsupport
