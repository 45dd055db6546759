// The causale editor's archive work: loading the last card of a large
// Causali.pro, and saving new cards one by one, each save opening and
// closing the archive as the editor does; the causale list (filled and
// sorted, a find over it, a pick) and the causale export (preview and file).

#include "benchsupport.h"

#include "causali/causali.h"
#include "causali/expcausali.h"
#include "causali/trovacausali.h"
#include "core/services.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Answers every box at once and keeps the archive in the bench folder.
class TQuietServices : public TQtServices {
public:
    bool messageBox(QWidget*, TBoxKind, const QString&) override { return true; }
    int execDialog(QDialog&) override { return 0; }
    void openExternal(const QString&) override {}
    QString installDir() const override { return folder; }

    QString folder;
};

void causaliSection(const TBenchContext& context)
{
    TQuietServices services;
    services.folder = context.folder;
    TServices* previous = TServices::install(&services);
    const QString path = context.causaleArchive();
    const double plain = PlainReadSeconds(path);
    {
        TfrmCausali editor;
        auto* last = editor.findChild<QToolButton*>(QStringLiteral("cmdUltimo"));
        const double load = TimeIt([&] { last->click(); }, true);
        if (editor.lblPosizione->text().toInt() != context.records)
            qFatal("loaded card %s", qPrintable(editor.lblPosizione->text()));

        // The saves go to an archive of their own: the shared one stays as generated.
        services.folder = context.folder + QStringLiteral("causali_saves/");
        QDir().mkpath(services.folder);
        const QString savedPath = services.folder + QStringLiteral("Causali.pro");
        const int saves = 1000;
        auto* nuovo = editor.findChild<QToolButton*>(QStringLiteral("cmdNuovo"));
        auto* salva = editor.findChild<QToolButton*>(QStringLiteral("cmdSalva"));
        const double save = TimeIt([&] {
            for (int i = 0; i < saves; ++i) {
                nuovo->click();
                editor.txtCausale->setText(QStringLiteral("Causale %1").arg(i));
                editor.txtPagatore->setText(QStringLiteral("Pagatore"));
                editor.txtBeneficiario->setText(QStringLiteral("Beneficiario"));
                salva->click();
            }
        });
        if (QFileInfo(savedPath).size() != qint64(saves) * 1628)
            qFatal("saves did not append");
        QDir(services.folder).removeRecursively();
        const double write = PlainWriteSeconds(context.folder, qint64(saves) * 1628);
        ReportRatio("load of the last card", load, plain, "plain read");
        ReportRatio("1000 new cards saved one by one", save, write, "plain write");
    }
    ReportPeak("peak memory");
    TServices::install(previous);
}

void listSection(const TBenchContext& context)
{
    TQuietServices services;
    services.folder = context.folder;
    TServices* previous = TServices::install(&services);
    const double plain = PlainReadSeconds(context.causaleArchive());
    {
        TfrmCausali editor;
        TfrmTrovaCausali list(&editor);
        list.lblMemory->setText(QStringLiteral("causali"));
        TListPanel* panel = list.panLista;
        const double fill = TimeIt([&] { list.FormShow(); });
        if (panel->rowCount() != context.records)
            qFatal("listed %d of %d causali", panel->rowCount(), context.records);

        // A key found nowhere tests every line once.
        panel->txtTrova->setText(QStringLiteral("nessuna voce"));
        const double walk = TimeIt([&] { panel->btnTrova->click(); });

        panel->selectRow(panel->rowCount() - 1);
        const int record = panel->selectedRecord();
        const double pick = TimeIt([&] { emit panel->chosen(record); });
        if (editor.lblPosizione->text() != QString::number(record))
            qFatal("the chosen line did not load its causale");

        ReportRatio("plain read of Causali.pro", plain, plain, "plain read");
        ReportRatio("causale list (filled and sorted)", fill, plain, "plain read");
        ReportRatio("find walking the whole list", walk, plain, "plain read");
        ReportRatio("picking the chosen line (one record)", pick, plain, "plain read");
    }
    ReportPeak("peak memory, list with every causale");
    TServices::install(previous);
}

void exportSection(const TBenchContext& context)
{
    TQuietServices services;
    services.folder = context.folder;
    TServices* previous = TServices::install(&services);
    {
        TfrmCausali editor;
        TfrmExpCausali screen(&editor);
        const double preview = TimeIt([&] { screen.loadPreview(); });
        if (screen.model()->rowCount() != context.records)
            qFatal("preview of %d rows", screen.model()->rowCount());
        const double file = TimeIt([&] { screen.cmdEsporta->click(); });
        const qint64 bytes = QFileInfo(screen.exportPath()).size();
        if (bytes == 0)
            qFatal("no export file");
        const double plainWrite = PlainWriteSeconds(context.folder, bytes);
        const double plainRead = PlainReadSeconds(context.causaleArchive());

        ReportLine("%-44s %9.1f MB", "export file", bytes / 1e6);
        ReportRatio("plain read of Causali.pro", plainRead, plainRead, "plain read");
        ReportRatio("plain write of the export's size", plainWrite, plainWrite, "plain write");
        ReportRatio("preview of every causale", preview, plainRead, "plain read");
        ReportRatio("export file", file, plainWrite, "plain write");
        ReportRatio("causale export (preview and file)", preview + file, plainWrite,
                    "plain write");
    }
    ReportPeak("peak memory");
    TServices::install(previous);
}

TBenchSection section("causali", 50, causaliSection);
TBenchSection list("causali.list", 51, listSection);
TBenchSection exporting("causali.export", 52, exportSection);

} // namespace
