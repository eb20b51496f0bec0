/*
 * Splits the command line into words, switches and repeatable named values, and turns option text
 * into numbers. Parse fills the containers that the lookups read afterwards.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>

namespace {
// Options that stand alone, without a value.
bool IsSwitch(const std::string& name) { return name == "skip-version"; }
}  // namespace

bool COptions::Parse(int argc, char** argv, int first) {
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.size() <= 2 || arg.compare(0, 2, "--") != 0) {
      m_words.push_back(arg);
      continue;
    }
    const std::string name = arg.substr(2);
    if (IsSwitch(name)) {
      m_switches[name] = true;
      continue;
    }
    if (i + 1 >= argc) {
      m_error = "falta el valor de " + arg;
      return false;
    }
    // The next argument is the value whatever it looks like: "--a --b" stores "--b" under "a".
    m_values[name].push_back(argv[++i]);
  }
  return true;
}

std::string COptions::Value(const std::string& name, const std::string& fallback) const {
  const auto it = m_values.find(name);
  return it == m_values.end() ? fallback : it->second.back();
}

std::vector<std::string> COptions::Values(const std::string& name) const {
  const auto it = m_values.find(name);
  return it == m_values.end() ? std::vector<std::string>{} : it->second;
}

std::optional<std::int64_t> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // strtoll reports overflow through errno but does not clear it, so an older error would look
  // like a bad number.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

std::optional<std::uint32_t> ParseNumberOrCode(const std::string& text) {
  if (const auto number = ParseNumber(text)) {
    if (*number < 0 || *number > 0xFFFFFFFFLL) return std::nullopt;
    return static_cast<std::uint32_t>(*number);
  }
  // Numbers win over codes: "1234" has already been returned as 1234.
  if (text.size() != 4) return std::nullopt;
  std::uint32_t code = 0;
  // "mail" becomes 0x6D61696C. The unsigned cast stops a char above 0x7F from sign-extending over
  // the earlier bytes.
  for (char c : text) code = (code << 8) | static_cast<std::uint8_t>(c);
  return code;
}
