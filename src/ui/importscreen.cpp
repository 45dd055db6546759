/*
 * Provides the shared frame of the import screens. The table model keeps column titles and maps
 * each row's tone to a text colour. The dialog has a Scegli file and Importa command band, a file
 * name line, a grid for further fields, a box for extra controls, a preview grid and a summary
 * label. A concrete screen passes its texts at construction and attaches its own model with
 * setGridModel. It wraps its import work in runImport, so an archive error still refreshes the
 * grid and shows the summary before the error message. Importa starts disabled.
 */
#include "ui/importscreen.h"

#include "storage/recordfile.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "ui/widgets.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TImportModel::TImportModel(QStringList titles, QObject* parent)
    : QAbstractTableModel(parent), m_titles(std::move(titles))
{
}

void TImportModel::refresh()
{
    // One dataChanged over every cell repaints the grid without a reset, so selection and
    // scrolling stay where they are. With no rows there is no valid range, so nothing is emitted.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, int(m_titles.size()) - 1));
}

int TImportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant TImportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // A section beyond the titles gives an empty string from QStringList::value instead of an
    // out-of-range access.
    return m_titles.value(section);
}

QVariant TImportModel::toneColour(TTone tone, bool negativeAmount)
{
    // Tone wins over the amount's sign, so a refused row is dark red even when its amount is
    // negative. Only New rows fall through to the sign test.
    switch (tone) {
    case TTone::Refused:
        return QColor(0xb0, 0x00, 0x20);
    case TTone::LeftOut:
        return QColor(0x70, 0x70, 0x70);
    case TTone::Settles:
        return QColor(0x00, 0x60, 0x20);
    case TTone::New:
        break;
    }
    // A New row shows a negative amount in red; otherwise it gets no colour, so the view uses its
    // default.
    return negativeAmount ? QVariant(QColor(Qt::red)) : QVariant();
}

TfrmImporta::TfrmImporta(QWidget* parent, const TImportScreenTexts& texts) : QDialog(parent)
{
    setObjectName(texts.objectName);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(texts.title);
    setFixedSize(1100, 680);

    m_status = new TStatusLine(this, texts.status);
    m_status->addBackground(this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    QList<QToolButton*> commands;
    QFrame* band = MakeDialogCommandBand(
        this,
        {{QStringLiteral("cmdScegli"), QStringLiteral(":/icons/trova.svg"),
          QStringLiteral("Scegli file"), QKeySequence(Qt::CTRL | Qt::Key_O),
          [this] { cmdScegliClick(); }},
         {QStringLiteral("cmdConferma"), QStringLiteral(":/icons/salva.svg"),
          QStringLiteral("Importa"), QKeySequence(Qt::CTRL | Qt::Key_I),
          [this] {
              if (cmdConferma->isEnabled())
                  cmdConfermaClick();
          }}},
        commands, cmdEsci);
    cmdScegli = commands.at(0);
    cmdConferma = commands.at(1);
    m_status->addBackground(band);
    m_status->addHint(cmdScegli, texts.chooseHint);
    m_status->addHint(cmdConferma, texts.confirmHint);
    m_status->addHint(cmdEsci, QStringLiteral("Esci da questa schermata di lavoro."));
    root->addWidget(band);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 6);
    m_fields = new QGridLayout;
    m_fields->setColumnStretch(1, 1);
    m_fields->addWidget(new QLabel(QStringLiteral("File:"), this), 0, 0);
    lblFileName = new QLabel(this);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    // A column span of -1 stretches the file name to the grid's last column, whatever fields a
    // screen adds in later columns.
    m_fields->addWidget(lblFileName, 0, 1, 1, -1);
    body->addLayout(m_fields);
    // A concrete screen can place more controls here, between the fields and the grid.
    m_extras = new QVBoxLayout;
    m_extras->setContentsMargins(0, 0, 0, 0);
    body->addLayout(m_extras);

    m_grid = MakeRecordGrid(this, texts.gridName);
    // A screen reader names the preview after the screen.
    m_grid->setAccessibleName(texts.title.trimmed());
    m_status->addBackground(m_grid->viewport());
    body->addWidget(m_grid, 1);
    lblRiepilogo = new QLabel(this);
    lblRiepilogo->setObjectName(QStringLiteral("lblRiepilogo"));
    body->addWidget(lblRiepilogo);
    root->addLayout(body, 1);
    root->addWidget(m_status->label());

    // Importa stays disabled until a concrete screen enables it.
    cmdConferma->setEnabled(false);
}

void TfrmImporta::setGridModel(QAbstractItemModel* model, const QList<int>& widths)
{
    m_grid->setModel(model);
    // Widths apply by position, and columns beyond the list keep their default width.
    for (int i = 0; i < widths.size(); ++i)
        m_grid->setColumnWidth(i, widths.at(i));
}

void TfrmImporta::finishLayout()
{
    NameInputsByCaptions(this);
}

void TfrmImporta::focusAfterChoice()
{
    // When the holder field is empty, focus goes there so it is filled first. Otherwise, or on
    // screens with no holder field, focus goes to the grid.
    if (m_holder && m_holder->text().trimmed().isEmpty())
        m_holder->setFocus(Qt::OtherFocusReason);
    else
        m_grid->setFocus(Qt::OtherFocusReason);
}

bool TfrmImporta::requireHolder(const QString& warning)
{
    // Screens without a holder field always pass. The warning and the focus move happen only when
    // the trimmed text is empty.
    if (!m_holder || !TrimText(m_holder->text()).isEmpty())
        return true;
    ShowWarning(this, warning);
    m_holder->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TfrmImporta::runImport(const std::function<void()>& work,
                            const std::function<void()>& showSummary)
{
    bool failed = false;
    // Only EArchiveError is caught. Any other exception leaves this function without the refresh
    // or the summary.
    try {
        work();
    } catch (const EArchiveError&) {
        failed = true;
    }
    // What was written before a failure stays, and the grid shows it.
    if (auto* model = qobject_cast<TImportModel*>(m_grid->model()))
        model->refresh();
    showSummary();
    // The error comes after the summary, and the result is false only after an archive error.
    if (failed)
        ShowError(this, kArchiveFailure);
    return !failed;
}

QString TfrmImporta::closingHead(bool stopped)
{
    return stopped ? QStringLiteral("Importazione interrotta.")
                   : QStringLiteral("Importazione completata.");
}
