/*
 * Shows a worded list of connected persons in a read-only text box and turns a left click into the
 * signal personClicked. The constructor puts an event filter on the text box's viewport;
 * eventFilter hands the clicked line up to the click position to ClickedPersonNumber and emits
 * only for a number above 0.
 */
#include "html/tfanzvbp.h"

#include "familydb/programcontext.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

TFAnzVbP::TFAnzVbP(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("FAnzVbP"));
    setWindowTitle(QStringLiteral("Verbundene Personen"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->viewport()->installEventFilter(this);
    layout->addWidget(Memo1);
}

TFAnzVbP::~TFAnzVbP() {
}

void TFAnzVbP::ShowLinkedPersons(int pn, const QString& text) {
    Memo1->clear();
    if (text.isEmpty()) {
        hide();
        return;
    }
    Memo1->setPlainText(QStringLiteral("Mit PN=%1 sind verbunden:\n").arg(pn) + text);
    show();
}

int TFAnzVbP::ClickedPersonNumber(const QString& textBeforeCursor) {
    const qsizetype lineStart =
        std::max(textBeforeCursor.lastIndexOf(u'\n'), textBeforeCursor.lastIndexOf(u'\r')) + 1;
    const QString line = textBeforeCursor.mid(lineStart);
    const qsizetype at = line.lastIndexOf(QStringLiteral("PN="));
    if (at < 0)
        return 0;
    // The blank must lie before the cursor, so a click inside the number gives 0. With "Kind PN=12
    // " before the cursor, at is 5 and blank 10, so two characters from 8 on are read: "12".
    const qsizetype blank = line.indexOf(u' ', at + 3);
    if (blank < 0)
        return 0;
    bool ok = false;
    const int pn = line.mid(at + 3, blank - at - 3).toInt(&ok);
    return ok && pn > 0 ? pn : 0;
}

bool TFAnzVbP::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QTextCursor cursor = Memo1->cursorForPosition(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (const int pn = ClickedPersonNumber(cursor.block().text().left(cursor.positionInBlock())))
            emit personClicked(pn);
    }
    return QWidget::eventFilter(watched, event);
}
