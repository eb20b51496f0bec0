#include "mailbox/settings_file.h"

#include <crypt.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <string_view>

#include "os/host_ext.h"
#include "os/paths.h"
#include "os/profile.h"

namespace mailbox {
namespace {

bool SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

constexpr const char* kBlanks = " \t\r\n";

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// Keys compare without regard to case, by the rules of code page 1252.
std::string Folded(std::string_view key) {
  std::string folded(key);
  for (char& c : folded) c = cp1252::ToLower(c);
  return folded;
}

// The lines of a profile file, read by the rules of the profile calls.
class CSectionLines {
 public:
  explicit CSectionLines(std::string_view text) : m_text(text) {}
  bool Next(std::string_view& rLine) {
    if (m_pos >= m_text.size()) return false;
    const auto nl = m_text.find('\n', m_pos);
    const std::size_t end = nl == std::string_view::npos ? m_text.size() : nl;
    rLine = m_text.substr(m_pos, end - m_pos);
    if (!rLine.empty() && rLine.back() == '\r' && nl != std::string_view::npos) rLine.remove_suffix(1);
    m_pos = end + 1;
    return true;
  }

 private:
  std::string_view m_text;
  std::size_t m_pos = 0;
};

bool IsSectionLine(std::string_view line) {
  const std::string_view t = Trim(line);
  return !t.empty() && t.front() == '[';
}

std::string_view SectionNameOf(std::string_view line) {
  const std::string_view t = Trim(line);
  const auto close = t.find(']');
  return Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

std::string_view KeyOf(std::string_view line) {
  const std::string_view t = Trim(line);
  if (!t.empty() && t.front() == ';') return {};
  return Trim(line.substr(0, line.find('=')));
}

std::string_view ValueOf(std::string_view line) {
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return {};
  std::string_view v = Trim(line.substr(eq + 1));
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return v;
}

// Moves the lines past the header of the first section of the name; false
// when the text has none.
bool SeekSection(CSectionLines& lines, std::string_view section) {
  std::string_view line;
  while (lines.Next(line))
    if (IsSectionLine(line) && cp1252::CompareNoCase(SectionNameOf(line), section) == 0) return true;
  return false;
}

}  // namespace

std::string ReadSetting(const std::string& file, const std::string& section, const std::string& key) {
  for (DWORD size = 256;; size *= 2) {
    std::string buffer(size, '\0');
    const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(), size, file.c_str());
    if (n < size - 1 || size >= (1u << 20)) return buffer.substr(0, n);
  }
}

std::vector<std::string> ReadSettingKeys(const std::string& file, const char* section) {
  for (DWORD size = 1024;; size *= 2) {
    std::string buffer(size, '\0');
    const DWORD n = GetPrivateProfileStringA(section, nullptr, "", buffer.data(), size, file.c_str());
    if (n >= size - 2 && size < (1u << 22)) continue;
    std::vector<std::string> keys;
    for (const char* p = buffer.data(); *p; p += std::strlen(p) + 1) keys.emplace_back(p);
    return keys;
  }
}

std::string ReadSettingsText(const std::string& file) {
  std::ifstream in(os_paths::ToHost(file.c_str()), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> SettingSectionNames(std::string_view text) {
  std::vector<std::string> names;
  CSectionLines lines(text);
  std::string_view line;
  while (lines.Next(line))
    if (IsSectionLine(line)) names.emplace_back(SectionNameOf(line));
  return names;
}

std::string SettingOf(std::string_view text, std::string_view section, std::string_view key) {
  CSectionLines lines(text);
  std::string_view line;
  if (!SeekSection(lines, section)) return {};
  while (lines.Next(line) && !IsSectionLine(line)) {
    const std::string_view found = KeyOf(line);
    if (!found.empty() && cp1252::CompareNoCase(found, key) == 0) return std::string(ValueOf(line));
  }
  return {};
}

std::vector<std::pair<std::string, std::string>> SettingSectionOf(std::string_view text, std::string_view section) {
  CSectionLines lines(text);
  std::string_view line;
  const bool inSection = SeekSection(lines, section);
  // A key's value is that of the first line that names it, with or without
  // an '='; only lines with one are listed.
  std::vector<std::pair<std::string_view, std::string>> keys;
  std::unordered_map<std::string, std::string_view> firstValue;
  while (inSection && lines.Next(line) && !IsSectionLine(line)) {
    const std::string_view key = KeyOf(line);
    if (key.empty()) continue;
    std::string folded = Folded(key);
    firstValue.emplace(folded, ValueOf(line));
    if (line.find('=') != std::string_view::npos) keys.emplace_back(key, std::move(folded));
  }
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(keys.size());
  for (const auto& [key, folded] : keys) entries.emplace_back(key, firstValue[folded]);
  return entries;
}

std::vector<std::pair<std::string, std::string>> ReadSettingSection(const std::string& file, const std::string& section) {
  return SettingSectionOf(ReadSettingsText(file), section);
}

bool PasswordMatchesHash(const std::string& hash, const std::string& password) {
  if (hash.empty()) return false;
  struct crypt_data data {};
  const char* hashed = crypt_rn(password.c_str(), hash.c_str(), &data, sizeof data);
  // A failed hash starts with '*', which no stored hash does.
  return hashed && hashed[0] != '*' && SameBytes(hashed, hash);
}

}  // namespace mailbox
