#pragma once
// Names of the family tables and of the fields the program's code reads and writes by
// name. Code spells a table or field through these constants, never as a literal, so a
// misspelt name is a compile error and this file doubles as a glossary of the German and
// abbreviated names the stored files use.

#include <QString>

namespace familydb::tables {

inline const QString Ahnen = QStringLiteral("Ahnen.db");          // the persons
inline const QString Ehen = QStringLiteral("Ehen.db");            // the marriages and unions
inline const QString LebPhasen = QStringLiteral("LebPhasen.db");  // life phases (residence, occupation ... over a period)
inline const QString Medien = QStringLiteral("Medien.db");        // media files linked to persons, marriages, places
inline const QString Kekule = QStringLiteral("Kekule.db");        // default Kekule table: ancestor numbers of the proband
inline const QString Verbund = QStringLiteral("Verbund.db");      // connected persons (godparents, guardians, witnesses)
inline const QString Paten = QStringLiteral("Paten.db");          // the older godparent table, converted into Verbund.db
inline const QString EnfTemp = QStringLiteral("EnfTemp.db");      // work table: the children of the shown person
inline const QString PatTemp = QStringLiteral("PatTemp.db");      // work table: the connected persons of the shown person
inline const QString VerbundKonv = QStringLiteral("VerbundKonv.db");  // work table of the godparent conversion
inline const QString Orte = QStringLiteral("Orte.db");            // lookup table of places
inline const QString FNamen = QStringLiteral("FNamen.db");        // lookup table of family names
inline const QString Quellen = QStringLiteral("Quellen.db");      // lookup table of sources
inline const QString VNamen = QStringLiteral("VNamen.db");        // lookup table of given names
inline const QString TodesUrs = QStringLiteral("TodesUrs.db");    // lookup table of causes of death
inline const QString Berufe = QStringLiteral("Berufe.db");        // lookup table of occupations
inline const QString Abkuerz = QStringLiteral("Abkuerz.db");      // lookup table of abbreviations and their long forms
inline const QString Phrasen = QStringLiteral("Phrasen.db");      // text phrases offered while typing (a name reload table)
// Reload tables of names: ready-made entries the lookup tables of the same layout take over.
inline const QString BerufeNL = QStringLiteral("BerufeNL.db");      // occupations to reload
inline const QString VNamenNL = QStringLiteral("VNamenNL.db");      // given names to reload
inline const QString TodesUrsNL = QStringLiteral("TodesUrsNL.db");  // causes of death to reload
inline const QString AbkuerzNL = QStringLiteral("AbkuerzNL.db");    // abbreviations to reload
// Reload tables of places: regional place lists the places table takes entries from.
inline const QString Deutschland = QStringLiteral("Deutschland.db");  // places of Germany
inline const QString Terland = QStringLiteral("Terland.db");          // former German territories
inline const QString Spezial = QStringLiteral("Spezial.db");          // the user's own place list
// Prefix and suffix of every Kekule table's file name ("Kek....db").
inline const QString KekulePrefix = QStringLiteral("kek");
inline const QString TableSuffix = QStringLiteral(".db");
// The report of filiation loops the Kekule computation writes into the database folder.
inline const QString FiliationReport = QStringLiteral("Filiationsfehler.txt");
// Report work tables in the database folder, made by a list run and dropped by its closing.
inline const QString Travail = QStringLiteral("_Travail.db");    // each listed person with its reference number
inline const QString OrtNamen = QStringLiteral("OrtNamen.db");  // the places (and names) met by a report's persons

}  // namespace familydb::tables

