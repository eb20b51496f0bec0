// ledra's commands: each takes the words and options that follow its name.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ledra_tool {

struct CArgs {
  std::vector<std::string> words;
  std::map<std::string, std::string> values;  // --format csv
  std::set<std::string> flags;                // --force
};

int InfoCommand(const CArgs& args);
int DumpCommand(const CArgs& args);
int ExportCommand(const CArgs& args);
int ImportCommand(const CArgs& args);
int CheckCommand(const CArgs& args);
int OccurrencesCommand(const CArgs& args);

}  // namespace ledra_tool
