#include "mailbox/imap_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "mailbox/imap_protocol.h"
#include "mailbox/smtp_submit.h"
#include "mailbox/text.h"
#include "mailbox/tls_check.h"

namespace mailbox {
namespace {

constexpr const char* kInbox = "INBOX";
constexpr const char* kTrash = "Trash";
constexpr const char* kSent = "Sent";
constexpr const char* kOutbox = "Outbox";
// Bodies a fetch asks for at most: few round trips, a bounded reply.
constexpr std::size_t kBatch = 250;
constexpr time_t kTimeoutSeconds = 30;
constexpr unsigned kMaxReconnects = 2;

std::optional<std::uint32_t> ParseUint32(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// One line of the server's words, without what could pass for a line break.
std::string ServerWords(const mailimap* session) {
  if (!session || !session->imap_response || !*session->imap_response) return {};
  std::string words;
  for (const char* p = session->imap_response; *p && words.size() < 200; ++p)
    words += (*p == '\r' || *p == '\n') ? ' ' : *p;
  return words;
}

// Frees a session. One whose link broke is closed without the LOGOUT the
// library would write to it: a write to a socket the server closed would
// end the process by SIGPIPE.
void FreeSession(mailimap* session, bool broken) {
  if (broken && session->imap_stream) {
    mailstream_close(session->imap_stream);
    session->imap_stream = nullptr;
  }
  mailimap_free(session);
}

// Where a measurement asked for the round trips of each session to go.
void NoteRoundTrips(unsigned count) {
  const char* file = std::getenv("KD_IMAP_ROUND_TRIPS");
  if (!file || !*file) return;
  const int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string line = std::to_string(count) + "\n";
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

// What a listing of the inbox asks of each message: its UID, its flags and
// its arrival.
FetchTypePtr ListingAttributes() {
  FetchTypePtr type(mailimap_fetch_type_new_fetch_att_list_empty());
  mailimap_fetch_type_new_fetch_att_list_add(type.get(), mailimap_fetch_att_new_uid());
  mailimap_fetch_type_new_fetch_att_list_add(type.get(), mailimap_fetch_att_new_flags());
  mailimap_fetch_type_new_fetch_att_list_add(type.get(), mailimap_fetch_att_new_internaldate());
  return type;
}

}  // namespace

CImapStore::CImapStore(ImapAccount account, std::string password)
    : m_account(std::move(account)), m_password(std::move(password)), m_cache(m_account.cache, m_account.cacheLimit) {}

CImapStore::~CImapStore() {
  if (m_session) {
    if (!m_bBroken && m_session->imap_state != MAILIMAP_STATE_DISCONNECTED) Counted(mailimap_logout(m_session));
    FreeSession(m_session, true);
  }
  if (m_nRoundTrips) NoteRoundTrips(m_nRoundTrips);
  std::fill(m_password.begin(), m_password.end(), '\0');
}

bool CImapStore::Counted(int result) {
  ++m_nRoundTrips;
  if (result == MAILIMAP_ERROR_STREAM || result == MAILIMAP_ERROR_CONNECTION_REFUSED || result == MAILIMAP_ERROR_SSL ||
      result == MAILIMAP_ERROR_PARSE || result == MAILIMAP_ERROR_FATAL)
    m_bBroken = true;
  return result == MAILIMAP_NO_ERROR || result == MAILIMAP_NO_ERROR_AUTHENTICATED ||
         result == MAILIMAP_NO_ERROR_NON_AUTHENTICATED;
}

eStoreResult CImapStore::Failed(const std::string& what, int result) {
  std::string why = what + " en " + m_account.imap.Display();
  if (m_bBroken) why += ": se ha cortado la conexión";
  else if (const std::string words = ServerWords(m_session); !words.empty()) why += ": el servidor dice «" + words + "»";
  else why += " (error " + std::to_string(result) + " de libetpan)";
  return Fail(why);
}

// A link that breaks while it is being made is tried once more.
CImapStore::eOpen CImapStore::Open() {
  eOpen opened = Connect();
  if (opened == eOpen::Failed && m_bBroken && m_nReconnects < kMaxReconnects) {
    ++m_nReconnects;
    opened = Connect();
  }
  return opened;
}

CImapStore::eOpen CImapStore::Connect() {
  const ServerUrl& url = m_account.imap;
  if (m_session) FreeSession(m_session, m_bBroken);
  m_bBroken = false;
  m_session = mailimap_new(0, nullptr);
  if (!m_session) {
    Fail("no hay memoria para la sesión IMAP");
    return eOpen::Failed;
  }
  mailimap_set_timeout(m_session, kTimeoutSeconds);
  int r = url.implicitTls ? mailimap_ssl_connect_with_callback(m_session, url.host.c_str(), url.port, NameTheServer,
                                                               const_cast<char*>(url.host.c_str()))
                          : mailimap_socket_connect(m_session, url.host.c_str(), url.port);
  if (!Counted(r)) {
    m_bBroken = true;
    Fail("no se puede conectar con " + url.Display() + (url.implicitTls ? " por TLS" : ""));
    return eOpen::Failed;
  }
  if (!m_session->imap_connection_info || !m_session->imap_connection_info->imap_capability) {
    mailimap_capability_data* caps = nullptr;
    if (!Counted(mailimap_capability(m_session, &caps))) {
      Failed("no se conocen las capacidades del servidor", r);
      return eOpen::Failed;
    }
    mailimap_capability_data_free(caps);
  }
  bool secured = url.implicitTls;
  if (!secured && mailimap_has_extension(m_session, const_cast<char*>("STARTTLS"))) {
    r = mailimap_socket_starttls_with_callback(m_session, NameTheServer, const_cast<char*>(url.host.c_str()));
    if (!Counted(r)) {
      m_bBroken = true;
      Fail("no se ha podido asegurar la conexión con " + url.Display() + " (STARTTLS)");
      return eOpen::Failed;
    }
    secured = true;
    // What the server offered before TLS no longer counts.
    mailimap_capability_data* caps = nullptr;
    if (!Counted(mailimap_capability(m_session, &caps))) {
      Failed("no se conocen las capacidades del servidor", r);
      return eOpen::Failed;
    }
    mailimap_capability_data_free(caps);
  }
  std::string why;
  if (secured && !ServerIsTrusted(m_session->imap_stream, url.host, m_account.tls, why)) {
    Fail(why);
    return eOpen::Failed;
  }
  if (!secured && !m_account.tls.allowPlainText) {
    Fail(url.Display() + " no ofrece STARTTLS: no se envía la clave por una conexión sin cifrar");
    return eOpen::Failed;
  }
  // A server that takes no password over this link would still see it.
  if (!secured && mailimap_has_extension(m_session, const_cast<char*>("LOGINDISABLED"))) {
    Fail(url.Display() + " no admite claves por una conexión sin cifrar (LOGINDISABLED): no se le envía");
    return eOpen::Failed;
  }
  r = mailimap_login(m_session, url.user.c_str(), m_password.c_str());
  if (!Counted(r)) {
    if (m_bBroken) {
      Failed("no se ha podido entrar", r);
      return eOpen::Failed;
    }
    Failed("el servidor ha rechazado el usuario " + url.user + " o su clave", r);
    return eOpen::LoginRefused;
  }
  if (SelectInbox() != eStoreResult::Ok) return eOpen::Failed;
  m_bJustSelected = true;
  return eOpen::Ok;
}

bool CImapStore::Usable() {
  if (!m_bBroken) return true;
  if (m_nReconnects >= kMaxReconnects) return false;
  ++m_nReconnects;
  const std::uint32_t validity = m_uidValidity;
  const std::string why = m_strError;
  if (Connect() != eOpen::Ok) {
    m_bBroken = true;
    m_strError = why;
    return false;
  }
  if (m_uidValidity != validity) {
    m_listing.clear();
    m_batch.clear();
  }
  return true;
}

std::optional<CImapStore::eInInbox> CImapStore::InInbox(std::uint32_t uid) {
  FetchTypePtr type(mailimap_fetch_type_new_fetch_att_list_empty());
  mailimap_fetch_type_new_fetch_att_list_add(type.get(), mailimap_fetch_att_new_uid());
  mailimap_fetch_type_new_fetch_att_list_add(type.get(), mailimap_fetch_att_new_flags());
  SetPtr set(mailimap_set_new_single(uid));
  clist* raw = nullptr;
  const int r = mailimap_uid_fetch(m_session, set.get(), type.get(), &raw);
  const FetchListPtr result(raw);
  if (!Counted(r)) return std::nullopt;
  for (clistiter* it = clist_begin(result.get()); it; it = clist_next(it)) {
    const Fetched f = FetchedOf(static_cast<const mailimap_msg_att*>(clist_content(it)));
    if (f.uid == uid) return f.deleted ? eInInbox::Marked : eInInbox::Held;
  }
  return eInInbox::Gone;
}

std::optional<bool> CImapStore::InTrash(std::uint32_t uid) {
  clist* names = clist_new();
  char* name = ::strdup("Message-ID");
  if (!names || !name || clist_append(names, name) != 0) {
    std::free(name);
    if (names) clist_free(names);
    return std::nullopt;
  }
  FetchTypePtr type(mailimap_fetch_type_new_fetch_att_list_empty());
  mailimap_fetch_type_new_fetch_att_list_add(type.get(), mailimap_fetch_att_new_uid());
  mailimap_fetch_type_new_fetch_att_list_add(
      type.get(), mailimap_fetch_att_new_body_peek_section(mailimap_section_new_header_fields(mailimap_header_list_new(names))));
  SetPtr set(mailimap_set_new_single(uid));
  clist* raw = nullptr;
  int r = mailimap_uid_fetch(m_session, set.get(), type.get(), &raw);
  const FetchListPtr fetched(raw);
  if (!Counted(r)) return std::nullopt;
  std::string messageId;
  for (clistiter* it = clist_begin(fetched.get()); it; it = clist_next(it)) {
    const Fetched f = FetchedOf(static_cast<const mailimap_msg_att*>(clist_content(it)));
    if (f.uid == uid && f.body) messageId = MessageIdOf(std::string_view(f.body, f.bodyLength));
  }
  // Without a Message-ID nothing tells one copy from another: copying again
  // may leave two in Trash, never none.
  if (messageId.empty()) return false;
  const std::uint32_t validity = m_uidValidity;
  bool found = false;
  r = mailimap_examine(m_session, kTrash);
  if (Counted(r)) {
    mailimap_search_key* key = mailimap_search_key_new_header(::strdup("Message-ID"), ::strdup(messageId.c_str()));
    clist* uids = nullptr;
    r = key ? mailimap_uid_search(m_session, nullptr, key, &uids) : MAILIMAP_ERROR_MEMORY;
    if (key) mailimap_search_key_free(key);
    const bool searched = Counted(r);
    found = searched && uids && clist_count(uids) > 0;
    if (uids) mailimap_search_result_free(uids);
    if (!searched) return std::nullopt;
  } else if (m_bBroken) {
    return std::nullopt;
  }  // else no Trash folder yet, so no copy in it
  // A failed EXAMINE leaves no mailbox open either.
  if (SelectInbox() != eStoreResult::Ok || m_uidValidity != validity) return std::nullopt;
  return found;
}

eStoreResult CImapStore::SelectInbox() {
  if (!Usable()) return Failed("no se puede abrir la bandeja de entrada", 0);
  const bool condstore = mailimap_has_condstore(m_session);
  std::uint64_t modSeq = 0;
  const int r = condstore ? mailimap_select_condstore(m_session, kInbox, &modSeq) : mailimap_select(m_session, kInbox);
  if (!Counted(r)) return Failed("no se puede abrir la bandeja de entrada", r);
  const mailimap_selection_info* info = m_session->imap_selection_info;
  if (!info || info->sel_uidvalidity == 0) return Fail("el servidor no da UIDVALIDITY a la bandeja de entrada");
  m_uidValidity = info->sel_uidvalidity;
  m_uidNext = info->sel_uidnext;
  m_exists = info->sel_exists;
  m_modSeq = modSeq;
  return eStoreResult::Ok;
}

// "uidvalidity uidnext exists modseq" and a line "uid seen arrived" a
// message: what the walk found, and the server's state it found it in, for
// the next walk to trust as it is while that state stays, and to bring up
// to date by what changed since when it does not.
std::string CImapStore::ListingNote() const {
  std::ostringstream out;
  out << m_uidValidity << ' ' << m_uidNext << ' ' << m_exists << ' ' << m_modSeq << '\n';
  for (const Listed& l : m_listing) out << l.uid << ' ' << (l.seen ? 1 : 0) << ' ' << l.arrived << '\n';
  return out.str();
}

std::optional<CImapStore::Note> CImapStore::ReadListingNote() const {
  const auto text = m_cache.GetNote("inbox");
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  Note note;
  if (!(in >> note.uidValidity >> note.uidNext >> note.exists >> note.modSeq)) return std::nullopt;
  Listed l;
  int seen = 0;
  long long arrived = 0;
  while (in >> l.uid >> seen >> arrived) {
    l.seen = seen != 0;
    l.arrived = static_cast<std::time_t>(arrived);
    if (!note.listing.empty() && note.listing.back().uid >= l.uid) return std::nullopt;
    note.listing.push_back(l);
  }
  if (!in.eof() || note.listing.size() > note.exists) return std::nullopt;
  return note;
}

eStoreResult CImapStore::ListAll() {
  m_listing.clear();
  if (m_exists == 0) return eStoreResult::Ok;
  const FetchTypePtr type = ListingAttributes();
  SetPtr all(mailimap_set_new_interval(1, 0));
  clist* raw = nullptr;
  const int r = mailimap_uid_fetch(m_session, all.get(), type.get(), &raw);
  const FetchListPtr result(raw);
  if (!Counted(r)) return Failed("no se puede leer la lista de la bandeja de entrada", r);
  for (clistiter* it = clist_begin(result.get()); it; it = clist_next(it)) {
    const Fetched f = FetchedOf(static_cast<const mailimap_msg_att*>(clist_content(it)));
    // A message already marked for expunging has left the inbox.
    if (f.uid && !f.deleted) m_listing.push_back({f.uid, f.seen, f.arrived});
  }
  std::sort(m_listing.begin(), m_listing.end(), [](const Listed& a, const Listed& b) { return a.uid < b.uid; });
  return eStoreResult::Ok;
}

// What changed since the note's mod-sequence comes in one fetch: every
// message whose flags changed and every new one, as a new message's
// mod-sequence is past every older one. What left the inbox has no
// mod-sequence to tell; the count does: the messages the note's state held,
// plus the new ones, minus those there are now. Only when some are missing
// does a UID SEARCH ALL say which.
eStoreResult CImapStore::ListChangesSince(Note& note) {
  const FetchTypePtr type = ListingAttributes();
  SetPtr all(mailimap_set_new_interval(1, 0));
  clist* raw = nullptr;
  int r = mailimap_uid_fetch_changedsince(m_session, all.get(), type.get(), note.modSeq, &raw);
  const FetchListPtr result(raw);
  if (!Counted(r)) return Failed("no se puede leer la lista de la bandeja de entrada", r);
  std::vector<Listed> changed;
  std::vector<std::uint32_t> marked;
  std::uint64_t arrivedSince = 0;
  for (clistiter* it = clist_begin(result.get()); it; it = clist_next(it)) {
    const Fetched f = FetchedOf(static_cast<const mailimap_msg_att*>(clist_content(it)));
    if (!f.uid) continue;
    if (f.uid >= note.uidNext) ++arrivedSince;
    if (f.deleted) marked.push_back(f.uid);
    else changed.push_back({f.uid, f.seen, f.arrived});
  }
  const auto byUid = [](const Listed& a, const Listed& b) { return a.uid < b.uid; };
  std::sort(changed.begin(), changed.end(), byUid);
  std::sort(marked.begin(), marked.end());
  std::optional<std::vector<std::uint32_t>> present;
  if (std::uint64_t{note.exists} + arrivedSince != m_exists) {
    clist* found = nullptr;
    mailimap_search_key* key = mailimap_search_key_new_all();
    r = key ? mailimap_uid_search(m_session, nullptr, key, &found) : MAILIMAP_ERROR_MEMORY;
    if (key) mailimap_search_key_free(key);
    const bool searched = Counted(r);
    if (searched) {
      present.emplace();
      for (clistiter* it = clist_begin(found); it; it = clist_next(it))
        present->push_back(*static_cast<const std::uint32_t*>(clist_content(it)));
      std::sort(present->begin(), present->end());
    }
    if (found) mailimap_search_result_free(found);
    if (!searched) return Failed("no se puede leer la lista de la bandeja de entrada", r);
  }
  const auto kept = [&](std::uint32_t uid) {
    return !std::binary_search(marked.begin(), marked.end(), uid) &&
           (!present || std::binary_search(present->begin(), present->end(), uid));
  };
  std::vector<Listed> listing;
  listing.reserve(note.listing.size() + changed.size());
  auto old = note.listing.begin();
  auto now = changed.begin();
  while (old != note.listing.end() || now != changed.end()) {
    Listed next;
    if (now == changed.end() || (old != note.listing.end() && old->uid < now->uid)) {
      next = *old++;
    } else {
      if (old != note.listing.end() && old->uid == now->uid) ++old;
      next = *now++;
    }
    if (kept(next.uid)) listing.push_back(next);
  }
  m_listing = std::move(listing);
  return eStoreResult::Ok;
}

eStoreResult CImapStore::ListInbox() {
  // The first walk of a session starts where the logon left the inbox.
  if (!m_bJustSelected || m_bBroken) {
    if (const eStoreResult r = SelectInbox(); r != eStoreResult::Ok) return r;
  }
  m_bJustSelected = false;
  m_batch.clear();
  std::optional<Note> note;
  if (m_modSeq) note = ReadListingNote();
  // A note of another mailbox, or of a server that kept no mod-sequence,
  // says nothing of this one.
  if (note && (note->uidValidity != m_uidValidity || note->modSeq == 0 || note->modSeq > m_modSeq)) note.reset();
  if (note && note->modSeq == m_modSeq && note->uidNext == m_uidNext && note->exists == m_exists) {
    m_listing = std::move(note->listing);
  } else {
    eStoreResult listed = eStoreResult::Failed;
    if (note) listed = ListChangesSince(*note);
    // A server that would not say what changed is asked for everything.
    if (listed != eStoreResult::Ok && !m_bBroken) listed = ListAll();
    if (listed != eStoreResult::Ok) return listed;
    if (m_modSeq) m_cache.PutNote("inbox", ListingNote());
  }
  std::vector<std::uint32_t> uids;
  uids.reserve(m_listing.size());
  for (const Listed& l : m_listing) uids.push_back(l.uid);
  m_cache.Use(m_uidValidity, uids);
  return eStoreResult::Ok;
}

std::string CImapStore::Id(std::uint32_t uid) const { return std::to_string(m_uidValidity) + "." + std::to_string(uid); }

const CImapStore::Listed* CImapStore::Find(std::string_view id) const {
  const std::size_t dot = id.find('.');
  if (dot == std::string_view::npos) return nullptr;
  const auto validity = ParseUint32(id.substr(0, dot));
  const auto uid = ParseUint32(id.substr(dot + 1));
  // An id of another UIDVALIDITY names nothing in this mailbox.
  if (!validity || !uid || *validity != m_uidValidity) return nullptr;
  const auto it = std::lower_bound(m_listing.begin(), m_listing.end(), *uid,
                                   [](const Listed& l, std::uint32_t wanted) { return l.uid < wanted; });
  return it != m_listing.end() && it->uid == *uid ? &*it : nullptr;
}

CMailStore::eStep CImapStore::Next(std::string_view seed, bool unreadOnly, std::string& rId) {
  std::size_t next = 0;
  if (seed.empty()) {
    if (ListInbox() != eStoreResult::Ok) return eStep::Failed;
  } else {
    const Listed* at = Find(seed);
    if (!at) return eStep::UnknownSeed;
    next = static_cast<std::size_t>(at - m_listing.data()) + 1;
  }
  if (unreadOnly)
    while (next < m_listing.size() && m_listing[next].seen) ++next;
  if (next >= m_listing.size()) return eStep::End;
  rId = Id(m_listing[next].uid);
  return eStep::Found;
}

// The bodies of the listing from the index on that the cache lacks, up to a
// batch of them, in one command.
eStoreResult CImapStore::FetchBodiesFrom(std::size_t index) {
  std::vector<std::uint32_t> uids;
  for (std::size_t i = index; i < m_listing.size() && uids.size() < kBatch; ++i)
    if (i == index || !m_cache.Has(m_listing[i].uid)) uids.push_back(m_listing[i].uid);
  FetchTypePtr type(mailimap_fetch_type_new_fetch_att_list_empty());
  mailimap_fetch_type_new_fetch_att_list_add(type.get(), mailimap_fetch_att_new_uid());
  mailimap_fetch_type_new_fetch_att_list_add(type.get(), mailimap_fetch_att_new_body_peek_section(mailimap_section_new(nullptr)));
  SetPtr set = SetOf(uids);
  clist* raw = nullptr;
  const int r = mailimap_uid_fetch(m_session, set.get(), type.get(), &raw);
  const FetchListPtr result(raw);
  if (!Counted(r)) return Failed("no se pueden leer los mensajes", r);
  m_batch.clear();
  for (clistiter* it = clist_begin(result.get()); it; it = clist_next(it)) {
    const Fetched f = FetchedOf(static_cast<const mailimap_msg_att*>(clist_content(it)));
    if (!f.uid || !f.body) continue;
    std::string bytes(f.body, f.bodyLength);
    m_cache.Put(f.uid, bytes);
    m_batch[f.uid] = std::move(bytes);
  }
  return eStoreResult::Ok;
}

eStoreResult CImapStore::Read(std::string_view id, std::string& rBytes, bool& rSeen) {
  const Listed* listed = Find(id);
  if (!listed) return eStoreResult::Gone;
  rSeen = listed->seen;
  if (auto it = m_batch.find(listed->uid); it != m_batch.end()) {
    rBytes = std::move(it->second);
    m_batch.erase(it);
    return eStoreResult::Ok;
  }
  if (auto cached = m_cache.Get(listed->uid)) {
    rBytes = std::move(*cached);
    return eStoreResult::Ok;
  }
  const std::uint32_t uid = listed->uid;
  if (!Usable()) return Failed("no se pueden leer los mensajes", 0);
  listed = Find(id);  // a new link may have found a new mailbox
  if (!listed) return eStoreResult::Gone;
  eStoreResult fetched = FetchBodiesFrom(static_cast<std::size_t>(listed - m_listing.data()));
  if (fetched != eStoreResult::Ok && m_bBroken && Usable()) {
    if (!(listed = Find(id))) return eStoreResult::Gone;
    fetched = FetchBodiesFrom(static_cast<std::size_t>(listed - m_listing.data()));
  }
  if (fetched != eStoreResult::Ok) return fetched;
  const auto it = m_batch.find(uid);
  // Expunged by another client since the walk listed it.
  if (it == m_batch.end()) return eStoreResult::Gone;
  rBytes = std::move(it->second);
  m_batch.erase(it);
  return eStoreResult::Ok;
}

std::time_t CImapStore::DeliveryTime(std::string_view id) {
  const Listed* listed = Find(id);
  return listed ? listed->arrived : 0;
}

eStoreResult CImapStore::MarkSeen(std::string_view id) {
  for (int attempt = 0;; ++attempt) {
    const Listed* listed = Find(id);
    if (!listed) return eStoreResult::Gone;
    if (listed->seen) return eStoreResult::Ok;
    if (!Usable() || !(listed = Find(id))) return Failed("no se puede marcar el mensaje como leído", 0);
    SetPtr set(mailimap_set_new_single(listed->uid));
    mailimap_store_att_flags* flags = mailimap_store_att_flags_new_add_flags_silent(FlagList(mailimap_flag_new_seen()));
    const int r = mailimap_uid_store(m_session, set.get(), flags);
    mailimap_store_att_flags_free(flags);
    if (Counted(r)) {
      m_listing[static_cast<std::size_t>(listed - m_listing.data())].seen = true;
      return eStoreResult::Ok;
    }
    // Marking twice does no harm: a mark whose answer was lost is made again.
    if (!m_bBroken || attempt > 0) return Failed("no se puede marcar el mensaje como leído", r);
  }
}

// A folder that is missing is made, once, and the command tried again.
eStoreResult CImapStore::CopyOrMove(std::uint32_t uid, const char* folder, bool move) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (m_bBroken) break;
    int r;
    if (move) {
      const std::string command = "UID MOVE " + std::to_string(uid) + " " + folder;
      r = mailimap_custom_command(m_session, command.c_str());
    } else {
      SetPtr set(mailimap_set_new_single(uid));
      r = mailimap_uid_copy(m_session, set.get(), folder);
    }
    if (Counted(r)) return eStoreResult::Ok;
    if (attempt == 0 && !m_bBroken) Counted(mailimap_create(m_session, folder));
    else return Failed(std::string("no se puede pasar el mensaje a ") + folder, r);
  }
  return Failed(std::string("no se puede pasar el mensaje a ") + folder, 0);
}

eStoreResult CImapStore::Trash(std::uint32_t uid, bool& rCopied) {
  if (mailimap_has_extension(m_session, const_cast<char*>("MOVE"))) return CopyOrMove(uid, kTrash, true);
  if (!rCopied) {
    if (const eStoreResult r = CopyOrMove(uid, kTrash, false); r != eStoreResult::Ok) return r;
    rCopied = true;
  }
  SetPtr set(mailimap_set_new_single(uid));
  mailimap_store_att_flags* flags = mailimap_store_att_flags_new_add_flags_silent(FlagList(mailimap_flag_new_deleted()));
  const int r = mailimap_uid_store(m_session, set.get(), flags);
  mailimap_store_att_flags_free(flags);
  if (!Counted(r)) return Failed("no se puede quitar el mensaje de la bandeja de entrada", r);
  return Expunge(uid);
}

eStoreResult CImapStore::Expunge(std::uint32_t uid) {
  // Without UIDPLUS an EXPUNGE would take every message another client
  // marked too: the mark alone keeps this one out of every walk.
  if (!mailimap_has_uidplus(m_session)) return eStoreResult::Ok;
  SetPtr set(mailimap_set_new_single(uid));
  const int r = mailimap_uid_expunge(m_session, set.get());
  if (!Counted(r)) return Failed("no se puede quitar el mensaje de la bandeja de entrada", r);
  return eStoreResult::Ok;
}

eStoreResult CImapStore::MoveToTrash(std::string_view id) {
  if (!Find(id)) return eStoreResult::Gone;
  if (!Usable()) return Failed("no se puede pasar el mensaje a la papelera", 0);
  const Listed* listed = Find(id);
  if (!listed) return eStoreResult::Gone;
  const std::uint32_t uid = listed->uid;
  bool copied = false;
  // A copy to Trash is noted before it is made, and the note cleared once
  // the message has left the inbox: a session that ended between the two
  // (a run killed, a server out of reach) leaves the next one the question
  // whether Trash holds it already.
  const bool moves = mailimap_has_extension(m_session, const_cast<char*>("MOVE"));
  if (!moves) {
    if (m_cache.GetNote("trash") == Id(uid)) {
      const std::optional<bool> inTrash = InTrash(uid);
      if (!inTrash) return Failed("no se puede pasar el mensaje a la papelera", 0);
      copied = *inTrash;
    }
    m_cache.PutNote("trash", Id(uid));
  }
  bool known = true;  // the outcome, as opposed to counted as done
  eStoreResult result = Trash(uid, copied);
  if (result != eStoreResult::Ok && m_bBroken) {
    // The link broke with the command on it: whether the server moved the
    // message is not known. A new link tells; without one the move counts
    // as done, as a Maildir counts a rename it could not sync: a message
    // believed still in the inbox when it had gone would be filed or
    // deleted a second time, one believed gone that stayed waits in the
    // inbox for the user.
    const std::string why = m_strError;
    std::optional<eInInbox> still;
    if (!Usable()) {
      result = eStoreResult::Ok;
      known = false;
    } else if (still = InInbox(uid); still == eInInbox::Gone) {
      result = eStoreResult::Ok;
    } else if (still == eInInbox::Marked) {
      // Copied and marked: what is left is the expunge.
      result = Expunge(uid);
    } else if (still) {
      // A COPY cut before its answer may have been made: Trash tells.
      const std::optional<bool> inTrash = copied || moves ? std::optional<bool>(copied) : InTrash(uid);
      if (inTrash) {
        copied = *inTrash;
        result = Trash(uid, copied);
      } else {
        still.reset();
      }
    }
    if (result != eStoreResult::Ok && !still) m_strError = why;
  }
  if (result != eStoreResult::Ok) return result;
  if (!moves && known) m_cache.PutNote("trash", "");
  if (const Listed* gone = Find(id)) m_listing.erase(m_listing.begin() + (gone - m_listing.data()));
  return eStoreResult::Ok;
}

eStoreResult CImapStore::Append(const char* folder, const std::string& bytes, bool seen) {
  const std::string crlf = ToCrLf(bytes);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!Usable()) break;
    mailimap_flag_list* flags = seen ? FlagList(mailimap_flag_new_seen()) : mailimap_flag_list_new_empty();
    const int r = mailimap_append(m_session, folder, flags, nullptr, crlf.data(), crlf.size());
    mailimap_flag_list_free(flags);
    if (Counted(r)) return eStoreResult::Ok;
    if (attempt == 0 && !m_bBroken) Counted(mailimap_create(m_session, folder));
    else return Failed(std::string("no se puede guardar el mensaje en ") + folder, r);
  }
  return Failed(std::string("no se puede guardar el mensaje en ") + folder, 0);
}

eStoreResult CImapStore::Send(const OutgoingMail& mail) {
  if (!m_account.submission) return Append(kOutbox, mail.filed, true);
  std::string why;
  if (!SubmitBySmtp(*m_account.submission, m_account.tls, m_password, mail, why)) return Fail(why);
  // Sent is sent: a copy that cannot be filed fails nothing.
  Append(kSent, mail.filed, true);
  return eStoreResult::Ok;
}

}  // namespace mailbox
