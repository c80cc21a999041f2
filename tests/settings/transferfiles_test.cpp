// Transfer files: a person with marriages, life phases, media and memo carried into another
// database; single life phases, media and places; damaged and empty transfer files.

#include "familydb/fields.h"
#include "platform/db/table.h"
#include "settings/inifile.h"
#include "settings/optionids.h"
#include "settings/transferfiles.h"
#include "support/headlessdb.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>

using testsupport::PersonRow;
namespace f = familydb::fields;
namespace tables = familydb::tables;

namespace {

// A memo with tabs, both kinds of line break, a confidential passage, the old escape
// texts and more than 255 characters.
QString richMemo() {
    QString memo = QStringLiteral("Erste Zeile\r\nzweite\tmit Tab\nund /*vertraulich: Erbe*/ danach &% %9\r\n9 am Anfang");
    memo += QString(300, u'x') + QStringLiteral(" Ende");
    return memo;
}
// The same memo as a copy without "vertraul. Memotext" carries it: the confidential passage
// and the blank after it are gone.
QString richMemoWithoutSecret() {
    QString memo = richMemo();
    // The blank before the passage stays and the one after it goes, so the text reads "und danach"
    // with a single blank.
    memo.remove(QStringLiteral("/*vertraulich: Erbe*/ "));
    return memo;
}

// Reads the stored rows through a table object of its own, so a test sees what reached the folder
// and not the state of the database's open tables. The range covers the rows whose leading index
// field equals key: PNM for InxMann, the person number for the empty index name. Rows come in
// index order, which lets the tests address them by position.
QList<QVariantMap> rowsOf(const QString& folder, const QString& table, const QString& index, int key) {
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(table);
    t.open();
    t.setIndexName(index);
    t.setRange({key}, {key});
    QList<QVariantMap> out;
    for (t.first(); !t.eof(); t.next()) {
        QVariantMap row;
        // Values are filed under their field names. Looking up a name the table lacks gives an
        // invalid QVariant, which reads as 0 or an empty string, so a mistyped name can satisfy a
        // check for 0.
        for (int i = 0; i < t.fieldCount(); ++i)
            row.insert(t.field(i).fieldName(), t.field(i).value());
        out << row;
    }
    return out;
}

}  // namespace

