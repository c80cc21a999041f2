#pragma once
// The main window's side of the preview window "Vorschau": what a click or F12 in the preview
// asks of the main window, and the settings dialog's button "Vorschau für die aktive Person".

class TFormA;

namespace previewlink {

// Points the preview window's requests at the main window and the document window, and the
// settings dialog's preview button at the preview of the current person.
void install(TFormA& main);

}  // namespace previewlink
