// Text helpers shared by the tokenizer, the file search and the driver.
#pragma once

#include <string>

// Number of words in s; a word is a maximal run of characters other than '|'.
int WordCount(const std::wstring& s);

// Word number n (from 1) of s, or the empty string when there is none.
std::wstring ExtractWord(int n, const std::wstring& s);

// s without leading and trailing characters whose code is at most 32.
std::wstring Trim(const std::wstring& s);

// The part of a path after its last separator ('\\', ':' and, on POSIX, '/').
std::wstring FileNamePart(const std::wstring& path);

// n in decimal with a period between every group of three digits: 1234 -> "1.234".
std::wstring GroupedNumber(long long n);

// printf-like filling of "%s" placeholders, in order; "%%" stands for '%'.
std::wstring Format(const std::wstring& format, std::initializer_list<std::wstring> args);
