/*
 * Feeds ParseMime with fixture messages and short literal ones and checks the MailMessage it
 * returns. The fixtures cover the envelope, the choice of body and attachments, and HTML reduced
 * to text; the literals cover importance headers and damaged input. Throughout, ParseMime is
 * expected to return a message, even when parts of it cannot be decoded.
 */
#include <gtest/gtest.h>

#include "mailbox/mime.h"
#include "test_data.h"

namespace mailbox {
namespace {

TEST(MimeParse, ReadsTheEnvelopeOfAMessageWithTwoAttachments) {
  const auto m = ParseMime(ReadTestData("two_attachments.eml"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->subject, "Fotos de la excursión");
  EXPECT_EQ(m->from.name, "Luis Pérez");
  EXPECT_EQ(m->from.address, "luis@ejemplo.es");
  // A fatal check, because the lines after it index the list and would read past its end if it
  // were shorter.
  ASSERT_EQ(m->to.size(), 2u);
  EXPECT_EQ(m->to[0].name, "Ana García");
  EXPECT_EQ(m->to[0].address, "ana@ejemplo.es");
  // An address without a display name keeps an empty name; the address is not copied into it.
  EXPECT_EQ(m->to[1].name, "");
  EXPECT_EQ(m->to[1].address, "pepe@otro.es");
  ASSERT_EQ(m->cc.size(), 1u);
  EXPECT_EQ(m->cc[0].name, "Marta Ruiz");
  EXPECT_TRUE(m->bcc.empty());
  // The two dates are 92 seconds apart, so a parser that took one header for both fields would
  // fail here.
  EXPECT_EQ(m->dateSent, 1741166980);      // 2025-03-05 10:29:40 +0100
  EXPECT_EQ(m->dateReceived, 1741167072);  // the Received stamp, 10:31:12 +0100
  EXPECT_TRUE(m->receiptRequested);
  // Ids are kept without the angle brackets that surround them in the header.
  EXPECT_EQ(m->messageId, "excursion-42@ejemplo.es");
  EXPECT_EQ(m->conversationId, "viaje-1@ejemplo.es");
  EXPECT_EQ(m->importance, MailImportance::Normal);
}

TEST(MimeParse, TakesTheFirstPlainPartAsBodyAndTheRestAsAttachments) {
  const auto m = ParseMime(ReadTestData("two_attachments.eml"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->body, "Hola Ana:\n\nTe envío el itinerario y el mapa de la excursión.\n\nUn abrazo,\nLuis\n");
  // The attachments are compared byte for byte with the separate fixture files, so a decoding slip
  // in the binary image shows as well as one in the text.
  const MailAttachment expected[] = {{"itinerario.txt", "text/plain", ReadTestData("itinerario.txt")},
                                     {"mapa.png", "image/png", ReadTestData("mapa.png")}};
  ASSERT_EQ(m->attachments.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(m->attachments[i].fileName, expected[i].fileName) << i;
    EXPECT_EQ(m->attachments[i].contentType, expected[i].contentType) << i;
    EXPECT_EQ(m->attachments[i].content, expected[i].content) << i;
  }
}

TEST(MimeParse, PrefersThePlainAlternativeAndAttachesAnEnclosedMessage) {
  const auto m = ParseMime(ReadTestData("forwarded_latin1.eml"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->body, "Te reenvío el presupuesto.\nSeñal: 20 €.\n");
  ASSERT_EQ(m->attachments.size(), 1u);
  EXPECT_EQ(m->attachments[0].fileName, "Presupuesto.eml");
  // The enclosed message stays one attachment with its text inside; its parts are not spread over
  // the outer message.
  EXPECT_EQ(m->attachments[0].contentType, "message/rfc822");
  EXPECT_NE(m->attachments[0].content.find("Total: 1.200 euros."), std::string::npos);
  EXPECT_EQ(m->conversationId, "presupuesto-3@proveedor.es");  // from In-Reply-To
  // Equals 18:05:00 +0100 on 4 March 2025. The date sent stands in for the missing time of
  // receipt.
  EXPECT_EQ(m->dateReceived, 1741107900);                      // no Received: the Date header
}

TEST(MimeParse, StripsAnHtmlOnlyBodyToItsText) {
  const auto m = ParseMime(ReadTestData("html_only.eml"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->subject, "Boletín de marzo");
  // Shows the text after conversion: the break tags have become line feeds, the entities are
  // decoded and no spaces or line feeds are left at the end.
  EXPECT_EQ(m->body, "Novedades\n\nCafé & té\nnueva carta <primavera> €5");
  EXPECT_TRUE(m->attachments.empty());
}

TEST(MimeParse, ReadsImportanceFromTheUsualHeaders) {
  // The third case sets the precedence: an explicit normal Importance wins over an X-Priority of
  // 1. The numbers 1 and 2 both count as high, words in brackets after the number do not matter,
  // and no header at all means normal.
  struct Case {
    const char* header;
    MailImportance expected;
  } cases[] = {
      {"Importance: High\n", MailImportance::High},
      {"Importance: low\n", MailImportance::Low},
      {"Importance: normal\nX-Priority: 1\n", MailImportance::Normal},
      {"X-Priority: 1 (Highest)\n", MailImportance::High},
      {"X-Priority: 2\n", MailImportance::High},
      {"X-Priority: 3 (Normal)\n", MailImportance::Normal},
      {"X-Priority: 5 (Lowest)\n", MailImportance::Low},
      {"Priority: urgent\n", MailImportance::High},
      {"Priority: non-urgent\n", MailImportance::Low},
      {"", MailImportance::Normal},
  };
  for (const Case& c : cases) {
    // The header ends with its own line feed, so the one before "body" makes the blank line. With
    // the empty case that blank line follows the subject directly.
    const auto m = ParseMime(std::string("From: a@b.es\nSubject: x\n") + c.header + "\nbody\n");
    ASSERT_TRUE(m) << c.header;
    EXPECT_EQ(m->importance, c.expected) << c.header;
  }
}

TEST(MimeParse, DamagedInputGivesWhatCanBeRecovered) {
  // Unclosed multiparts keep the text read so far, an unknown charset leaves plain letters as they
  // are, and base64 without one valid character gives an empty body. A line that is not a header,
  // with no blank line before it, does not become body text.
  struct Case {
    const char* name;
    std::string bytes;
    std::string body;
  } cases[] = {
      {"no closing boundary",
       "Subject: x\nContent-Type: multipart/mixed; boundary=z\n\n--z\nContent-Type: text/plain\n\nsigue\n", "sigue\n"},
      {"no blank line after the headers", "Subject: x\nsolo esto", ""},
      {"bad base64", "Subject: x\nContent-Transfer-Encoding: base64\n\n!!!!\n", ""},
      {"unknown charset", "Subject: x\nContent-Type: text/plain; charset=x-nada\n\nhola\n", "hola\n"},
      {"no dates", "Subject: x\n\nhola\n", "hola\n"},
  };
  for (const Case& c : cases) {
    const auto m = ParseMime(c.bytes);
    ASSERT_TRUE(m) << c.name;
    EXPECT_EQ(m->subject, "x") << c.name;
    EXPECT_EQ(m->body, c.body) << c.name;
    // None of the cases has a Received or Date header, and zero stands for an unknown time.
    EXPECT_EQ(m->dateReceived, 0) << c.name;
  }
}

}  // namespace
}  // namespace mailbox