// One database object and one user serve two folders in turn. The transfer directory belongs to
// neither, so a file written from the source is still there once the target is open. A test calls
// makeSource first and then, if it needs the other folder, switchToTarget, which closes the source
// before it opens the target.
class TransferTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        // Only the path is set here. Tests that write a transfer file by hand create the folder
        // themselves first.
        transferDir = home_->path() + "config/";
        source = state().DatabaseDir;
        target = home_->path() + "ziel/";
        QDir().mkpath(target);
    }
    // The source database: person 5 with two marriages, three life phases, a medium.
    void makeSource() {
        // All rows go into the tables before openDatabase at the end, so the database opens on
        // complete data.
        createDatabase();
        addPersons({{1, 0, 0, "m", "Alt", "Vater"},
                    {2, 0, 0, "f", "Erst", "Frau"},
                    {3, 0, 0, "f", "Zweit", "Frau"},
                    {5, 1, 0, "m", "Müller", "Hans Peter", "1850.03.07"}});
        {
            // This table object lives only in this block and is gone before the other tables are
            // filled and the database opens.
            db::Table a;
            a.setDatabaseName(source);
            a.setTableName(tables::Ahnen);
            a.open();
            ASSERT_TRUE(a.findKey({5}));
            a.edit();
            a.setValue(f::Memo, richMemo());
            // A fixed past time, so that a paste stamping the current time instead of carrying
            // this one would be noticed.
            a.setValue(f::ActDate, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
            a.post();
        }
        testsupport::appendRows(source, tables::Ehen,
                                {{{"PNM", 5}, {"ENrM", 1}, {"PNF", 2}, {"ENrF", 1}, {"A", "k"}, {"V", "X"},
                                  {"Datum", "01.05.1875"}, {"Memo", "Trauung\r\nin der Kirche"}},
                                 {{"PNM", 5}, {"ENrM", 2}, {"PNF", 3}, {"ENrF", 1}, {"Ort", "Hamm"}}});
        // The sequence numbers run in steps of three from 9. The paste test counts on this: after
        // 9, 12 and 15 it expects 18.
        testsupport::appendRows(source, tables::LebPhasen,
                                {{{"PN", 5}, {"Folge", 9}, {"Lebensph", "Bauer"}},
                                 {{"PN", 5}, {"Folge", 12}, {"Lebensph", "Müller"}, {"Memo", "a\tb"}},
                                 {{"PN", 5}, {"Folge", 15}, {"Lebensph", "Rentner"}, {"Vorzug", "X"}}});
        testsupport::appendRows(source, tables::Medien, {{{"PN", 5}, {"Folge", 9}, {"Datei", "bild.jpg"}}});
        ASSERT_TRUE(openDatabase());
    }
    // Closes the source and opens an empty target with persons 1..7.
    void switchToTarget() {
        // The source must be closed before DatabaseDir changes, because the state's folder decides
        // where the next createDatabase and openDatabase work.
        database->CloseDBank();
        state().DatabaseDir = target;
        createDatabase();
        QList<PersonRow> rows;
        // Numbers 1 to 7 are all taken here, including the copied person's 5 and the numbers of
        // his father and wives. A link carried over unchanged would point to one of these
        // strangers.
        for (int pn = 1; pn <= 7; ++pn)
            rows << PersonRow{pn, 0, 0, "m", "Ziel", "Person"};
        addPersons(rows);
        ASSERT_TRUE(openDatabase());
        // The paste hands out the number after this one, so 7 leads to 8. It has to match the
        // highest person added above.
        database->setLastPN(7);
    }

    QString transferDir, source, target;
};

TEST_F(TransferTest, PersonWithMarriagesPhasesMediaAndMemoArrivesUnderANewNumber) {
    makeSource();
    settings::TransferFiles copy(*database, transferDir);
    ASSERT_TRUE(database->GoToPN(5));
    ASSERT_TRUE(copy.CopyPersonToTransferFile());
    switchToTarget();

    // A second object does the pasting, so whatever arrives has passed through the file and not
    // through the memory of the copying object.
    settings::TransferFiles paste(*database, transferDir);
    user.answerYes();
    EXPECT_EQ(paste.PastePersonFromTransferFile(), 8);
    // The question names the folder stored in the file as the origin and the open database's
    // folder as the destination.
    EXPECT_EQ(user.questions(), QStringList{"Soll die Person\r\n\r\nMüller Hans Peter\r\n\r\naus " + source +
                                            "\r\n\r\nin " + target + "\r\n\r\neingefügt werden?"});

    const QList<QVariantMap> person = rowsOf(target, tables::Ahnen, QString(), 8);
    ASSERT_EQ(person.size(), 1);
    EXPECT_EQ(person[0]["Memo"].toString(), richMemoWithoutSecret());
    EXPECT_EQ(person[0]["FName"].toString(), "Müller");
    EXPECT_EQ(person[0]["GebDat"].toString(), "1850.03.07");
    // The father was number 1 in the source. In the target 1 is somebody else, so the link must be
    // cleared.
    EXPECT_EQ(person[0]["Vater"].toInt(), 0);
    EXPECT_EQ(person[0]["ActDate"].toDateTime(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));

    // Finding the rows under 8 shows that PNM was rewritten from 5 to the new number.
    const QList<QVariantMap> marriages = rowsOf(target, tables::Ehen, "InxMann", 8);
    ASSERT_EQ(marriages.size(), 2);
    // The wife's number 2 is dropped for the same reason as the father's, while the marriage's own
    // data stay.
    EXPECT_EQ(marriages[0]["PNF"].toInt(), 0);
    EXPECT_EQ(marriages[0]["Datum"].toString(), "01.05.1875");
    EXPECT_EQ(marriages[0]["Memo"].toString(), "Trauung\r\nin der Kirche");
    EXPECT_EQ(marriages[1]["ENrM"].toInt(), 2);
    EXPECT_EQ(marriages[1]["Ort"].toString(), "Hamm");

    const QList<QVariantMap> phases = rowsOf(target, tables::LebPhasen, QString(), 8);
    ASSERT_EQ(phases.size(), 3);
    EXPECT_EQ(phases[1]["Lebensph"].toString(), "Müller");
    EXPECT_EQ(phases[1]["Memo"].toString(), "a\tb");
    // Sequence numbers are kept when a whole person is pasted: 9, 12, 15. Only the paste of a
    // single phase assigns a new one.
    EXPECT_EQ(phases[2]["Folge"].toInt(), 15);
    EXPECT_EQ(rowsOf(target, tables::Medien, QString(), 8).size(), 1);

    // The same file pastes again into the database it came from: another new number.
    database->CloseDBank();
    state().DatabaseDir = source;
    ASSERT_TRUE(openDatabase());
    // The source's highest number is 5, so the copy becomes 6 beside the original.
    database->setLastPN(5);
    user.answerYes();
    EXPECT_EQ(paste.PastePersonFromTransferFile(), 6);
    EXPECT_EQ(rowsOf(source, tables::Ahnen, QString(), 6).at(0)["Memo"].toString(), richMemoWithoutSecret());
}

