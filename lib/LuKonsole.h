// The console: the program's only way to the user.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

// Set once by ConInit.
extern plat::THandle StdIn;
extern plat::THandle StdOut;
extern bool ConsoleMissing;   // standard output is not a console window
extern int16_t WindowHeight;  // visible rows, 0 without a console

// Finds the handles and the window height and prepares the console modes.
void ConInit();

// Writes s and flushes; raises EError "EInOutError" when writing fails.
void ConWrite(const std::wstring& s);

// Writes s and a line end, then flushes.
void ConWriteLn(const std::wstring& s = std::wstring());

// Whether a console input event is pending.
bool ConKeyPressed();

// Waits for a key that yields a character and returns it (0 when input fails).
wchar_t ConReadKey();

// Consumes pending input up to and including the first Escape key; true if found.
bool ConEscapePressed();

// The three lines of the banner.
void ShowBanner(const std::wstring& years, const std::wstring& version);
