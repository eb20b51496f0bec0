// Reads arbitrary bytes through every kind of archive item: integers, texts,
// counts, word arrays and object references. Nothing may crash, leak or
// allocate more than the input could hold.
#include <cstdint>
#include <set>

#include "classlib/archive.h"
#include "classlib/collections.h"

namespace {

// Every node alive; the archive hands out shared references, so the fuzzer
// frees whatever is left at the end of each input instead of owning nodes.
std::set<CObject*> g_alive;

// A serialisable class whose data holds a further reference, so that nested,
// repeated and self references are reached.
class CFuzzNode : public CObject {
  DECLARE_SERIAL(CFuzzNode)
 public:
  CFuzzNode() { g_alive.insert(this); }
  ~CFuzzNode() override { g_alive.erase(this); }
  void Serialize(CArchive& ar) override {
    CString text;
    LONG value = 0;
    ar >> value >> text;
    ar.ReadObject(RUNTIME_CLASS(CFuzzNode));
  }
};
IMPLEMENT_SERIAL(CFuzzNode, CObject, 1)

void ReadItems(CArchive& ar) {
  for (int i = 0; i < 64; ++i) {
    BYTE selector;
    ar >> selector;
    switch (selector % 5) {
      case 0: {
        CString s;
        ar >> s;
        break;
      }
      case 1: {
        CWordArray words;
        words.Serialize(ar);
        break;
      }
      case 2: ar.ReadCount(); break;
      case 3: {
        LONG l;
        WORD w;
        ar >> l >> w;
        break;
      }
      default: ar.ReadObject(nullptr); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load);
    try {
      ReadItems(ar);
    } catch (const CException&) {
    }
  }
  while (!g_alive.empty()) delete *g_alive.begin();
  return 0;
}