TEST_F(TransferTest, ConfidentialPassagesLeaveOnlyWithTheirOption) {
    makeSource();
    settings::TransferFiles copy(*database, transferDir);
    const QString file = copy.path(settings::PersonTransferFile);
    struct Case {
        bool secret;
        bool inFile;
    };
    // Both rounds write the same file, so the second also shows that the earlier content is
    // replaced.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.secret);
        options.set(settings::options::mSecret, c.secret);
        ASSERT_TRUE(database->GoToPN(5));
        ASSERT_TRUE(copy.CopyPersonToTransferFile());
        // Local to the round, so the file is closed again before the next copy writes to it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_EQ(bytes.contains("vertraulich: Erbe"), c.inFile);
        // This word follows the confidential passage in the memo. Without this check, a copy that
        // lost the whole memo would pass the first round.
        EXPECT_TRUE(bytes.contains("danach"));
    }
}

TEST_F(TransferTest, NothingStoredOrDeclined) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    settings::TransferFiles t(*database, transferDir);
    // With no transfer file the paste ends with a message and 0, the same result as a refusal. The
    // message or the question tells the two apart.
    EXPECT_EQ(t.PastePersonFromTransferFile(), 0);
    EXPECT_EQ(user.messages(2), QStringList{"Es ist keine Person abgelegt!"});

    QDir().mkpath(transferDir);
    settings::IniFile ini(t.path(settings::PersonTransferFile));
    // Only a person's name is written and no DBank section, so the question has no origin to show
    // and says "undefiniert".
    ini.writeString("Ahnen", "FName", "Neu");
    ini.save();
    user.answerNo();
    EXPECT_EQ(t.PastePersonFromTransferFile(), 0);
    EXPECT_TRUE(user.questions().at(0).contains("aus undefiniert"));
    // The table was empty from the start, so any record here would come from the declined paste.
    EXPECT_EQ(database->ATab->recordCount(), 0);
}

