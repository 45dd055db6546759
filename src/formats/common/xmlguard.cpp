/*
 * Holds the guard's two checks and the refusal messages. scan() follows the raw bytes through a
 * small state machine of text, tag, quoted value and comment or instruction, and counts the "="
 * signs of each tag outside quotes. check() judges each token the reader yields and keeps the
 * element depth.
 */
#include "formats/common/xmlguard.h"

#include <QXmlStreamReader>

TXmlRefusal TXmlGuard::scan(QByteArrayView bytes)
{
    for (const char c : bytes) {
        switch (m_scan) {
        case Text:
            if (c == '<')
                m_scan = Open;
            break;
        case Open:
            // Comments, declarations and instructions hold no attributes.
            m_scan = c == '!' || c == '?' ? Other : Tag;
            // Each new tag starts its own count of attributes.
            m_equals = 0;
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
        // The depth is raised before the bound is tested, so the 65th nested element is refused.
        if (++m_depth > kMaxXmlDepth)
            return TXmlRefusal::TooDeep;
        if (reader.attributes().size() > kMaxXmlAttributes)
            return TXmlRefusal::TooManyAttributes;
        return TXmlRefusal::None;
    case QXmlStreamReader::EndElement:
        // Undoes the raise made at each StartElement, so depth() is 0 again once the root has
        // closed.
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
    // Reached only for a value outside the enum's listed cases.
    return {};
}
