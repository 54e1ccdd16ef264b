/*
 * Defines the shared run state; ResetRunState restores each field's default initializer.
 */
#include "lib/RunState.h"

TRunState RunState;

void ResetRunState() { RunState = TRunState(); }
