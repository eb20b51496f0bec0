// Messages already fetched from a server, kept on this machine so that a
// sync that finds nothing new reads them here instead of over the network.
// One folder per mailbox and UIDVALIDITY (private to the user), one file per
// UID; only messages still in the mailbox are kept, so the cache never holds
// more than the mailbox does, and none bigger than kMaxCachedMessage. Losing
// it costs a fetch, nothing else: it may be deleted at any time.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mailbox {

class CBodyCache {
 public:
  static constexpr std::size_t kMaxCachedMessage = 4u << 20;

  // root: the account's cache folder (made when missing); empty: no cache.
  explicit CBodyCache(std::filesystem::path root) : m_root(std::move(root)) {}

  // Starts using the mailbox's generation: folders of other UIDVALIDITY
  // values go, and so do the files of UIDs that the mailbox no longer holds
  // (uids in ascending order).
  void Use(std::uint32_t uidValidity, const std::vector<std::uint32_t>& uids);

  bool Has(std::uint32_t uid) const;
  std::optional<std::string> Get(std::uint32_t uid) const;
  void Put(std::uint32_t uid, std::string_view bytes) const;

  // A small text kept beside the messages (the mailbox's last known state).
  std::optional<std::string> GetNote(std::string_view name) const;
  void PutNote(std::string_view name, std::string_view text) const;

 private:
  std::filesystem::path Folder() const;
  bool WriteFile(const std::filesystem::path& path, std::string_view bytes) const;

  std::filesystem::path m_root;
  std::uint32_t m_uidValidity = 0;
};

}  // namespace mailbox
