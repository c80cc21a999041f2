#pragma once
// The widget part of the scripted user: reads the windows given to execDialog (title,
// object name, the texts of the visible controls) and sets their result. Test programs with
// windows install it at their start; those without windows link no widgets.

#include <QStringList>

class QWidget;

namespace testsupport {

// The texts of a dialog's visible controls as execDialog records them.
QStringList visibleTexts(const QWidget& dialog);

void installWidgetDialogSupport();

}  // namespace testsupport
