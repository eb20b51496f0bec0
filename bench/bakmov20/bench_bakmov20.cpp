// Bakmov20 walking a generated tree of 100,000 folders, timed against
// `find DIR -type d -iname backup` on the same tree in the same run. Both are
// whole processes, so wall-clock time is what counts. After each Bakmov20
// run the renamed folders get their old names back (outside the timing).
// The tree is made under $TMPDIR (default /tmp): TMPDIR=/dev/shm compares
// the two walks without the disk.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "counted.h"
#include "test_support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100000;
constexpr int kFanOut = 10;
constexpr int kBackupEvery = 500;  // one folder in this many is a "backup", in some letter case

struct Tree {
  TestDir root;                   // removed with the tree when the program ends
  std::vector<fs::path> backups;  // as created, to be given their names back
};

Tree& TheTree() {
  static Tree tree;
  return tree;
}

// Breadth first, kFanOut children a folder, until kFolders exist. Backup
// folders are leaves holding one file, so the walk's work is the same in
// every run.
void Generate(Tree& tree) {
  const char* backupNames[] = {"backup", "Backup", "BACKUP", "bAcKuP"};
  std::deque<fs::path> open{tree.root.Root()};
  for (int made = 0; made < kFolders;) {
    const fs::path parent = open.front();
    open.pop_front();
    for (int i = 0; i < kFanOut && made < kFolders; ++i, ++made) {
      if (made % kBackupEvery == kBackupEvery - 1) {
        const fs::path backup = parent / backupNames[(made / kBackupEvery) % 4];
        fs::create_directory(backup);
        std::FILE* f = std::fopen((backup / "kept.txt").c_str(), "w");
        if (f) std::fclose(f);
        tree.backups.push_back(backup);
      } else {
        const fs::path folder = parent / std::string(1, 'd').append(std::to_string(made));
        fs::create_directory(folder);
        open.push_back(folder);
      }
    }
  }
}

void Restore(const Tree& tree) {
  for (const fs::path& backup : tree.backups) fs::rename(backup.parent_path() / "BakOld.V10", backup);
}

bool Run(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_Bakmov20(benchmark::State& state) {
  Tree& tree = TheTree();
  for (auto _ : state) {
    if (!Run({KD_BAKMOV20, tree.root.Root().string()})) state.SkipWithError("Bakmov20 failed");
    state.PauseTiming();
    if (!fs::is_directory(tree.backups.front().parent_path() / "BakOld.V10")) state.SkipWithError("nothing renamed");
    Restore(tree);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Bakmov20)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FindBackupFolders(benchmark::State& state) {
  Tree& tree = TheTree();
  for (auto _ : state)
    if (!Run({"find", tree.root.Root().string(), "-type", "d", "-iname", "backup"})) state.SkipWithError("find failed");
}
BENCHMARK(BM_FindBackupFolders)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's time per run so that the ratio can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) const {
    const auto it = m_times.find(name);
    return it == m_times.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> m_times;
};

}  // namespace

// For the instruction counts, which run both walks as whole processes under
// callgrind: makes the tree, prints its folder and keeps it until standard
// input ends.
void OnceTree() {
  Generate(TheTree());
  std::printf("%s\n", TheTree().root.Root().c_str());
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
}

int main(int argc, char** argv) {
  const int once = RunOnceIfAsked(argc, argv, {{"Tree", OnceTree}});
  if (once >= 0) return once;
  benchmark::Initialize(&argc, argv);
  Tree& tree = TheTree();
  Generate(tree);
  std::printf("tree: %d folders (%zu named backup) in %s\n", kFolders, tree.backups.size(), tree.root.Root().c_str());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double bakmov = reporter.Time("BM_Bakmov20");
  const double find = reporter.Time("BM_FindBackupFolders");
  if (bakmov > 0 && find > 0)
    std::printf("Bakmov20 / find: %.2f (%.1f ms against %.1f ms)\n", bakmov / find, bakmov, find);
  benchmark::Shutdown();
  return 0;
}
