// One run of one scenario, for bench/instructions.sh: a benchmark program
// started as `bench_x --once=NAME` sets up the scenario NAME, runs it once
// and exits. The script counts instructions under callgrind only inside
// CountedPart (--toggle-collect), so setup and teardown stay out of the count
// and the figure is the same from run to run, however loaded the machine.
#pragma once
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// Not inlined, so that callgrind sees its entry and exit.
[[gnu::noinline]] inline void CountedPart(const std::function<void()>& part) {
  part();
  // Keeps the call from becoming a tail call that callgrind would miss.
  asm volatile("" ::: "memory");
}

// A figure of /proc/self/status in kB (Linux), 0 when it has none.
inline double StatusKb(std::string_view key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == ':')
      return std::strtod(line.c_str() + key.size() + 1, nullptr);
  return 0;
}

// The resident size of the program before its scenario made anything: its
// code and libraries (RunOnceIfAsked sets it).
inline double g_startResidentKb = 0;

// Peak resident size of a part (Linux): ResetPeakResident before, then
// PrintPeakResident after, against the size of the file the part read.
// What setup freed goes back to the system first, so that it is not counted.
// The part's own share is the peak less what the program held at its start.
inline void ResetPeakResident() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

inline void PrintPeakResident(const char* pszWhat, unsigned long long fileBytes) {
  const double peakKb = StatusKb("VmHWM");
  const double fileKb = static_cast<double>(fileBytes) / 1024;
  std::printf("%s: peak resident %.1f MB, file %.1f MB (%.2f times); without the %.1f MB the program held "
              "before it made anything: %.1f MB (%.2f times)\n",
              pszWhat, peakKb / 1024, fileKb / 1024, peakKb / fileKb, g_startResidentKb / 1024,
              (peakKb - g_startResidentKb) / 1024, (peakKb - g_startResidentKb) / fileKb);
}

struct CScenario {
  const char* pszName;
  void (*pRun)();
};

// When the program was started with --once=NAME: runs that scenario and
// gives the exit status (2 for an unknown name); otherwise -1.
inline int RunOnceIfAsked(int argc, char** argv, std::initializer_list<CScenario> scenarios) {
  constexpr std::string_view kOnce = "--once=";
  if (argc < 2 || std::string_view(argv[1]).substr(0, kOnce.size()) != kOnce) return -1;
  g_startResidentKb = StatusKb("VmRSS");
  const std::string_view name = std::string_view(argv[1]).substr(kOnce.size());
  for (const CScenario& scenario : scenarios) {
    if (name != scenario.pszName) continue;
    scenario.pRun();
    return 0;
  }
  std::fprintf(stderr, "%s: no scenario named %.*s\n", argv[0], static_cast<int>(name.size()), name.data());
  return 2;
}
