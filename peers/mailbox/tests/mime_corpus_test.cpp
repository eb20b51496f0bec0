// Mail as it arrives from the world (tests/data/corpus): encoded words in Q
// and B, UTF-8 and Latin-1 headers, 8-bit headers, folded headers, nested
// multiparts, broken boundaries, missing headers and odd charsets. Each is
// read as common mail clients show it: the sender keeps whatever name and
// address it has, text without a subtype is plain text, and a multipart
// whose boundary cannot be found is one text part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mailbox/mime.h"
#include "test_data.h"

namespace mailbox {
namespace {

struct Case {
  const char* file;
  std::string subject;
  MailAddress from;
  std::string body;
  std::vector<std::string> attachments;  // content types, in order
};

const Case kCorpus[] = {
    {"encoded_words_q_utf8.eml", "Café mañana a las 9?", {"José María Ibáñez", "jm.ibanez@correo.es"},
     "¿Quedamos en la cafetería de siempre? Llevo los papeles del año pasado.\n", {}},
    {"encoded_words_b_latin1.eml", "Cumpleaños de Íñigo", {"Begoña Núñez", "begona@correo.es"},
     "¿Vienes el sábado? Habrá tarta de limón.\n", {}},
    {"raw_8bit_headers.eml", "Reunión de vecinos", {"Iñaki Sáenz", "inaki@correo.es"},
     "La cuota sube a 30 € al mes.\n", {}},
    {"folded_headers.eml", "Presupuesto de la reforma de la cocina y el baño", {"José María", "jm.ibanez@correo.es"},
     "Adjunto no hay: va en el texto.\n", {}},
    {"nested_multipart.eml", "Actas y fotos", {"Gómez, María", "maria.gomez@ejemplo.es"},
     "Te paso las actas de la reunión.", {"image/png", "application/pdf", "message/rfc822"}},
    {"no_from.eml", "Aviso del sistema", {"", ""}, "La copia de seguridad ha terminado.\n", {}},
    {"bare_name_from.eml", "Prueba desde un script", {"", "foo"}, "hola\n", {}},
    {"display_name_only_from.eml", "Cita confirmada", {"Centro de Salud", ""}, "Su cita es el martes.\n", {}},
    {"empty_address_bounce.eml", "Undelivered Mail Returned to Sender", {"MAILER DAEMON", ""},
     "Your message could not be delivered.", {"message/delivery-status"}},
    {"text_without_subtype.eml", "Lista", {"", "luis@ejemplo.es"}, "Pan, leche y jamón.\n", {}},
    {"multipart_without_boundary.eml", "Sin frontera", {"", "luis@ejemplo.es"},
     "El texto sigue aquí aunque falte la frontera.\n", {}},
    {"multipart_wrong_boundary.eml", "Frontera equivocada", {"", "luis@ejemplo.es"},
     "--otra\nContent-Type: text/plain; charset=utf-8\n\nMañana no hay clase.\n--otra--\n", {}},
    {"odd_charsets.eml", "Mañana €", {"Andrés", "andres@correo.es"}, "Año nuevo, vida nueva.\n", {}},
    {"missing_headers.eml", "", {"", "luis@ejemplo.es"}, "Sin asunto ni fecha ni tipo: ¿llega?\n", {}},
};

TEST(MimeCorpus, EveryMessageIsReadAsMailClientsShowIt) {
  for (const Case& c : kCorpus) {
    const auto m = ParseMime(ReadTestData(std::string("corpus/") + c.file));
    ASSERT_TRUE(m) << c.file;
    EXPECT_EQ(m->subject, c.subject) << c.file;
    EXPECT_EQ(m->from.name, c.from.name) << c.file;
    EXPECT_EQ(m->from.address, c.from.address) << c.file;
    EXPECT_EQ(m->body, c.body) << c.file;
    std::vector<std::string> types;
    for (const MailAttachment& a : m->attachments) types.push_back(a.contentType);
    EXPECT_EQ(types, c.attachments) << c.file;
  }
}

}  // namespace
}  // namespace mailbox
