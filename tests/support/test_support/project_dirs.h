// The project's folders as the tests see them, whatever the current folder.
#pragma once
#include <filesystem>
#include <string>

// The build folder: where the programs (bin/) and libraries (lib/) of the
// build are. $KD_BUILD_DIR, which CTest sets for every test; run by hand,
// the folder above the test program's own folder (bin/..).
std::filesystem::path BuildDir();
// A file of the build, as a string ("bin/syncmgr", "lib/libMevo20.so").
std::string BuildPath(const std::string& relative);

// The source tree, for the sample data kept in it (examples/).
std::filesystem::path SourceDir();
