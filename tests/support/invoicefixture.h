#pragma once

// Invoice files for the tests: the sample XML, a CMS signature made with a
// throw-away certificate, and zip archives (zipwriter.h).

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <utility>

#include "zipwriter.h"

#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

// A sample invoice from the test data; a missing one stops the run.
inline QByteArray DataBytes(const QString& name)
{
    QFile file(QStringLiteral(DATA_DIR "/fatture/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", qPrintable(name));
    return file.readAll();
}

// A self-signed certificate and its key, made for this run only.
class TSigner {
public:
    TSigner()
    {
        m_key = EVP_EC_gen("P-256");
        m_cert = X509_new();
        X509_set_version(m_cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(m_cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(m_cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(m_cert), 3600);
        X509_set_pubkey(m_cert, m_key);
        X509_NAME* name = X509_get_subject_name(m_cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("Firma di prova"), -1,
                                   -1, 0);
        X509_set_issuer_name(m_cert, name);
        X509_sign(m_cert, m_key, EVP_sha256());
    }
    ~TSigner()
    {
        X509_free(m_cert);
        EVP_PKEY_free(m_key);
    }
    TSigner(const TSigner&) = delete;
    TSigner& operator=(const TSigner&) = delete;

    // CMS SignedData holding content, as DER.
    QByteArray sign(const QByteArray& content) const
    {
        BIO* in = BIO_new_mem_buf(content.constData(), int(content.size()));
        CMS_ContentInfo* cms = CMS_sign(m_cert, m_key, nullptr, in, CMS_BINARY);
        BIO* out = BIO_new(BIO_s_mem());
        i2d_CMS_bio(out, cms);
        char* data = nullptr;
        const long size = BIO_get_mem_data(out, &data);
        QByteArray der(data, size);
        BIO_free(out);
        CMS_ContentInfo_free(cms);
        BIO_free(in);
        return der;
    }

private:
    EVP_PKEY* m_key = nullptr;
    X509* m_cert = nullptr;
};
