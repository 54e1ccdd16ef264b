// The program's general error kind: what the last-resort handler prints.
#pragma once

#include <exception>
#include <string>

struct EError : std::exception {
  std::wstring Kind;     // for example "EInOutError"
  std::wstring Message;  // German, for the user
  EError(std::wstring kind, std::wstring message)
      : Kind(std::move(kind)), Message(std::move(message)) {}
  const char* what() const noexcept override { return "Zeichwerk error"; }
};
