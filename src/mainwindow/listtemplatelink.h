#pragma once
// The list templates of the running program: created with the settings dialog, working on
// the main window's database and shown on the dialog's template pages.

class TFormA;
class TFEinst;

void attachListTemplates(TFormA& form, TFEinst& einst);
