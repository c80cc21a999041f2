/*
 * Helper functions over a database table and over window controls. The table part answers
 * questions about fields and indexes, removes indexes, and runs a search that moves the table's
 * current row one hit per call. That search keeps nothing itself: its progress lives in the row
 * position and in the caller's stop, count and last text, which must be passed back unchanged to
 * continue. The control part only reads widget geometry and selection.
 */
#include "commonwin/datasetservices.h"

#include "common/charclasses.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QListWidget>
#include <QWidget>

namespace {

// Blanks around names and empty parts are dropped, so "PN; Folge;" gives the same two names as
// "PN;Folge".
QStringList fieldsOf(const QString& list) {
    QStringList out;
    for (const QString& f : list.split(u';')) {
        const QString t = f.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

// Position counts: "PN;Folge" and "Folge;PN" are different indexes.
bool sameFields(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0) return false;
    return true;
}

// Silences the table's controls while the search moves it.
class ControlsOff {
public:
    // Paired with the destructor, so the controls come back on every way out of the search, an
    // exception included.
    explicit ControlsOff(db::Table& t) : t_(t) { t_.disableControls(); }
    ~ControlsOff() { t_.enableControls(); }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    db::Table& t_;
};

}  // namespace

bool DataSetHasField(const db::Table& table, const QString& fieldName) {
    return table.definition().fieldIndex(fieldName) >= 0;
}

bool HasIndexOn(const db::Table& table, const QString& fieldList) {
    const QStringList wanted = fieldsOf(fieldList);
    for (const db::IndexDef& ix : table.indexDefs())
        if (sameFields(fieldsOf(ix.fields), wanted)) return true;
    return false;
}

void DropAllIndexes(db::Table& table) {
    QList<db::IndexDef> defs;
    try {
        defs = table.indexDefs();
    } catch (const db::DbError&) {
        return;
    }
    // Bounds the loop, since a delete that keeps failing would leave the list non-empty for good.
    // With three indexes there are at most four attempts.
    const qsizetype rounds = defs.size() + 1;
    for (qsizetype i = 0; i < rounds && !defs.isEmpty(); ++i) {
        try {
            table.deleteIndex(defs.last().name);
        } catch (const db::DbError&) {
        }
        try {
            // Read again after each attempt, so that the next name comes from what the table
            // really has left.
            defs = table.indexDefs();
        } catch (const db::DbError&) {
            return;
        }
    }
}

bool EnsureEditState(db::Table& table, bool putIntoEdit) {
    auto editing = [&] {
        return table.state() == db::TableState::Edit || table.state() == db::TableState::Insert;
    };
    if (putIntoEdit && !editing()) table.edit();
    // The state is asked afresh, so the answer reflects the result of edit() and not the wish.
    return editing();
}

bool FindNextInColumn(db::Table& table, bool caseSensitive, const QString& fieldName, bool& stop,
                      int& count, QString& lastSearchText, const QString& searchText) {
    if (stop) return true;

    const bool wantNotEmpty = searchText == QLatin1String("<>");
    const bool wantEmpty = searchText == QLatin1String("><");
    QString text = searchText;
    int mode = 0;  // 0 equal, 1 begins, 2 ends, 3 contains
    if (!wantNotEmpty && !wantEmpty) {
        // The leading "%" is taken off before the end is looked at, so a lone "%" counts as
        // leading only. It leaves an empty text in "ends" mode, which matches every row. "%ab%"
        // becomes "ab" with mode 3, "ab%" becomes "ab" with mode 1.
        const bool lead = text.startsWith(u'%');
        if (lead) text.remove(0, 1);
        const bool trail = text.endsWith(u'%');
        if (trail) text.chop(1);
        mode = lead && trail ? 3 : lead ? 2 : trail ? 1 : 0;
    }
    if (!caseSensitive) text = textclass::upperText(text);
    // A new text restarts from the first row even if the caller left count alone. The raw text is
    // compared, before "%" is cut and case is folded.
    if (searchText != lastSearchText) count = 0;
    lastSearchText = searchText;

    db::Field field = table.fieldByName(fieldName);  // raises when the column is missing
    // Reads the field anew at each call, because the table moves between calls.
    auto value = [&] {
        const QString v = field.asString();
        return caseSensitive ? v : textclass::upperText(v);
    };
    auto matches = [&](const QString& v) {
        if (wantNotEmpty) return !textclass::trimmed(v).isEmpty();
        if (wantEmpty) return textclass::trimmed(v).isEmpty();
        switch (mode) {
        case 1: return v.startsWith(text);
        case 2: return v.endsWith(text);
        case 3: return v.contains(text);
        default: return v == text;
        }
    };

    // The nearest key only helps where the active index orders the rows by this text column;
    // everywhere else (and for "<>" and "><") the rows are walked.
    const db::FieldDef* def = table.definition().findField(fieldName);
    const QStringList indexFields = table.indexFields();
    // "Ends" and "contains" are left out because their hits are scattered over the sort order, and
    // only the first field of the index sorts the whole table.
    const bool keyed = (mode == 0 || mode == 1) && !wantNotEmpty && !wantEmpty && def &&
                       db::isTextType(def->type) && !indexFields.isEmpty() &&
                       indexFields.first().compare(fieldName, Qt::CaseInsensitive) == 0;

    ControlsOff quiet(table);
    bool matched = false;
    if (count == 0) {
        table.first();
        if (keyed && !table.eof()) {
            table.findNearest({text});
            // The nearest key may be a row that does not match at all, so it is compared like any
            // other.
            if (!table.eof() && matches(value())) {
                matched = true;
            } else if (mode == 0) {
                // The index may order the text just before the nearest key (case): the row
                // before it is compared too; past the end that is the last row.
                if (!table.eof()) table.prior();
                if (matches(value())) matched = true;
            }
            // Neither the nearest key nor, for an exact search, its neighbour fits; setting stop
            // keeps the loop below from walking the rest.
            if (!matched) stop = true;
        }
    } else {
        // Steps off the previous hit, which would otherwise be found again.
        table.next();
    }
    while (!matched && !stop && !table.eof()) {
        if (matches(value())) {
            matched = true;
            break;
        }
        if (keyed) {
            stop = true;  // sorted: no later row can match
            break;
        }
        table.next();
    }
    // Counts steps, not hits. Any value above zero makes the next call with the same text continue
    // from the current row.
    ++count;
    // A hit on the last row does not end the search; the following call runs past the end and
    // does.
    const bool ended = stop || (!matched && table.eof());
    if (ended && !matched)
        ui::interaction().showMessage(int(ui::MessageKind::Information),
                                      QStringLiteral("Suchbegriff \"") + searchText +
                                          QStringLiteral("\" nicht gefunden"));
    return ended;
}

bool PointInControl(const QWidget* form, const QPoint& point, const QWidget* control) {
    if (!form || !control) return false;
    int left = 0;
    int top = 0;
    const QWidget* w = control;
    // Adds up the offsets of the nested parents. If the chain runs out before the form is met, w
    // is null and the test below rejects the control.
    while (w && w != form) {
        left += w->x();
        top += w->y();
        w = w->parentWidget();
    }
    if (w != form) return false;
    // The edges do not count: a control at left 10 with width 50 takes x from 11 to 59.
    return point.x() > left && point.x() < left + control->width() && point.y() > top &&
           point.y() < top + control->height();
}

std::optional<QString> LastSelectedItem(const QListWidget& listBox) {
    // Goes backwards, so the first selected item met is the one with the highest index.
    for (int i = listBox.count() - 1; i >= 0; --i) {
        const QListWidgetItem* item = listBox.item(i);
        if (item && item->isSelected()) return item->text();
    }
    return std::nullopt;
}
