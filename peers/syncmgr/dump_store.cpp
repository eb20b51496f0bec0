// dump-store: shows a conduit message store ("mail.dat") as text. The store's
// reader belongs to the conduit's store code; until that reader is part of
// this program, the command says so and fails.
#include "commands.h"

int DumpStoreCommand(const COptions&) { return Fail("dump-store todavía no está disponible"); }
