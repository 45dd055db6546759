/*
 * Builds the parts that the movement and causale payment cards share. The framed sections come
 * from MakeCardSection, and their row captions from MakeRowCaption. Each screen's section builders
 * return their grids, so the screen can pass a column's grids to LineUpSections, which aligns the
 * captions and commands and installs a TRowSpreader to share out spare height. The Entrata/Uscita
 * options drive the amount caption through SetAmountCaption, and a loaded record's Entrata flag
 * drives it through ApplyLoadedCaption. The overrides prepareSave, cardLoaded and completeRecord
 * plug into TCardEditor: they normalise the amount with the hidden btnCents and write the signed
 * Totale.
 */
#include "ui/paymentcard.h"

#include "ui/dialogs.h"
#include "storage/layouts.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "ui/widgets.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

// addAmountSection measures both captions and sizes lblImporto to the wider one, so changing
// either text affects the box width.
const QString kIncomeCaption = QStringLiteral("Importo in entrata: €");
const QString kExpenseCaption = QStringLiteral("Importo in uscita: €");

QFrame* MakeCardSection(QWidget* parent, const QString& name, const QString& title,
                        TStatusLine* status, QGridLayout*& grid)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    // The selector names this one frame. QLabel is itself a QFrame, so a bare "QFrame" rule would
    // also put the border and background on the heading and every row caption.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: #f3f6fb; border: 1px solid "
                                        "#b8c7dd; border-radius: 6px; }")
                             .arg(name));
    status->addBackground(frame);
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(10, 6, 10, 8);
    auto* heading = new QLabel(title, frame);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e8c;"));
    outer->addWidget(heading);
    grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    outer->addLayout(grid);
    return frame;
}

// The label has no parent until a grid adopts it. The right alignment keeps its text against the
// input when LineUpSections widens column 0 to the widest caption.
QLabel* MakeRowCaption(const QString& text, const QString& spoken)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!spoken.isEmpty())
        SetSpokenCaption(label, spoken);
    return label;
}

namespace {

// Widens the gaps between the rows of a column's sections, evenly and up
// to a limit, as its card grows taller than the rows need: a maximised card
// has no empty band under its sections, and a wide screen no rows far apart.
class TRowSpreader : public QObject {
public:
    // Parented to the column's widget, so it is deleted with it. m_gaps is the number of row gaps
    // over all the grids: grids of 1, 6 and 3 rows give 0 + 5 + 2 = 7. The base spacing is read
    // from the first grid, which assumes every grid started with the same spacing.
    TRowSpreader(QVBoxLayout* column, const QList<QGridLayout*>& grids)
        : QObject(column->parentWidget()), m_column(column), m_grids(grids),
          m_body(column->parentWidget()), m_window(m_body->window())
    {
        for (QGridLayout* grid : grids)
            m_gaps += std::max(0, grid->rowCount() - 1);
        m_spacing = grids.isEmpty() ? 0 : grids.first()->verticalSpacing();
        m_body->installEventFilter(this);
        m_window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The wider gaps must not become the window's least size (a
        // maximised card could not be made smaller again): it stays the one
        // the layout gave before any gap was widened, which it still has
        // when the window first shows.
        if (watched == m_window && event->type() == QEvent::Show && !m_leastKept) {
            // (Set to the value it already has, it would not count as set.)
            const QSize least = m_window->minimumSize();
            m_window->setMinimumSize(0, 0);
            m_window->setMinimumSize(least);
            m_leastKept = true;
        }
        if (watched == m_body && event->type() == QEvent::Resize && m_gaps > 0) {
            // The hint already includes the m_added pixels put into each gap, so subtracting them
            // gives the height at the base spacing. Otherwise each widening would shrink the room
            // that the next resize computes.
            const int natural = m_column->sizeHint().height() - m_added * m_gaps;
            const QMargins margins = m_body->layout()->contentsMargins();
            const int room = m_body->height() - margins.top() - margins.bottom() - natural;
            // Example: body 700 high, margins 10 and 10, natural 540, so room is 140. Over 7 gaps
            // that is 20 each. A room of 300 gives 42, clamped to 30. A negative room gives at
            // most 0, so the spacing never drops below its base.
            const int added = std::clamp(room / m_gaps, 0, kMostAdded);
            // Changing the spacing makes the layout run again and can bring further resizes.
            // Reapplying only when the value changes keeps that from repeating.
            if (added != m_added) {
                m_added = added;
                for (QGridLayout* grid : m_grids)
                    grid->setVerticalSpacing(m_spacing + added);
            }
        }
        // The events are only observed: the body and window still handle them as usual.
        return false;
    }

private:
    // The most pixels added to any one gap, which keeps the rows from drifting far apart on a tall
    // screen.
    static constexpr int kMostAdded = 30;
    QVBoxLayout* m_column;
    QList<QGridLayout*> m_grids;
    QWidget* m_body;
    QWidget* m_window;
    int m_gaps = 0;
    int m_spacing = 0;
    int m_added = 0;
    bool m_leastKept = false;
};

} // namespace

