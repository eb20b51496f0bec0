// dump_store MAIL.DAT: the support listing of a conduit message store on
// standard output, as the store holds its texts (code page 1252). Exit
// status 0 when the whole file was read; 1 when it could not be opened or
// read to its end, the listing's last line (where and why it stopped)
// repeated on standard error; 2 for a wrong command line.
#include <iostream>
#include <sstream>
#include <string>

#include "store/store_dump.h"

namespace {

std::string LastLine(const std::string& listing) {
  std::string text = listing;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const std::size_t start = text.rfind('\n');
  return start == std::string::npos ? text : text.substr(start + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "dump_store: uso: dump_store MAIL.DAT\n";
    return 2;
  }
  std::ostringstream listing;
  const bool whole = DumpMessageStore(argv[1], listing);
  std::cout << listing.str() << std::flush;
  if (!std::cout) {
    std::cerr << "dump_store: no se puede escribir el listado\n";
    return 1;
  }
  if (!whole) {
    std::cerr << "dump_store: " << LastLine(listing.str()) << '\n';
    return 1;
  }
  return 0;
}
