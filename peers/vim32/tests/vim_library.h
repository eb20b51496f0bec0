// The VIM library as its callers reach it: loaded by file name, every entry
// point looked up by its name; and a post office in a scratch folder.
#pragma once
#include <crypt.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "os/win32/vim.h"
#include "test_support/env_guard.h"
#include "test_support/temp_dir.h"
#include "test_support/time_zone.h"

// Loads the library when constructed and fills one function pointer per entry point through Entry.
// The pointers are good only while the object lives, because the destructor unloads the library;
// copying is deleted so that the handle is closed once.
class CVimLibrary {
 public:
  // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails here and
  // not in the middle of a test. RTLD_LOCAL keeps its symbols out of the lookups of other
  // libraries. The check is an EXPECT because the ASSERT macros return from the function, which a
  // constructor does not allow.
  explicit CVimLibrary(const char* path) : m_handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    EXPECT_NE(m_handle, nullptr) << dlerror();
  }
  ~CVimLibrary() {
    if (m_handle) dlclose(m_handle);
  }
  CVimLibrary(const CVimLibrary&) = delete;
  CVimLibrary& operator=(const CVimLibrary&) = delete;

  // Looks a symbol up and casts it to the pointer type the caller names; nothing at run time
  // checks that type. A missing symbol records a failure but still returns null, so a test that
  // goes on must not call it.
  template <typename F>
  F Entry(const char* name) const {
    // The handle is tested first because dlsym takes a null handle on glibc as a search of the
    // whole process, which could find a symbol of the same name elsewhere.
    F entry = m_handle ? reinterpret_cast<F>(dlsym(m_handle, name)) : nullptr;
    EXPECT_NE(entry, nullptr) << name;
    return entry;
  }

 private:
  // Has to stay declared above the pointers: members are initialised in declaration order, and
  // each Entry call below reads the handle.
  void* m_handle;

 public:
  const LPVIMINITIALIZE Initialize = Entry<LPVIMINITIALIZE>("VIMInitialize");
  const LPVIMTERMINATE Terminate = Entry<LPVIMTERMINATE>("VIMTerminate");
  const LPVIMQUERYCAPABILITY QueryCapability = Entry<LPVIMQUERYCAPABILITY>("VIMQueryCapability");
  const LPVIMOPENSESSION OpenSession = Entry<LPVIMOPENSESSION>("VIMOpenSession");
  const LPVIMCLOSESESSION CloseSession = Entry<LPVIMCLOSESESSION>("VIMCloseSession");
  const LPVIMOPENMESSAGECONTAINER OpenContainer = Entry<LPVIMOPENMESSAGECONTAINER>("VIMOpenMessageContainer");
  const LPVIMCLOSEMESSAGECONTAINER CloseContainer = Entry<LPVIMCLOSEMESSAGECONTAINER>("VIMCloseMessageContainer");
  const LPVIMENUMERATEMESSAGES EnumerateMessages = Entry<LPVIMENUMERATEMESSAGES>("VIMEnumerateMessages");
  const LPVIMOPENMESSAGE OpenMessage = Entry<LPVIMOPENMESSAGE>("VIMOpenMessage");
  const LPVIMREMOVEMESSAGE RemoveMessage = Entry<LPVIMREMOVEMESSAGE>("VIMRemoveMessage");
  const LPVIMMARKMESSAGEASREAD MarkMessageAsRead = Entry<LPVIMMARKMESSAGEASREAD>("VIMMarkMessageAsRead");
  const LPVIMCREATEMESSAGE CreateMessage = Entry<LPVIMCREATEMESSAGE>("VIMCreateMessage");
  const LPVIMSENDMESSAGE SendMessage = Entry<LPVIMSENDMESSAGE>("VIMSendMessage");
  const LPVIMCLOSEMESSAGE CloseMessage = Entry<LPVIMCLOSEMESSAGE>("VIMCloseMessage");
  const LPVIMSETMESSAGEHEADER SetMessageHeader = Entry<LPVIMSETMESSAGEHEADER>("VIMSetMessageHeader");
  const LPVIMGETMESSAGEHEADER GetMessageHeader = Entry<LPVIMGETMESSAGEHEADER>("VIMGetMessageHeader");
  const LPVIMSETMESSAGERECIPIENT SetMessageRecipient = Entry<LPVIMSETMESSAGERECIPIENT>("VIMSetMessageRecipient");
  const LPVIMENUMERATEMESSAGERECIPIENTS EnumerateRecipients =
      Entry<LPVIMENUMERATEMESSAGERECIPIENTS>("VIMEnumerateMessageRecipients");
  const LPVIMSETMESSAGEITEM SetMessageItem = Entry<LPVIMSETMESSAGEITEM>("VIMSetMessageItem");
  const LPVIMENUMERATEMESSAGEITEMS EnumerateItems = Entry<LPVIMENUMERATEMESSAGEITEMS>("VIMEnumerateMessageItems");
  const LPVIMOPENMESSAGEITEM OpenItem = Entry<LPVIMOPENMESSAGEITEM>("VIMOpenMessageItem");
  const LPVIMREADMESSAGEITEM ReadItem = Entry<LPVIMREADMESSAGEITEM>("VIMReadMessageItem");
  const LPVIMCLOSEMESSAGEITEM CloseItem = Entry<LPVIMCLOSEMESSAGEITEM>("VIMCloseMessageItem");
  const LPVIMENUMERATEADDRESSBOOKS EnumerateBooks = Entry<LPVIMENUMERATEADDRESSBOOKS>("VIMEnumerateAddressBooks");
  const LPVIMOPENADDRESSBOOK OpenBook = Entry<LPVIMOPENADDRESSBOOK>("VIMOpenAddressBook");
  const LPVIMMATCHADDRESSBOOK MatchBook = Entry<LPVIMMATCHADDRESSBOOK>("VIMMatchAddressBook");
  const LPVIMGETABENTRYATTRIBUTES GetEntry = Entry<LPVIMGETABENTRYATTRIBUTES>("VIMGetABEntryAttributes");
  const LPVIMCLOSEADDRESSBOOK CloseBook = Entry<LPVIMCLOSEADDRESSBOOK>("VIMCloseAddressBook");
};

