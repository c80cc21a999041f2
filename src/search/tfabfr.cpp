#include "search/tfabfr.h"

TFAbfr::TFAbfr(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FAbfr"));
    setWindowTitle(QStringLiteral("AbfrageExperte"));
}

TFAbfr::~TFAbfr() {
}