// Only items spanning one column count. Column 0 holds the captions and column 2 the field
// commands, and each gets the widest size hint found across all the grids. Items in column 1 or
// spanning several columns are ignored.
void LineUpSections(QVBoxLayout* column, const QList<QGridLayout*>& grids)
{
    int captions = 0;
    int commands = 0;
    for (QGridLayout* grid : grids) {
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            const int width = grid->itemAt(i)->sizeHint().width();
            if (column == 0 && columns == 1)
                captions = std::max(captions, width);
            else if (column == 2 && columns == 1)
                commands = std::max(commands, width);
        }
    }
    for (QGridLayout* grid : grids) {
        grid->setColumnMinimumWidth(0, captions);
        // The room of the commands, where a section has none; a spacer would
        // not get the spacing before it.
        if (commands > 0 && grid->columnCount() < 3) {
            auto* room = new QWidget(grid->parentWidget());
            room->setFixedSize(commands, 0);
            grid->addWidget(room, 0, 2);
        }
    }
    // The rows spread over the height the column has beyond what it needs.
    new TRowSpreader(column, grids);
    // Height beyond what the spreader may add per gap ends up here, below the last section.
    column->addStretch(1);
}

// Only a label with a buddy renames its input, so the spoken name follows the caption each time
// the direction changes.
void SetAmountCaption(QLabel* label, bool income)
{
    label->setText(income ? kIncomeCaption : kExpenseCaption);
    label->setStyleSheet(income ? QStringLiteral("color: black;") : QStringLiteral("color: red;"));
    // The amount is named after its caption, which changes with the direction.
    if (QWidget* amount = label->buddy())
        amount->setAccessibleName(CaptionName(label->text()));
}

void ApplyLoadedCaption(QLabel* label, const TRecord& record)
{
    // Only the exact yes and no flags change the caption. Any other value, including an empty one,
    // leaves the caption showing.
    const QString entrata = record.get(QStringLiteral("Entrata"));
    if (entrata == kFlagYes)
        SetAmountCaption(label, true);
    else if (entrata == kFlagNo)
        SetAmountCaption(label, false);
}

void SendEmail(QWidget* owner, QLineEdit* txtEmail)
{
    // The text is trimmed first, so an address of only spaces is refused like an empty one.
    const QString address = TrimText(txtEmail->text());
    if (address.isEmpty()) {
        ShowWarning(owner, QStringLiteral("Attenzione: indicare l'indirizzo e-mail del tesserato."));
        txtEmail->setFocus(Qt::OtherFocusReason);
        return;
    }
    TMisc::Open(QStringLiteral("mailto:") + address);
}

TPaymentCardEditor::TPaymentCardEditor(const TRecordLayout& layout, const QString& pickerMode,
                                       QWidget* parent)
    : TCardEditor(layout, QStringLiteral("Pronto per archiviare una nuova scheda..."), parent),
      m_pickerMode(pickerMode)
{
}

