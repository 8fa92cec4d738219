// SPDX-License-Identifier: MIT
// Builds a generated catalogue and writes its eight files into a directory,
// for the generators in bench/tools: one message on stderr when it fails.
#pragma once

#include <cstdio>
#include <string>

#include "tools/encode/catalogue_builder.h"
#include "tools/encode/catalogue_writer.h"

namespace velmora::bench {

// True when the catalogue was built and written; the image is left for the
// caller's report.
inline bool BuildAndWrite(const CatalogueSpec& spec, const char* dir, const char* program,
                          CatalogueImage& image) {
  BuildError error;
  if (!BuildCatalogue(spec, image, error)) {
    std::fprintf(stderr, "%s: %s\n", program, error.Message().c_str());
    return false;
  }
  std::string message;
  if (!WriteCatalogue(image, dir, message)) {
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    return false;
  }
  return true;
}

}  // namespace velmora::bench
