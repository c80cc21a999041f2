/*
 * Keeps a small table for the length of a run that leads from a place and its postcode to the row
 * and page where the place begins in the names list, and makes links from it. Fill has to run
 * before NamesAtPlaceLink can answer more than an empty text. Fill and the destructor both drop
 * the table, so links must be asked for while the object lives.
 */
#include "html/placenumbers.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "html/sitetext.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"

namespace html {

namespace {
namespace pnf = familydb::fields;
const QString kPlaceNumberTable = QStringLiteral("_ONaux.db");
const QString kNumON = QStringLiteral("numON");
}  // namespace

PlaceNumbers::PlaceNumbers(familydb::FamilyDatabase& db) : db_(db) {}

PlaceNumbers::~PlaceNumbers() {
    // An exception that left a destructor would end the program, so a failed drop is passed over.
    try {
        Drop();
    } catch (...) {
    }
}

int PlaceNumbers::Fill(db::Table& ortNamen) {
    Drop();
    table_ = std::make_unique<db::Table>();
    table_->setDatabaseName(db_.state().DatabaseDir);
    table_->setTableName(kPlaceNumberTable);
    db::TableDef def;
    def.add(pnf::Ort, db::FieldType::Alpha, 60, true)
        .add(pnf::PLZ, db::FieldType::Alpha, 6)
        .add(kNumON, db::FieldType::Integer)
        .add(pnf::FileNr, db::FieldType::Integer);
    // The key order, place then postcode, is the order in which findKey gets its values.
    def.addIndex(QStringLiteral("PrimaryIndex"), pnf::Ort + u';' + pnf::PLZ, db::ixPrimary | db::ixUnique);
    table_->setDefinitionForCreate(def);
    table_->createTable();
    table_->open();
    if (!ortNamen.isActive())
        ortNamen.open();
    // The place order of the places/names pages, which numbered the rows.
    ortNamen.setIndexFieldNames(pnf::Ort + u';' + pnf::PLZ + u';' + pnf::Name);
    db::TransactionGuard tx({table_.get()});
    // A key holds at least the space between its parts, so "$" equals none and the first row is
    // kept even with both parts empty.
    QString previous = QStringLiteral("$");
    int kept = 0;
    for (ortNamen.first(); !ortNamen.eof(); ortNamen.next()) {
        const QString place = ortNamen.value(pnf::Ort).toString();
        const QString postcode = ortNamen.value(pnf::PLZ).toString();
        const QString key = place + u' ' + postcode;
        // Rows of one place follow each other in the index order, so of the rows 17, 18 and 19
        // only 17 is kept.
        if (key == previous)
            continue;
        previous = key;
        table_->append();
        table_->setValue(pnf::Ort, place);
        table_->setValue(pnf::PLZ, postcode);
        table_->setValue(kNumON, ortNamen.value(pnf::Num));
        table_->setValue(pnf::FileNr, ortNamen.value(pnf::FileNr));
        try {
            table_->post();
            ++kept;
        } catch (const std::exception&) {
            table_->cancel();  // a key already there (letter case aside) keeps its first row
        }
    }
    tx.commit();
    return kept;
}

QString PlaceNumbers::NamesAtPlaceLink(const QString& place, const QString& postcode) const {
    if (!table_ || !table_->isActive())
        return QString();
    if (!table_->findKey({place, postcode}) && !table_->findKey({place, postcode.toLower()}))
        return QString();
    // findKey has moved the table to the row found; the number and the page are read from there.
    const int num = table_->value(kNumON).toInt();
    if (num <= 0)
        return QString();
    return QStringLiteral("<a href='../") + PageFileName(QStringLiteral("o"), table_->value(pnf::FileNr).toInt()) +
           QStringLiteral("#r") + QString::number(num) + QStringLiteral("'>Namen am Ort</a>");
}

void PlaceNumbers::Drop() { db::dropRunTable(table_); }

}  // namespace html
