// "MAPITH16.DLL" as the conduit reaches it: through the kernel's Universal
// Thunk of the build, serving requests with the Simple MAPI library of the
// build over a copy of the sample Maildir (profile "Ana", mailbox
// ana@ejemplo.es, password "secreto").
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "classlib/entry_point.h"
#include "os/win32/mapi.h"
#include "os/internal/mapi_limits.h"
#include "os/internal/module_names.h"
#include "os/win32/modules.h"
#include "os/win32/universal_thunk.h"
#include "test_support/env_guard.h"
#include "test_support/project_dirs.h"
#include "test_support/temp_dir.h"
#include "test_support/time_zone.h"
#include "thunk_requests.h"

namespace {

namespace fs = std::filesystem;
using namespace mapith16;

// Drives the 16-bit mail side from end to end, on a fresh copy of the sample mail folder for each
// test. SetUp loads the kernel and registers the thunk, which yields m_thunk, the function that
// carries the requests. Send puts a request's words into m_block and lists pointers to those that
// need translation; Logon, FindNext, Read and Free build their requests on it. SetUp's INIT and
// TearDown's TERM bracket a test, so it starts with one object counted. Results are checked in
// statuses, in returned pointers and in the files of the mail folder.
const fs::path kExample = SourceDir() / "examples" / "maildir";

fs::path BuildLibFolder() { return BuildDir() / "lib"; }

// A block carries addresses as plain words, so whatever is pointed to must stay alive until the
// request returns.
template <typename T>
ThunkWord Address(T* pointer) {
  return reinterpret_cast<ThunkWord>(pointer);
}

class SixteenBitSide : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(kExample, m_dir.Root() / "desktop", fs::copy_options::recursive);
    fs::create_directories(m_dir.Root() / "tmp");
    m_env.Set("KD_MAPI_PROFILES", m_dir.Path("desktop/mapi32.ini"));
    m_env.Set("TMPDIR", m_dir.Path("tmp"));
    // Set before the kernel is loaded and the thunk registered, since both libraries are named
    // without a folder.
    m_env.Set(os_modules::kSearchPathVariable, BuildLibFolder().string());
    m_hKernel = LoadLibraryA("Kernel32.Dll");
    ASSERT_NE(m_hKernel, nullptr) << "the kernel is built into " << BuildLibFolder();
    m_unregister = kd::EntryAs<LPUTUNREGISTER>(GetProcAddress(m_hKernel, "UTUnRegister"));
    const auto registerThunk = kd::EntryAs<LPUTREGISTER>(GetProcAddress(m_hKernel, "UTRegister"));
    // The two nulls mean no callback and no data for UTInit. Registration fails if UTInit returns
    // 0, and m_thunk would then stay null, so the test stops here.
    ASSERT_TRUE(registerThunk(m_hModule, "MAPITH16.DLL", "UTInit", "UTProc", &m_thunk, nullptr, nullptr));
    EXPECT_EQ(Send(INIT, {1}, {}), 0u);
  }
  void TearDown() override {
    // Sent while the thunk still exists: the last TERM logs off and frees what was left. The null
    // tests cover a SetUp that stopped halfway.
    if (m_thunk) Send(TERM);
    if (m_unregister) m_unregister(m_hModule);
    if (m_hKernel) FreeLibrary(m_hKernel);
  }

  // One request: the block's words and the positions of the words listed
  // for translation (none: no list).
  DWORD Send(DWORD request, std::vector<ThunkWord> block, std::initializer_list<std::size_t> translated) {
    // The list below points into m_block, so the words must be in place first and the vector must
    // not grow until the call returns. For READ with positions 0 and 1 the list is the address of
    // word 0, the address of word 1, null.
    m_block = std::move(block);
    std::vector<LPVOID> list;
    for (const std::size_t position : translated) list.push_back(&m_block[position]);
    list.push_back(nullptr);
    // With no positions the list pointer itself is null, not a list holding just the terminator.
    return m_thunk(m_block.data(), request, translated.size() ? list.data() : nullptr);
  }
  DWORD Send(DWORD request) { return m_thunk(nullptr, request, nullptr); }

  // The request takes writable texts, so the literals are copied into members that live through
  // the call.
  DWORD Logon(const char* user, const char* password) {
    m_user = user;
    m_password = password;
    return Send(LOGON, {Address(m_user.data()), Address(m_password.data())}, {0, 1});
  }
  // Steps id to the next message: it goes in as the seed, empty for the first, and is replaced
  // only on success. The result has its own buffer, of the size long ids need; the request is
  // refused with any flag but MAPI_LONG_MSGID.
  DWORD FindNext(std::string& id) {
    char found[KD_MAPI_LONG_MSGID_SIZE] = {};
    const DWORD status = Send(FIND_NEXT, {Address(id.data()), Address(found), MAPI_LONG_MSGID}, {0, 1});
    if (status == 0) id = found;
    return status;
  }
  std::vector<std::string> Inbox() {
    std::vector<std::string> ids;
    std::string id;
    while (FindNext(id) == 0) ids.push_back(id);
    // Asks again from the last id, to show that the loop ended because the messages ran out and
    // not through some other failure.
    EXPECT_EQ(FindNext(id), static_cast<DWORD>(MAPI_E_NO_MESSAGES));
    return ids;
  }
  DWORD Read(std::string& id, FLAGS flags, lpMapiMessage& message) {
    return Send(READ, {Address(id.data()), Address(&message), flags}, {0, 1});
  }
  // The word is the address of the variable holding the pointer, one level more than the pointer
  // itself. The variable is not cleared.
  DWORD Free(void*& pointer, ThunkWord kind) { return Send(FREE, {Address(&pointer), kind}, {0}); }
  std::size_t Files(const char* folder) const {
    const fs::path path = m_dir.Root() / "desktop" / "Maildir" / folder;
    // A folder that does not exist counts as 0, where the iterator would throw.
    return fs::exists(path) ? static_cast<std::size_t>(std::distance(fs::directory_iterator(path), {})) : 0;
  }

  TestDir m_dir;
  TimeZoneGuard m_zone{"Europe/Madrid"};
  EnvGuard m_env;
  HMODULE m_hKernel = nullptr;
  // The program's own module; UTUnRegister must get the same handle as UTRegister.
  const HANDLE m_hModule = GetModuleHandleA(nullptr);
  LPUTUNREGISTER m_unregister = nullptr;
  UT32PROC m_thunk = nullptr;
  std::vector<ThunkWord> m_block;
  std::string m_user, m_password;
};

