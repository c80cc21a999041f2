/*
 * Builds a bare window titled "Editor", top-level even with a parent.
 */
#include "reports/output/tfeditor.h"

TFEditor::TFEditor(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FEditor"));
    setWindowTitle(QStringLiteral("Editor"));
}

TFEditor::~TFEditor() {
}
