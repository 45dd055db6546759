/*
 * Builds a modal, read-only view of one electronic invoice. The constructor turns the document
 * into text lines and a display name once. It shows the lines in a fixed-width, unwrapped text box
 * under a command band that holds Stampa, and keeps both for printing. Open decides from the path
 * whether the file can be shown here, reading it without attachment data, and otherwise hands it
 * to the desktop. Show runs the viewer over a source that has already been read.
 */
#include "banking/fattura.h"

#include "ui/report.h"
#include "ui/services.h"
#include "ui/widgets.h"
#include "matching/invoiceimport.h"
#include "formats/fatturapa/invoiceview.h"
#include "storage/importsettings.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// The lines and the name are worked out once, here, and reused by the title, the accessible name,
// the text shown and cmdStampaClick, so the printout matches what is on screen.
TfrmFattura::TfrmFattura(const TInvoiceDocument& document, const QString& holder, QWidget* parent)
    : QDialog(parent), m_lines(InvoiceDocumentLines(document)),
      m_document(InvoiceDocumentName(document, holder))
{
    setObjectName(QStringLiteral("TfrmFattura"));
    // Only WindowTitleHint is added to the custom hints, so the window asks for a title bar with
    // no system buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral(" ") + kProductTitle + QStringLiteral(" - ") + m_document);
    resize(960, 680);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    QList<QToolButton*> commands;
    // The band gets a single described command (Stampa, Ctrl+P); cmdStampa is taken as the first
    // button it hands back in commands, and cmdEsci is filled by the band itself.
    QFrame* band = MakeDialogCommandBand(
        this,
        {{QStringLiteral("cmdStampa"), QStringLiteral(":/icons/stampa.svg"), QStringLiteral("Stampa"),
          QKeySequence(Qt::CTRL | Qt::Key_P), [this] { cmdStampaClick(); }}},
        commands, cmdEsci);
    cmdStampa = commands.at(0);
    root->addWidget(band);

    txtFattura = new QPlainTextEdit(this);
    txtFattura->setObjectName(QStringLiteral("txtFattura"));
    txtFattura->setReadOnly(true);
    txtFattura->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtFattura->setAccessibleName(m_document);
    // Starts from the system fixed font, then prefers MonospaceFamilies at 10 points, so
    // column-aligned invoice text stays aligned; NoWrap above keeps long lines from breaking.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies(MonospaceFamilies());
    font.setPointSize(10);
    txtFattura->setFont(font);
    txtFattura->setPlainText(m_lines.join(QLatin1Char('\n')));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 10);
    body->addWidget(txtFattura);
    // Stretch 1 gives the text box all the height left below the band.
    root->addLayout(body, 1);

}

void TfrmFattura::cmdStampaClick()
{
    // The report is built from the same lines as the screen, with a footer dated today.
    TListReport report = TListReport::fromLines(m_document, m_lines,
                                                ListReportFooter(Today()));
    report.document = m_document;
    PrintListReport(this, report);
}

void TfrmFattura::Show(QWidget* owner, const TInvoiceSource& source, const QString& holder)
{
    // The viewer lives on the stack: ExecModal returns when it closes, and it is destroyed on
    // return.
    TfrmFattura viewer(source.document, holder, owner);
    ExecModal(viewer);
}

void TfrmFattura::Open(QWidget* owner, const QString& path)
{
    // A file that is no invoice, or that cannot be read, is the desktop's.
    if (QFileInfo(path).isFile() && !path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
        TInvoiceReadOptions options;
        options.attachmentData = false;
        const TInvoiceReadResult read = ReadInvoiceFiles({path}, options);
        // The invoice is shown only when the read yields exactly one source with Ok status; no
        // sources, two sources or a failed status all fall through to TMisc::Open.
        if (read.sources.size() == 1 && read.sources.first().status == TInvoiceStatus::Ok) {
            // The remembered holder is passed so the viewer can pick the other party for the
            // printed file's name.
            Show(owner, read.sources.first(), RememberedInvoiceHolder());
            return;
        }
    }
    TMisc::Open(path);
}