TEST_F(SixteenBitSide, ServesTheMailOfTheMailboxItLoggedOnTo) {
  ASSERT_EQ(Logon("ana@ejemplo.es", "secreto"), 0u);
  const std::vector<std::string> ids = Inbox();
  ASSERT_EQ(ids.size(), 5u);

  std::vector<std::string> subjects;
  for (std::string id : ids) {
    lpMapiMessage message = nullptr;
    ASSERT_EQ(Read(id, MAPI_PEEK, message), 0u) << id;
    ASSERT_NE(message, nullptr);
    subjects.emplace_back(message->lpszSubject ? message->lpszSubject : "");
    void* pointer = message;
    EXPECT_EQ(Free(pointer, FREE_MESSAGE), 0u);
    // The first call removed the pointer from the side's record, so the second is refused by its
    // value alone, without touching the freed memory.
    EXPECT_EQ(Free(pointer, FREE_MESSAGE), static_cast<DWORD>(MAPI_E_FAILURE)) << "freed once only";
  }
  EXPECT_NE(std::find(subjects.begin(), subjects.end(), "Reuni\xF3n del lunes"), subjects.end());
  EXPECT_EQ(Files("new"), 4u) << "peeking marks nothing read";

  // Marking read: the envelope read without peeking.
  std::string first = ids[1];
  lpMapiMessage envelope = nullptr;
  ASSERT_EQ(Read(first, MAPI_ENVELOPE_ONLY, envelope), 0u);
  void* pointer = envelope;
  EXPECT_EQ(Free(pointer, FREE_MESSAGE), 0u);
  // One fewer than the 4 above: this read moved its message out of new.
  EXPECT_EQ(Files("new"), 3u);

  std::string gone = ids[2];
  EXPECT_EQ(Send(DELETE_MAIL, {Address(gone.data())}, {0}), 0u);
  EXPECT_EQ(Files(".Trash/cur") + Files(".Trash/new"), 1u);

  std::string name = "Marta Ruiz";
  lpMapiRecipDesc recipient = nullptr;
  ASSERT_EQ(Send(RESOLVE, {Address(name.data()), Address(&recipient)}, {0, 1}), 0u);
  ASSERT_NE(recipient, nullptr);
  EXPECT_STREQ(recipient->lpszAddress, "SMTP:marta@ejemplo.es");
  void* resolved = recipient;
  // Messages and recipients are recorded apart. The refusal leaves the recipient recorded, so
  // freeing it with the right kind still works.
  EXPECT_EQ(Free(resolved, FREE_MESSAGE), static_cast<DWORD>(MAPI_E_FAILURE)) << "a recipient is no message";
  EXPECT_EQ(Free(resolved, FREE_RECIPIENT), 0u);

  char subject[] = "Hola", body[] = "Nos vemos.", to[] = "luis@ejemplo.es";
  MapiRecipDesc recips[1] = {{0, MAPI_TO, to, to, 0, nullptr}};
  MapiMessage out{};
  out.lpszSubject = subject;
  out.lpszNoteText = body;
  out.nRecipCount = 1;
  out.lpRecips = recips;
  // SEND expects the address of a variable that holds the message's address, hence this extra
  // step.
  ThunkWord outAddress = Address(&out);
  EXPECT_EQ(Send(SEND, {Address(&outAddress)}, {0}), 0u);
  EXPECT_EQ(Files(".Outbox/new") + Files(".Outbox/cur"), 1u);

  EXPECT_EQ(Send(LOGOFF), 0u);
  EXPECT_EQ(Send(LOGOFF), static_cast<DWORD>(MAPI_E_INVALID_SESSION)) << "Simple MAPI's statuses pass unchanged";
}

