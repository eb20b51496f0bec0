// Loads arbitrary bytes as a "mail.dat" into a message store, then uses what
// was kept: every lookup, and a save and reload that must give the same
// count. Nothing may crash, leak or allocate more than the input could hold.
#include <cstdint>
#include <cstdlib>

#include "classlib/archive.h"
#include "store/message_mgr.h"

namespace {

void Load(CMessageMgr& store, const std::uint8_t* data, std::size_t size) {
  CMemFile file(data, size);
  CArchive ar(&file, CArchive::load);
  try {
    store.Serialize(ar);
  } catch (const CException&) {
    // A damaged store keeps what was read before the damage.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CMessageMgr store;
  Load(store, data, size);
  for (int i = 0; i < store.GetCount(); ++i) {
    const CMessage& m = *store.GetAt(i);
    // Each kept message is found again, at its own number or an earlier one.
    if (store.FindByRecordId(m.m_nRecordId) > i) std::abort();
    if (!store.FindByMailId(m.m_strMailId)) std::abort();
    if (!store.Match(m)) std::abort();
  }

  CMemFile saved;
  {
    CArchive ar(&saved, CArchive::store);
    store.Serialize(ar);
  }
  CMessageMgr reloaded;
  Load(reloaded, saved.Data().data(), saved.Data().size());
  if (reloaded.GetCount() != store.GetCount()) std::abort();
  return 0;
}
