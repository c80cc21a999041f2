#pragma once
// What a table is made of (fields, types, sizes, indexes) for the table information window
// and its text file, and the change of text-field lengths for the field-length window.

#include "platform/db/tabledef.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace familydb {

// "String", "SmallInt", ... as the information window names a field type.
QString FieldTypeText(db::FieldType type);
// Bytes a field takes in a record: a text field its characters + 1.
int FieldDataSize(const db::FieldDef& field);

struct TableInfo {
    QString name;    // file name
    QString folder;  // with trailing "/"
    int records = 0;
    int fieldCount = 0;
    int bytesPerRecord = 0;
    int indexCount = 0;
    // Rows of the two grids, the header row first; the first column is the row number
    // (empty in the header).
    QList<QStringList> fieldRows;
    QList<QStringList> indexRows;

    QString pathLine() const;  // "Pfad: <folder>"
    QString sizeLine() const;  // "<n> Datensätze    <n> Felder    ..."
};

// Reads the description of the table at path (raises db::DbError when it is no table).
TableInfo ReadTableInfo(const QString& path);
// The text file of "Anzeige als Datei": <folder><table name without extension>Felder.txt.
QString TableInfoFilePath(const TableInfo& info);
// Writes that file; false (nothing written) when it cannot be created.
bool WriteTableInfoFile(const TableInfo& info);

// The text fields of a table as the field-length window lists them: the name padded to ten
// characters, a blank and the current length.
QStringList ChangeableFields(const db::TableDef& def);

struct FieldLengthRequest {
    QString field;   // field name as the grid holds it
    QString length;  // the new length as typed; a non-number or 0 keeps the length
};
// Changes the lengths of text fields of the (closed) table at path in one restructure. A
// length below the field's longest stored value, or above 255, is refused: then nothing is
// changed and `refusals` names each refused field. Rows naming no field are ignored; a later
// row for the same field wins. Raises db::DbError for an engine failure.
bool ChangeFieldLengths(const QString& path, const QList<FieldLengthRequest>& requests, QStringList& refusals);

}  // namespace familydb
