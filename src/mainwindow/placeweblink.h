#pragma once
// Connects the places windows' web commands to the settings dialog (places/placewebhooks.h).

class TFormA;

namespace placeweblink {

void install(TFormA& main);
void uninstall();

}  // namespace placeweblink
