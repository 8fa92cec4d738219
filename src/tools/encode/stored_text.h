// SPDX-License-Identifier: MIT
// What each kind of stored text may hold, and why one cannot be stored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// The kinds of stored text, by what each may hold: titles code page 437,
// names and descriptions its codes 1 to 127 (from 128 on their bytes are
// dictionary codes).
enum class TextKind { kTitle, kName, kDescription };

// Whether a text in code page 437 can be stored as its kind; false with the
// reason for a title or name of more than 255 bytes, a name or description
// byte outside 1 to 127, a description that with its terminator and padding
// decodes to more than the reader's buffer holds. A description that can be
// stored leaves its dictionary codes (unpadded) in descriptionCodes, where
// given, so that it is not coded twice.
class TextCompressor;
bool CanStore(const TextCompressor& compressor, std::string_view text, TextKind kind,
              std::string& reason, std::string* descriptionCodes = nullptr);

// The stored size of a description of `codes` dictionary codes: padded
// with 0s to whole records, with room for the terminating 0.
size_t PaddedDescriptionSize(size_t codes);

}  // namespace velmora
