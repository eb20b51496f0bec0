// Feeds arbitrary device bytes to the handheld converter: as a mail record
// (with the first byte as its attributes), as a preference block and as a
// signature block, each in a buffer of exactly the bytes given. The
// unpacked message is packed again into a record buffer, which must never
// be overrun. Nothing may crash or leak.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "handheld/hh_converter.h"
#include "prefs/filter.h"
#include "store/message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<BYTE> bytes(data + 1, data + size);
  CHHMailConverter converter;

  HHRecordRequest record{};
  record.attributes = data[0];
  record.category = data[0];
  record.recordSize = static_cast<DWORD>(bytes.size() + (data[0] & 1) * 100);
  record.bufferSize = static_cast<WORD>(std::min<std::size_t>(bytes.size(), 0xFFFF));
  record.buffer = bytes.empty() ? nullptr : bytes.data();
  CMessage message;
  converter.UnpackMail(nullptr, &message, &record);

  CFilter prefs;
  prefs.m_nTruncateSize = data[0] * 200;
  std::vector<BYTE> out(RECORD_BUFFER_SIZE);
  HHRecordRequest packed{};
  packed.bufferSize = static_cast<WORD>(out.size());
  packed.buffer = out.data();
  if (converter.PackMail(&prefs, &message, &packed) == 0 && packed.recordSize > out.size()) std::abort();

  HHPrefRequest pref{};
  pref.bufferSize = static_cast<DWORD>(bytes.size());
  pref.buffer = bytes.empty() ? nullptr : bytes.data();
  CFilter unpacked;
  converter.UnpackPrefs(&unpacked, &pref);
  if (unpacked.m_nToWords + unpacked.m_nFromWords + unpacked.m_nSubjectWords != unpacked.m_pWords->GetCount())
    std::abort();
  converter.UnpackSignature(&pref);
  return 0;
}
