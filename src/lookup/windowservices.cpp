/*
 * Holds the one WindowServices object, created on the first call.
 */
#include "lookup/windowservices.h"

namespace lookup {

WindowServices& windowServices() {
    static WindowServices services;
    return services;
}

}  // namespace lookup
