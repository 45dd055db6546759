/*
 * Writes pain.001 documents by handing the batch to the shared transfer XML writer, and checks
 * documents against the pain.001.001.09 XSD held in the program's resources. The schema is parsed
 * on the first validation into a function-local static TSchema holding either the parsed schema or
 * why it is missing; later calls return that reason with no retry. ValidatePain001 parses the
 * bytes with libxml2, refuses a DTD, validates, and gathers at most five libxml2 messages through
 * collect.
 */
#include "formats/sepa/pain001.h"

#include "formats/banktext/transferxml.h"

#include <QFile>
#include <QStringList>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

QByteArray WritePain001(const TTransferBatch& batch)
{
    return WriteTransferXml(batch, TTransferLayout::Iso);
}

namespace {

// libxml2's messages, a few at most.
struct TErrors {
    QStringList lines;
};

void collect(void* context, xmlErrorPtr error)
{
    auto* errors = static_cast<TErrors*>(context);
    // Messages past the fifth are dropped, keeping the reason to a few lines.
    if (!error || errors->lines.size() >= 5)
        return;
    const QString message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    errors->lines << (error->line > 0 ? QStringLiteral("riga %1: %2").arg(error->line).arg(message)
                                      : message);
}

// The schema, read once from the program's resources.
struct TSchema {
    TSchema()
    {
        xmlInitParser();
        QFile file(QStringLiteral(":/iso20022/pain.001.001.09.xsd"));
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("schema ISO 20022 non disponibile");
            return;
        }
        bytes = file.readAll();
        xmlSchemaParserCtxtPtr context = xmlSchemaNewMemParserCtxt(bytes.constData(), int(bytes.size()));
        TErrors errors;
        // The handler points at errors, local to this constructor, so the context is freed before
        // errors goes away.
        xmlSchemaSetParserStructuredErrors(context, collect, &errors);
        schema = xmlSchemaParse(context);
        xmlSchemaFreeParserCtxt(context);
        if (!schema)
            error = QStringLiteral("schema ISO 20022 illeggibile: ") + errors.lines.join(u'\n');
    }
    ~TSchema()
    {
        if (schema)
            xmlSchemaFree(schema);
    }
    // A copy would free the same schema twice in its destructor.
    TSchema(const TSchema&) = delete;
    TSchema& operator=(const TSchema&) = delete;

    QByteArray bytes;
    xmlSchemaPtr schema = nullptr;
    QString error;
};

const TSchema& pain001Schema()
{
    // Built on the first call; C++ runs this initialisation once even with concurrent callers.
    static const TSchema schema;
    return schema;
}

} // namespace

QString ValidatePain001(const QByteArray& document)
{
    const TSchema& schema = pain001Schema();
    if (!schema.schema)
        return schema.error;

    // No network, no entity expanded, no DTD loaded: the parse reads these
    // bytes and nothing else.
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (!parser)
        return QStringLiteral("memoria insufficiente");
    xmlDocPtr doc = xmlCtxtReadMemory(parser, document.constData(), int(document.size()),
                                      "pain.001.xml", "UTF-8",
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    QString outcome;
    if (!doc) {
        // The flags keep libxml2 from printing, but the context still holds the last error, shown
        // with its line.
        const xmlError* last = xmlCtxtGetLastError(parser);
        outcome = QStringLiteral("XML non leggibile");
        if (last && last->message)
            outcome += QStringLiteral(" (riga %1: %2)")
                           .arg(last->line)
                           .arg(QString::fromUtf8(last->message).trimmed());
    } else if (doc->intSubset || doc->extSubset) {
        // An internal or external subset both count as a DTD.
        outcome = QStringLiteral("il documento contiene una DTD");
    } else {
        xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(schema.schema);
        TErrors errors;
        xmlSchemaSetValidStructuredErrors(validation, collect, &errors);
        const int result = xmlSchemaValidateDoc(validation, doc);
        xmlSchemaFreeValidCtxt(validation);
        // Any non-zero result fails, including a negative internal error that may leave no
        // messages.
        if (result != 0) {
            outcome = errors.lines.isEmpty() ? QStringLiteral("documento non conforme allo schema")
                                             : errors.lines.join(u'\n');
        }
    }
    // doc and parser are freed on every path; an empty outcome means valid.
    if (doc)
        xmlFreeDoc(doc);
    xmlFreeParserCtxt(parser);
    return outcome;
}
