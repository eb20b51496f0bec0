// Comma-separated values as spreadsheets write them (RFC 4180): a cell that
// holds a comma, a double quote or a line break is quoted, and a quote inside
// it doubled. Lines end with a line feed; reading also takes CR LF.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace ledra_tool {

std::string CsvLine(const std::vector<std::string>& cells);

// Reads the records of a CSV text one by one, keeping count of lines.
class CCsvReader {
 public:
  explicit CCsvReader(std::string_view text) : m_Text(text) {}

  // The next record's cells; false at the end or on a mistake (Error() then
  // says which). Line() is the line the record starts on.
  bool Next(std::vector<std::string>& cells);
  int Line() const { return m_RecordLine; }
  // Bytes read so far.
  std::size_t Position() const { return m_At; }
  const std::string& Error() const { return m_Error; }

 private:
  std::string_view m_Text;
  std::size_t m_At = 0;
  int m_NextLine = 1;
  int m_RecordLine = 0;
  std::string m_Error;
};

}  // namespace ledra_tool