TEST_F(TransferTest, DamagedFilesStoreNothingOrOnlyWhatTheTableKnows) {
    createDatabase();
    addPersons({{1, 0, 0, "m", "Da", "Schon"}});
    ASSERT_TRUE(openDatabase());
    // The first successful paste must therefore give 2.
    database->setLastPN(1);
    settings::TransferFiles t(*database, transferDir);
    QDir().mkpath(transferDir);

    // The rows run in order against one database that keeps growing, so persons and marriages are
    // running totals and not the gain of a single row. The first three rows fail and leave 1
    // person and 0 marriages. The fourth returns 2 and brings the totals to 2 and 1, the fifth 3
    // with 3 and 2, the sixth 4 with 4 and 2. Adding, removing or moving a row shifts the numbers
    // of those after it.
    struct Case {
        const char* what;
        QByteArray file;
        // The new person number, or 0 for a failed paste. That the fourth row expects 2 also shows
        // that the three failures before it use up no number.
        int result;
        int persons;
        int marriages;
        const char* named = "";  // the field the failure message names
    };
    const Case cases[] = {
        {"a marriage number that is no number stops the whole paste",
         "[DBank]\r\nDBName=x\r\n[Ahnen]\r\nFName=Neu\r\nGeschl=m\r\n[Ehen1]\r\nENrM=zwei\r\n", 0, 1, 0, "ENrM"},
        {"a date that is no date stops it too", "[Ahnen]\r\nFName=Neu\r\nGeschl=m\r\nActDate=gestern\r\n", 0, 1, 0, "ActDate"},
        {"a required field without its key stops it", "[Ahnen]\r\nFName=Neu\r\n", 0, 1, 0, "Geschl"},
        {"keys that name no field are left out", "[Ahnen]\r\nFName=Neu\r\nGeschl=f\r\nGeheim=1\r\n[Ehen1]\r\nENrM=1\r\nENrF=1\r\nFremd=x\r\n[Unbekannt]\r\nA=1\r\n", 2, 2, 1},
        {"marriages before the person still link to it", "[Ehen1]\r\nENrM=3\r\nENrF=1\r\n[Ahnen]\r\nFName=Zwei\r\nGeschl=m\r\n", 3, 3, 2},
        // A count far beyond the pieces the file holds reads the pieces there (no endless loop).
        {"a memo count beyond its pieces", "[Ahnen]\r\nFName=Lang\r\nGeschl=m\r\nMemo_cnt=2147483647\r\nMemo_1=%M%Notiz\r\n", 4, 4, 2},
    };
    for (const Case& c : cases) {
        QFile file(t.path(settings::PersonTransferFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        // Closing flushes the bytes to disk before the paste reads the file by its path.
        file.close();
        // Messages of earlier rows must go, since a failing row has to show exactly one.
        user.clearCalls();
        user.answerYes();
        EXPECT_EQ(t.PastePersonFromTransferFile(), c.result) << c.what;
        EXPECT_EQ(database->ATab->recordCount(), c.persons) << c.what;
        EXPECT_EQ(database->ETab->recordCount(), c.marriages) << c.what;
        if (c.result == 0) {
            ASSERT_EQ(user.messages(3).size(), 1) << c.what;
            EXPECT_TRUE(user.messages(3).at(0).contains(QLatin1String(c.named))) << c.what;
        }
    }
    // The mark %M% in front of the piece is not part of the stored memo. value(0) gives an empty
    // map if the person is absent, so the check fails cleanly instead of stopping the program.
    EXPECT_EQ(rowsOf(database->state().DatabaseDir, tables::Ahnen, "", 4).value(0)["Memo"].toString(), "Notiz");
    // The marriage section stood before the person in the file and held no PNM, so the link to 3
    // can only come from the paste. Its ENrM stays 3 although it is the person's only marriage.
    const QList<QVariantMap> linked = rowsOf(database->state().DatabaseDir, tables::Ehen, "InxMann", 3);
    ASSERT_EQ(linked.size(), 1);
    EXPECT_EQ(linked[0]["ENrM"].toInt(), 3);
}

TEST_F(TransferTest, PastedLifePhaseAndMediumTakeTheNextSequenceNumber) {
    makeSource();
    settings::TransferFiles t(*database, transferDir);
    db::Table* lp = database->LTab;
    // The copy takes the table's current record, so the range and the cursor choose the phase that
    // goes into the file.
    lp->setRange({5}, {5});
    lp->first();
    lp->next();  // the phase "Müller"
    ASSERT_TRUE(t.CopyLifePhasesToTransferFile());
    database->MedTab->setRange({5}, {5});
    database->MedTab->first();
    ASSERT_TRUE(t.CopyMediaToTransferFile());

    // Into the same person: the phase gets 18 after 9, 12, 15 and posts without a key violation.
    ASSERT_TRUE(t.PasteLifePhasesFromTransferFile(5));
    // The paste leaves the new record open in insert state and does not store it. The caller can
    // still change it and has to post or cancel.
    EXPECT_EQ(lp->state(), db::TableState::Insert);
    EXPECT_EQ(lp->value(f::Folge).toInt(), 18);
    EXPECT_EQ(lp->value(f::Lebensph).toString(), "Müller");
    EXPECT_EQ(lp->value(f::Memo).toString(), "a\tb");
    lp->post();
    // A person without phases starts at 9.
    ASSERT_TRUE(t.PasteLifePhasesFromTransferFile(1));
    EXPECT_EQ(lp->value(f::Folge).toInt(), 9);
    lp->post();
    ASSERT_TRUE(t.PasteMediaFromTransferFile(5));
    // The medium's number follows the same step: the highest is 9, so the next is 12.
    EXPECT_EQ(database->MedTab->value(f::Folge).toInt(), 12);
    EXPECT_EQ(database->MedTab->value(f::Datei).toString(), "bild.jpg");
    // Without this post the table would still be in insert state and the Browse check at the end
    // would fail.
    database->MedTab->post();
    // Three original phases and one pasted. The phase given to person 1 lies outside this range.
    EXPECT_EQ(rowsOf(source, tables::LebPhasen, QString(), 5).size(), 4);

    // No stored record: nothing is inserted.
    QFile::remove(t.path(settings::MediaTransferFile));
    EXPECT_FALSE(t.PasteMediaFromTransferFile(5));
    EXPECT_EQ(database->MedTab->state(), db::TableState::Browse);
}

TEST_F(TransferTest, PlaceKeepsOtherSectionsAndSkipsFieldsItCannotTake) {
    createDatabase();
    ASSERT_TRUE(openDatabase());
    db::Table places;
    places.setDatabaseName(state().DatabaseDir);
    places.setTableName(tables::Ehen);  // any table with text and number fields will do
    places.open();
    // After the post this stays the current record, which is the one the copy takes.
    places.append();
    places.setValue("PNM", 4);
    places.setValue("ENrM", 1);
    places.setValue("PNF", 6);
    places.setValue("ENrF", 2);
    places.setValue("Ort", "Köln");
    places.post();

    settings::TransferFiles t(*database, transferDir);
    QDir().mkpath(transferDir);
    {
        // The block ends this object before the copy writes the file. A new IniFile is opened
        // afterwards, because one loaded earlier would not show the copied section.
        settings::IniFile ini(t.path(settings::PlaceTransferFile));
        ini.writeString("Eigen", "Schluessel", "bleibt");
        ini.save();
    }
    ASSERT_TRUE(t.CopyPlaceToTransferFile(places));
    settings::IniFile ini(t.path(settings::PlaceTransferFile));
    EXPECT_EQ(ini.readString("Eigen", "Schluessel", ""), "bleibt");
    EXPECT_EQ(ini.readString("Orte", "Ort", ""), "Köln");
    // Spoils a single number field. Here the paste skips it and goes on, whereas a bad number in a
    // person's file stops the whole paste.
    ini.writeString("Orte", "PNF", "keine Zahl");
    ini.save();

    ASSERT_TRUE(t.PastePlaceFromTransferFile(places));
    EXPECT_EQ(places.state(), db::TableState::Insert);
    EXPECT_EQ(places.value("Ort").toString(), "Köln");
    EXPECT_EQ(places.value("PNM").toInt(), 4);
    // Null and 0 both count as not taken. The copied 6 must not appear, since the file no longer
    // holds it.
    EXPECT_TRUE(places.value("PNF").isNull() || places.value("PNF").toInt() == 0);
    // The pasted record is only looked at, so the insert is dropped.
    places.cancel();
}
