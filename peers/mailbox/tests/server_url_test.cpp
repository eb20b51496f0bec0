// How a profile's server address is read: scheme, user, host and port, and
// what is refused.
#include <gtest/gtest.h>

#include "mailbox/server_url.h"

namespace mailbox {
namespace {

TEST(ServerUrl, ReadsTheSchemeUserHostAndPort) {
  struct Case {
    const char* text;
    ServerUrl::eProtocol protocol;
    bool implicitTls;
    const char* user;
    const char* host;
    int port;
  } cases[] = {
      {"imaps://ana@mail.ejemplo.es/", ServerUrl::eProtocol::Imap, true, "ana", "mail.ejemplo.es", 993},
      {"imap://ana@mail.ejemplo.es", ServerUrl::eProtocol::Imap, false, "ana", "mail.ejemplo.es", 143},
      {"imaps://ana%40ejemplo.es@127.0.0.1:10993/", ServerUrl::eProtocol::Imap, true, "ana@ejemplo.es", "127.0.0.1", 10993},
      {"submission://ana@smtp.ejemplo.es/", ServerUrl::eProtocol::Submission, false, "ana", "smtp.ejemplo.es", 587},
      {"submissions://smtp.ejemplo.es:2465/", ServerUrl::eProtocol::Submission, true, "", "smtp.ejemplo.es", 2465},
      {"imaps://ana@[::1]:993/", ServerUrl::eProtocol::Imap, true, "ana", "::1", 993},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto url = ParseServerUrl(c.text, error);
    ASSERT_TRUE(url) << c.text << ": " << error;
    EXPECT_EQ(url->protocol, c.protocol) << c.text;
    EXPECT_EQ(url->implicitTls, c.implicitTls) << c.text;
    EXPECT_EQ(url->user, c.user) << c.text;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
  }
}

TEST(ServerUrl, RefusesWhatIsNotAServerAddress) {
  for (const char* text : {"pop3://ana@mail.ejemplo.es/", "mail.ejemplo.es", "imaps://ana@/", "imaps://ana@host:0/",
                           "imaps://ana@host:70000/", "imaps://ana@host:99x/", "imaps://ana@host/INBOX",
                           "imaps://ana:secreto@host/", "imaps://ana@ho st/", "imaps://ana@host;rm/", "imaps://%zz@host/"}) {
    std::string error;
    EXPECT_FALSE(ParseServerUrl(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(error.find("secreto"), std::string::npos) << "the password is never repeated: " << error;
  }
}

}  // namespace
}  // namespace mailbox
