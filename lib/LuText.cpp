/*
 * Text helpers over wide strings: '|'-separated words, trimming, file-name parts, period-grouped
 * numbers and a minimal "%s" formatter.
 */
#include "lib/LuText.h"

#include "platform/Platform.h"

namespace {
const wchar_t kWordSeparator = L'|';
}

int WordCount(const std::wstring& s) {
  int count = 0;
  bool inWord = false;
  for (wchar_t c : s) {
    bool separator = (c == kWordSeparator);
    // A word starts at each non-separator that follows a separator or the start, so "||a||b"
    // counts 2.
    if (!separator && !inWord) ++count;
    inWord = !separator;
  }
  return count;
}

std::wstring ExtractWord(int n, const std::wstring& s) {
  int number = 0;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == kWordSeparator) ++i;
    if (i == s.size()) break;
    size_t start = i;
    while (i < s.size() && s[i] != kWordSeparator) ++i;
    // number counts from 1, so an n of 0 or below never matches and gives the empty string.
    if (++number == n) return s.substr(start, i - start);
  }
  return std::wstring();
}

std::wstring Trim(const std::wstring& s) {
  size_t first = 0, last = s.size();
  while (first < last && static_cast<unsigned>(s[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned>(s[last - 1]) <= 32) --last;
  return s.substr(first, last - first);
}

std::wstring FileNamePart(const std::wstring& path) {
  size_t cut = path.find_last_of(plat::PathSeparators());
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

std::wstring GroupedNumber(long long n) {
  bool negative = n < 0;
  // Negating in unsigned arithmetic keeps even the most negative long long representable.
  unsigned long long value = negative ? 0ULL - static_cast<unsigned long long>(n)
                                      : static_cast<unsigned long long>(n);
  std::wstring digits = std::to_wstring(value);
  std::wstring grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A period goes before each digit that has a multiple of three digits after it. For "1234567"
    // (7 digits) that is before indexes 1 and 4, giving "1.234.567".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += L'.';
    grouped += digits[i];
  }
  return negative ? L"-" + grouped : grouped;
}

std::wstring Format(const std::wstring& format, std::initializer_list<std::wstring> args) {
  std::wstring result;
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size()) {
      if (format[i + 1] == L's') {
        // Surplus placeholders expand to nothing. A '%' before any other character, or at the end,
        // is copied as it is.
        if (next != args.end()) result += *next++;
        ++i;
        continue;
      }
      if (format[i + 1] == L'%') {
        result += L'%';
        ++i;
        continue;
      }
    }
    result += format[i];
  }
  return result;
}
