// Prints the decoding table of each code page named on the command line, one line each:
// "NAME" and 256 UTF-16 code units in hex, or "NAME refused". The Linux/Windows cross-check
// runs it from both builds and requires the same lines.
#include <cstdio>

#include "platform/code_page.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    auto code_page = orvinta::CodePage::Open(argv[i]);
    std::printf("%s", argv[i]);
    if (!code_page) {
      std::printf(" refused\n");
      continue;
    }
    for (int byte = 0; byte < 256; ++byte)
      std::printf(" %04x", static_cast<unsigned>((*code_page)[static_cast<unsigned char>(byte)]));
    std::printf("\n");
  }
  return 0;
}
