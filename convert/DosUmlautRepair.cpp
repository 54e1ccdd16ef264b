#include "convert/DosUmlautRepair.h"

const TRepairPair DosUmlautRepair[7] = {
    {L'\u017D', L'\u00C4'},  // DOS 0x8E
    {L'\u2122', L'\u00D6'},  // DOS 0x99
    {L'\u0161', L'\u00DC'},  // DOS 0x9A
    {L'\u201E', L'\u00E4'},  // DOS 0x84
    {L'\u201D', L'\u00F6'},  // DOS 0x94
    {L'\u0081', L'\u00FC'},  // DOS 0x81
    {L'\u00E1', L'\u00DF'},  // DOS 0xE1
};
