/*
 * Checks the text written by ComposeMime, partly by searching for exact lines and partly by
 * reading it back with ParseMime. Outgoing supplies a fresh message that each test adjusts before
 * composing. HeaderBlock cuts the text at the first blank line and puts a line feed in front, so
 * that a search for a line feed and a header name matches only at the start of a line, the first
 * header included.
 */
#include <gtest/gtest.h>

#include "mailbox/mime.h"
#include "test_support/time_zone.h"

namespace mailbox {
namespace {

// The sender and the first recipient have accented names, which must be encoded, while the Cc and
// Bcc addresses have no name and must appear bare.
MailMessage Outgoing() {
  MailMessage m;
  m.from = {"Ana García", "ana@ejemplo.es"};
  m.to = {{"Luis Pérez", "luis@ejemplo.es"}};
  m.cc = {{"", "marta@ejemplo.es"}};
  m.bcc = {{"", "pepe@otro.es"}};
  m.subject = "Reunión del lunes";
  m.body = "Hola Luis:\nnos vemos a las diez.\n";
  return m;
}

// The header lines, each preceded by a line feed.
std::string HeaderBlock(const std::string& bytes) { return "\n" + bytes.substr(0, bytes.find("\n\n") + 1); }

class MimeCompose : public ::testing::Test {
 private:
  // The Date header is expected in local time, so the zone is fixed for the length of each test
  // instead of depending on the machine.
  TimeZoneGuard m_zone{"Europe/Madrid"};
};

TEST_F(MimeCompose, WritesTheEnvelopeHeaders) {
  // The time is 09:31:12 UTC on 5 March 2025. Madrid is one hour ahead in winter, which gives the
  // 10:31:12 +0100 expected below.
  const std::string bytes = ComposeMime(Outgoing(), 1741167072);
  const std::string headers = HeaderBlock(bytes);
  EXPECT_NE(headers.find("\nDate: Wed, 05 Mar 2025 10:31:12 +0100\n"), std::string::npos) << headers;
  EXPECT_NE(headers.find("\nMessage-Id: <"), std::string::npos) << headers;
  EXPECT_NE(headers.find("@ejemplo.es>\n"), std::string::npos) << headers;
  EXPECT_NE(headers.find("\nCc: marta@ejemplo.es\n"), std::string::npos) << headers;
  EXPECT_NE(headers.find("\nBcc: pepe@otro.es\n"), std::string::npos) << headers;
  EXPECT_NE(headers.find("\nMIME-Version: 1.0\n"), std::string::npos) << headers;
  // A message with default importance and no receipt request gets neither header.
  EXPECT_EQ(headers.find("Importance"), std::string::npos) << headers;
  EXPECT_EQ(headers.find("Disposition-Notification-To"), std::string::npos) << headers;
  // Only 7-bit text in the headers: the accented names travel encoded.
  for (char c : headers) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << headers;

  // The encoded names are not compared letter by letter; reading them back shows that they survive
  // whatever encoding was chosen.
  const auto back = ParseMime(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->from.name, "Ana García");
  EXPECT_EQ(back->from.address, "ana@ejemplo.es");
  ASSERT_EQ(back->to.size(), 1u);
  EXPECT_EQ(back->to[0].name, "Luis Pérez");
  EXPECT_EQ(back->subject, "Reunión del lunes");
  EXPECT_EQ(back->body, "Hola Luis:\nnos vemos a las diez.\n");
}

TEST_F(MimeCompose, WritesReceiptRequestImportanceAndThread) {
  MailMessage m = Outgoing();
  m.receiptRequested = true;
  m.importance = MailImportance::High;
  m.conversationId = "hilo-1@ejemplo.es";
  const std::string headers = HeaderBlock(ComposeMime(m, 1741167072));
  EXPECT_NE(headers.find("\nDisposition-Notification-To: "), std::string::npos) << headers;
  EXPECT_NE(headers.find("<ana@ejemplo.es>\n"), std::string::npos) << headers;
  EXPECT_NE(headers.find("\nImportance: high\n"), std::string::npos) << headers;
  EXPECT_NE(headers.find("\nX-Priority: 1 (Highest)\n"), std::string::npos) << headers;
  EXPECT_NE(headers.find("\nReferences: <hilo-1@ejemplo.es>\n"), std::string::npos) << headers;
}

TEST_F(MimeCompose, AttachesFilesAsBase64Parts) {
  MailMessage m = Outgoing();
  m.attachments.push_back({"nota.txt", "text/plain", "hola\n"});
  // The length is given because the content starts with a zero byte, which would otherwise end the
  // string at once. The empty content type must come out as application/octet-stream.
  m.attachments.push_back({"datos.bin", "", std::string("\x00\xFF\x10", 3)});
  const std::string bytes = ComposeMime(m, 1741167072);
  EXPECT_NE(bytes.find("Content-Type: multipart/mixed; boundary="), std::string::npos);
  EXPECT_NE(bytes.find("Content-Disposition: attachment; filename=nota.txt\n"), std::string::npos) << bytes;
  // Five bytes make two groups of four base64 characters, with one "=" as padding.
  EXPECT_NE(bytes.find("\naG9sYQo=\n"), std::string::npos) << bytes;  // "hola\n"
  EXPECT_NE(bytes.find("Content-Type: application/octet-stream"), std::string::npos) << bytes;
  // Three bytes fill one group exactly, so there is no padding.
  EXPECT_NE(bytes.find("\nAP8Q\n"), std::string::npos) << bytes;  // 00 FF 10

  const auto back = ParseMime(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->body, "Hola Luis:\nnos vemos a las diez.\n");
  ASSERT_EQ(back->attachments.size(), 2u);
  EXPECT_EQ(back->attachments[1].content, std::string("\x00\xFF\x10", 3));
}

TEST_F(MimeCompose, KeepsLineBreaksOutOfHeaders) {
  MailMessage m = Outgoing();
  m.subject = "Hola\r\nBcc: intruso@otro.es";
  m.to[0].name = "Luis\nX-Otro: 1";
  // The ">" tries to close the brackets round the id early, and the line feed then tries to start
  // a header of its own.
  m.conversationId = "a>\nX-Mas: 2";
  const std::string headers = HeaderBlock(ComposeMime(m, 1741167072));
  // The injected words may remain as text inside a header; what must not happen is that they begin
  // a line. The name is part of the search because the message has a genuine Bcc line.
  EXPECT_EQ(headers.find("\nBcc: intruso"), std::string::npos) << headers;
  EXPECT_EQ(headers.find("\nX-Otro"), std::string::npos) << headers;
  EXPECT_EQ(headers.find("\nX-Mas"), std::string::npos) << headers;
  EXPECT_EQ(headers.find('\r'), std::string::npos) << headers;
}

}  // namespace
}  // namespace mailbox