namespace familydb::fields {

// ---- Ahnen.db (a person)
inline const QString PN = QStringLiteral("PN");            // person number, the key of a person
inline const QString Vater = QStringLiteral("Vater");      // PN of the father, 0 unknown
inline const QString Mutter = QStringLiteral("Mutter");    // PN of the mother, 0 unknown
inline const QString FName = QStringLiteral("FName");      // family name
inline const QString VName = QStringLiteral("VName");      // given names
inline const QString Geschl = QStringLiteral("Geschl");    // sex: "m", "f" or blank
inline const QString GebDat = QStringLiteral("GebDat");    // birth date, stored form YYYY.MM.DD
inline const QString GD = QStringLiteral("GD");            // qualifier of the birth date
inline const QString GebDat2 = QStringLiteral("GebDat2");  // second birth date (end of a range)
inline const QString TaufDat = QStringLiteral("TaufDat");  // baptism date
inline const QString TD = QStringLiteral("TD");            // qualifier of the baptism date
inline const QString SterDat = QStringLiteral("SterDat");  // death date
inline const QString SD = QStringLiteral("SD");            // qualifier of the death date
inline const QString SterDat2 = QStringLiteral("SterDat2");  // second death date (end of a range)
inline const QString BestDat = QStringLiteral("BestDat");  // burial date
inline const QString BD = QStringLiteral("BD");            // qualifier of the burial date
inline const QString Punt = QStringLiteral("Punt");        // "ja": suppress the person in output, "nein" otherwise
inline const QString Forscher = QStringLiteral("Forscher");  // the researcher who entered the person (short sign)
inline const QString ActDate = QStringLiteral("ActDate");  // date and time of the person's last change
inline const QString FstDate = QStringLiteral("FstDate");  // date the person was first entered
inline const QString GebOrt = QStringLiteral("GebOrt");    // birth place
inline const QString SterOrt = QStringLiteral("SterOrt");  // death place
inline const QString Memo = QStringLiteral("Memo");        // the free note of a row (persons, marriages, phases, connections, lookup entries)

// ---- Ehen.db (a marriage)
inline const QString Datum = QStringLiteral("Datum");      // marriage date, display form
inline const QString D = QStringLiteral("D");              // qualifier of the marriage date
inline const QString Datum2 = QStringLiteral("Datum2");    // second marriage date (end of a range)
inline const QString PNM = QStringLiteral("PNM");          // the man of a marriage
inline const QString ENrM = QStringLiteral("ENrM");        // the man's ordinal of this marriage
inline const QString PNF = QStringLiteral("PNF");          // the woman of a marriage
inline const QString ENrF = QStringLiteral("ENrF");        // the woman's ordinal of this marriage

// ---- LebPhasen.db (a life phase)
inline const QString VonDatum = QStringLiteral("vonDatum");  // start of the phase, display form
inline const QString V = QStringLiteral("V");                // qualifier of the start
inline const QString BisDatum = QStringLiteral("bisDatum");  // end of the phase, display form
inline const QString B = QStringLiteral("B");                // qualifier of the end
inline const QString Vorzug = QStringLiteral("Vorzug");      // "X": the preferred row of a person (life phases, media); in a lookup table the preferred spelling entry fields receive
inline const QString Lebensph = QStringLiteral("Lebensph");  // the text of a life phase (occupation, residence ...)
inline const QString VonDat = QStringLiteral("vonDat");      // start of a phase in stored form, in lists other code builds

// ---- Medien.db (a medium of a person)
inline const QString Datei = QStringLiteral("Datei");        // file name of the medium, below the media folder

// ---- EnfTemp.db and PatTemp.db (the children and connected-person work tables)
inline const QString PNE = QStringLiteral("PNE");            // the other parent of a child, or the marriage of a connection
inline const QString SortDat = QStringLiteral("SortDat");    // the birth as a fractional year, for ordering
inline const QString Folge = QStringLiteral("Folge");        // running number of a row

// ---- Kekule tables
inline const QString Kekule = QStringLiteral("Kekule");    // the Kekule number (father of k is 2k, mother 2k+1)
inline const QString InxPN = QStringLiteral("InxPN");      // index of a Kekule table by person number

// ---- Verbund.db and Paten.db (connected persons)
inline const QString PNV = QStringLiteral("PNV");          // PN of the connected person
inline const QString EN = QStringLiteral("EN");            // marriage number of a connection to a marriage, 0 none
inline const QString Art = QStringLiteral("Art");          // kind of connection ("PAT" godparent, "VOM" guardian ...)
inline const QString Pate = QStringLiteral("Pate");        // Paten.db: PN of the godparent

// ---- Orte.db and the reload tables of places (a place)
inline const QString Ort = QStringLiteral("Ort");          // the place's name (also the place of a life phase or marriage); with Zusatz the key of Orte.db
inline const QString Zusatz = QStringLiteral("Zusatz");    // addition that tells places of one name apart ("Kr. Nord"), also of a life phase's place
inline const QString PLZ = QStringLiteral("PLZ");          // postcode
inline const QString Praepos = QStringLiteral("Praepos");  // preposition used before the place name ("in", "bei" ...)
inline const QString GLaenge = QStringLiteral("gLaenge");  // geographic longitude; tables without it hold no coordinates

// ---- place fields of the family tables (each holds a place string; GebOrt and SterOrt
// above, Ort of Ehen.db and LebPhasen.db)
inline const QString TaufOrt = QStringLiteral("TaufOrt");    // Ahnen.db: place of baptism
inline const QString BestOrt = QStringLiteral("BestOrt");    // Ahnen.db: place of burial
inline const QString Herkunft = QStringLiteral("Herkunft");  // Ahnen.db: place of origin

// ---- the lookup tables (FNamen.db, VNamen.db, TodesUrs.db, Berufe.db, Quellen.db, Abkuerz.db)
inline const QString Vorlage = QStringLiteral("Vorlage");      // a name as sources spell it (template)
inline const QString Abk = QStringLiteral("Abk");              // key of a source or abbreviation
inline const QString Bedeutung = QStringLiteral("Bedeutung");  // meaning of a source key or abbreviation
inline const QString Status = QStringLiteral("Status");        // origin mark of an entry ("xx" typed by hand); also a person's status
inline const QString Phrase = QStringLiteral("Phrase");        // Phrasen.db: one stock phrase, its key
inline const QString FName2 = QStringLiteral("FName2");        // further family names of a person
inline const QString VName2 = QStringLiteral("VName2");        // further given names of a person
inline const QString TodesUrs = QStringLiteral("TodesUrs");    // cause of death of a person
inline const QString Signatur = QStringLiteral("Signatur");    // signature abbreviation of a person
inline const QString VSig = QStringLiteral("VSig");            // second signature abbreviation of a person
inline const QString TaufPat = QStringLiteral("TaufPat");      // godparents of a person, free text
inline const QString MarriageKind = QStringLiteral("A");       // Ehen.db: kind of union (abbreviation)
inline const QString Nat = QStringLiteral("Nat");              // Orte.db: country code
inline const QString Terr = QStringLiteral("Terr");            // Orte.db: territory code
inline const QString Quellen = QStringLiteral("Quellen");      // a person's source references ("$ key ...")

// ---- fields of the snapshot, the order window and the multipurpose grid
inline const QString Rel = QStringLiteral("Rel");      // Ahnen.db: religion (two letters)
inline const QString GO = QStringLiteral("GO");        // Ahnen.db: qualifier of the birth place
inline const QString TO = QStringLiteral("TO");        // Ahnen.db: qualifier of the baptism place
inline const QString SO = QStringLiteral("SO");        // Ahnen.db: qualifier of the death place
inline const QString BO = QStringLiteral("BO");        // Ahnen.db: qualifier of the burial place
inline const QString O = QStringLiteral("O");          // Ehen.db, LebPhasen.db: qualifier of the place
inline const QString Text = QStringLiteral("Text");    // Ehen.db, Medien.db: free text of the row ("unbekannt" for a placeholder marriage)
inline const QString VN = QStringLiteral("VN");        // Verbund.db: number of a connection, its key
inline const QString Tz = QStringLiteral("Tz");        // Orte.db: mark shown in the places grid

// Result tables and the list work table (the lists, list templates and queries share them)
inline const QString Kek = QStringLiteral("Kek");        // a Kekule number of the row's person
inline const QString Sort = QStringLiteral("Sort");      // sort key: name, given names, birth ("Berg !Karl !1850.03.07 !"); in the list number table "group!rest", in the work table the descendant number key
inline const QString Num = QStringLiteral("Num");        // a running or report number
inline const QString Gen = QStringLiteral("Gen");        // a generation number; in the list work table ("gen") stem times 100 plus generation
inline const QString RefNr = QStringLiteral("RefNr");
inline const QString LebDat = QStringLiteral("LebDat");  // the usage display's life dates of the row's person    // the work table's reference number text
inline const QString Lfd = QStringLiteral("lfd");        // the work table's running number within a generation
inline const QString InxMann = QStringLiteral("InxMann");      // Ehen.db index of the man's marriages (PNM;ENrM)
inline const QString InxFrau = QStringLiteral("InxFrau");      // Ehen.db index of the woman's marriages (PNF;ENrF)
inline const QString InxVater = QStringLiteral("InxVater");    // Ahnen.db index of the children by father
inline const QString InxMutter = QStringLiteral("InxMutter");  // Ahnen.db index of the children by mother
inline const QString Nro = QStringLiteral("nro");        // the Kekule work table _KkScr.db: a second number of the row

// Source notes of a report (_EndNote.db in the database folder) and the GEDCOM source records
inline const QString EndNoteTable = QStringLiteral("_EndNote.db");  // the note numbers of the running report
inline const QString Ident = QStringLiteral("Ident");    // _EndNote.db: the cited reference (its bookmark); GEDCOM sources: the record id
inline const QString Ident2 = QStringLiteral("Ident2");  // _EndNote.db: the reference whose note this row refers to
inline const QString QFN = QStringLiteral("QFN");        // _EndNote.db: the source key of the reference
inline const QString Qid = QStringLiteral("Qid");        // _EndNote.db: the entry number in the source file, -1 for none
// ---- OrtNamen.db (places met by a report's persons; Ort, PLZ, Nat, Terr, Rel, Art, Num above)
inline const QString Name = QStringLiteral("Name");        // the family name the place is met with ("Dummy": any)
inline const QString Von = QStringLiteral("Von");          // first year the place is met
inline const QString Bis = QStringLiteral("Bis");          // last year the place is met
inline const QString FileNr = QStringLiteral("FileNr");    // number of the page or file the place is written to
// Source keys of a report (_Ref.db in the database folder; Num above is a key's running number)
inline const QString SourceRefTable = QStringLiteral("_Ref.db");  // each source key the running report cites, once
inline const QString Ref = QStringLiteral("Ref");                  // _Ref.db: a source key
// The family book's block table (_MarrScr.db in the book's layout; EN, PN, PNM, PNF above)
inline const QString MN = QStringLiteral("MN");  // the number of a family or single-person block (-1111: a family not shown)

}  // namespace familydb::fields
