#pragma once
// The program's own implementation of the interaction seam: Qt message boxes, input
// dialogs and file dialogs.

#include "platform/interaction/interaction.h"

#include <QString>

#include <memory>

namespace ui {

// The widget implementation with Qt message boxes and file dialogs.
std::unique_ptr<Interaction> makeWidgetInteraction();
// Makes the widget implementation the default of interaction() (a program with windows
// calls this once at start).
void useWidgetInteractionByDefault();

// The folder a path typed into the folder dialog names: absolute, "~/..." or relative to the
// folder the dialog shows; empty when it names no existing folder.
QString TypedFolder(const QString& typed, const QString& shownFolder);

}  // namespace ui
