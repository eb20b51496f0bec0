// A full exchange (sync type 0) with N desktop inbox messages that an
// earlier run already mirrored onto a handheld of N records: every pass
// runs over every message and record, and nothing changes, so each
// iteration repeats the same work. Reported for N = 1,000 and 10,000 with
// the ratio of the two times; close to linear means a ratio near 10.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "counted.h"
#include "engine_desktop.h"
#include "handheld_file.h"
#include "kvlog20.h"
#include "sync_host.h"
#include "test_support/temp_dir.h"

namespace {

// Built by appending: g++ 12 at -O3 reports a false overlap for
// "text" + std::to_string(n).
std::string Numbered(const char* text, int n, const char* tail = "") {
  std::string s(text);
  s += std::to_string(n);
  s += tail;
  return s;
}

class CMirroredWorld {
 public:
  explicit CMirroredWorld(int n) {
    std::filesystem::create_directories(m_dir.Root() / "U" / "mail");
    m_dir.Write("U/sync.ini", "[Mail]\nActivate=1\nUserAccount=ana@casa.es\n");
    KvSetLogFile(m_dir.Path("sync.log").c_str());
    CmSetHandheldFile(m_dir.Path("handheld.db").c_str());
    CHandheldFile::Open(m_dir.Path("handheld.db"), true);
    m_properties.syncType = SYNC_TYPE_FAST;
    std::strcpy(m_properties.conduitDirectory, (m_dir.Path("U") + "/mail/").c_str());
    m_properties.databaseName = "MailDB";
    m_properties.creator = 0x6D61696C;
    m_properties.databaseType = 0x44415441;
    for (int i = 0; i < n; ++i) {
      CDesktopMail mail;
      mail.strId = Numbered("m", i);
      mail.strSubject = Numbered("Mensaje ", i);
      mail.strFromAddr = Numbered("remite", i % 50, "@casa.es");
      mail.strBody = Numbered("Texto del mensaje ", i, "\r\nSaludos");
      mail.nDate = 852076800 + i * 60;
      m_desktop.inbox.push_back(mail);
    }
    Run();  // mirrors the inbox
  }
  ~CMirroredWorld() {
    CmSetHandheldFile(nullptr);
    KvSetLogFile(nullptr);
  }

  void Run() {
    CMemoryDesktop adapter(m_desktop, &m_properties);
    adapter.RunSync();
  }

  // Whether the handheld and the store still mirror the n messages.
  bool Mirrors(int n) const {
    auto file = CHandheldFile::Open(m_dir.Path("handheld.db"), false);
    const auto db = file ? file->FindDatabase("MailDB") : std::nullopt;
    CMessageMgr store;
    store.Load((m_dir.Path("U") + "/mail/mail.dat").c_str());
    return db && static_cast<int>(file->Records(db->key).size()) == n && store.GetCount() == n &&
           m_dir.Read("sync.log").find("21\t") == std::string::npos;
  }

 private:
  TestDir m_dir;
  CDesktopState m_desktop;
  CSyncProperties m_properties{};
};

void BM_FullExchange(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CMirroredWorld world(n);
  for (auto _ : state) world.Run();
  if (!world.Mirrors(n)) state.SkipWithError("the handheld or the store no longer mirrors the inbox");
  state.SetComplexityN(n);
}
BENCHMARK(BM_FullExchange)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// The console report, then the ratio of the N = 10,000 time to the
// N = 1,000 time.
class CRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto small = m_times.find("BM_FullExchange/1000");
    const auto large = m_times.find("BM_FullExchange/10000");
    if (small != m_times.end() && large != m_times.end() && small->second > 0)
      std::printf("Ratio N=10000 / N=1000: %.2f (goal: 11 or less)\n", large->second / small->second);
  }

 private:
  std::map<std::string, double> m_times;
};

// One exchange over an already mirrored world, for the instruction counts.
void OnceExchange(int n) {
  CMirroredWorld world(n);
  CountedPart([&] { world.Run(); });
  if (!world.Mirrors(n)) std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  // The handheld file and mail.dat go to memory where the host has it (unless
  // TMPDIR says otherwise): mirroring 10,000 records on a disk would take
  // minutes of file syncs, and the times are the engine's, not the disk's.
  if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 0);
  const int once = RunOnceIfAsked(
      argc, argv, {{"Exchange1000", [] { OnceExchange(1000); }}, {"Exchange10000", [] { OnceExchange(10000); }}});
  if (once >= 0) return once;
  benchmark::Initialize(&argc, argv);
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
