// One run of one scenario, for bench/instructions.sh: a benchmark program
// started as `bench_x --once=NAME` sets up the scenario NAME, runs it once
// and exits. The script counts instructions under callgrind only inside
// CountedPart (--toggle-collect), so setup and teardown stay out of the count
// and the figure is the same from run to run, however loaded the machine.
#pragma once
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>

// Not inlined, so that callgrind sees its entry and exit.
[[gnu::noinline]] inline void CountedPart(const std::function<void()>& part) {
  part();
  // Keeps the call from becoming a tail call that callgrind would miss.
  asm volatile("" ::: "memory");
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
  const std::string_view name = std::string_view(argv[1]).substr(kOnce.size());
  for (const CScenario& scenario : scenarios) {
    if (name != scenario.pszName) continue;
    scenario.pRun();
    return 0;
  }
  std::fprintf(stderr, "%s: no scenario named %.*s\n", argv[0], static_cast<int>(name.size()), name.data());
  return 2;
}
