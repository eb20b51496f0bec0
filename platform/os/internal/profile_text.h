// A profile file read once, for the peers and tools of this host that ask
// one file many things (a mail profile with thousands of contacts): the
// answers are those of the profile calls (profile.h), each of which reads
// the whole file again. Not a Win32 service: deliverables use the calls.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "os/api.h"

namespace os_profile {

class KD_OS_API CProfileText {
 public:
  // The file as it is now; one that cannot be read has no sections.
  explicit CProfileText(const char* pszPath);
  ~CProfileText();
  CProfileText(const CProfileText&) = delete;
  CProfileText& operator=(const CProfileText&) = delete;

  // The section names, in file order.
  std::vector<std::string> SectionNames() const;
  // The key's value; empty when the section or the key is missing.
  std::string Value(std::string_view section, std::string_view key) const;
  // The keys the section lists (lines with an '='), in file order, each
  // with the value the profile calls give it: a key written twice has the
  // value of its first line.
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;

 private:
  struct CLines;
  std::unique_ptr<const CLines> m_pLines;
};

}  // namespace os_profile
