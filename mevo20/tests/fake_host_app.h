// The host application of the conduit's tests: a help file, a profile of
// its own, and a record of the help it was asked to show (with the help
// file it had at that moment).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "ui/host_app.h"

struct CHelpRequest {
  std::string helpFile;
  DWORD context;
  UINT command;
  friend bool operator==(const CHelpRequest&, const CHelpRequest&) = default;
};

class CFakeHostApp : public CHostApp {
 public:
  CString GetHelpFilePath() const override { return m_strHelp; }
  void SetHelpFilePath(const CString& path) override { m_strHelp = path; }
  CString GetProfileString(const char* section, const char* key, const char* fallback) const override {
    const auto it = m_profile.find(std::string(section) + "/" + key);
    return it == m_profile.end() ? CString(fallback) : CString(it->second.c_str());
  }
  void WinHelp(DWORD dwData, UINT nCmd) override { m_help.push_back({m_strHelp.str(), dwData, nCmd}); }

  CString m_strHelp;
  std::map<std::string, std::string> m_profile;  // "section/key" -> value
  std::vector<CHelpRequest> m_help;
};
