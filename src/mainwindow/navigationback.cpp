// The back button of the person page: walks the ring of the ten persons shown last.

#include "familydb/programcontext.h"
#include "mainwindow/tforma.h"

#include <cmath>

void TFormA::PprevBtnClick() {
    if (!CheckTablesIdle())
        return;
    const auto back = [](int position) { return position == 1 ? 10 : position - 1; };
    int position = back(navigationRing_.position());
    navigationRing_.setPosition(position);
    const familydb::NavigationRing::Entry entry = navigationRing_.at(position);
    const int pn = int(std::lround(entry.pn));
    if (pn <= 0) {
        // The ring has no earlier person: the position stays where it was.
        navigationRing_.setPosition(position % 10 + 1);
        return;
    }
    // Showing the person stores it again one position further, where it stood.
    db_.editing().NextKekule = entry.kekule;
    navigationRing_.setPosition(back(position));
    DisableAnzeigen();
    DisplayEltern(pn);
}
