// Whole files, as bytes.
#pragma once
#include <filesystem>
#include <string>

// The bytes of the file; empty when it cannot be read (a test then compares
// against what it expected and shows the difference).
std::string ReadWholeFile(const std::filesystem::path& path);

// Replaces the file with these bytes. Throws std::system_error when it cannot
// be written, so a fixture that was not made never passes for one that was.
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);
