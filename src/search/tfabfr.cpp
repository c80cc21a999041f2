#include "search/tfabfr.h"

TFAbfr::TFAbfr(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FAbfr"));
    setWindowTitle(QStringLiteral("AbfrageExperte"));
    FAbfr = this;
}

TFAbfr::~TFAbfr() {
    if (FAbfr == this)
        FAbfr = nullptr;
}
