/*
 * Walks a stored message file in the field order that loading uses and prints each value as soon
 * as it has been read. ExchangeMessage drives a CStoreReader, which hands every value to the
 * printer as its observer, so a message that breaks off halfway still shows its earlier fields.
 * The printer remembers the last field it was given; when the archive throws, that name and the
 * byte position go into the closing line.
 */
#include "store/store_dump.h"

#include <cstdio>
#include <string>

#include "classlib/archive.h"
#include "classlib/file.h"
#include "store/message_layout.h"

namespace {

// Bytes from 0x80 up pass through unchanged. A stored backslash is doubled, so a printed \x01 can
// only mean the single byte 1, while those four characters stored as text come out as \\x01.
std::string Quoted(const CString& text) {
  std::string out = "\"";
  for (const char c : text.view()) {
    // Where char is signed, 0xE9 would be negative, compare below 0x20 and be escaped like a
    // control character.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", byte);
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

class CDumpPrinter : public CStoreFieldObserver {
 public:
  explicit CDumpPrinter(std::ostream& out) : m_out(out) {}

  // Undoes the deeper indent left by the previous message's recipients, and forgets its last field
  // so that a failure before the first field here does not name one from there.
  void StartMessage(DWORD nNumber, std::uint64_t nOffset) {
    m_out << "message " << nNumber << " at byte " << nOffset << "\n";
    m_indent = "  ";
    m_pszLastField = nullptr;
  }
  const char* LastField() const { return m_pszLastField; }

  void OnLong(const char* pszName, LONG value) override {
    Field(pszName) << value << "\n";
  }
  void OnText(const char* pszName, const CString& value) override { Field(pszName) << Quoted(value) << "\n"; }
  void OnTime(const char* pszName, const CTime& value) override {
    Field(pszName) << value.GetTime();
    if (value.GetTime() != 0) m_out << " (" << value.Format("%Y-%m-%d %H:%M:%S").str() << " local)";
    m_out << "\n";
  }
  void OnRecipientCount(DWORD nCount) override {
    Field("recipients") << nCount << "\n";
  }
  // The deeper indent holds until the next StartMessage, which works because recipients end the
  // stored message.
  void OnRecipient(DWORD nNumber) override {
    m_out << "  recipient " << nNumber << "\n";
    m_indent = "    ";
  }

 private:
  // The reader reports a field only after reading it, so the remembered name is that of the last
  // complete field, not the one that broke.
  std::ostream& Field(const char* pszName) {
    m_pszLastField = pszName;
    return m_out << m_indent << pszName << ": ";
  }

  std::ostream& m_out;
  std::string m_indent = "  ";
  const char* m_pszLastField = nullptr;
};

std::string Reason(const CException& e) {
  if (const auto* archive = dynamic_cast<const CArchiveException*>(&e)) {
    if (archive->m_cause == CArchiveException::endOfFile) return "the file ends";
    return "archive error " + std::to_string(archive->m_cause);
  }
  if (const auto* file = dynamic_cast<const CFileException*>(&e)) return "file error " + std::to_string(file->m_cause);
  return "read error";
}

}  // namespace

bool DumpMessageStore(const char* pszPath, std::ostream& out) {
  CFile file;
  CFileException error;
  if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    out << "cannot open " << pszPath << " (file error " << error.m_cause << ")\n";
    return false;
  }
  // These and the archive live outside the try block because the handler reports from them.
  std::uint64_t length = 0;
  DWORD count = 0;
  DWORD read = 0;
  CDumpPrinter printer(out);
  CArchive ar(&file, CArchive::load, 4096);
  try {
    length = file.GetLength();
    out << "file " << pszPath << ", " << length << " bytes\n";
    ar >> count;
    out << "messages: " << count << "\n";
    // Counts only complete messages: if the second of three breaks, read is 1 and the report says
    // "inside message 2" and "1 of 3 messages read".
    for (; read < count; ++read) {
      printer.StartMessage(read + 1, length - ar.BytesRemaining());
      CMessage message;
      CStoreReader reader(ar, &printer);
      ExchangeMessage(reader, message);
    }
  } catch (const CException& e) {
    const std::uint64_t at = length - ar.BytesRemaining();
    out << "stopped at byte " << at << " of " << length << ": " << Reason(e);
    // When the count itself could not be read, both numbers are still 0 and the other branch is
    // taken.
    if (read < count) {
      out << " inside message " << read + 1;
      if (printer.LastField()) out << " after " << printer.LastField();
      out << "; " << read << " of " << count << " messages read\n";
    } else {
      out << " inside the message count\n";
    }
    return false;
  }
  const std::uint64_t rest = ar.BytesRemaining();
  out << "end: " << read << " messages, " << (length - rest) << " bytes";
  if (rest != 0) out << "; " << rest << " bytes after the last message were not read";
  out << "\n";
  // Leftover bytes make the result false even though every counted message was listed.
  return rest == 0;
}
