/*
 * Builds table definitions in memory and hands them out by file name; it creates no files.
 * familyLayouts puts together the whole list anew on each call, and layoutOf searches that list
 * for one entry, so callers get copies they may change freely. Within a definition the order of
 * the add calls is the order of the fields, and indexes name their fields as text, joined by
 * semicolons. Some files share one definition, so a change to it reaches all of them.
 */
#pragma once
// The layouts of the family database, lookup, phrase and reload tables, written out here
// as test fixtures (field order, types, sizes, required flags and indexes).
#include "platform/db/tabledef.h"

#include <QList>
#include <QString>

namespace testsupport {

struct NamedLayout {
    QString fileName;
    db::TableDef def;
};

inline QList<NamedLayout> familyLayouts() {
    using db::FieldType;
    // Short names for the flags and types, which keep the tables below readable. P | U marks a
    // primary index without duplicates.
    constexpr unsigned P = db::ixPrimary, U = db::ixUnique, CI = db::ixCaseInsensitive;
    const auto A = FieldType::Alpha;
    const auto I = FieldType::Integer;
    const auto S = FieldType::SmallInt;
    const auto M = FieldType::Memo;
    QList<NamedLayout> out;

    db::TableDef ahnen;
    // The arguments are name, type, size and the required flag; types without a size get 0 when
    // the flag follows. GebDat, TaufDat and the like are Alpha 10 texts, while ActDate is a
    // Timestamp.
    ahnen.add("PN", I, 0, true).add("Vater", I, 0, true).add("Mutter", I, 0, true)
        .add("FName", A, 60).add("FName2", A, 60).add("VName", A, 60).add("VName2", A, 60)
        .add("Geschl", A, 1, true).add("Rel", A, 2)
        .add("GebDat", A, 10).add("GD", A, 1).add("GebDat2", A, 10).add("GebOrt", A, 40).add("GO", A, 1)
        .add("TaufDat", A, 10).add("TD", A, 1).add("TaufOrt", A, 40).add("TO", A, 1).add("TaufPat", A, 200)
        .add("SterDat", A, 10).add("SD", A, 1).add("SterDat2", A, 10).add("SterOrt", A, 40).add("SO", A, 1)
        .add("BestDat", A, 10).add("BD", A, 1).add("BestOrt", A, 40).add("BO", A, 1)
        .add("TodesUrs", A, 255).add("Quellen", A, 100).add("Herkunft", A, 60)
        .add("Signatur", A, 20).add("VSig", A, 20).add("Status", A, 20).add("Forscher", A, 20)
        .add("Punt", A, 4).add("FstDate", A, 10).add("ActDate", FieldType::Timestamp).add("Memo", M, 1);
    // Only PN is unique; many rows may have the same Vater or Mutter.
    ahnen.addIndex("PrimaryIndex", "PN", P | U).addIndex("InxVater", "Vater", CI).addIndex("InxMutter", "Mutter", CI);
    out.append({"Ahnen.db", ahnen});

    db::TableDef ehen;
    ehen.add("EN", FieldType::AutoInc, 0, true).add("PNM", I, 0, true).add("ENrM", S, 0, true)
        .add("PNF", I, 0, true).add("ENrF", S, 0, true).add("A", A, 1).add("V", A, 1)
        .add("Datum", A, 10).add("D", A, 1).add("Datum2", A, 10).add("Ort", A, 40).add("O", A, 1)
        .add("Text", A, 100).add("Memo", M, 1);
    ehen.addIndex("PrimaryIndex", "EN", P | U).addIndex("InxMann", "PNM;ENrM", CI).addIndex("InxFrau", "PNF;ENrF", CI);
    out.append({"Ehen.db", ehen});

    db::TableDef leb;
    leb.add("PN", I, 0, true).add("Folge", S).add("Art", A, 4).add("Vorzug", A, 1)
        .add("vonDatum", A, 10).add("V", A, 1).add("bisDatum", A, 10).add("B", A, 1)
        .add("Lebensph", A, 255).add("Ort", A, 40).add("O", A, 1).add("Zusatz", A, 60).add("Memo", M, 1);
    // Folge belongs to the primary index here without being marked as required, unlike Folge in
    // Medien.db.
    leb.addIndex("PrimaryIndex", "PN;Folge", P | U);
    out.append({"LebPhasen.db", leb});

    db::TableDef verbund;
    verbund.add("VN", FieldType::AutoInc, 0, true).add("PN", I, 0, true).add("PNV", I, 0, true)
        .add("EN", I, 0, true).add("Art", A, 4, true).add("Memo", M, 1);
    verbund.addIndex("PrimaryIndex", "VN", P | U).addIndex("InxA", "PN;Art").addIndex("InxB", "PNV;Art")
        .addIndex("InxC", "EN;Art");
    out.append({"Verbund.db", verbund});

    db::TableDef paten;
    paten.add("PN", I, 0, true).add("Pate", I, 0, true);
    // The pair is unique, not its parts: 5;9 and 5;12 may both exist, 5;9 only once. The second
    // index has the fields reversed, so rows can also be found by Pate.
    paten.addIndex("PrimaryIndex", "PN;Pate", P | U).addIndex("InxPate", "Pate;PN", CI);
    out.append({"Paten.db", paten});

    db::TableDef medien;
    medien.add("PN", I, 0, true).add("Folge", S, 0, true).add("Art", A, 4).add("Vorzug", A, 1)
        .add("Datum", A, 10).add("D", A, 1).add("Datei", A, 100).add("Text", A, 200);
    medien.addIndex("PrimaryIndex", "PN;Folge", P | U);
    out.append({"Medien.db", medien});

    db::TableDef kekule;
    kekule.add("Kekule", FieldType::Number, 0, true).add("PN", I, 0, true);
    // Kekule is unique but PN is not, so one PN may appear under several Kekule values.
    kekule.addIndex("PrimaryIndex", "Kekule", P | U).addIndex("InxPN", "PN", CI);
    out.append({"Kekule.db", kekule});

    db::TableDef enf;
    enf.add("PN", I, 0, true).add("FName", A, 30).add("VName", A, 45).add("GebDat", A, 10).add("GD", A, 11)
        .add("GebOrt", A, 40).add("SterDat", A, 10).add("SD", A, 11).add("SterOrt", A, 40)
        .add("Folge", I).add("SortDat", FieldType::Number).add("PNE", I);
    db::TableDef pat;
    pat.add("CN", FieldType::AutoInc, 0, true);
    // Takes over the 12 fields of enf between CN and Memo, 14 in all, so a field added to enf
    // above appears in pat too. Only the fields are copied; pat needs its own indexes. PN keeps
    // its required flag but is no longer the key.
    pat.fields.append(enf.fields);
    pat.add("Memo", M, 0);
    // This primary index and the one of pat carry P without U, unlike those of the other tables.
    enf.addIndex("PrimaryIndex", "PN", P).addIndex("InxGeb", "SortDat", CI).addIndex("InxFol", "Folge", CI);
    out.append({"EnfTemp.db", enf});
    pat.addIndex("PrimaryIndex", "CN", P).addIndex("InxGeb", "SortDat", CI).addIndex("InxFol", "Folge", CI)
        .addIndex("InxSort", "FName;VName;SortDat", CI);
    out.append({"PatTemp.db", pat});

    db::TableDef orte;
    // Foko-Id contains a hyphen, and Ahnen has a field TO, which is an SQL keyword: both must be
    // quoted in SQL text.
    orte.add("Ort", A, 30, true).add("Zusatz", A, 30).add("Tz", A, 5).add("Praepos", A, 10).add("Foko-Id", A, 14)
        .add("gLaenge", A, 10).add("gBreite", A, 10).add("Status", A, 5).add("PLZ", A, 6).add("Terr", A, 5)
        .add("Nat", A, 3).add("Pfarrei", A, 5).add("Memo", M, 1);
    orte.addIndex("PrimaryIndex", "Ort;Zusatz", P | U).addIndex("Sindex", "Ort;PLZ", CI);
    out.append({"Orte.db", orte});

    db::TableDef berufe;
    berufe.add("Vorlage", A, 50, true).add("Vorzug", A, 50).add("Art", A, 4, true).add("Status", A, 5).add("Memo", M, 1);
    berufe.addIndex("PrimaryIndex", "Vorlage", P | U).addIndex("InxVorzug", "Vorzug", CI);
    out.append({"Berufe.db", berufe});

    // Makes the tables that differ only in the size of Vorlage and Vorzug, in whether Vorzug is
    // required, and in the extra field Art. For example, (20, false, true) gives two Alpha 20
    // fields, the second optional, then Art, Status and Memo.
    auto nameTable = [&](int size, bool vorzugRequired, bool withArt) {
        db::TableDef t;
        t.add("Vorlage", A, size, true).add("Vorzug", A, size, vorzugRequired);
        // Has to come before Status, since the position of a field is part of the layout.
        if (withArt)
            t.add("Art", A, 1);
        t.add("Status", A, 5).add("Memo", M, 1);
        t.addIndex("PrimaryIndex", "Vorlage;Vorzug", P | U).addIndex("InxVorzug", "Vorzug", CI);
        return t;
    };
    out.append({"FNamen.db", nameTable(60, true, false)});
    out.append({"VNamen.db", nameTable(20, false, true)});
    out.append({"TodesUrs.db", nameTable(60, false, false)});

    db::TableDef abk;
    abk.add("Abk", A, 20, true).add("Bedeutung", A, 48).add("Memo", M, 1);
    abk.addIndex("PrimaryIndex", "Abk;Bedeutung", P | U);
    out.append({"Abkuerz.db", abk});
    out.append({"Quellen.db", abk});

    db::TableDef phrasen;
    phrasen.add("Phrase", A, 250, true);
    phrasen.addIndex("PrimaryIndex", "Phrase", P | U);
    out.append({"Phrasen.db", phrasen});

    db::TableDef reload;
    // Close to Orte but not the same: Zusatz has 39 characters here and 30 there, Status 3 against
    // 5.
    reload.add("Ort", A, 30, true).add("Zusatz", A, 39).add("Tz", A, 5).add("PLZ", A, 6).add("Terr", A, 5)
        .add("Nat", A, 3).add("Status", A, 3).add("PLZalt", A, 4);
    reload.addIndex("PrimaryIndex", "Ort;Zusatz", P | U);
    out.append({"Terland.db", reload});
    out.append({"Deutschland.db", reload});
    out.append({"Spezial.db", reload});
    return out;
}

// The name must match exactly, including case and the ending ".db".
inline db::TableDef layoutOf(const QString& fileName) {
    for (const NamedLayout& l : familyLayouts())
        if (l.fileName == fileName)
            return l.def;
    // An unknown name is not reported; the caller gets a definition without fields or indexes.
    return {};
}

}  // namespace testsupport
