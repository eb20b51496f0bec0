// Messages already fetched from a server, kept on this machine so that a
// sync that finds nothing new reads them here instead of over the network.
// One folder per mailbox and UIDVALIDITY (private to the user), one file per
// UID; only messages still in the mailbox are kept, none bigger than
// kMaxCachedMessage, and no more bytes of messages in all than its limit:
// past it the oldest mail (the lowest UIDs) goes first. Losing it costs a
// fetch, nothing else: it may be deleted at any time.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mailbox {

class CBodyCache {
 public:
  static constexpr std::size_t kMaxCachedMessage = 4u << 20;
  static constexpr std::uint64_t kDefaultLimit = 256u << 20;

  // root: the account's cache folder (made when missing); empty: no cache.
  // limit: the bytes of messages it keeps at most; 0 keeps none.
  explicit CBodyCache(std::filesystem::path root, std::uint64_t limit = kDefaultLimit)
      : m_root(std::move(root)), m_limit(limit) {}

  // Starts using the mailbox's generation: folders of other UIDVALIDITY
  // values go, and so do the files of UIDs that the mailbox no longer holds
  // (uids in ascending order), and the oldest of the rest past the limit.
  void Use(std::uint32_t uidValidity, const std::vector<std::uint32_t>& uids);

  bool Has(std::uint32_t uid) const;
  std::optional<std::string> Get(std::uint32_t uid) const;
  // Kept when it fits, older messages making room; one older than every
  // message that fills the cache is not kept.
  void Put(std::uint32_t uid, std::string_view bytes);
  // The bytes of the messages it keeps.
  std::uint64_t Used() const { return m_used; }

  // A small text kept beside the messages (the mailbox's last known state).
  std::optional<std::string> GetNote(std::string_view name) const;
  void PutNote(std::string_view name, std::string_view text) const;

 private:
  std::filesystem::path Folder() const;
  bool WriteFile(const std::filesystem::path& path, std::string_view bytes) const;
  // Drops the oldest messages until `room` more bytes fit, none as new as `below`.
  void MakeRoom(std::uint64_t room, std::uint32_t below);

  std::filesystem::path m_root;
  std::uint64_t m_limit;
  std::uint32_t m_uidValidity = 0;
  std::map<std::uint32_t, std::uint64_t> m_sizes;  // the messages kept, by UID
  std::uint64_t m_used = 0;
};

// A cache limit as a profile gives it: a number of bytes, or of KiB, MiB or
// GiB with K, M or G after it ("256M"); nullopt for anything else.
std::optional<std::uint64_t> ParseCacheLimit(std::string_view text);

}  // namespace mailbox
