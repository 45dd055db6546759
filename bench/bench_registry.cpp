// The registry editor's archive work: loading the last card of a large
// Anagrafica.pro, and saving new cards one by one, each save opening and
// closing the archive as the editor does. Then its screens over the whole
// archive: the search with no criterion, the instalments due and the export.

#include "benchsupport.h"

#include "core/listscreen.h"
#include "core/services.h"
#include "registry/anagrafica.h"
#include "registry/darinnovare.h"
#include "registry/expclienti.h"
#include "registry/trovaclienti.h"

#include <QDir>
#include <QFileInfo>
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

void registrySection(const TBenchContext& context)
{
    TQuietServices services;
    services.folder = context.folder;
    TServices* previous = TServices::install(&services);
    const QString path = context.registryArchive();
    const double plain = PlainReadSeconds(path);
    {
        TfrmAnagrafica editor;
        auto* last = editor.findChild<QToolButton*>(QStringLiteral("cmdUltimo"));
        const double load = TimeIt([&] { last->click(); }, true);
        if (editor.lblPosizione->text().toInt() != context.records)
            qFatal("loaded card %s", qPrintable(editor.lblPosizione->text()));

        // The saves go to an archive of their own: the shared one stays as generated.
        services.folder = context.folder + QStringLiteral("registry_saves/");
        QDir().mkpath(services.folder);
        const QString savedPath = services.folder + QStringLiteral("Anagrafica.pro");
        const int saves = 1000;
        auto* nuovo = editor.findChild<QToolButton*>(QStringLiteral("cmdNuovo"));
        auto* salva = editor.findChild<QToolButton*>(QStringLiteral("cmdSalva"));
        const double save = TimeIt([&] {
            for (int i = 0; i < saves; ++i) {
                nuovo->click();
                editor.txtCognome->setText(QStringLiteral("Cognome %1").arg(i));
                editor.txtNome->setText(QStringLiteral("Nome"));
                editor.txtRata->setText(QStringLiteral("12,5"));
                salva->click();
            }
        });
        if (QFileInfo(savedPath).size() != qint64(saves) * 4043)
            qFatal("saves did not append");
        QDir(services.folder).removeRecursively();
        const double write = PlainWriteSeconds(context.folder, qint64(saves) * 4043);
        ReportRatio("load of the last card", load, plain, "plain read");
        ReportRatio("1000 new cards saved one by one", save, write, "plain write");
    }
    ReportPeak("peak memory");
    TServices::install(previous);
}

void searchSection(const TBenchContext& context)
{
    TQuietServices services;
    services.folder = context.folder;
    TServices* previous = TServices::install(&services);
    const double plain = PlainReadSeconds(context.registryArchive());
    {
        TfrmAnagrafica editor;
        TfrmTrovaClienti search(&editor);
        search.lblMemory->setText(QStringLiteral("clienti"));
        TListPanel* list = search.panContainer;
        const double all = TimeIt([&] { search.panAvvio->btnCerca->click(); });
        if (list->rowCount() != context.records)
            qFatal("search listed %d of %d cards", list->rowCount(), context.records);
        list->selectRow(list->rowCount() - 1);
        const int record = list->selectedRecord();
        const double pick = TimeIt([&] { emit list->chosen(record); });
        if (editor.lblPosizione->text() != QString::number(record))
            qFatal("the chosen line did not load its card");
        ReportRatio("plain read of Anagrafica.pro", plain, plain, "plain read");
        ReportRatio("search, no criterion (listed and sorted)", all, plain, "plain read");
        ReportRatio("picking the chosen line (one card)", pick, plain, "plain read");
    }
    ReportPeak("peak memory, search screen with every card");
    TServices::install(previous);
}

void dueSection(const TBenchContext& context)
{
    TQuietServices services;
    services.folder = context.folder;
    TServices* previous = TServices::install(&services);
    const double plain = PlainReadSeconds(context.registryArchive());
    {
        TfrmAnagrafica editor;
        TfrmDaRinnovare summary(&editor);
        const double due = TimeIt([&] { summary.FormShow(); });
        ReportRatio("plain read of Anagrafica.pro", plain, plain, "plain read");
        ReportRatio("instalments due", due, plain, "plain read");
        ReportLine("%-44s %9d", "cards listed", summary.panLista->rowCount());
    }
    ReportPeak("peak memory");
    TServices::install(previous);
}

void exportSection(const TBenchContext& context)
{
    TQuietServices services;
    services.folder = context.folder;
    TServices* previous = TServices::install(&services);
    {
        TfrmAnagrafica editor;
        TfrmExpClienti screen(&editor);
        const double preview = TimeIt([&] { screen.loadPreview(); });
        if (screen.model()->rowCount() != context.records)
            qFatal("preview of %d rows", screen.model()->rowCount());
        const double file = TimeIt([&] { screen.cmdEsporta->click(); });
        const qint64 bytes = QFileInfo(screen.exportPath()).size();
        if (bytes == 0)
            qFatal("no export file");
        const double plainWrite = PlainWriteSeconds(context.folder, bytes);
        const double plainRead = PlainReadSeconds(context.registryArchive());
        QFile::remove(screen.exportPath());
        ReportLine("%-44s %9.1f MB", "export file", bytes / 1e6);
        ReportRatio("plain read of Anagrafica.pro", plainRead, plainRead, "plain read");
        ReportRatio("plain write of the export's size", plainWrite, plainWrite, "plain write");
        ReportRatio("preview of the archive", preview, plainRead, "plain read");
        ReportRatio("export file", file, plainWrite, "plain write");
    }
    ReportPeak("peak memory");
    TServices::install(previous);
}

TBenchSection section("registry", 45, registrySection);
TBenchSection search("registry-search", 46, searchSection);
TBenchSection due("registry-due", 47, dueSection);
TBenchSection exportFile("registry-export", 48, exportSection);

} // namespace
