#include "mainwindow/personnamecolumn.h"

#include "familydb/fields.h"
#include "platform/db/table.h"

#include <QFileInfo>
#include <QTimer>

namespace f = familydb::fields;

PersonNameDelegate::PersonNameDelegate(std::function<QString()> personTable,
                                       std::function<bool(const QModelIndex&)> applies, QObject* parent)
    : QStyledItemDelegate(parent), personTable_(std::move(personTable)), applies_(std::move(applies)) {}

PersonNameDelegate::~PersonNameDelegate() = default;

void PersonNameDelegate::reset() {
    names_.clear();
    if (persons_)
        persons_->close();
    persons_.reset();
}

QString PersonNameDelegate::nameOf(int pn) const {
    if (pn <= 0)
        return QString();
    if (const auto it = names_.constFind(pn); it != names_.constEnd())
        return *it;
    QString name;
    try {
        if (!persons_) {
            const QString path = personTable_ ? personTable_() : QString();
            if (path.isEmpty() || !QFileInfo(path).isFile())
                return QString();
            auto t = std::make_unique<db::Table>();
            t->setTableName(path);
            t->setReadOnly(true);
            t->open();
            persons_ = std::move(t);
            // Open only while a batch of cells is painted, as the grid's own reader: a table
            // held open would stand in the way of work that opens the person table alone.
            QTimer::singleShot(0, this, [this] {
                if (persons_)
                    persons_->close();
                persons_.reset();
            });
        }
        persons_->setIndexName(QString());
        if (persons_->findKey({pn})) {
            const QString family = persons_->value(f::FName).toString().trimmed();
            const QString given = persons_->value(f::VName).toString().trimmed();
            name = given.isEmpty() ? family : family + QStringLiteral(", ") + given;
        }
    } catch (const std::exception&) {
        // A person table that cannot be read shows the numbers alone, and is not asked again
        // for this person while the table is shown.
        name.clear();
    }
    names_.insert(pn, name);
    return name;
}

QString PersonNameDelegate::displayedText(const QModelIndex& index) const {
    const QString number = index.data(Qt::DisplayRole).toString();
    if (!applies_ || !applies_(index))
        return number;
    const QString name = nameOf(index.data(Qt::EditRole).toInt());
    return name.isEmpty() ? number : number + QStringLiteral("  ") + name;
}

void PersonNameDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!applies_ || !applies_(index))
        return;
    option->text = displayedText(index);
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}
