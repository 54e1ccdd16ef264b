/*
 * Splits the command line into words and sorts each word into the file and option arguments of a
 * TParamClass, which keeps them in two lists read by 1-based index. Without explicit arguments,
 * the process arguments are joined with '|' and split again.
 */
#include "lib/LuParameter.h"

#include "lib/LuText.h"
#include "platform/Platform.h"

std::wstring JoinCommandLine() {
  std::vector<std::wstring> args = plat::ProcessArguments();
  std::wstring joined;
  for (size_t i = 0; i < args.size(); ++i) {
    std::wstring arg = Trim(args[i]);
    if (arg.empty()) continue;
    joined += arg;
    // The separator depends on the argument's position in the full list, so an empty last argument
    // can leave a trailing '|'. WordCount and ExtractWord skip the empty word it makes.
    if (i + 1 < args.size()) joined += L'|';
  }
  return joined;
}

std::vector<std::wstring> SplitArguments(const std::wstring* s) {
  std::wstring text = s ? *s : JoinCommandLine();
  std::vector<std::wstring> words;
  int count = WordCount(text);
  for (int k = 1; k <= count; ++k) words.push_back(ExtractWord(k, text));
  return words;
}

namespace {
// Characters with codes of 256 and above never count as option characters.
bool Belongs(wchar_t c, const TCharSet& set) {
  return static_cast<unsigned>(c) < 256 && set.test(static_cast<unsigned>(c));
}

std::wstring At(const std::vector<std::wstring>& list, int32_t index) {
  if (index < 1 || index > static_cast<int32_t>(list.size())) return std::wstring();
  return list[static_cast<size_t>(index) - 1];
}
}  // namespace

TParamClass::TParamClass(const std::vector<std::wstring>& Parameters,
                         const TCharSet& Parameterzeichen, bool ParameterInGbS) {
  std::vector<std::wstring> arguments = Parameters.empty() ? SplitArguments() : Parameters;
  for (const std::wstring& a : arguments) {
    std::wstring current;
    // Once an option character was seen, the rest of this argument is options.
    bool isParameter = false;
    // Each option character flushes the text before it, so "a/b/c" yields the file "a" and the
    // options "/b" and "/c".
    for (wchar_t c : a) {
      if (Belongs(c, Parameterzeichen)) {
        Flush(current, isParameter, ParameterInGbS);
        isParameter = true;
      }
      current += c;
    }
    Flush(current, isParameter, ParameterInGbS);
  }
}

TParamClass::~TParamClass() {
  FDateien.clear();
  FParameter.clear();
}

void TParamClass::Flush(std::wstring& current, bool isParameter, bool upperCase) {
  current = Trim(current);
  if (current.empty()) return;
  if (isParameter) {
    // Index 1 is the character after the option character; a lone "/" has none and stays as it is.
    if (upperCase && current.size() > 1) current[1] = plat::UpperCase(current[1]);
    FParameter.push_back(current);
  } else {
    FDateien.push_back(current);
  }
  current.clear();
}

std::wstring TParamClass::GetDateien(int32_t Index) const { return At(FDateien, Index); }
std::wstring TParamClass::GetParameter(int32_t Index) const { return At(FParameter, Index); }
int32_t TParamClass::DateienCount() const { return static_cast<int32_t>(FDateien.size()); }
int32_t TParamClass::ParameterCount() const { return static_cast<int32_t>(FParameter.size()); }
