// SPDX-License-Identifier: MIT
// Fuzzing of the key decoder: arbitrary bytes (keys, mouse reports, cut and
// overlong sequences, characters of UTF-8, an 8-bit set or a multibyte set)
// arriving in arbitrary reads, with the short wait
// running out at any point. Every key it gives is one the program can
// receive, it never holds more than one sequence's bytes, every byte is
// consumed once the wait has run out, and how the bytes were split into
// reads changes nothing while the wait does not run out.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "key_input.h"
#include "platform/pc/keyboard.h"
#include "platform/terminal/key_decoder.h"

namespace velmora {
namespace {

// The longest run of bytes a decoder may hold while it waits for more.
constexpr size_t kMaxPending = 32;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The multibyte sets, each opened once.
std::shared_ptr<const MultibyteCharset> MultibyteSet(uint8_t index) {
  static std::shared_ptr<const MultibyteCharset> sets[fuzz::kMultibyteSetCount];
  static bool opened[fuzz::kMultibyteSetCount] = {};
  if (index == 0 || index >= fuzz::kMultibyteSetCount) return nullptr;
  if (!opened[index]) {
    sets[index] = MultibyteCharset::Open(fuzz::kMultibyteSets[index]);
    Check(sets[index] != nullptr);  // the system's iconv knows them all
    opened[index] = true;
  }
  return sets[index];
}

KeyDecoder MakeDecoder(const fuzz::KeyInput& in) {
  KeyDecoder d(in.utf8);
  d.SetMultibyteSet(MultibyteSet(in.multibyteSet));
  if (!in.utf8) {
    // An 8-bit set's upper half as ISO-8859-1's: control codes, then characters.
    std::array<uint8_t, 128> codes{};
    for (int b = 0xA0; b < 0x100; ++b) codes[b - 0x80] = static_cast<uint8_t>(b);
    d.SetEightBitCodes(codes);
  }
  if (in.ownSequences) {
    // Of the forms terminal descriptions hold: one the built-in rules know,
    // one they do not, one that overrides a built-in form, one that is the
    // start of a mouse report and one that begins another.
    d.AddSequence("\x1bOA", {DecodedKey::Kind::kExtended, scan::kUp});
    d.AddSequence("\x1b[Z", {DecodedKey::Kind::kExtended, scan::kDel});
    d.AddSequence("\x1b[11~", {DecodedKey::Kind::kExtended, scan::kF1 + 1});
    d.AddSequence("\x1b[M", {DecodedKey::Kind::kExtended, scan::kF1});
    d.AddSequence("\x1b[<1;", {DecodedKey::Kind::kCode, 8});
  }
  return d;
}

void CheckKeys(const std::vector<DecodedKey>& keys) {
  for (const DecodedKey& k : keys) {
    switch (k.kind) {
      case DecodedKey::Kind::kCode:
        // 0 only ever stands before a scan code; other control codes are no key.
        Check(k.code == 8 || k.code == 9 || k.code == 13 || k.code == 27 ||
              (k.code >= 32 && k.code != 127));
        break;
      case DecodedKey::Kind::kExtended: Check(k.code != 0); break;
      case DecodedKey::Kind::kMouse:
        Check(k.mouse.column >= 0 && k.mouse.row >= 0 && k.mouse.button <= 3);
        break;
      case DecodedKey::Kind::kBreak:
      case DecodedKey::Kind::kSuspend:
      case DecodedKey::Kind::kRepaint: break;
    }
  }
}

// Feeds the chunks, letting the wait run out where the input says (or
// nowhere), and at the end; every byte must then have been consumed.
std::vector<DecodedKey> Run(const fuzz::KeyInput& in, bool honourTimeouts) {
  KeyDecoder d = MakeDecoder(in);
  std::vector<DecodedKey> keys;
  for (const fuzz::KeyChunk& c : in.chunks) {
    d.Feed(c.bytes, keys);
    Check(d.PendingBytes() <= kMaxPending);
    Check(d.Pending() == (d.PendingBytes() > 0));
    if (honourTimeouts && c.timeout) {
      d.TimeoutElapsed(keys);
      Check(!d.Pending());
    }
  }
  d.TimeoutElapsed(keys);
  Check(!d.Pending());
  CheckKeys(keys);
  return keys;
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  const fuzz::KeyInput in = fuzz::SplitKeyInput(data, size);
  Run(in, true);

  // Without a wait running out between them, the reads decode as one.
  fuzz::KeyInput whole = in;
  whole.chunks.assign(1, {});
  for (const fuzz::KeyChunk& c : in.chunks) whole.chunks[0].bytes += c.bytes;
  Check(Run(in, false) == Run(whole, false));
  return 0;
}
