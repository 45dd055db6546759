#pragma once

// The guard every XML from outside passes, token by token: no DTD (so no
// entity is declared, expanded or fetched), a bounded number of attributes
// on one element and a bounded depth. The reader itself is Qt's stream
// reader, fed as the bytes come.

#include <QByteArrayView>
#include <QString>

class QXmlStreamReader;

constexpr int kMaxXmlDepth = 64;
constexpr int kMaxXmlAttributes = 256;

enum class TXmlRefusal {
    None,
    Declaration,        // a DTD, or an entity the document declares
    TooManyAttributes,
    TooDeep,
};

class TXmlGuard {
public:
    // Looks at the raw bytes before the reader gets them: the reader checks
    // an element's attributes against each other, which takes a time that
    // grows with the square of their number, so an element with too many
    // is refused here, before it is parsed.
    TXmlRefusal scan(QByteArrayView bytes);
    // Judges the token the reader has just read, keeping the depth.
    TXmlRefusal check(const QXmlStreamReader& reader);
    // Elements open around the current token.
    int depth() const { return m_depth; }

private:
    enum TScan : char { Text, Open, Tag, Quoted, Other };
    int m_depth = 0;
    TScan m_scan = Text;
    char m_quote = 0;
    int m_equals = 0;  // attributes of the tag being scanned
};

// Why an XML was refused, as the preview shows it.
QString XmlRefusalText(TXmlRefusal refusal);