// Hashes with SHA-512 crypt, which the "$6$" prefix selects, at the default cost. The null source
// of random bytes makes the library draw the salt itself, so the same password gives another hash
// on each call; compare by checking the password, not the text.
inline std::string HashPassword(const char* password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  EXPECT_NE(crypt_gensalt_rn("$6$", 0, nullptr, 0, salt, sizeof salt), nullptr);
  struct crypt_data data {};
  // crypt_rn returns a pointer into the local data; the conversion to std::string copies the text
  // before data goes.
  return crypt_rn(password, salt, &data, sizeof data);
}

// A status as the entry points return it, for expectations.
constexpr VIMSTATUS S(VIMSTATUS status) { return status; }

// A post office with users (ana and marta with a password, luis without
// one, texto with a clear text where the hash belongs, fuera with a folder
// outside the post office), two gateways and three address books; VIM
// initialised for each test and ended after it.
class VimTest : public ::testing::Test {
 protected:
  // Writes the settings, books and Maildirs before VIM is initialised. The book "Perdida" names a
  // file that is not written here, for the case of an unreadable book.
  void SetUp() override {
    std::filesystem::create_directories(m_dir.Root() / "po");
    m_dir.Write("po/postoffice.ini",
                "; the post office of the tests\n"
                "[PostOffice]\n"
                "InternetGateway=Internet-Mail\n"
                "[Gateways]\n"
                "Internet-Mail=\n"
                "Correo-X=\n"
                "[User:ana]\n"
                "Folder=ana\n"
                "Password=" + HashPassword("secreto") + "\n"
                "Name=Ana García\n"
                "Address=ana@ejemplo.es\n"
                "[User:luis]\n"
                "Folder=luis\n"
                "Name=Luis Pérez\n"
                "Address=luis@ejemplo.es\n"
                "[User:marta]\n"
                "Folder=marta\n"
                "Password=" + HashPassword("otra") + "\n"
                "Name=Marta Ruiz\n"
                "Address=marta@ejemplo.es\n"
                "[User:texto]\n"
                "Folder=texto\n"
                "Password=secreto\n"
                "[User:fuera]\n"
                "Folder=../fuera\n"
                "[AddressBooks]\n"
                "Oficina=oficina.txt\n"
                "Internet=internet.txt\n"
                "Perdida=no-existe.txt\n");
    // Besides two good entries of name, tab and login, the book holds a comment, an empty line and
    // a line without a tab.
    m_dir.Write("po/oficina.txt", "# the office\nMarta Ruiz\tmarta\nLuis Pérez\tluis\n\nsin tabulador\n");
    m_dir.Write("po/internet.txt", "Equipo de proyecto\tequipo@ejemplo.es at Internet-Mail\n");
    // Only ana and luis start with a Maildir on disk; marta has none until something creates it.
    for (const char* user : {"ana", "luis"})
      for (const char* sub : {"new", "cur", "tmp"})
        std::filesystem::create_directories(m_dir.Root() / "po" / user / "Maildir" / sub);
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on a
    // library that is not initialised.
    ASSERT_EQ(m_vim.Initialize(), S(VIMSTS_SUCCESS));
  }
  // The status is not checked, so a test that has already ended VIM itself does not fail here.
  void TearDown() override { m_vim.Terminate(); }

  std::string PostOffice() const { return m_dir.Path("po"); }

  // Opens a session, by default for ana with the password hashed in SetUp. A refusal is recorded
  // as a failure and returns 0, as VIMOpenSession writes the handle only on success.
  VIMSESSION Open(const char* user = "ana", const char* password = "secreto") {
    VIMSESSION session = 0;
    EXPECT_EQ(m_vim.OpenSession(PostOffice().c_str(), user, password, VIM_VERSION, VIM_SESSION_NO_UI, &session),
              S(VIMSTS_SUCCESS));
    return session;
  }
  // The null name selects the inbox. Each call gives a new container with an enumeration position
  // of its own.
  VIMCONTAINER Inbox(VIMSESSION session) {
    VIMCONTAINER inbox = 0;
    EXPECT_EQ(m_vim.OpenContainer(session, nullptr, &inbox), S(VIMSTS_SUCCESS));
    return inbox;
  }

  // Puts a message file into a user's Maildir ("new/<id>" or "cur/<id>:2,S").
  void PutMail(const std::string& relative, const std::string& content, const char* user = "ana") {
    // Writes the file directly, past the library, so a test can also add mail while a session is
    // open. In a Maildir name the S after ":2," marks a message as seen.
    m_dir.Write("po/" + std::string(user) + "/Maildir/" + relative, content);
  }
  // Only composes the path, for tests that look at the disk; it neither creates nor checks
  // anything.
  std::filesystem::path MaildirPath(const std::string& relative, const char* user = "ana") const {
    return m_dir.Root() / "po" / user / "Maildir" / relative;
  }

  TestDir m_dir;
  EnvGuard m_env;
  TimeZoneGuard m_zone{"Europe/Madrid"};
  // Declared last so that it is built last and destroyed first: the library is unloaded before the
  // time zone guard, the environment guard and the scratch folder go.
  CVimLibrary m_vim{KD_VIM32_PATH};
};
