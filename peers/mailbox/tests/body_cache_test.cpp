// The body cache's limit: which messages it keeps when they do not all fit,
// from one session to the next, and how a profile writes the limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mailbox/body_cache.h"
#include "test_support/temp_dir.h"

namespace mailbox {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kValidity = 77;

// The UIDs the cache keeps on disk, ascending.
std::vector<std::uint32_t> OnDisk(const fs::path& root) {
  std::vector<std::uint32_t> uids;
  for (const auto& entry : fs::directory_iterator(root / std::to_string(kValidity)))
    if (entry.path().extension().empty()) uids.push_back(static_cast<std::uint32_t>(std::stoul(entry.path().filename().string())));
  std::sort(uids.begin(), uids.end());
  return uids;
}

TEST(BodyCacheLimit, KeepsTheNewestMailThatFitsFromOneSessionToTheNext) {
  TestDir dir;
  const std::string hundred(100, 'x');
  const std::vector<std::uint32_t> inbox = {1, 2, 3, 4, 5};
  {
    CBodyCache cache(dir.Root(), 300);
    cache.Use(kValidity, inbox);
    for (std::uint32_t uid : inbox) cache.Put(uid, hundred);
    EXPECT_EQ(OnDisk(dir.Root()), (std::vector<std::uint32_t>{3, 4, 5}));
    EXPECT_EQ(cache.Used(), 300u);
    // An older message does not push out newer ones; the same one again
    // counts once.
    cache.Put(2, hundred);
    cache.Put(5, hundred);
    EXPECT_FALSE(cache.Has(2));
    EXPECT_EQ(cache.Get(5), hundred);
    EXPECT_EQ(cache.Used(), 300u);
    // A message bigger than the whole limit is not kept and costs nothing.
    cache.Put(6, std::string(301, 'y'));
    EXPECT_EQ(OnDisk(dir.Root()), (std::vector<std::uint32_t>{3, 4, 5}));
  }
  {
    // New mail pushes out the oldest.
    CBodyCache cache(dir.Root(), 300);
    cache.Use(kValidity, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(cache.Used(), 300u) << "what the last session kept is counted";
    cache.Put(6, std::string(150, 'z'));
    EXPECT_EQ(OnDisk(dir.Root()), (std::vector<std::uint32_t>{5, 6}));
  }
  {
    // A smaller limit takes effect as the session starts.
    CBodyCache cache(dir.Root(), 160);
    cache.Use(kValidity, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(OnDisk(dir.Root()), std::vector<std::uint32_t>{6});
    EXPECT_EQ(cache.Used(), 150u);
  }
  {
    CBodyCache none(dir.Root(), 0);
    none.Use(kValidity, {1, 2, 3, 4, 5, 6});
    none.Put(7, "a");
    EXPECT_EQ(OnDisk(dir.Root()), std::vector<std::uint32_t>{}) << "a limit of 0 keeps nothing";
  }
}

TEST(BodyCacheLimit, IsWrittenAsBytesOrWithAUnit) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> limit;
  } cases[] = {
      {"0", 0},           {"4096", 4096},         {"64K", 64u << 10}, {"256M", 256u << 20},
      {"2g", 2ull << 30}, {"", std::nullopt},     {"M", std::nullopt}, {"-5M", std::nullopt},
      {"12T", std::nullopt}, {"1.5G", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCacheLimit(c.text), c.limit) << c.text;
}

}  // namespace
}  // namespace mailbox
