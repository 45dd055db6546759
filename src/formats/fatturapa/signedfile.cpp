// Signed invoices: the CMS SignedData of a .p7m, DER or Base64, opened with
// OpenSSL. The signature is checked against the content; the signer's
// certificate chain is not (no trust list is at hand), so a valid result
// claims only that the content is what was signed.

#include "formats/fatturapa/fatturapa.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/objects.h>

#include <memory>

namespace {

// Layers of signature around one invoice (a .p7m signed again): real files
// have one or two.
constexpr int kMaxLayers = 4;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isBase64(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '+' || c == '/' || c == '=';
}

qsizetype firstNonBlank(const QByteArray& bytes)
{
    qsizetype i = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < bytes.size() && isBlank(bytes.at(i)))
        ++i;
    return i;
}

// DER bytes of the CMS: as they are, or decoded from Base64 (PEM armour,
// blanks and line breaks of any kind dropped). Empty when neither.
QByteArray derOf(const QByteArray& bytes)
{
    const qsizetype start = firstNonBlank(bytes);
    if (start < bytes.size() && static_cast<unsigned char>(bytes.at(start)) == 0x30)
        return bytes;
    QByteArray packed;
    packed.reserve(bytes.size());
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray& line : lines) {
        if (line.trimmed().startsWith("-----"))
            continue;  // PEM armour
        packed.append(line);
    }
    std::optional<QByteArray> decoded = DecodeBase64Text(std::move(packed));
    if (!decoded || decoded->isEmpty() || static_cast<unsigned char>(decoded->at(0)) != 0x30)
        return {};
    return std::move(*decoded);
}

struct TBioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct TCmsFree {
    void operator()(CMS_ContentInfo* cms) const { CMS_ContentInfo_free(cms); }
};

TUnwrapped unwrapOnce(const QByteArray& bytes)
{
    TUnwrapped result;
    const QByteArray der = derOf(bytes);
    if (der.isEmpty())
        return result;  // Unreadable
    std::unique_ptr<BIO, TBioFree> in(BIO_new_mem_buf(der.constData(), int(der.size())));
    std::unique_ptr<CMS_ContentInfo, TCmsFree> cms(in ? d2i_CMS_bio(in.get(), nullptr) : nullptr);
    if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) {
        ERR_clear_error();
        return result;
    }
    ASN1_OCTET_STRING** content = CMS_get0_content(cms.get());
    if (!content || !*content) {
        ERR_clear_error();
        return result;  // detached: nothing to read
    }
    std::unique_ptr<BIO, TBioFree> out(BIO_new(BIO_s_mem()));
    if (!out)
        return result;
    const int ok = CMS_verify(cms.get(), nullptr, nullptr, nullptr, out.get(),
                              CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY);
    ERR_clear_error();
    if (ok != 1) {
        result.status = TInvoiceStatus::BadSignature;
        return result;
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    if (size < 0 || size > kMaxInvoiceBytes) {
        result.status = TInvoiceStatus::TooLarge;
        return result;
    }
    result.content = QByteArray(data, qsizetype(size));
    result.status = TInvoiceStatus::Ok;
    return result;
}

} // namespace

bool LooksSigned(const QByteArray& bytes)
{
    const qsizetype i = firstNonBlank(bytes);
    if (i >= bytes.size())
        return false;
    const char c = bytes.at(i);
    if (static_cast<unsigned char>(c) == 0x30)
        return true;
    if (bytes.mid(i, 10) == "-----BEGIN")
        return true;
    // Base64 of a DER SEQUENCE starts with "M".
    if (c != 'M')
        return false;
    const qsizetype end = std::min(bytes.size(), i + 64);
    for (qsizetype j = i; j < end; ++j) {
        if (!isBase64(bytes.at(j)) && !isBlank(bytes.at(j)))
            return false;
    }
    return true;
}

TUnwrapped UnwrapSigned(const QByteArray& bytes)
{
    TUnwrapped result;
    if (bytes.size() > kMaxInvoiceBytes) {
        result.status = TInvoiceStatus::TooLarge;
        return result;
    }
    result = unwrapOnce(bytes);
    for (int layer = 1; layer < kMaxLayers && result.status == TInvoiceStatus::Ok &&
                        LooksSigned(result.content);
         ++layer)
        result = unwrapOnce(result.content);
    return result;
}
