// The registry editor's archive work: loading the last card of a large
// Anagrafica.pro, and saving new cards one by one, each save opening and
// closing the archive as the editor does.

#include "benchsupport.h"

#include "core/services.h"
#include "registry/anagrafica.h"

#include <QDir>
#include <QFileInfo>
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

TBenchSection section("registry", 45, registrySection);

} // namespace
