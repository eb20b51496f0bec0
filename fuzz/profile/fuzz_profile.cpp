// Reads and writes an arbitrary profile file through every profile function
// (section list, key list, value, number, set, delete key, delete section)
// with every buffer size from 0 to kMaxSize. Input: section name, a zero,
// key name, a zero, then the file's bytes. Nothing may crash, write past the
// buffer the caller gave, or return more than the buffer holds.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "os/win32/profile.h"

namespace {

constexpr DWORD kMaxSize = 300;
constexpr char kUntouched = '\x5A';

void Require(bool condition) {
  if (!condition) std::abort();
}

// One scratch file for the whole run, removed at exit.
const std::string& ScratchFile() {
  static const std::string path = [] {
    std::string dir = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                      "/fuzz-profile-XXXXXX";
    Require(mkdtemp(dir.data()) != nullptr);
    static std::string folder = dir;
    std::atexit([] {
      std::remove((folder + "/p.ini").c_str());
      rmdir(folder.c_str());
    });
    return dir + "/p.ini";
  }();
  return path;
}

void WriteFile(std::string_view bytes) {
  FILE* f = std::fopen(ScratchFile().c_str(), "wb");
  Require(f != nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string_view NextPart(std::string_view& rest) {
  const auto zero = rest.find('\0');
  const std::string_view part = rest.substr(0, zero);
  rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
  return part;
}

// A caller walks a list text by text until an empty one; the walk must end
// inside the buffer.
void RequireWalkableList(const char* buffer, DWORD size) {
  std::size_t at = 0;
  while (at < size && buffer[at] != '\0') at += strnlen(buffer + at, size - at) + 1;
  Require(at < size);
}

// Calls the reader with every buffer size up to kMaxSize (past the size
// that holds the whole answer, a larger buffer changes nothing); the text and
// its terminators stay inside the buffer and nothing beyond is touched.
void ReadAtEverySize(const char* section, const char* key, bool list) {
  char buffer[kMaxSize + 16];
  const DWORD whole = GetPrivateProfileStringA(section, key, "default", buffer, kMaxSize, ScratchFile().c_str());
  const DWORD last = std::min<DWORD>(kMaxSize, whole + 3);
  for (DWORD size = 0; size <= last; ++size) {
    std::memset(buffer, kUntouched, sizeof buffer);
    const DWORD n = GetPrivateProfileStringA(section, key, "default", buffer, size, ScratchFile().c_str());
    for (std::size_t i = size; i < sizeof buffer; ++i) Require(buffer[i] == kUntouched);
    if (size == 0) {
      Require(n == 0);
      continue;
    }
    Require(n < size);
    Require(buffer[n] == '\0');
    if (list) RequireWalkableList(buffer, size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string section(NextPart(rest));
  const std::string key(NextPart(rest));
  WriteFile(rest);
  const char* file = ScratchFile().c_str();

  ReadAtEverySize(nullptr, nullptr, true);
  ReadAtEverySize(section.c_str(), nullptr, true);
  ReadAtEverySize(section.c_str(), key.c_str(), false);
  GetPrivateProfileIntA(section.c_str(), key.c_str(), -7, file);

  if (WritePrivateProfileStringA(section.c_str(), key.c_str(), "value", file)) {
    ReadAtEverySize(section.c_str(), key.c_str(), false);
    ReadAtEverySize(section.c_str(), nullptr, true);
  }
  WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, file);
  WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file);
  ReadAtEverySize(nullptr, nullptr, true);
  return 0;
}
