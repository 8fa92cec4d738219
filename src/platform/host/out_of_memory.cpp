// SPDX-License-Identifier: MIT
// The terminate handler that makes a late out-of-memory end the program's own.
#include "platform/host/out_of_memory.h"

#include <cxxabi.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <typeinfo>

namespace velmora {
namespace {

const char* gProgram = "";
int gCode = 1;
void (*gRestore)() = nullptr;

void WriteError(const char* text) {
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text, std::strlen(text));
}

// The type of the exception being handled, found without taking memory (a
// rethrow to look would need some); null when there is none.
const std::type_info* ActiveExceptionType() { return abi::__cxa_current_exception_type(); }

bool IsOutOfMemoryType(const std::type_info& type) {
  return type == typeid(std::bad_alloc) || type == typeid(std::bad_array_new_length) ||
         type == typeid(std::length_error);
}

[[noreturn]] void OnTerminate() {
  if (gRestore != nullptr) gRestore();
  const std::type_info* type = ActiveExceptionType();
  if (type == nullptr || IsOutOfMemoryType(*type)) {
    ReportOutOfMemory(gProgram);
    ::_exit(gCode);
  }
  WriteError(gProgram);
  WriteError(": internal error: uncaught exception\n");
  std::abort();
}

}  // namespace

void EndOnTerminate(const char* program, int code, void (*restore)()) {
  gProgram = program;
  gCode = code;
  gRestore = restore;
  std::set_terminate(OnTerminate);
}

void ReportOutOfMemory(const char* program) {
  WriteError(program);
  WriteError(": out of memory\n");
}

}  // namespace velmora
