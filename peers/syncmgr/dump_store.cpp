// dump-store: shows a conduit message store ("mail.dat") as text, for support
// and debugging. The listing comes from the conduit's own store reader, so
// that it always agrees with what the conduit reads; texts are stored in code
// page 1252 and shown in UTF-8.
#include <iostream>
#include <sstream>

#include "commands.h"
#include "os/cp1252.h"
#include "store/store_dump.h"

int DumpStoreCommand(const COptions& options) {
  if (options.Words().size() != 1) return Fail("uso: syncmgr dump-store MAIL.DAT");
  std::ostringstream listing;
  const bool whole = DumpMessageStore(options.Words()[0].c_str(), listing);
  std::cout << cp1252::ToUtf8(listing.str()) << std::flush;
  return whole ? 0 : 1;
}
