// The message store at the size of a large inbox: loading and saving 10,000
// messages with 2 KB bodies (against reading the same file's bytes), and
// lookups, whose cost per call must not grow with the store.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "classlib/file.h"
#include "counted.h"
#include "store/message_mgr.h"
#include "test_support/temp_dir.h"

namespace {

constexpr int kMessages = 10000;
// The number of calls stays the same whatever the store's size, so the times for 1,000 and 10,000
// messages compare directly.
constexpr int kCalls = 10000;

// The message depends on i alone, so a second call with the same i gives a probe equal to the
// stored one. The caller gets a raw new object: Fill passes it on to the store, the probe lists
// hold it in a unique_ptr.
CMessage* MakeMessage(int i) {
  auto* m = new CMessage;
  m->m_nRecordId = 1000 + i;
  m->m_strMailId.Empty();
  // One minute apart, so no two messages share a date: message 0 has 850000000, message 1 has
  // 850000060.
  m->m_Date = CTime(850000000 + 60 * static_cast<std::int64_t>(i));
  m->m_strSubject = CString(("Informe semanal " + std::to_string(i)).c_str());
  m->m_strFromName = "Ana Ruiz";
  // Only 50 addresses, so they repeat: messages 0 and 50 both come from ana0.
  m->m_strFromAddr = CString(("ana" + std::to_string(i % 50) + "@empresa.es").c_str());
  std::string body;
  while (body.size() < 2048) body += "Linea de texto del mensaje " + std::to_string(i) + "\r\n";
  // The loop adds whole lines and may overshoot, so the cut makes every body exactly 2048 bytes.
  m->m_strBody = CString(body.substr(0, 2048));
  auto* to = new CRecipient;
  to->m_nType = RECIPIENT_TO;
  to->m_strName = "Bob";
  to->m_strAddress = "bob@empresa.es";
  m->m_pRecipients->Add(to);
  // Matches the single RECIPIENT_TO entry added above.
  m->m_nToCount = 1;
  return m;
}

void Fill(CMessageMgr& store, int count) {
  for (int i = 0; i < count; ++i) store.Add(MakeMessage(i));
}

// The benchmark's files, in a private folder removed when the program ends.
const TestDir& Scratch() {
  static const TestDir dir;
  return dir;
}

std::string StorePath() { return Scratch().Path("mail.dat"); }

// Writes the 10,000-message file once for the load benchmarks.
const std::string& SavedStore() {
  // Runs on the first call only. Callers ask for the path before their timed or counted part, so
  // filling and saving the store is not measured.
  static const std::string path = [] {
    CMessageMgr store;
    Fill(store, kMessages);
    if (store.Save(StorePath().c_str()) != 0) std::abort();
    return StorePath();
  }();
  return path;
}

void BM_ReadFileBytes(benchmark::State& state) {
  const std::string& path = SavedStore();
  std::vector<BYTE> bytes;
  for (auto _ : state) {
    CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    // Allocates in the first iteration only; after that the size is unchanged and the loop times
    // opening and reading.
    bytes.resize(file.GetLength());
    if (file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) std::abort();
    benchmark::DoNotOptimize(bytes.data());
  }
  // BM_Load reports bytes of the same file, so the two rates can be set side by side.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  const std::string& path = SavedStore();
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    auto store = std::make_unique<CMessageMgr>();
    if (store->Load(path.c_str()) != 0 || store->GetCount() != kMessages) std::abort();
    // The store is destroyed inside the pause; left to the end of the scope, freeing 10,000
    // messages would count as loading time.
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  CMessageMgr store;
  Fill(store, kMessages);
  // A name of its own, so that the file the load benchmarks read is not overwritten.
  const std::string path = StorePath() + ".save";
  for (auto _ : state) {
    if (store.Save(path.c_str()) != 0) std::abort();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

// 10,000 Match calls against a store of range(0) messages, each probe a
// fresh copy of a stored message (as the inbox pass reads them again).
void BM_Match(benchmark::State& state) {
  const int stored = static_cast<int>(state.range(0));
  CMessageMgr store;
  Fill(store, stored);
  std::vector<std::unique_ptr<CMessage>> probes;
  // The index wraps round the store: with 1,000 stored each message is probed ten times, with
  // 10,000 once. The probes are made before the loop, outside the timing.
  for (int i = 0; i < kCalls; ++i) probes.emplace_back(MakeMessage(i % stored));
  for (auto _ : state) {
    // Every probe has an equal in the store, so a miss means a wrong result and ends the program.
    for (const auto& probe : probes)
      if (!store.Match(*probe)) std::abort();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCalls);
}
BENCHMARK(BM_Match)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FindByRecordId(benchmark::State& state) {
  const int stored = static_cast<int>(state.range(0));
  CMessageMgr store;
  Fill(store, stored);
  for (auto _ : state) {
    // The ids follow MakeMessage, so each one asked for exists: with 1,000 stored, i = 2500 looks
    // up 1500.
    for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(store.FindByRecordId(1000 + i % stored));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCalls);
}
BENCHMARK(BM_FindByRecordId)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same work once each, for the instruction counts.
void OnceReadFileBytes() {
  // Fetched outside CountedPart, so that writing the file is not counted.
  const std::string& path = SavedStore();
  std::vector<BYTE> bytes;
  CountedPart([&] {
    CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    bytes.resize(file.GetLength());
    if (file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) std::abort();
  });
}

void OnceLoad() {
  const std::string& path = SavedStore();
  CMessageMgr store;
  // Must come after SavedStore, which may just have built and freed a full store; its peak would
  // otherwise be reported as that of the load.
  ResetPeakResident();
  CountedPart([&] {
    if (store.Load(path.c_str()) != 0 || store.GetCount() != kMessages) std::abort();
  });
  PrintPeakResident("mail.dat load", std::filesystem::file_size(path));
}

void OnceMatch(int stored) {
  CMessageMgr store;
  Fill(store, stored);
  std::vector<std::unique_ptr<CMessage>> probes;
  for (int i = 0; i < kCalls; ++i) probes.emplace_back(MakeMessage(i % stored));
  CountedPart([&] {
    for (const auto& probe : probes)
      if (!store.Match(*probe)) std::abort();
  });
}

}  // namespace

int main(int argc, char** argv) {
  // The Match scenarios are wrapped in lambdas without captures because CScenario takes a plain
  // function pointer without arguments, while OnceMatch needs a size.
  const int once = RunOnceIfAsked(argc, argv,
                                  {{"ReadFileBytes", OnceReadFileBytes},
                                   {"Load", OnceLoad},
                                   {"Match1000", [] { OnceMatch(1000); }},
                                   {"Match10000", [] { OnceMatch(10000); }}});
  if (once >= 0) {
    // Also reached by scenarios that wrote no file; remove does not treat a missing file as an
    // error.
    std::filesystem::remove(StorePath());
    return once;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
