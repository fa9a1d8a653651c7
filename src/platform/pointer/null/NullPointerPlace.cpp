/*
 * Returns a default TPointerPlace, whose Known is false.
 */
#include "pointer/PointerPlace.h"

TPointerPlace NullPointerPlace() { return {}; }
