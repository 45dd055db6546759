#pragma once

// XML from outside, read with Qt's stream reader as its bytes come (a
// file's chunks, a zip entry's), each token past a guard: no DTD (so no
// entity is declared, expanded or fetched), a bounded number of attributes
// on one element and a bounded depth.

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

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

class TXmlFeed {
public:
    enum TState {
        Reading,  // waiting for more bytes
        Done,     // the root element closed
        Stopped,  // the handler stopped
        Refused,  // the guard refused (refusal() says why)
        Broken,   // not well-formed, or stopped short at finish()
    };

    // handler gets every token past the guard and returns false to stop.
    explicit TXmlFeed(std::function<bool(QXmlStreamReader&)> handler);
    ~TXmlFeed();
    TXmlFeed(const TXmlFeed&) = delete;
    TXmlFeed& operator=(const TXmlFeed&) = delete;

    TState feed(QByteArrayView bytes);
    // At the end of the bytes.
    TState finish();

    TState state() const { return m_state; }
    TXmlRefusal refusal() const { return m_refusal; }
    // True once the root element has been read.
    bool rooted() const { return m_rooted; }
    // "riga N": where the reader is.
    QString where() const;

private:
    TState parse();

    std::function<bool(QXmlStreamReader&)> m_handler;
    std::unique_ptr<QXmlStreamReader> m_reader;
    TXmlGuard m_guard;
    TState m_state = Reading;
    TXmlRefusal m_refusal = TXmlRefusal::None;
    bool m_rooted = false;
};
