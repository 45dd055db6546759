#include "movements/expmovimenti.h"

#include "core/services.h"
#include "core/textutils.h"
#include "help/guida.h"
#include "help/helptopics.h"
#include "movements/movimenti.h"

TfrmExpMovimenti::TfrmExpMovimenti(TfrmMovimenti* editor)
    : TExportScreen(Description(), QStringLiteral(" Esporta archivio movimenti in Microsoft Excel"),
                    kTopicExpMovimenti, editor),
      m_editor(editor)
{
    setObjectName(QStringLiteral("TfrmExpMovimenti"));
}

TExportDescription TfrmExpMovimenti::Description()
{
    TExportDescription description;
    description.fileName = QStringLiteral("Movimenti.xls");
    description.sheetName = QStringLiteral("Riepilogo annuale movimenti");
    description.wording = TExportWording::Archive;
    description.columns = MovementExportColumns();
    description.layout = &kMovementLayout;
    return description;
}

void TfrmExpMovimenti::Open(TfrmMovimenti* editor)
{
    auto* screen = new TfrmExpMovimenti(editor);
    ExecModal(*screen);
    delete screen;
}

QString TfrmExpMovimenti::archivePath() const
{
    return TrimText(m_editor->lblFile->text());
}

void TfrmExpMovimenti::showHelp(const QString& topic)
{
    TfrmGuida::ShowTopic(this, topic);
}
