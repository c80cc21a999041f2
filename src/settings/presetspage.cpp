/*
 * Fills a table with "X" marks that a click toggles, and opens the settings dialog at the presets
 * page with a button that goes on to a given action. ShowPresetsForRelative stores the action in
 * presetContinue_ and shows the button; WeiterBtnClick takes the action out, hides the button,
 * runs it and brings the parent window forward. A click in the grid changes only the text of the
 * table item.
 */
#include "settings/presetspage.h"

#include "familydb/presets.h"
#include "settings/tfeinst.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace settings {

void SetupPresetGrid(QTableWidget* t, const QStringList& marks) {
    const int columns = familydb::kPresetColumnCount;
    const int rows = familydb::kPresetRowCount;
    t->setColumnCount(columns + 1);
    t->setRowCount(rows);
    QStringList headings{QString()};
    for (int c = 1; c <= columns; ++c)
        headings << familydb::PresetColumnHeading(c);
    t->setHorizontalHeaderLabels(headings);
    t->horizontalHeader()->setVisible(true);
    for (int r = 0; r < rows; ++r) {
        auto* heading = new QTableWidgetItem(familydb::PresetRowHeading(r + 1));
        heading->setFlags(Qt::ItemIsEnabled);
        t->setItem(r, 0, heading);
        for (int c = 1; c <= columns; ++c) {
            // The marks skip the heading column, so c counts from 1 and r from 0: with sixteen
            // rows, c = 2 and r = 3 give cell 19. Cells beyond the end of a shorter list stay
            // empty.
            const int cell = (c - 1) * rows + r;
            auto* item = new QTableWidgetItem(cell < marks.size() ? marks.at(cell) : QString());
            // A click toggles the mark; typing into the cells is not offered.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignCenter);
            t->setItem(r, c, item);
        }
    }
    t->setColumnWidth(0, 110);
    for (int c = 1; c <= columns; ++c)
        t->resizeColumnToContents(c);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The property remembers that the click handler is connected. A second connection would toggle
    // each click twice and leave the mark as it was.
    if (!t->property("presetToggle").toBool()) {
        t->setProperty("presetToggle", true);
        QObject::connect(t, &QTableWidget::cellClicked, t, [t](int row, int column) {
            // Column 0 holds the row headings, which take no mark.
            if (column < 1)
                return;
            if (QTableWidgetItem* item = t->item(row, column))
                item->setText(item->text().trimmed().isEmpty() ? QStringLiteral("X") : QString());
        });
    }
}

}  // namespace settings

void TFEinst::ShowPresetsForRelative(int kind, std::function<void()> apply) {
    static const char* const captions[] = {"Vater", "Mutter", "Partner", "Kind", "Geschwister",
                                           "Verb. Person", "Verb. Person", "EinzelPerson"};
    // Kinds count from 1, the captions from 0: kind 4 gives "Weiter: Kind". Any other number
    // leaves the dialog and a waiting action untouched.
    if (kind < 1 || kind > 8)
        return;
    onUser(QStringLiteral("WeiterBtn"), [this] { WeiterBtnClick(); });
    presetContinue_ = std::move(apply);
    setActivePage(QStringLiteral("TabSheet6"));
    if (auto* b = qobject_cast<QPushButton*>(control(QStringLiteral("WeiterBtn"))))
        b->setText(QStringLiteral("Weiter: ") + QString::fromLatin1(captions[kind - 1]));
    setVisible(QStringLiteral("WeiterBtn"), true);
    setUiVisible(QStringLiteral("WeiterBtn"), true);
    show();
    raise();
    activateWindow();
}

void TFEinst::WeiterBtnClick() {
    // The member is emptied and the button hidden before the action runs, so an action that calls
    // ShowPresetsForRelative again keeps its new follow-up and its button.
    std::function<void()> apply = std::move(presetContinue_);
    presetContinue_ = nullptr;
    setUiVisible(QStringLiteral("WeiterBtn"), false);
    if (apply)
        apply();
    if (QWidget* main = parentWidget()) {
        main->raise();
        main->activateWindow();
    }
}
