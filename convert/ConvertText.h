// The conversion pass over a whole document.
#pragma once

#include "convert/LineConverter.h"
#include "files/Document.h"

// The mode that the run state's /R and /A ask for.
TConvertMode RunConvertMode();

// Repairs DOS umlauts and converts doc in the run state's mode; returns whether
// anything counted was replaced.
bool ConvertText(TDocument& doc);
