// Mail servers of a test's own: a private Dovecot (IMAP, with a certificate
// the test made and one user, "ana" with the password "secreto") and an SMTP
// sink that keeps what it receives in a Maildir. Each runs as a child of
// the test in a scratch folder, on free ports of the loopback, and is
// stopped and removed with the object.
//
// Dovecot refuses to run mail processes as root: when the tests run as root
// its login and mail processes, and the mail folder, belong to "nobody".
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_support/shell.h"

class CDovecot {
 public:
  static constexpr const char* kUser = "ana";
  static constexpr const char* kPassword = "secreto";

  // tls false: a server that offers no TLS at all. capability: when given,
  // what the server announces after login instead of its own list (it
  // still understands every command it has).
  explicit CDovecot(bool tls = true, const std::string& capability = "");
  ~CDovecot();
  CDovecot(const CDovecot&) = delete;
  CDovecot& operator=(const CDovecot&) = delete;

  // Whether it runs, and why not when it does not.
  bool Running() const { return m_pid > 0; }
  const std::string& Why() const { return m_why; }

  int ImapPort() const { return m_imapPort; }    // STARTTLS (plain text without TLS)
  int ImapsPort() const { return m_imapsPort; }  // TLS from the first byte
  // The server's self-signed certificate, to trust as an authority, and its key.
  std::string CaFile() const { return (m_root / "cert.pem").string(); }
  std::string KeyFile() const { return (m_root / "key.pem").string(); }

  // doveadm with the server's configuration (arguments as the shell reads
  // them), standard input from a file when given.
  Outcome Doveadm(const std::string& args, const std::string& inputFile = "") const;
  // Delivers a message into the user's INBOX; false when doveadm refused.
  bool Deliver(const std::string& bytes) const;
  // The messages of a folder of the user: UID -> "flags\n" + the message.
  std::map<unsigned, std::string> Messages(const std::string& folder) const;
  // The folder's UIDVALIDITY.
  unsigned UidValidity(const std::string& folder) const;

  // Stops the server; the object then holds nothing running.
  void Stop();

 private:
  bool Start(bool tls, const std::string& capability);

  std::filesystem::path m_root;
  std::string m_why;
  pid_t m_pid = -1;
  int m_imapPort = 0, m_imapsPort = 0;
  mutable unsigned m_nDelivered = 0;
};

class CSmtpSink {
 public:
  // With a certificate and its key: STARTTLS (or, implicitTls, TLS from
  // the first byte), and mail only from "ana" with the password "secreto"
  // over it. Without: neither.
  explicit CSmtpSink(const std::string& certFile = "", const std::string& keyFile = "", bool implicitTls = false);
  ~CSmtpSink();
  CSmtpSink(const CSmtpSink&) = delete;
  CSmtpSink& operator=(const CSmtpSink&) = delete;

  bool Running() const { return m_pid > 0; }
  const std::string& Why() const { return m_why; }
  int Port() const { return m_port; }
  // What it received, each message with the envelope the sink added
  // (X-MailFrom, X-RcptTo) and in the order it arrived.
  std::vector<std::string> Received() const;
  // The user each message came from, in order, when the sink asked for one.
  std::vector<std::string> Logins() const;

 private:
  std::filesystem::path m_root;
  std::string m_why;
  pid_t m_pid = -1;
  int m_port = 0;
};

// A free TCP port of 127.0.0.1, at the moment it is asked for.
int FreeLoopbackPort();
// True once something accepts connections at the address and port.
bool Accepts(const char* address, int port);
