// SPDX-License-Identifier: MIT
// The end of a program whose memory has run out where no caller can catch it:
// an exception that could not even be made, or one thrown before or after the
// program's own handlers. Such an end is still the program's, with its
// message and exit status, never an abort.
#pragma once

namespace velmora {

// Installs the handler that std::terminate calls. With no exception active
// (the exception that was to say so could not be made) or an out-of-memory
// one uncaught (std::bad_alloc, std::bad_array_new_length, or
// std::length_error: a size no allocation can give), it calls restore (when
// given), writes "PROGRAM: out of memory" to standard error and ends with
// code at once. Any other uncaught exception is a fault: restore, "PROGRAM:
// internal error: uncaught exception", and an abort. program must outlive
// the process; restore must be async-signal-safe and take no memory.
void EndOnTerminate(const char* program, int code, void (*restore)() = nullptr);

// Writes "PROGRAM: out of memory" to standard error without taking memory.
void ReportOutOfMemory(const char* program);

}  // namespace velmora
