// The parameter tokenizer: file arguments and option arguments of a command line.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

// A set of 8-bit character codes; a wide character belongs when its code is
// below 256 and in the set.
using TCharSet = std::bitset<256>;

// The process arguments, trimmed, empty ones dropped, joined with "|".
std::wstring JoinCommandLine();

// The words of s; without s, the words of JoinCommandLine().
std::vector<std::wstring> SplitArguments(const std::wstring* s = nullptr);

// Sorts arguments into file arguments and option arguments: a character of
// Parameterzeichen starts an option argument wherever it stands.
class TParamClass {
 public:
  // An empty Parameters takes the process arguments. With ParameterInGbS the
  // second character of every option argument is upper-cased.
  TParamClass(const std::vector<std::wstring>& Parameters, const TCharSet& Parameterzeichen,
              bool ParameterInGbS);
  ~TParamClass();
  TParamClass(const TParamClass&) = delete;
  TParamClass& operator=(const TParamClass&) = delete;

  // Index counts from 1; out of range gives the empty string.
  std::wstring GetDateien(int32_t Index) const;
  std::wstring GetParameter(int32_t Index) const;
  int32_t DateienCount() const;
  int32_t ParameterCount() const;

 private:
  void Flush(std::wstring& current, bool isParameter, bool upperCase);

  std::vector<std::wstring> FDateien;
  std::vector<std::wstring> FParameter;
};
