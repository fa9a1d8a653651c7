/*
 * Leaves the window alone and answers false, so callers see that no focus was handed over.
 */
#include "focus/InputFocus.h"

bool NullReclaimInputFocus(quintptr) { return false; }
