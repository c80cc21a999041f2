/*
 * Holds the one context object, created by the first Program() call.
 */
#include "familydb/programcontext.h"

ProgramContext& Program() {
    static ProgramContext context;
    return context;
}
