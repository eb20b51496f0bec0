/*
 * Writes and reads comma-separated records, with quotes around cells that hold commas, quotes or
 * line breaks. CsvLine builds one record; CCsvReader::Next walks the text from m_At and returns
 * one record per call, counting lines inside quotes too. When Next returns false, an empty m_Error
 * means the end of the text and a filled one a malformed record.
 */
#include "csv.h"

namespace ledra_tool {

namespace {

bool NeedsQuotes(const std::string& cell) { return cell.find_first_of(",\"\r\n") != std::string::npos; }

}  // namespace

std::string CsvLine(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    if (!NeedsQuotes(cells[i])) {
      line += cells[i];
      continue;
    }
    line += '"';
    // Inner quotes are doubled, so a"b is written as "a""b".
    for (char c : cells[i]) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  }
  return line + '\n';
}

bool CCsvReader::Next(std::vector<std::string>& cells) {
  cells.clear();
  m_Error.clear();
  if (m_At >= m_Text.size()) return false;
  m_RecordLine = m_NextLine;
  std::string cell;
  bool quoted = false;    // inside quotes
  bool wasQuoted = false; // the cell began with a quote
  while (m_At < m_Text.size()) {
    const char c = m_Text[m_At++];
    if (quoted) {
      // A doubled quote is looked for before a closing one; otherwise a""b would end the cell
      // early.
      if (c == '"' && m_At < m_Text.size() && m_Text[m_At] == '"') {
        cell += '"';
        ++m_At;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++m_NextLine;
        cell += c;
      }
      continue;
    }
    if (c == '"' && cell.empty() && !wasQuoted) {
      quoted = wasQuoted = true;
    } else if (c == ',') {
      cells.push_back(std::move(cell));
      cell.clear();
      wasQuoted = false;
    } else if (c == '\n' || (c == '\r' && m_At < m_Text.size() && m_Text[m_At] == '\n')) {
      if (c == '\r') ++m_At;
      ++m_NextLine;
      cells.push_back(std::move(cell));
      return true;
    } else if (wasQuoted) {
      m_Error = "columna " + std::to_string(cells.size() + 1) + ": texto tras las comillas que cierran la celda";
      return false;
    } else {
      cell += c;
    }
  }
  if (quoted) {
    m_Error = "columna " + std::to_string(cells.size() + 1) + ": faltan las comillas que cierran la celda";
    return false;
  }
  // Stores the last record when the text lacks a final line break.
  cells.push_back(std::move(cell));
  return true;
}

}  // namespace ledra_tool
