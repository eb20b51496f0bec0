#include "mailbox/tls_check.h"

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>
#include <libetpan/libetpan.h>

#include <memory>
#include <vector>

namespace mailbox {
namespace {

struct TrustListFree {
  void operator()(gnutls_x509_trust_list_st* list) const { gnutls_x509_trust_list_deinit(list, 1); }
};
struct CertificateFree {
  void operator()(gnutls_x509_crt_int* crt) const { gnutls_x509_crt_deinit(crt); }
};
struct ChainFree {
  void operator()(carray* chain) const { mailstream_certificate_chain_free(chain); }
};

std::string VerifyText(unsigned status) {
  gnutls_datum_t text{};
  if (gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &text, 0) != 0) return "no es de confianza";
  std::string out(reinterpret_cast<const char*>(text.data), text.size);
  gnutls_free(text.data);
  return out;
}

}  // namespace

void NameTheServer(mailstream_ssl_context* context, void* host) {
  mailstream_ssl_set_server_name(context, static_cast<char*>(host));
}

bool ServerIsTrusted(mailstream* stream, const std::string& host, const TlsPolicy& policy, std::string& rError) {
  const std::unique_ptr<carray, ChainFree> chain(stream ? mailstream_get_certificate_chain(stream) : nullptr);
  if (!chain || carray_count(chain.get()) == 0) {
    rError = "el servidor " + host + " no ha presentado ningún certificado";
    return false;
  }
  std::vector<std::unique_ptr<gnutls_x509_crt_int, CertificateFree>> owned;
  std::vector<gnutls_x509_crt_t> certificates;
  for (unsigned i = 0; i < carray_count(chain.get()); ++i) {
    const auto* der = static_cast<const MMAPString*>(carray_get(chain.get(), i));
    gnutls_x509_crt_t crt = nullptr;
    if (gnutls_x509_crt_init(&crt) != 0) {
      rError = "no hay memoria para comprobar el certificado";
      return false;
    }
    owned.emplace_back(crt);
    const gnutls_datum_t data{reinterpret_cast<unsigned char*>(der->str), static_cast<unsigned>(der->len)};
    if (gnutls_x509_crt_import(crt, &data, GNUTLS_X509_FMT_DER) != 0) {
      rError = "el certificado de " + host + " no se puede leer";
      return false;
    }
    certificates.push_back(crt);
  }

  gnutls_x509_trust_list_t raw = nullptr;
  if (gnutls_x509_trust_list_init(&raw, 0) != 0) {
    rError = "no hay memoria para comprobar el certificado";
    return false;
  }
  const std::unique_ptr<gnutls_x509_trust_list_st, TrustListFree> trust(raw);
  const int added = policy.caFile.empty()
                        ? gnutls_x509_trust_list_add_system_trust(raw, 0, 0)
                        : gnutls_x509_trust_list_add_trust_file(raw, policy.caFile.c_str(), nullptr, GNUTLS_X509_FMT_PEM, 0, 0);
  if (added <= 0) {
    rError = policy.caFile.empty() ? std::string("no se encuentran las autoridades de certificación del sistema")
                                   : "no se pueden leer autoridades de certificación en " + policy.caFile;
    return false;
  }

  gnutls_typed_vdata_st checks[2] = {};
  checks[0].type = GNUTLS_DT_DNS_HOSTNAME;
  checks[0].data = reinterpret_cast<unsigned char*>(const_cast<char*>(host.c_str()));
  checks[1].type = GNUTLS_DT_KEY_PURPOSE_OID;
  checks[1].data = reinterpret_cast<unsigned char*>(const_cast<char*>(GNUTLS_KP_TLS_WWW_SERVER));
  unsigned status = 0;
  if (gnutls_x509_trust_list_verify_crt2(raw, certificates.data(), static_cast<unsigned>(certificates.size()), checks, 2,
                                         0, &status, nullptr) != 0 ||
      status != 0) {
    rError = "el certificado de " + host + " no es de confianza: " + VerifyText(status);
    return false;
  }
  return true;
}

}  // namespace mailbox