// The buttons appear on the bar in the order of these calls. Only cmdTrova is given a handler
// here, the find passed in.
void TPaymentCardEditor::addStorageCommands(QBoxLayout* bar, const std::function<void()>& find)
{
    addCommand(bar, QStringLiteral("cmdNuovo"));
    addCommand(bar, QStringLiteral("cmdDuplica"));
    addCommand(bar, QStringLiteral("cmdSalva"));
    addCommand(bar, QStringLiteral("cmdTrova"), find);
}

QWidget* TPaymentCardEditor::makeDirectionChoice()
{
    optEntrata = new QRadioButton(QStringLiteral("Entrata"));
    optEntrata->setObjectName(QStringLiteral("optEntrata"));
    optUscita = new QRadioButton(QStringLiteral("Uscita"));
    optUscita->setObjectName(QStringLiteral("optUscita"));
    status()->addHint(optEntrata,
                      QStringLiteral("Spunta questa casella per registrare un importo in entrata."));
    status()->addHint(optUscita,
                      QStringLiteral("Spunta questa casella per registrare un importo in uscita."));
    // Connected to clicked rather than toggled, so only a user's click changes the caption. Code
    // that checks an option with setChecked must set the caption itself, as setPaymentDefaults
    // does.
    connect(optEntrata, &QRadioButton::clicked, this, [this] { setDirectionCaption(true); });
    connect(optUscita, &QRadioButton::clicked, this, [this] { setDirectionCaption(false); });
    // A group for a screen reader, drawn as the bare pair of options.
    auto* group = new QGroupBox;
    group->setObjectName(QStringLiteral("grpTipo"));
    group->setFlat(true);
    group->setStyleSheet(QStringLiteral(
        "QGroupBox#grpTipo { border: none; margin: 0; padding: 0; background: transparent; }"));
    auto* direction = new QHBoxLayout(group);
    direction->setContentsMargins(0, 0, 0, 0);
    direction->addWidget(optEntrata);
    direction->addWidget(optUscita);
    direction->addStretch();
    return group;
}

void TPaymentCardEditor::addAmountSection(QVBoxLayout* column, QWidget* body)
{
    QGridLayout* grid = nullptr;
    column->addWidget(MakeCardSection(body, QStringLiteral("shpImporto"),
                                      QStringLiteral("Importo"), status(), grid));
    lblImporto = new QLabel;
    lblImporto->setObjectName(QStringLiteral("lblImporto"));
    QFont big = lblImporto->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblImporto->setFont(big);
    // As wide as the longer caption: the box stays put when the caption changes.
    const QFontMetrics metrics(big);
    // The extra margin on both sides plus 4 pixels of slack keeps the longer caption from being
    // clipped in the bold, enlarged font.
    lblImporto->setFixedWidth(std::max(metrics.horizontalAdvance(kIncomeCaption),
                                       metrics.horizontalAdvance(kExpenseCaption)) +
                              lblImporto->margin() * 2 + 4);
    txtImporto = new QLineEdit;
    txtImporto->setFont(big);
    txtImporto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtImporto->setMaximumWidth(260);
    grid->addWidget(lblImporto, 0, 0);
    // Aligned left in a stretching column, so the amount keeps its 260 maximum and the rest of the
    // row stays empty.
    grid->addWidget(addInput(txtImporto, QStringLiteral("Importo"), 15, TInputKind::Amount, 2), 0,
                    1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
}

namespace {

const QString kImportRegistryHint =
    QStringLiteral("Importa i dati dall'archivio anagrafico dei Pagatori e Beneficiari.");

} // namespace

// Six rows, 0 to 5. Each row's last addWidget advances row. The rows for the payer, fiscal code,
// VAT number and e-mail have a command in column 2. The returned grid is meant for LineUpSections
// together with the column's other grids.
QGridLayout* TPaymentCardEditor::addPayerSection(QVBoxLayout* column, QWidget* body)
{
    QGridLayout* grid = nullptr;
    column->addWidget(MakeCardSection(body, QStringLiteral("shpPagatore"),
                                      QStringLiteral("Pagatore"), status(), grid));
    int row = 0;
    txtPagatore = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Pagatore:")), row, 0);
    grid->addWidget(addInput(txtPagatore, QStringLiteral("Pagatore"), 50), row, 1);
    grid->addWidget(makeFieldCommand(QStringLiteral("impPagatore"),
                                     QStringLiteral(":/icons/importa_anagrafica.svg"),
                                     kImportRegistryHint, [this] { impPagatoreClick(); },
                                     QStringLiteral("Importa il Pagatore dall'archivio "
                                                    "anagrafico")),
                    row++, 2);
    txtRecapitoPag = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Recapito:"),
                                   QStringLiteral("Recapito del pagatore")),
                    row, 0);
    grid->addWidget(addInput(txtRecapitoPag, QStringLiteral("RecapitoPag"), 50), row++, 1);
    txtCodFisc = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Codice fiscale:")), row, 0);
    grid->addWidget(addInput(txtCodFisc, QStringLiteral("CodFisc"), 16, TInputKind::FiscalCode),
                    row, 1);
    grid->addWidget(makeFieldCommand(QStringLiteral("chkCodFisc"),
                                     QStringLiteral(":/icons/controlla.svg"),
                                     QStringLiteral("Controlla il codice fiscale."),
                                     [this] { chkCodFiscClick(); }),
                    row++, 2);
    txtPartitaIva = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Partita IVA:")), row, 0);
    grid->addWidget(addInput(txtPartitaIva, QStringLiteral("PartitaIva"), 11, TInputKind::Digits),
                    row, 1);
    grid->addWidget(makeFieldCommand(QStringLiteral("chkIva"),
                                     QStringLiteral(":/icons/controlla.svg"),
                                     QStringLiteral("Controlla il numero di partita IVA."),
                                     [this] { chkIvaClick(); }),
                    row++, 2);
    txtCategoria = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Categoria:")), row, 0);
    grid->addWidget(addInput(txtCategoria, QStringLiteral("Categoria"), 50), row++, 1);
    txtEmail = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("E-mail:")), row, 0);
    grid->addWidget(addInput(txtEmail, QStringLiteral("Email"), 50, TInputKind::Email), row, 1);
    grid->addWidget(makeFieldCommand(QStringLiteral("sndEmail"),
                                     QStringLiteral(":/icons/email.svg"),
                                     QStringLiteral("Invia una e-mail all'indirizzo indicato."),
                                     [this] { sndEmailClick(); }),
                    row++, 2);
    grid->setColumnStretch(1, 1);
    return grid;
}

