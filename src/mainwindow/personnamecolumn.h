#pragma once
// The names beside the person numbers of a table that holds numbers only (a result table of
// the query expert in the multipurpose grid): its PN cells read "17  Meier, Hans". A name is
// read when its number is first shown, by one question prepared once on the family's open
// person table: it moves none of the table's cursors, so the main window's person stays
// where it is, and opens nothing beside it. The names read are kept until `reset` (another
// table is shown, a person deleted, the person table closes, which also lets go of the
// question); a person written meanwhile has its name replaced.

#include <QHash>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

namespace db {
class ReadStatement;
class Table;
}  // namespace db

class PersonNameDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `personTable`: the family's person table when it is open (nullptr otherwise), asked
    // when a name is needed; `applies`: whether a cell is a person number that gets a name
    // (asked once per cell).
    PersonNameDelegate(std::function<db::Table*()> personTable, std::function<bool(const QModelIndex&)> applies,
                       QObject* parent = nullptr);
    ~PersonNameDelegate() override;

    // The text the cell shows: the number, and beside it "Name, Vorname" when the cell gets one.
    QString displayedText(const QModelIndex& index) const;
    // "Name, Vorname" of a person; empty when there is no such person.
    QString nameOf(int pn) const;
    // Forgets the names read and lets go of the question (another table is shown, a person
    // was deleted, the person table closes).
    void reset();
    // A person was written with these names; `previousPn` is the number the record had
    // before (0 for a new one). Names kept stay good unless the number changed.
    void personWritten(int previousPn, int pn, const QString& family, const QString& given);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QString textOf(const QModelIndex& index) const;

    std::function<db::Table*()> personTable_;
    std::function<bool(const QModelIndex&)> applies_;
    mutable std::unique_ptr<db::ReadStatement> question_;
    mutable bool unreadable_ = false;  // the question could not be asked of this table
    // Every number asked for; an empty name: no such person, or the table could not be read.
    mutable QHash<int, QString> names_;
};
