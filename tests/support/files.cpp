/*
 * Files are read and written whole, as raw bytes; one that cannot be opened reads as empty, while
 * a failed write throws.
 */
#include "test_support/files.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error still reaches the check below.
  if (out) out.close();
  if (!out) throw std::system_error(errno ? errno : EIO, std::generic_category(), "writing " + path.string());
}