// Three rows are used, so row comes back as 3. The screen can go on adding rows to the returned
// grid from there.
QGridLayout* TPaymentCardEditor::addPaymentSection(QVBoxLayout* column, QWidget* body, int& row)
{
    QGridLayout* grid = nullptr;
    column->addWidget(MakeCardSection(body, QStringLiteral("shpPagamento"),
                                      QStringLiteral("Pagamento"), status(), grid));
    row = 0;
    txtPagamento = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Modalità pagamento:")), row, 0);
    // 150 typed characters; the record field holds 250, which a stored card
    // or a causale brought into a movement keeps.
    grid->addWidget(addInput(txtPagamento, QStringLiteral("Pagamento"), 250), row++, 1);
    SetTypingLimit(txtPagamento, 150);
    txtBeneficiario = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Beneficiario:")), row, 0);
    grid->addWidget(addInput(txtBeneficiario, QStringLiteral("Beneficiario"), 50), row, 1);
    grid->addWidget(makeFieldCommand(QStringLiteral("impBeneficiario"),
                                     QStringLiteral(":/icons/importa_anagrafica.svg"),
                                     kImportRegistryHint, [this] { impBeneficiarioClick(); },
                                     QStringLiteral("Importa il Beneficiario dall'archivio "
                                                    "anagrafico")),
                    row++, 2);
    txtRecapitoBen = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Recapito:"),
                                   QStringLiteral("Recapito del beneficiario")),
                    row, 0);
    grid->addWidget(addInput(txtRecapitoBen, QStringLiteral("RecapitoBen"), 50), row++, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

// Fixed at rows 0 and 1; unlike the payment section, no free row is reported.
QGridLayout* TPaymentCardEditor::addNotesSection(QVBoxLayout* column, QWidget* body)
{
    QGridLayout* grid = nullptr;
    column->addWidget(MakeCardSection(body, QStringLiteral("shpNote"), QStringLiteral("Note"),
                                      status(), grid));
    txtNote = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Note:")), 0, 0);
    grid->addWidget(addInput(txtNote, QStringLiteral("Note"), 250), 0, 1);
    txtTariffa = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Tariffa applicata:")), 1, 0);
    grid->addWidget(addInput(txtTariffa, QStringLiteral("Tariffa"), 250), 1, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

// Both widgets are children of the editor but sit in no layout, so hide() keeps them off screen.
// btnCents rewrites txtImporto through NormalizeAmount to two decimals when clicked.
void TPaymentCardEditor::addHiddenAmount()
{
    txtTotale = new QLineEdit(this);
    txtTotale->setObjectName(QStringLiteral("txtTotale"));
    txtTotale->setMaxLength(15);
    txtTotale->hide();
    btnCents = new QPushButton(this);
    btnCents->setObjectName(QStringLiteral("btnCents"));
    btnCents->hide();
    connect(btnCents, &QPushButton::clicked, this,
            [this] { txtImporto->setText(NormalizeAmount(txtImporto->text(), 2)); });
}

void TPaymentCardEditor::setDirectionCaption(bool income)
{
    SetAmountCaption(lblImporto, income);
}

// Every shared input is cleared, and the amount and hidden total are reset to zero in the income
// direction. setChecked does not emit clicked, so the caption is set explicitly afterwards.
void TPaymentCardEditor::setPaymentDefaults()
{
    for (QLineEdit* edit : {txtPagatore, txtRecapitoPag, txtCodFisc, txtPartitaIva, txtCategoria,
                            txtEmail, txtPagamento, txtBeneficiario, txtRecapitoBen, txtNote,
                            txtTariffa})
        edit->clear();
    txtImporto->setText(QStringLiteral("0,00"));
    txtTotale->setText(QStringLiteral("+0,00"));
    optEntrata->setChecked(true);
    setDirectionCaption(true);
}

// The payer is checked first, so when both names are empty the refusal and the focus go to
// txtPagatore. The result is whatever refuseCard returns.
bool TPaymentCardEditor::checkParties()
{
    if (TrimText(txtPagatore->text()).isEmpty())
        return refuseCard(txtPagatore, QStringLiteral("Attenzione: per salvare la scheda è "
                                                      "necessario indicare il nome del "
                                                      "Pagatore."));
    if (TrimText(txtBeneficiario->text()).isEmpty())
        return refuseCard(txtBeneficiario, QStringLiteral("Attenzione: per salvare la scheda è "
                                                          "necessario indicare il nome del "
                                                          "Beneficiario."));
    return true;
}

void TPaymentCardEditor::prepareSave()
{
    // click() emits clicked at once, so the normalising handler rewrites txtImporto in place
    // before this returns.
    btnCents->click();
}

void TPaymentCardEditor::cardLoaded(const TRecord& record)
{
    ApplyLoadedCaption(lblImporto, record);
}

void TPaymentCardEditor::completeRecord(TRecord& record)
{
    // Only the record gets the new sign: txtTotale keeps what was loaded.
    record.set(QStringLiteral("Totale"), SignedTotal(optEntrata->isChecked(),
                                                     optUscita->isChecked(), txtImporto->text(),
                                                     signsZeroAmount()));
}

void TPaymentCardEditor::impPagatoreClick()
{
    // The mode passed to the picker is the screen's own plus the party: "causali" becomes
    // "causali_pagatore".
    OpenDialog(kRegistryPickerDialog, this, m_pickerMode + QStringLiteral("_pagatore"));
}

void TPaymentCardEditor::impBeneficiarioClick()
{
    // As for the payer, with the suffix "_beneficiario": "causali" becomes "causali_beneficiario".
    OpenDialog(kRegistryPickerDialog, this, m_pickerMode + QStringLiteral("_beneficiario"));
}

void TPaymentCardEditor::sndEmailClick()
{
    // The owner for the warning is this editor, which is also the dialog's parent when the address
    // is empty.
    SendEmail(this, txtEmail);
}
