/*
 * Puts a person's name beside the number in grid cells that the caller's test accepts. Painting
 * and displayedText both build the text in textOf, which asks nameOf; that looks in the kept names
 * first and queries the person table only for a number not yet kept. The prepared question is tied
 * to the open person table, so reset must run before that table goes away. Changed names come in
 * through personWritten.
 */
#include "mainwindow/personnamecolumn.h"

#include "familydb/fields.h"
#include "platform/db/readstatement.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"

namespace f = familydb::fields;

namespace {

// "Name, Vorname"; the family name alone when there is no given name.
QString nameText(const QString& family, const QString& given) {
    const QString name = family.trimmed();
    const QString first = given.trimmed();
    return first.isEmpty() ? name : name + QStringLiteral(", ") + first;
}

}  // namespace

PersonNameDelegate::PersonNameDelegate(std::function<db::Table*()> personTable,
                                       std::function<bool(const QModelIndex&)> applies, QObject* parent)
    : QStyledItemDelegate(parent), personTable_(std::move(personTable)), applies_(std::move(applies)) {}

// Defined here because the header only declares db::ReadStatement, and destroying the unique_ptr
// needs the full type.
PersonNameDelegate::~PersonNameDelegate() = default;

void PersonNameDelegate::reset() {
    names_.clear();
    question_.reset();
    unreadable_ = false;
}

// A changed number, say 17 to 20, makes the kept entries for both doubtful, so all are dropped and
// read again when shown. Otherwise only a number already kept is replaced, which also fills in an
// empty name kept from an earlier miss.
void PersonNameDelegate::personWritten(int previousPn, int pn, const QString& family, const QString& given) {
    if (previousPn > 0 && previousPn != pn) {
        names_.clear();
        return;
    }
    if (pn > 0 && names_.contains(pn))
        names_.insert(pn, nameText(family, given));
}

QString PersonNameDelegate::nameOf(int pn) const {
    if (pn <= 0)
        return QString();
    if (const auto it = names_.constFind(pn); it != names_.constEnd())
        return *it;
    // A closed table returns without keeping anything, so the next call tries again. A failed
    // preparation sets unreadable_, and no further attempt is made until reset.
    if (!question_ && !unreadable_) {
        db::Table* persons = personTable_ ? personTable_() : nullptr;
        if (!persons || !persons->isActive())
            return QString();
        try {
            question_ = std::make_unique<db::ReadStatement>(
                *persons, QStringLiteral("SELECT ") + db::quoteIdent(f::FName) + QStringLiteral(", ") +
                              db::quoteIdent(f::VName) + QStringLiteral(" FROM main.data WHERE ") + db::quoteIdent(f::PN) +
                              QStringLiteral(" = ? ORDER BY rowid LIMIT 1"));
        } catch (const std::exception&) {
            unreadable_ = true;
        }
    }
    QString name;
    if (question_) {
        try {
            db::ReadStatement::Run run(*question_);
            question_->bind(1, pn);
            if (question_->step())
                name = nameText(question_->text(0), question_->text(1));
        } catch (const std::exception&) {
            // A person table that cannot be read shows the numbers alone, and is not asked
            // again for this person while the table is shown.
            name.clear();
        }
    }
    // Misses are kept as empty names too, so repeated painting does not query again.
    names_.insert(pn, name);
    return name;
}

// The display text is shown as it is, while the edit value supplies the number; a value that is no
// integer becomes 0 and gets no name.
QString PersonNameDelegate::textOf(const QModelIndex& index) const {
    const QString number = index.data(Qt::DisplayRole).toString();
    const QString name = nameOf(index.data(Qt::EditRole).toInt());
    return name.isEmpty() ? number : number + QStringLiteral("  ") + name;
}

QString PersonNameDelegate::displayedText(const QModelIndex& index) const {
    if (!applies_ || !applies_(index))
        return index.data(Qt::DisplayRole).toString();
    return textOf(index);
}

// The base class fills in the option first, so text and alignment must be replaced after it.
void PersonNameDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!applies_ || !applies_(index))
        return;
    option->text = textOf(index);
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}
