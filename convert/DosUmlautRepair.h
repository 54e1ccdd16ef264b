// Umlauts of the DOS code pages 437 and 850 as they look when read as Windows-1252.
#pragma once

struct TRepairPair {
  wchar_t Found;     // what Windows-1252 shows for the DOS byte
  wchar_t Replaced;  // the umlaut or sharp s the byte stands for
};

extern const TRepairPair DosUmlautRepair[7];
