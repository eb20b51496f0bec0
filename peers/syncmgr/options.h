// The command line of syncmgr: positional words and "--name value" options
// (a few options are switches without a value).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class COptions {
 public:
  // False, with a message in Error(), for an option that lacks its value.
  bool Parse(int argc, char** argv, int first);
  const std::string& Error() const { return m_error; }

  const std::vector<std::string>& Words() const { return m_words; }
  bool Has(const std::string& name) const { return m_values.count(name) || m_switches.count(name); }
  std::string Value(const std::string& name, const std::string& fallback = "") const;
  std::vector<std::string> Values(const std::string& name) const;

 private:
  std::vector<std::string> m_words;
  std::map<std::string, std::vector<std::string>> m_values;
  std::map<std::string, bool> m_switches;
  std::string m_error;
};

// A number in decimal or "0x" hexadecimal, or a four-character code such as
// "mail" (its bytes in order, as the handheld writes creators and types).
std::optional<std::uint32_t> ParseNumberOrCode(const std::string& text);
std::optional<std::int64_t> ParseNumber(const std::string& text);
