#pragma once
// Connects the places windows' web commands to the settings dialog (places/placewebhooks.h).

namespace placeweblink {

void install();
void uninstall();

}  // namespace placeweblink
