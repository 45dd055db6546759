/*
 * Feeds XML to Qt's stream reader chunk by chunk and hands each token to the caller's handler. A
 * TXmlGuard scans the raw bytes before the reader gets them and judges each token after it is
 * read. feed() runs the byte scan, appends the bytes and parses until the reader runs out of data
 * or the state settles; finish() is called once the bytes end. Once the state leaves Reading it
 * stays there, and later bytes are ignored.
 */
#include "formats/common/xmlfeed.h"

#include <QXmlStreamReader>

#include <utility>

TXmlRefusal TXmlGuard::scan(QByteArrayView bytes)
{
    // The scan state is kept across calls, so a tag split between two chunks is still scanned as
    // one.
    for (const char c : bytes) {
        switch (m_scan) {
        case Text:
            if (c == '<')
                m_scan = Open;
            break;
        case Open:
            // Comments, declarations and instructions hold no attributes.
            m_scan = c == '!' || c == '?' ? Other : Tag;
            m_equals = 0;
            // Falls through so that the first character after "<" is also judged as part of the
            // tag, such as a quote or ">".
            [[fallthrough]];
        case Tag:
            if (m_scan != Tag)
                break;
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_scan = Quoted;
            } else if (c == '=' && ++m_equals > kMaxXmlAttributes) {
                return TXmlRefusal::TooManyAttributes;
            } else if (c == '>') {
                m_scan = Text;
            }
            break;
        case Quoted:
            if (c == m_quote)
                m_scan = Tag;
            break;
        case Other:
            if (c == '>')
                m_scan = Text;
            break;
        }
    }
    return TXmlRefusal::None;
}

TXmlRefusal TXmlGuard::check(const QXmlStreamReader& reader)
{
    switch (reader.tokenType()) {
    case QXmlStreamReader::DTD:
    case QXmlStreamReader::EntityReference:
        return TXmlRefusal::Declaration;
    case QXmlStreamReader::StartElement:
        if (++m_depth > kMaxXmlDepth)
            return TXmlRefusal::TooDeep;
        if (reader.attributes().size() > kMaxXmlAttributes)
            return TXmlRefusal::TooManyAttributes;
        return TXmlRefusal::None;
    case QXmlStreamReader::EndElement:
        --m_depth;
        return TXmlRefusal::None;
    default:
        return TXmlRefusal::None;
    }
}

QString XmlRefusalText(TXmlRefusal refusal)
{
    switch (refusal) {
    case TXmlRefusal::None:
        return {};
    case TXmlRefusal::Declaration:
        return QStringLiteral("DTD non ammessa");
    case TXmlRefusal::TooManyAttributes:
        return QStringLiteral("Troppi attributi in un elemento");
    case TXmlRefusal::TooDeep:
        return QStringLiteral("Elementi annidati troppo in profondit\u00E0");
    }
    return {};
}

TXmlFeed::TXmlFeed(std::function<bool(QXmlStreamReader&)> handler)
    : m_handler(std::move(handler)), m_reader(std::make_unique<QXmlStreamReader>())
{
}

TXmlFeed::~TXmlFeed() = default;

TXmlFeed::TState TXmlFeed::feed(QByteArrayView bytes)
{
    if (m_state != Reading)
        return m_state;
    // The scan comes before addData, so an element with too many attributes is refused before the
    // reader parses it.
    m_refusal = m_guard.scan(bytes);
    if (m_refusal != TXmlRefusal::None) {
        m_state = Refused;
        return m_state;
    }
    m_reader->addData(bytes.toByteArray());
    return parse();
}

TXmlFeed::TState TXmlFeed::finish()
{
    // The reader still waits for more: the document stops short.
    if (m_state == Reading)
        m_state = Broken;
    return m_state;
}

QString TXmlFeed::where() const
{
    return QStringLiteral("riga %1").arg(m_reader->lineNumber());
}

TXmlFeed::TState TXmlFeed::parse()
{
    while (true) {
        const QXmlStreamReader::TokenType token = m_reader->readNext();
        if (token == QXmlStreamReader::Invalid) {
            // The reader has used every byte given so far: the state stays Reading until more
            // bytes come or finish() is called.
            if (m_reader->error() == QXmlStreamReader::PrematureEndOfDocumentError)
                return Reading;
            m_state = Broken;
            return m_state;
        }
        // The guard judges each token before the handler sees it, so the handler never gets a DTD
        // or an element past the bounds.
        m_refusal = m_guard.check(*m_reader);
        if (m_refusal != TXmlRefusal::None) {
            m_state = Refused;
            return m_state;
        }
        if (token == QXmlStreamReader::StartElement)
            m_rooted = true;
        if (!m_handler(*m_reader)) {
            m_state = Stopped;
            return m_state;
        }
        // The handler sees the root's closing tag before the state becomes Done; bytes after the
        // root are never parsed.
        if ((token == QXmlStreamReader::EndElement && m_guard.depth() == 0)
            || token == QXmlStreamReader::EndDocument) {
            m_state = Done;
            return m_state;
        }
    }
}
