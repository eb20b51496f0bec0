#include "os/win32/profile.h"
#include "os/internal/profile_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "os/win32/files.h"
#include "os/host_ext.h"
#include "os/internal/last_error.h"
#include "os/internal/paths.h"

namespace {

constexpr const char* kBlanks = " \t\r\n";

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) { return cp1252::CompareNoCase(a, b) == 0; }

// One line of the file, with its own line ending, so that rewriting the file
// reproduces every untouched line exactly.
struct Line {
  std::string text;    // without the line ending
  std::string ending;  // "\r\n", "\n" or "" for a last line without one
};

std::optional<std::string_view> SectionName(const Line& line) {
  const std::string_view t = Trim(line.text);
  if (t.empty() || t.front() != '[') return std::nullopt;
  const auto close = t.find(']');
  return Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

bool IsComment(const Line& line) {
  const std::string_view t = Trim(line.text);
  return !t.empty() && t.front() == ';';
}

// The key of an entry line; empty for blank lines and comments.
std::string_view KeyOf(const Line& line) {
  if (IsComment(line)) return {};
  const std::string_view t = line.text;
  return Trim(t.substr(0, t.find('=')));
}

std::string_view ValueOf(const Line& line) {
  const auto eq = line.text.find('=');
  if (eq == std::string::npos) return {};
  std::string_view v = Trim(std::string_view(line.text).substr(eq + 1));
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return v;
}

class ProfileFile {
 public:
  static std::optional<ProfileFile> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    ProfileFile file;
    const std::string all = content.str();
    std::size_t pos = 0;
    while (pos < all.size()) {
      const auto nl = all.find('\n', pos);
      Line line;
      if (nl == std::string::npos) {
        line.text = all.substr(pos);
        pos = all.size();
      } else {
        const bool cr = nl > pos && all[nl - 1] == '\r';
        line.text = all.substr(pos, nl - pos - (cr ? 1 : 0));
        line.ending = cr ? "\r\n" : "\n";
        pos = nl + 1;
      }
      file.lines_.push_back(std::move(line));
    }
    return file;
  }

  // Index of the first line of the named section's header, or npos.
  std::size_t FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const auto name = SectionName(lines_[i]);
      if (name && SameName(*name, section)) return i;
    }
    return npos;
  }

  // One past the last line of the section that starts at header.
  std::size_t SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && !SectionName(lines_[i])) ++i;
    return i;
  }

  std::size_t FindKey(std::size_t header, std::string_view key) const {
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
      if (SameName(KeyOf(lines_[i]), key) && !KeyOf(lines_[i]).empty()) return i;
    return npos;
  }

  std::vector<std::string> SectionNames() const {
    std::vector<std::string> names;
    for (const Line& line : lines_)
      if (auto name = SectionName(line)) names.emplace_back(*name);
    return names;
  }

  // Only lines with an '=' are entries to list; a bare word is not a key.
  std::vector<std::string> KeysOf(std::size_t header) const {
    std::vector<std::string> keys;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
      if (!KeyOf(lines_[i]).empty() && lines_[i].text.find('=') != std::string::npos)
        keys.emplace_back(KeyOf(lines_[i]));
    return keys;
  }

  std::string_view Value(std::size_t line) const { return ValueOf(lines_[line]); }

  // The keys KeysOf lists, each with the value FindKey finds for it (that
  // of the first line naming it, with an '=' or without), in one pass.
  std::vector<std::pair<std::string, std::string>> EntriesOf(std::size_t header) const {
    const std::size_t end = SectionEnd(header);
    std::unordered_map<std::string, std::string_view> firstValue;  // by key, its letters folded
    std::vector<std::pair<std::string_view, std::string>> listed;  // key, folded
    for (std::size_t i = header + 1; i < end; ++i) {
      const std::string_view key = KeyOf(lines_[i]);
      if (key.empty()) continue;
      std::string folded(key);
      for (char& c : folded) c = cp1252::ToLower(c);
      firstValue.emplace(folded, ValueOf(lines_[i]));
      if (lines_[i].text.find('=') != std::string::npos) listed.emplace_back(key, std::move(folded));
    }
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(listed.size());
    for (const auto& [key, folded] : listed) entries.emplace_back(key, firstValue[folded]);
    return entries;
  }

  void SetKey(std::string_view section, std::string_view key, std::string_view value) {
    std::string text(key);
    text.append("=").append(value);
    std::size_t header = FindSection(section);
    if (header == npos) {
      if (!lines_.empty() && lines_.back().ending.empty()) lines_.back().ending = NewLine();
      std::string header_line("[");
      header_line.append(section).append("]");
      lines_.push_back({header_line, NewLine()});
      lines_.push_back({text, NewLine()});
      return;
    }
    const std::size_t existing = FindKey(header, key);
    if (existing != npos) {
      lines_[existing].text = text;
      return;
    }
    // After the section's last non-blank line.
    std::size_t at = SectionEnd(header);
    while (at > header + 1 && Trim(lines_[at - 1].text).empty()) --at;
    if (lines_[at - 1].ending.empty()) lines_[at - 1].ending = NewLine();
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{text, NewLine()});
  }

  void DeleteKey(std::string_view section, std::string_view key) {
    const std::size_t header = FindSection(section);
    if (header == npos) return;
    const std::size_t line = FindKey(header, key);
    if (line != npos) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
  }

  void DeleteSection(std::string_view section) {
    const std::size_t header = FindSection(section);
    if (header == npos) return;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
  }

  std::string Text() const {
    std::string out;
    for (const Line& line : lines_) out += line.text + line.ending;
    return out;
  }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  // New lines follow the file's own convention; a new file gets CR LF.
  std::string NewLine() const {
    for (const Line& line : lines_)
      if (!line.ending.empty()) return line.ending;
    return "\r\n";
  }

  std::vector<Line> lines_;
};

