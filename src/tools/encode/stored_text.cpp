// SPDX-License-Identifier: MIT
// The limits of each kind of stored text.
#include "tools/encode/stored_text.h"

#include <cstdint>
#include <utility>

#include "platform/text/printable_text.h"
#include "store/records.h"
#include "store/text_decoding.h"
#include "tools/encode/text_encoding.h"

namespace velmora {
namespace {

// Why a name or description cannot hold the byte at i.
std::string BadCharacter(std::string_view text, size_t i) {
  const auto c = static_cast<uint8_t>(text[i]);
  return "character \"" + PrintableUtf8(Cp437ToUtf8(text.substr(i, 1))) + "\" (" +
         std::to_string(c) + ") at " + std::to_string(i + 1) +
         ": names and descriptions hold only codes 1 to 127";
}

}  // namespace

size_t PaddedDescriptionSize(size_t codes) {
  return (codes / kDescRecordSize + 1) * kDescRecordSize;
}

bool CanStore(const TextCompressor& compressor, std::string_view text, TextKind kind,
              std::string& reason, std::string* descriptionCodes) {
  if (kind != TextKind::kDescription && text.size() > kMaxTextLength) {
    reason = "text of " + std::to_string(text.size()) + " bytes, at most " +
             std::to_string(kMaxTextLength) + " fit";
    return false;
  }
  if (kind == TextKind::kTitle) return true;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == 0 || c > 127) {
      reason = BadCharacter(text, i);
      return false;
    }
  }
  if (kind == TextKind::kDescription) {
    // The reader expands every record whole, padding included: the text,
    // and less than a record more. Only a text near the buffer's size needs
    // its codes counted, unless they are wanted.
    if (descriptionCodes == nullptr && text.size() + kDescRecordSize <= kDescriptionBufferSize)
      return true;
    std::string codes = compressor.Description(text);
    const size_t decoded = text.size() + PaddedDescriptionSize(codes.size()) - codes.size();
    if (decoded > kDescriptionBufferSize) {
      reason = "decodes to " + std::to_string(decoded) +
               " bytes with its terminator and padding, the reader's buffer holds " +
               std::to_string(kDescriptionBufferSize);
      return false;
    }
    if (descriptionCodes != nullptr) *descriptionCodes = std::move(codes);
  }
  return true;
}

}  // namespace velmora
