#pragma once
// The names beside the person numbers of a table that holds numbers only (a result table of
// the query expert in the multipurpose grid): its PN cells read "17  Meier, Hans". The name
// is looked up in the family's person table through a read-only cursor of its own, open
// only while cells are painted, so the main window's person stays where it is; names read
// once are kept until `reset`.

#include <QHash>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

namespace db {
class Table;
}

class PersonNameDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `personTable`: the path of the family's person table (read when a name is needed);
    // `applies`: whether a cell is a person number that gets a name.
    PersonNameDelegate(std::function<QString()> personTable, std::function<bool(const QModelIndex&)> applies,
                       QObject* parent = nullptr);
    ~PersonNameDelegate() override;

    // The text the cell shows: the number, and beside it "Name, Vorname" when the cell gets one.
    QString displayedText(const QModelIndex& index) const;
    // "Name, Vorname" of a person; empty when there is no such person.
    QString nameOf(int pn) const;
    // Forgets the names read and lets go of the person table (another table is shown, or the
    // database closes).
    void reset();

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    std::function<QString()> personTable_;
    std::function<bool(const QModelIndex&)> applies_;
    mutable std::unique_ptr<db::Table> persons_;
    mutable QHash<int, QString> names_;
};
