// The spreadsheet exports on the year archive, through their screens: the
// movement export (preview, then file) against a plain write of a file of
// the same size, and the unpaid summary of income and expense against the
// plain read of the archive.

#include "benchsupport.h"

#include "core/exportscreen.h"
#include "core/services.h"
#include "movements/expmovimenti.h"
#include "movements/movimenti.h"
#include "unpaid/insoluti.h"
#include "unpaid/menuinsoluti.h"

#include <QFileInfo>
#include <QToolButton>

namespace {

// Answers yes to every question, opens nothing, and keeps the export files
// next to the archives.
class TBenchServices : public TQtServices {
public:
    explicit TBenchServices(QString folder) : m_folder(std::move(folder))
    {
        m_previous = TServices::install(this);
    }
    ~TBenchServices() override { TServices::install(m_previous); }

    bool messageBox(QWidget*, TBoxKind, const QString&) override { return true; }
    void openExternal(const QString&) override {}
    QString installDir() const override { return m_folder; }

private:
    QString m_folder;
    TServices* m_previous = nullptr;
};

void movementExportSection(const TBenchContext& context)
{
    TBenchServices services(context.folder);
    TfrmMovimenti editor;
    editor.lblFile->setText(context.yearArchive());
    TfrmExpMovimenti screen(&editor);

    const double preview = TimeIt([&] { screen.loadPreview(); });
    if (screen.model()->rowCount() != context.records)
        qFatal("preview of %d rows", screen.model()->rowCount());
    const double file = TimeIt([&] { screen.cmdEsporta->click(); });
    const qint64 bytes = QFileInfo(screen.exportPath()).size();
    if (bytes == 0)
        qFatal("no export file");
    const double plainWrite = PlainWriteSeconds(context.folder, bytes);
    const double plainRead = PlainReadSeconds(context.yearArchive());

    ReportLine("%-44s %9.1f MB", "export file", bytes / 1e6);
    ReportRatio("plain write of that size", plainWrite, plainWrite, "plain write");
    ReportRatio("preview of the year", preview, plainRead, "plain read");
    ReportRatio("export file", file, plainWrite, "plain write");
    ReportRatio("movement export (preview and file)", preview + file, plainWrite, "plain write");
    ReportPeak("peak memory");
}

void unpaidSection(const TBenchContext& context)
{
    TBenchServices services(context.folder);
    TfrmMenuInsoluti menu;
    menu.lblFile->setText(context.yearArchive());
    TfrmInsolutiAll screen(&menu);

    const double plainRead = PlainReadSeconds(context.yearArchive());
    const double summary = TimeIt([&] { screen.loadPreview(); });
    const double file = TimeIt([&] { screen.cmdEsporta->click(); });
    const qint64 bytes = QFileInfo(screen.exportPath()).size();
    const double plainWrite = PlainWriteSeconds(context.folder, bytes);

    ReportLine("%-44s %9d", "unpaid movements listed", screen.model()->rowCount());
    ReportRatio("plain read of the year archive", plainRead, plainRead, "plain read");
    ReportRatio("unpaid summary, income and expense", summary, plainRead, "plain read");
    ReportRatio("its export file", file, plainWrite, "plain write");
    ReportPeak("peak memory");
}

TBenchSection movements("export.movements", 40, movementExportSection);
TBenchSection unpaid("export.unpaid", 41, unpaidSection);

} // namespace
