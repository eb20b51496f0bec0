// A program outside the suite that keeps an address book with Ledra20: it
// opens the book (a new one when the file is missing), lists the contacts by
// name in Spanish order, adds one, and saves.
//
//   ledra_example FILE LAST_NAME FIRST_NAME
//
// The library keeps texts in code page 1252; this program speaks UTF-8 and
// converts the letters of Spanish names (Latin-1) both ways.
#include <cstdio>
#include <string>

#include "tables/address_iterator.h"
#include "tables/address_record.h"
#include "tables/address_table.h"

namespace {

CString ToBook(const std::string& utf8) {
  std::string text;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      const unsigned code = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
      text += code >= 0xA0 && code <= 0xFF ? static_cast<char>(code) : '?';
    } else {
      text += '?';
      while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
    }
  }
  return CString(text.c_str());
}

std::string FromBook(const CString& text) {
  std::string utf8;
  for (int i = 0; i < text.GetLength(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c >= 0xA0) {
      utf8 += static_cast<char>(0xC0 | c >> 6);
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += '?';
    }
  }
  return utf8;
}

std::string NameOf(const CAddressRecord& rec) {
  CString last, first;
  rec.GetName(last);
  rec.GetFirst(first);
  return FromBook(last) + (first.IsEmpty() ? "" : ", " + FromBook(first));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "uso: ledra_example FICHERO APELLIDO NOMBRE\n");
    return 2;
  }
  const CString path(argv[1]);
  CAddressTable book;
  const long opened = book.OpenFrom(path);
  if (opened != 0 && opened != eFileNotFound) {
    std::fprintf(stderr, "ledra_example: no se puede abrir %s (estado 0x%lX)\n", argv[1], opened);
    return 1;
  }

  CAddressIterator byName(book);
  CAddressRecord rec(book, 1);
  if (byName.SubSortByLastName() == 0) {
    for (long r = byName.FindFirst(rec, 1); r == 0; r = byName.FindNext(rec, 1))
      std::printf("%s\n", NameOf(rec).c_str());
  }

  if (book.AppendBlankRecord(rec) != 0 || rec.SetName(ToBook(argv[2])) != 0 || rec.SetFirst(ToBook(argv[3])) != 0) {
    std::fprintf(stderr, "ledra_example: no se puede añadir el contacto\n");
    return 1;
  }
  if (const long saved = book.SaveTo(path); saved != 0) {
    std::fprintf(stderr, "ledra_example: no se puede guardar %s (error %ld)\n", argv[1], saved);
    return 1;
  }
  std::printf("+ %s\n", NameOf(rec).c_str());
  return 0;
}
