/*
 * Builds the PDF guide as one HTML text loaded into a QTextDocument: a title page, a numbered list
 * of topic titles, then each topic on its own page with one justified paragraph per piece from
 * HelpParagraphs. BuildGuideDocument registers the logo under a custom URL before setting the
 * HTML, so the title page's image can find it. WriteGuidePdf prints that document to an A4 PDF and
 * judges success by whether a non-empty file exists.
 */
#include "help/guidepdf.h"

#include "help/helptopics.h"
#include "storage/installation.h"
#include "ui/shellwindow.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

namespace {

const QString kGuideTitle = QStringLiteral("Contavia Entrate e Uscite");

// Every title, paragraph and maker detail goes through here, so characters such as < and & appear
// as text instead of being read as markup.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString titlePage(bool withLogo)
{
    QString html;
    html += QStringLiteral("<div align=\"center\">");
    html += QStringLiteral("<p style=\"margin-top: 120px;\">&nbsp;</p>");
    // Left out when the logo could not be loaded, so that no image tag points at a missing
    // resource.
    if (withLogo)
        html += QStringLiteral("<p align=\"center\"><img src=\"guide://logo\" width=\"160\" "
                               "height=\"160\"></p>");
    html += QStringLiteral("<h1 align=\"center\" style=\"font-size: 30pt; color: #1f4e8c;\">%1</h1>")
                .arg(escaped(kGuideTitle));
    html += QStringLiteral("<p align=\"center\" style=\"font-size: 18pt; color: #dc143c;\">"
                           "Guida all'utilizzo del software</p>");
    html += QStringLiteral("<p style=\"margin-top: 260px;\" align=\"center\">%1<br>%2<br>%3</p>")
                .arg(escaped(TInstallation::makerName()), escaped(TInstallation::webSite()),
                     escaped(TInstallation::contactEmail()));
    html += QStringLiteral("</div>");
    return html;
}

QString contents()
{
    // Each heading starts a new page through page-break-before.
    QString html = QStringLiteral(
        "<h1 style=\"page-break-before: always; color: #1f4e8c;\">Indice degli argomenti</h1>");
    int number = 0;
    for (const THelpTopic& topic : HelpTopics()) {
        // The pre-increment numbers the topics from 1, in HelpTopics order.
        html += QStringLiteral("<p style=\"font-size: 13pt;\">%1. %2</p>")
                    .arg(++number)
                    .arg(escaped(topic.title));
    }
    return html;
}

QString topicPage(const THelpTopic& topic)
{
    QString html = QStringLiteral(
                       "<h1 style=\"page-break-before: always; color: #dc143c;\">%1</h1>")
                       .arg(escaped(topic.title));
    for (const QString& paragraph : HelpParagraphs(topic.text))
        html += QStringLiteral("<p align=\"justify\">%1</p>").arg(escaped(paragraph));
    return html;
}

} // namespace

void BuildGuideDocument(QTextDocument& document)
{
    const QPixmap logo = SvgPixmap(QStringLiteral(":/icons/logo.svg"), QSize(480, 480));
    if (!logo.isNull())
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("guide://logo")),
                             logo.toImage());
    QFont font = document.defaultFont();
    font.setPointSize(11);
    // No shaping, so no ligatures: a ligature glyph is written as one
    // character ("\uFB01"), and the guide's words could not be searched or
    // copied as typed. Latin text needs no shaping.
    font.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(font);
    document.setMetaInformation(QTextDocument::DocumentTitle, kGuideTitle);

    QString html = QStringLiteral("<html><body>") + titlePage(!logo.isNull()) + contents();
    for (const THelpTopic& topic : HelpTopics())
        html += topicPage(topic);
    html += QStringLiteral("</body></html>");
    document.setHtml(html);
}

bool WriteGuidePdf(const QString& path)
{
    QTextDocument document;
    BuildGuideDocument(document);
    {
        QPdfWriter writer(path);
        writer.setTitle(kGuideTitle + QStringLiteral(" - Guida all'utilizzo del software"));
        writer.setCreator(TInstallation::makerName());
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setResolution(300);
        document.print(&writer);
    }
    QFile file(path);
    // Success means only that a non-empty file is found at path.
    return file.exists() && file.size() > 0;
}
