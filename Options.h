// The command line turned into the run state.
#pragma once

// Sets the option flags and the pattern list; false when the help screen or an
// error message was shown instead and the run must not begin.
bool EvaluateParameters();
