/*
 * Work runs in two timed halves inside one function. The parse half walks the mapped bytes once,
 * using the level number to open a record at 0, remember its tag at 1 and attach details at 2, and
 * fills lists of persons, phases, media and families. Parent links are resolved after the walk,
 * because families name persons by cross-reference. The insert half then writes the lists table by
 * table. A person's position in the list plus one is its number everywhere, so the list must not
 * be reordered between the halves.
 */
#pragma once
// The baseline of the GEDCOM import benchmark, a lean floor: the same file mapped and split at
// its line ends by a plain reader (no decoding, no copies of lines) and the
// same kinds of rows (persons with names, sex, birth and death, parent links; unions; life
// phases; media rows) inserted with raw SQLite: prepared statements, one transaction, one
// database file with the same indexes as the family tables. What the import does beyond
// that (dates and places converted, sources, notes, memos, the log, the work tables) is its
// own cost on top.

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>

namespace rawbaseline {

// The father and mother fields hold person numbers counted from 1, and 0 means no known parent.
struct Person {
    QByteArray xref, given, family, sex, birthDate, birthPlace, deathDate, deathPlace;
    int father = 0, mother = 0;
};
struct Phase {
    int person;
    int folge;
    QByteArray kind, text, date, place;
};
struct Medium {
    int person;
    int folge;
    QByteArray file;
};
// Husband, wife and children are cross-references without their @ signs, the form used as keys in
// pnOf; they become numbers only once all persons are read.
struct Family {
    QByteArray husband, wife, date, place;
    QList<QByteArray> children;
};

struct Result {
    int persons = 0, unions = 0, links = 0, phases = 0, media = 0;
    qint64 parseMs = 0, insertMs = 0;
};

// A failing statement is reported on stderr and the run carries on; the caller gets no result to
// test.
inline void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "baseline: %s: %s\n", sql, error ? error : "?");
        sqlite3_free(error);
    }
}

// Empty text is stored as NULL. SQLITE_STATIC makes SQLite keep the pointer instead of copying, so
// the bytes must stay alive and unchanged until the statement has been stepped and reset.
inline void bind(sqlite3_stmt* s, int pos, const QByteArray& text) {
    if (text.isEmpty()) sqlite3_bind_null(s, pos);
    else sqlite3_bind_text(s, pos, text.constData(), int(text.size()), SQLITE_STATIC);
}

// The bytes between `from` and `to` without the blanks (and line-end bytes) at either end.
inline QByteArrayView trimmedView(const char* from, const char* to) {
    while (from < to && (*from == ' ' || *from == '\t' || *from == '\r')) ++from;
    while (to > from && (to[-1] == ' ' || to[-1] == '\t' || to[-1] == '\r')) --to;
    return QByteArrayView(from, to - from);
}

