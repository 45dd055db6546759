/*
 * Plugs the movement export into the shared export screen: the constructor passes the description,
 * the window title, the help topic with TfrmGuida::ShowTopic to show it, and a lambda that returns
 * the editor's lblFile text, trimmed, each time it is called rather than once at construction.
 */
#include "movements/expmovimenti.h"

#include "storage/textutils.h"
#include "help/guida.h"
#include "help/helptopics.h"
#include "movements/movimenti.h"

TfrmExpMovimenti::TfrmExpMovimenti(TfrmMovimenti* editor)
    : TExportScreen(Description(), QStringLiteral(" Esporta archivio movimenti in Microsoft Excel"),
                    kTopicExpMovimenti, &TfrmGuida::ShowTopic,
                    [editor] { return TrimText(editor->lblFile->text()); }, editor)
{
    setObjectName(QStringLiteral("TfrmExpMovimenti"));
}

TExportDescription TfrmExpMovimenti::Description()
{
    return {.fileName = QStringLiteral("Movimenti.xls"),
            .sheetName = QStringLiteral("Riepilogo annuale movimenti"),
            .wording = TExportWording::Archive,
            .columns = MovementExportColumns(),
            .layout = &kMovementLayout};
}

void TfrmExpMovimenti::Open(TfrmMovimenti* editor)
{
    OpenExportScreen<TfrmExpMovimenti>(editor);
}
