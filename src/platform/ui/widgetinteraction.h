#pragma once
// The program's own implementation of the interaction seam: Qt message boxes, input
// dialogs and file dialogs.

#include "platform/interaction/interaction.h"

#include <memory>

namespace ui {

// The widget implementation with Qt message boxes and file dialogs.
std::unique_ptr<Interaction> makeWidgetInteraction();
// Makes the widget implementation the default of interaction() (a program with windows
// calls this once at start).
void useWidgetInteractionByDefault();

}  // namespace ui