TEST_F(SixteenBitSide, PassesTheLogonStatusUnchanged) {
  EXPECT_EQ(Logon("ana@ejemplo.es", "Secreto"), static_cast<DWORD>(MAPI_E_LOGIN_FAILURE));
  // An unknown mailbox gives the same status as a wrong password.
  EXPECT_EQ(Logon("nadie@ejemplo.es", "secreto"), static_cast<DWORD>(MAPI_E_LOGIN_FAILURE));
  EXPECT_EQ(Logon("Ana", "secreto"), 0u) << "the profile's own name also opens it";
  // CONTROL is the one request whose translated word may be 0, so this block passes the checks and
  // reaches the dispatcher.
  EXPECT_EQ(Send(CONTROL, {0, 5}, {0}), static_cast<DWORD>(MAPI_E_NOT_SUPPORTED)) << "no control is defined";
}

TEST_F(SixteenBitSide, TheLastObjectToGoEndsTheSessionItLeft) {
  EXPECT_EQ(Send(INIT, {1}, {}), 0u);  // a second object
  ASSERT_EQ(Logon("ana@ejemplo.es", "secreto"), 0u);
  std::string id;
  EXPECT_EQ(Send(TERM), 0u);
  EXPECT_EQ(FindNext(id), 0u) << "one object is still there";
  // The count goes from 2 to 1 with the first TERM and to 0 here, which logs off. TearDown's TERM
  // then finds 0 and changes nothing.
  EXPECT_EQ(Send(TERM), 0u);
  // An empty seed, so that the failure can come only from the session and not from the id.
  id.clear();
  EXPECT_EQ(FindNext(id), static_cast<DWORD>(MAPI_E_INVALID_SESSION));
}

