/*
 * Carries one message through a whole SMTP session over libetpan, from connection to farewell. The
 * order matters: greeting, TLS and certificate check come before the login, and the envelope
 * before the text. Each step that fails ends the attempt through a helper that builds the error
 * text, and the session's owner frees it on every way out.
 */
#include "mailbox/smtp_submit.h"

#include <libetpan/libetpan.h>

#include <memory>

#include "mailbox/text.h"
#include "mailbox/tls_check.h"

namespace mailbox {
namespace {

struct SmtpFree {
  void operator()(mailsmtp* session) const { mailsmtp_free(session); }
};

std::string ServerWords(const mailsmtp* session) {
  if (!session || !session->response || !*session->response) return {};
  std::string words;
  // Line breaks become spaces and the text stops at 200 bytes, so a long reply still gives a
  // one-line error.
  for (const char* p = session->response; *p && words.size() < 200; ++p) words += (*p == '\r' || *p == '\n') ? ' ' : *p;
  return words;
}

// Returns false in every case, so a failing step can report and leave in one statement. A null
// session, or one without a reply, gets the library's text for the result code instead.
bool Refused(const mailsmtp* session, const std::string& what, int result, std::string& rError) {
  rError = what;
  if (const std::string words = ServerWords(session); !words.empty()) rError += ": el servidor dice «" + words + "»";
  else rError += std::string(": ") + mailsmtp_strerror(result);
  return false;
}

}  // namespace

bool SubmitBySmtp(const ServerUrl& server, const TlsPolicy& tls, const std::string& password, const OutgoingMail& mail,
                  std::string& rError) {
  const std::unique_ptr<mailsmtp, SmtpFree> owned(mailsmtp_new(0, nullptr));
  mailsmtp* smtp = owned.get();
  if (!smtp) return Refused(nullptr, "no hay memoria para el envío", MAILSMTP_ERROR_MEMORY, rError);
  mailsmtp_set_timeout(smtp, 30);
  const std::string where = server.Display();
  char* host = const_cast<char*>(server.host.c_str());
  int r = server.implicitTls ? mailsmtp_ssl_connect_with_callback(smtp, server.host.c_str(), server.port, NameTheServer, host)
                             : mailsmtp_socket_connect(smtp, server.host.c_str(), server.port);
  if (r != MAILSMTP_NO_ERROR) return Refused(nullptr, "no se puede conectar con " + where, r, rError);
  if ((r = mailsmtp_init(smtp)) != MAILSMTP_NO_ERROR) return Refused(smtp, where + " no acepta el saludo", r, rError);
  bool secured = server.implicitTls;
  // The flag comes from the greeting's reply, so mailsmtp_init has to run first.
  if (!secured && (smtp->esmtp & MAILSMTP_ESMTP_STARTTLS)) {
    if ((r = mailsmtp_socket_starttls_with_callback(smtp, NameTheServer, host)) != MAILSMTP_NO_ERROR)
      return Refused(smtp, "no se ha podido asegurar la conexión con " + where + " (STARTTLS)", r, rError);
    secured = true;
    // What the server announced before TLS no longer counts, so it is greeted again and the login
    // relies on the new list.
    if ((r = mailsmtp_init(smtp)) != MAILSMTP_NO_ERROR) return Refused(smtp, where + " no acepta el saludo", r, rError);
  }
  if (secured && !ServerIsTrusted(smtp->stream, server.host, tls, rError)) return false;
  // Reached without TLS only if STARTTLS was not offered; a STARTTLS that failed has already
  // returned, so it never falls back to plain text.
  if (!secured && !tls.allowPlainText)
    return Refused(nullptr, where + " no ofrece STARTTLS: no se envía el mensaje por una conexión sin cifrar", 0, rError);
  if (!server.user.empty()) {
    // PLAIN hands over the password itself, which is why the link was settled above.
    r = mailesmtp_auth_sasl(smtp, "PLAIN", server.host.c_str(), nullptr, nullptr, server.user.c_str(),
                            server.user.c_str(), password.c_str(), nullptr);
    if (r != MAILSMTP_NO_ERROR) return Refused(smtp, where + " ha rechazado el usuario " + server.user + " o su clave", r, rError);
  }
  if ((r = mailsmtp_mail(smtp, mail.sender.c_str())) != MAILSMTP_NO_ERROR)
    return Refused(smtp, where + " no acepta el remitente " + mail.sender, r, rError);
  // One refused recipient abandons the message before its text is sent, so the others don't get it
  // either.
  for (const std::string& to : mail.recipients)
    if ((r = mailsmtp_rcpt(smtp, to.c_str())) != MAILSMTP_NO_ERROR)
      return Refused(smtp, where + " no acepta el destinatario " + to, r, rError);
  if ((r = mailsmtp_data(smtp)) != MAILSMTP_NO_ERROR) return Refused(smtp, where + " no acepta el mensaje", r, rError);
  const std::string wire = ToCrLf(mail.wire);
  if ((r = mailsmtp_data_message(smtp, wire.data(), wire.size())) != MAILSMTP_NO_ERROR)
    return Refused(smtp, where + " no ha aceptado el mensaje", r, rError);
  // The server has already taken the message, so a failed farewell does not change the result.
  mailsmtp_quit(smtp);
  return true;
}

}  // namespace mailbox