inline Result run(const QString& path, const QString& dbFile) {
    Result r;
    QElapsedTimer clock;
    clock.start();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return r;
    // The floor of the import: the file mapped, a plain split at line ends, the fields kept
    // as byte slices until a row needs them.
    const qint64 size = in.size();
    // An empty file is not mapped, so data stays null, the loop below never runs and the database
    // gets its tables but no rows. The mapping lasts only as long as the QFile, which is why
    // values kept in the lists are copied out with toByteArray.
    const char* const data = size > 0 ? reinterpret_cast<const char*>(in.map(0, size)) : nullptr;
    if (size > 0 && !data) return r;
    // Level-1 tags that become rows of LebPhasen. BIRT and DEAT are absent because they fill
    // columns of the person itself.
    static const QSet<QByteArray> phaseTags{"OCCU", "RESI", "EDUC", "TITL", "RELI", "NATI", "PROP", "FACT",
                                            "CAST", "DSCR", "GRAD", "RETI", "EMIG", "IMMI", "NATU", "CENS",
                                            "EVEN", "CONF", "FCOM", "ORDN", "PROB", "WILL", "ADOP"};
    QList<Person> persons;
    QList<Phase> phases;
    QList<Medium> media;
    QList<Family> families;
    // Maps a cross-reference to its person number. A lookup that finds nothing gives 0, which the
    // code below reads as no person; a repeated cross-reference points to the later person.
    QHash<QByteArray, int> pnOf;
    // While this is None, as in the header or in record kinds not handled here, lines below level
    // 0 are passed over.
    enum { None, Indi, Fam } record = None;
    QByteArray event;  // the level-1 tag being read
    int folge = 0, mediaFolge = 0;
    const char* at = data;
    const char* const end = data + size;
    // A UTF-8 byte order mark is skipped, since its bytes would otherwise be counted into the
    // level number of the first line.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) at += 3;
    while (at < end) {
        const char* eol = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
        // The last line may lack a line end; it then runs to the end of the data.
        if (!eol) eol = end;
        const QByteArrayView line = trimmedView(at, eol);
        at = eol + 1;
        if (line.isEmpty()) continue;
        const qsizetype sp = line.indexOf(' ');
        // A line without a blank has no level followed by a tag, so it is skipped.
        if (sp <= 0) continue;
        int level = 0;
        for (qsizetype i = 0; i < sp; ++i) level = level * 10 + (line[i] - '0');
        QByteArrayView rest = line.sliced(sp + 1);
        QByteArrayView xref;
        // A record's own cross-reference stands before its tag. For "0 @I1@ INDI" rest is "@I1@
        // INDI", the closing @ is at 3, xref becomes "I1" and rest shrinks to "INDI".
        if (rest.startsWith('@')) {
            const qsizetype close = rest.indexOf('@', 1);
            if (close > 0) {
                xref = rest.sliced(1, close - 1);
                rest = trimmedView(rest.data() + close + 1, rest.data() + rest.size());
            }
        }
        // The first blank parts tag and value: "DATE 1 JAN 1900" gives DATE and "1 JAN 1900". A
        // tag alone has an empty value.
        const qsizetype tsp = rest.indexOf(' ');
        const QByteArrayView tag = tsp < 0 ? rest : rest.first(tsp);
        const QByteArrayView text = tsp < 0 ? QByteArrayView() : rest.sliced(tsp + 1);
        if (level == 0) {
            record = tag == "INDI" ? Indi : tag == "FAM" ? Fam : None;
            event.clear();
            if (record == Indi) {
                persons.append(Person{});
                persons.last().xref = xref.toByteArray();
                pnOf.insert(persons.last().xref, int(persons.size()));
                // Both counters start again for each person and grow by 3 before use, so the first
                // phase and the first medium each get 9, the next 12.
                folge = mediaFolge = 6;
            } else if (record == Fam) {
                families.append(Family{});
            }
            continue;
        }
        if (record == Indi) {
            // The reference is fetched anew for each line because appending a person may move the
            // list's storage.
            Person& p = persons.last();
            const int pn = int(persons.size());
            if (level == 1) {
                // Stored for every level-1 tag, even one not handled, so that a DATE beneath it
                // cannot land in the preceding birth or death.
                event = tag.toByteArray();
                // The first name that yields any text wins; later NAME lines are ignored. "John
                // /Smith/ Jr" gives the given name "John" and the family name "Smith", and what
                // follows the second slash is dropped.
                if (tag == "NAME" && p.family.isEmpty() && p.given.isEmpty()) {
                    const qsizetype s1 = text.indexOf('/');
                    p.given = (s1 < 0 ? text : text.first(s1)).trimmed().toByteArray();
                    if (s1 >= 0) {
                        const QByteArrayView after = text.sliced(s1 + 1);
                        const qsizetype s2 = after.indexOf('/');
                        p.family = (s2 < 0 ? after : after.first(s2)).trimmed().toByteArray();
                    }
                } else if (tag == "SEX") {
                    p.sex = text.first(qMin<qsizetype>(1, text.size())).toByteArray().toLower();
                } else if (phaseTags.contains(event)) {
                    folge += 3;
                    phases.append({pn, folge, event, text.toByteArray(), {}, {}});
                } else if (tag == "OBJE" && !text.startsWith('@')) {  // an embedded medium, not a pointer
                    mediaFolge += 3;
                    media.append({pn, mediaFolge, {}});
                }
            } else if (level == 2) {
                if (tag == "DATE" || tag == "PLAC") {
                    const bool date = tag == "DATE";
                    // Detail lines go to the event last seen at level 1. A second BIRT or DEAT
                    // with its own date or place overwrites the earlier value.
                    if (event == "BIRT") (date ? p.birthDate : p.birthPlace) = text.toByteArray();
                    else if (event == "DEAT") (date ? p.deathDate : p.deathPlace) = text.toByteArray();
                    else if (phaseTags.contains(event) && !phases.isEmpty() && phases.last().person == pn)
                        (date ? phases.last().date : phases.last().place) = text.toByteArray();
                } else if (tag == "FILE" && event == "OBJE" && !media.isEmpty() && media.last().person == pn) {
                    media.last().file = text.toByteArray();
                }
            }
        } else if (record == Fam) {
            Family& f = families.last();
            if (level == 1) {
                event = tag.toByteArray();
                QByteArray ref = text.trimmed().toByteArray();
                // Turns "@I1@" into "I1" to match the keys of pnOf.
                ref.replace("@", "");
                if (tag == "HUSB") f.husband = ref;
                else if (tag == "WIFE") f.wife = ref;
                else if (tag == "CHIL") f.children.append(ref);
            } else if (level == 2 && event == "MARR") {
                if (tag == "DATE") f.date = text.toByteArray();
                else if (tag == "PLAC") f.place = text.toByteArray();
            }
        }
    }
    // This has to wait until the whole file is read, as a family may stand before its members. The
    // first family to supply a father or mother wins; an unknown parent leaves 0, so a later
    // family can still fill it. Nobody becomes their own parent.
    for (const Family& f : families) {
        const int husband = pnOf.value(f.husband), wife = pnOf.value(f.wife);
        for (const QByteArray& c : f.children) {
            const int pn = pnOf.value(c);
            if (pn <= 0) continue;
            Person& child = persons[pn - 1];
            if (child.father == 0 && husband != pn) child.father = husband;
            if (child.mother == 0 && wife != pn) child.mother = wife;
        }
    }
    // Restarting also zeroes the clock, so insertMs covers removing the old file, creating the
    // tables, inserting, committing and closing.
    r.parseMs = clock.restart();

    QFile::remove(dbFile);
    sqlite3* db = nullptr;
    if (sqlite3_open(dbFile.toUtf8().constData(), &db) != SQLITE_OK) return r;
    // Set before BEGIN, because SQLite cannot switch to or from WAL inside a transaction.
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db,
         "CREATE TABLE Ahnen(PN INTEGER PRIMARY KEY, Vater INTEGER, Mutter INTEGER, FName TEXT, VName TEXT,"
         " Geschl TEXT, GebDat TEXT, GebOrt TEXT, SterDat TEXT, SterOrt TEXT, Signatur TEXT, Memo TEXT)");
    // Indexes exist before the rows arrive, so their upkeep is part of the measured insert time.
    exec(db, "CREATE INDEX InxVater ON Ahnen(Vater)");
    exec(db, "CREATE INDEX InxMutter ON Ahnen(Mutter)");
    exec(db,
         "CREATE TABLE Ehen(EN INTEGER PRIMARY KEY, PNM INTEGER, ENrM INTEGER, PNF INTEGER, ENrF INTEGER,"
         " A TEXT, V TEXT, Datum TEXT, Ort TEXT, Memo TEXT)");
    exec(db, "CREATE INDEX InxMann ON Ehen(PNM, ENrM)");
    exec(db, "CREATE INDEX InxFrau ON Ehen(PNF, ENrF)");
    exec(db,
         "CREATE TABLE LebPhasen(PN INTEGER, Folge INTEGER, Art TEXT, Lebensph TEXT, vonDatum TEXT, Ort TEXT,"
         " Memo TEXT, PRIMARY KEY(PN, Folge))");
    exec(db, "CREATE TABLE Medien(PN INTEGER, Folge INTEGER, Datei TEXT, PRIMARY KEY(PN, Folge))");
    // Without this each INSERT would commit on its own, and the commits would dominate the time.
    exec(db, "BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Ahnen(PN,Vater,Mutter,FName,VName,Geschl,GebDat,GebOrt,SterDat,SterOrt,Signatur)"
                       " VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &ins, nullptr);
    // Each statement is prepared once and reused. A reset keeps old bindings, so every parameter
    // is bound again for each row.
    for (int i = 0; i < persons.size(); ++i) {
        const Person& p = persons[i];
        sqlite3_bind_int(ins, 1, i + 1);
        sqlite3_bind_int(ins, 2, p.father);
        sqlite3_bind_int(ins, 3, p.mother);
        bind(ins, 4, p.family);
        bind(ins, 5, p.given);
        bind(ins, 6, p.sex.isEmpty() ? QByteArray("u") : p.sex);
        bind(ins, 7, p.birthDate);
        bind(ins, 8, p.birthPlace);
        bind(ins, 9, p.deathDate);
        bind(ins, 10, p.deathPlace);
        bind(ins, 11, p.xref);
        sqlite3_step(ins);
        sqlite3_reset(ins);
        ++r.persons;
        // Counts persons with at least one parent; someone with both counts once.
        if (p.father > 0 || p.mother > 0) ++r.links;
    }
    sqlite3_finalize(ins);
    // EN is left out, so SQLite assigns it. A spouse not found among the persons is stored as 0.
    sqlite3_prepare_v2(db, "INSERT INTO Ehen(PNM,ENrM,PNF,ENrF,A,V,Datum,Ort) VALUES(?,0,?,0,' ','X',?,?)", -1, &ins,
                       nullptr);
    for (const Family& f : families) {
        sqlite3_bind_int(ins, 1, pnOf.value(f.husband));
        sqlite3_bind_int(ins, 2, pnOf.value(f.wife));
        bind(ins, 3, f.date);
        bind(ins, 4, f.place);
        sqlite3_step(ins);
        sqlite3_reset(ins);
        ++r.unions;
    }
    sqlite3_finalize(ins);
    // The key of person and Folge does not repeat here, since folge only grows within a person and
    // each person has its own number.
    sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO LebPhasen(PN,Folge,Art,Lebensph,vonDatum,Ort) VALUES(?,?,?,?,?,?)",
                       -1, &ins, nullptr);
    for (const Phase& ph : phases) {
        sqlite3_bind_int(ins, 1, ph.person);
        sqlite3_bind_int(ins, 2, ph.folge);
        bind(ins, 3, ph.kind);
        bind(ins, 4, ph.text);
        bind(ins, 5, ph.date);
        bind(ins, 6, ph.place);
        sqlite3_step(ins);
        sqlite3_reset(ins);
        ++r.phases;
    }
    sqlite3_finalize(ins);
    sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO Medien(PN,Folge,Datei) VALUES(?,?,?)", -1, &ins, nullptr);
    for (const Medium& m : media) {
        sqlite3_bind_int(ins, 1, m.person);
        sqlite3_bind_int(ins, 2, m.folge);
        bind(ins, 3, m.file);
        sqlite3_step(ins);
        sqlite3_reset(ins);
        ++r.media;
    }
    sqlite3_finalize(ins);
    exec(db, "COMMIT");
    // All statements are finalized by now; sqlite3_close would refuse to close with one still
    // open.
    sqlite3_close(db);
    r.insertMs = clock.elapsed();
    return r;
}

}  // namespace rawbaseline