TEST_F(SixteenBitSide, RefusesARequestWhoseBlockOrListIsNotItsOwn) {
  ASSERT_EQ(Logon("ana@ejemplo.es", "secreto"), 0u);
  std::string id;
  ASSERT_EQ(FindNext(id), 0u);
  char found[KD_MAPI_LONG_MSGID_SIZE] = {};
  char user[] = "ana@ejemplo.es", password[] = "secreto";
  lpMapiMessage message = nullptr;
  ThunkWord outAddress = 0;
  // Points at a real variable the side never handed out, so FREE must refuse it from its own
  // record before the mail library sees it.
  void* never = &outAddress;
  struct Case {
    const char* name;
    DWORD request;
    std::vector<ThunkWord> block;
    std::vector<std::size_t> translated;
    // A piece of the expected line on standard error. The refusals share one status, so only this
    // text shows which check fired.
    const char* why;
  } cases[] = {
      {"logon, password not listed", LOGON, {Address(user), Address(password)}, {0}, "palabras traducidas {0}"},
      {"logon, no list", LOGON, {Address(user), Address(password)}, {}, "palabras traducidas {}"},
      {"logon, listed twice", LOGON, {Address(user), Address(password)}, {0, 0}, "{0, 0} en lugar de {0, 1}"},
      {"find, short ids", FIND_NEXT, {Address(id.data()), Address(found), 0}, {0, 1}, "MAPI_LONG_MSGID"},
      {"find, flags listed", FIND_NEXT, {Address(id.data()), Address(found), MAPI_LONG_MSGID}, {0, 1, 2}, "{0, 1, 2}"},
      {"read, unknown flags", READ, {Address(id.data()), Address(&message), MAPI_UNREAD_ONLY}, {0, 1}, "lectura"},
      {"read, no id", READ, {0, Address(&message), MAPI_PEEK}, {0, 1}, "la palabra 0 es nula"},
      {"free, unknown kind", FREE, {Address(&never), 2}, {0}, "clase de memoria"},
      {"free, never handed out", FREE, {Address(&never), FREE_MESSAGE}, {0}, "no se entreg"},
      {"send, no message", SEND, {Address(&outAddress)}, {0}, "no hay mensaje"},
      {"init, value listed", INIT, {1}, {0}, "palabras traducidas {0}"},
      {"init, not 1", INIT, {2}, {}, "el valor no es 1"},
      {"control, value listed", CONTROL, {Address(found), 1}, {0, 1}, "{0, 1} en lugar de {0}"},
      {"unknown request", 11, {1}, {}, "desconocida"},
  };
  for (const Case& c : cases) {
    std::vector<LPVOID> list;
    std::vector<ThunkWord> block = c.block;
    for (const std::size_t position : c.translated) list.push_back(&block[position]);
    list.push_back(nullptr);
    ::testing::internal::CaptureStderr();
    const DWORD status = m_thunk(block.data(), c.request, c.translated.empty() ? nullptr : list.data());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, static_cast<DWORD>(MAPI_E_FAILURE)) << c.name;
    EXPECT_NE(said.find(c.why), std::string::npos) << c.name << ": " << said;
    // The first line break is also the last character. Empty output would pass this check, as both
    // sides wrap to the same value, but the search above has already failed on it.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << c.name << ": one line";
  }
  // Requests without a block must come without one.
  std::vector<ThunkWord> block = {0};
  ::testing::internal::CaptureStderr();
  // LOGOFF takes no block and gets one; READ needs one and gets none.
  EXPECT_EQ(m_thunk(block.data(), LOGOFF, nullptr), static_cast<DWORD>(MAPI_E_FAILURE));
  EXPECT_EQ(m_thunk(nullptr, READ, nullptr), static_cast<DWORD>(MAPI_E_FAILURE));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(FindNext(id), 0u) << "the session outlived the refusals";
}

}  // namespace
