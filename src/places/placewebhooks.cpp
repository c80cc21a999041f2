/*
 * Holds the program's single set of hooks, each unset at first.
 */
#include "places/placewebhooks.h"

namespace places {

PlaceWebHooks& placeWebHooks() {
    static PlaceWebHooks hooks;
    return hooks;
}

}  // namespace places