DWORD CopyOut(std::string_view value, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  const DWORD n = static_cast<DWORD>(std::min<std::size_t>(value.size(), size - 1));
  if (n) std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return n;
}

// A list of texts, each ending in a zero, the whole ending in a second zero.
// A list that does not fit is cut to end in two zeros at the buffer's end.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  DWORD used = 0;  // never above size - 1: each text that fits leaves room for the final zero
  for (const std::string& item : items) {
    if (used + item.size() + 2 > size) {
      // With the texts so far filling all but one byte, nothing of this one fits.
      const DWORD room = used + 2 <= size ? size - 2 - used : 0;
      std::memcpy(buffer + used, item.data(), room);
      buffer[size - 2] = '\0';
      buffer[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(buffer + used, item.data(), item.size());
    used += static_cast<DWORD>(item.size());
    buffer[used++] = '\0';
  }
  buffer[used] = '\0';
  return used == 0 ? 0 : used;
}

BOOL FailWith(int err) {
  SetLastError(os_files::ErrorFromErrno(err));
  return FALSE;
}

bool WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The new text goes to a temporary file beside the old one, which it then
// replaces, so that a failed write never leaves a half-written profile. A
// profile may hold a password: a new one is the user's alone, an old one
// keeps its permissions, and no link is written through or replaced: not
// one at the profile (the write fails), not one where the temporary file
// goes (it is taken away, and the file is created anew beside the profile).
BOOL ReplaceContents(const std::string& path, const std::string& text) {
  struct stat st {};
  const bool existed = lstat(path.c_str(), &st) == 0;
  if (existed && !S_ISREG(st.st_mode)) return FailWith(S_ISLNK(st.st_mode) ? ELOOP : EISDIR);
  if (!existed && errno != ENOENT) return FailWith(errno);
  const mode_t mode = existed ? (st.st_mode & 07777) : 0600;
  const std::string temp = path + ".tmp" + std::to_string(getpid());
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return FailWith(errno);
  // The permissions hold before any text is written; the text is on the
  // disk before it takes the old one's place.
  const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  const int writeErr = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = !written ? writeErr : errno;
    ::unlink(temp.c_str());
    return FailWith(err);
  }
  // The new name lasts a power cut only once the folder is on the disk.
  return os_files::FlushFolderOf(path.c_str());
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName) {
  std::string_view fallback = lpDefault ? lpDefault : "";
  fallback = fallback.substr(0, fallback.find_last_not_of(' ') + 1);
  const auto file = ProfileFile::Read(os_paths::ToHost(lpFileName));
  if (!lpAppName) return CopyList(file ? file->SectionNames() : std::vector<std::string>{}, lpReturnedString, nSize);
  const std::size_t header = file ? file->FindSection(lpAppName) : ProfileFile::npos;
  if (!lpKeyName)
    return CopyList(header == ProfileFile::npos ? std::vector<std::string>{} : file->KeysOf(header), lpReturnedString,
                    nSize);
  const std::size_t line = header == ProfileFile::npos ? ProfileFile::npos : file->FindKey(header, lpKeyName);
  return CopyOut(line == ProfileFile::npos ? fallback : file->Value(line), lpReturnedString, nSize);
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  if (!lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
  const auto file = ProfileFile::Read(os_paths::ToHost(lpFileName));
  const std::size_t header = file ? file->FindSection(lpAppName) : ProfileFile::npos;
  const std::size_t line = header == ProfileFile::npos ? ProfileFile::npos : file->FindKey(header, lpKeyName);
  if (line == ProfileFile::npos) return static_cast<UINT>(nDefault);
  // An empty value counts as no value, as Windows reads the number's text
  // with an empty default and falls back on nDefault when it gets nothing.
  const std::string_view v = file->Value(line);
  if (v.empty()) return static_cast<UINT>(nDefault);
  std::size_t i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
  unsigned base = 10;
  if (i + 1 < v.size() && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  std::uint32_t value = 0;
  for (; i < v.size(); ++i) {
    const char c = v[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else break;
    value = value * base + digit;
  }
  return negative ? static_cast<UINT>(0u - value) : static_cast<UINT>(value);
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpAppName || !lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = os_paths::ToHost(lpFileName);
  auto file = ProfileFile::Read(path);
  if (!file) {
    if (!lpKeyName || !lpString) return TRUE;  // nothing to delete
    file.emplace();
  }
  if (!lpKeyName) file->DeleteSection(lpAppName);
  else if (!lpString) file->DeleteKey(lpAppName, lpKeyName);
  else file->SetKey(lpAppName, lpKeyName, lpString);
  return ReplaceContents(path, file->Text());
}

namespace os_profile {

struct CProfileText::CLines {
  std::optional<ProfileFile> file;
};

CProfileText::CProfileText(const char* pszPath)
    : m_pLines(std::make_unique<CLines>(CLines{ProfileFile::Read(os_paths::ToHost(pszPath))})) {}

CProfileText::~CProfileText() = default;

std::vector<std::string> CProfileText::SectionNames() const {
  return m_pLines->file ? m_pLines->file->SectionNames() : std::vector<std::string>{};
}

std::string CProfileText::Value(std::string_view section, std::string_view key) const {
  const auto& file = m_pLines->file;
  const std::size_t header = file ? file->FindSection(section) : ProfileFile::npos;
  const std::size_t line = header == ProfileFile::npos ? ProfileFile::npos : file->FindKey(header, key);
  return line == ProfileFile::npos ? std::string() : std::string(file->Value(line));
}

std::vector<std::pair<std::string, std::string>> CProfileText::Entries(std::string_view section) const {
  const auto& file = m_pLines->file;
  const std::size_t header = file ? file->FindSection(section) : ProfileFile::npos;
  if (header == ProfileFile::npos) return {};
  return file->EntriesOf(header);
}

}  // namespace os_profile
