// The help screen, paged when it goes to a console window.
#pragma once

#include <cstdint>
#include <string>

// Prints the whole help screen; beeps first when beep is true.
void ShowHelp(bool beep);

// Prints one entry (lines joined by CR LF), pausing first when it would not fit.
void HelpLine(const std::wstring& s, int32_t& LineCounter);
