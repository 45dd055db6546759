/*
 * The registry card form builds its toolbar and two card sections on the TCardEditor base, then
 * records in m_fields, in kRegistryLayout order, which control carries each record field.
 * cardTexts reads those controls into TRegistryTexts. checkCard passes those texts to
 * CheckRegistryCard, and cmdStampaClick passes them to the printed report. The TCardEditor
 * overrides supply the archive path, the defaults, the first field, the checks, the pre-save step
 * and the amount captions. The other slots open search, export, renewal, folder, attachment and
 * help windows or the field checkers, each with the current card's text.
 */
#include "registry/anagrafica.h"

#include "checks/carta.h"
#include "checks/fieldcheck.h"
#include "checks/iban.h"
#include "checks/partitaiva.h"
#include "ui/dialogs.h"
#include "ui/report.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "help/guida.h"
#include "registry/darinnovare.h"
#include "registry/expclienti.h"
#include "registry/trovaclienti.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Registers the resources used as :/registry/ paths; it lives outside the anonymous namespace
// because Qt's Q_INIT_RESOURCE cannot be used inside a namespace.
static void InitRegistryResources()
{
    Q_INIT_RESOURCE(registry);
}

namespace {

const QString kHelpTopic = QStringLiteral("Anagrafica Pagatori e Beneficiari.");
// Shown by cmdCartellaClick when the card has no position number yet.
const QString kFolderRefused = QStringLiteral(
    "Attenzione: l'abbinamento di una cartella ad un Pagatore o Beneficiario può avvenire "
    "soltanto dopo che la scheda è stata inserita in archivio.");

// The selector names the box itself because QLabel derives from QFrame, and a bare QFrame rule
// would draw the border around every caption inside. Each box is also registered with the status
// line through addBackground.
QFrame* whiteBox(QWidget* parent, const QString& name, TStatusLine* status)
{
    auto* box = new QFrame(parent);
    box->setObjectName(name);
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #b8c7dd; "
                                      "border-radius: 5px; }")
                           .arg(name));
    status->addBackground(box);
    return box;
}

// A 4-pixel rule that separates the groups within a section.
QFrame* blueBar(QWidget* parent)
{
    auto* bar = new QFrame(parent);
    bar->setFixedHeight(4);
    bar->setStyleSheet(QStringLiteral("background: #1f4e8c; border: none;"));
    return bar;
}

} // namespace

TfrmAnagrafica::TfrmAnagrafica(QWidget* parent)
    : TCardEditor(kRegistryLayout, QStringLiteral("Pronto per salvare una nuova scheda..."), parent)
{
    // This must run before buildUi, which loads :/registry/cartella.svg for the folder command.
    InitRegistryResources();
    setObjectName(QStringLiteral("TfrmAnagrafica"));
    setWindowTitle(kProductTitle + QStringLiteral(" - Anagrafica Pagatori e Beneficiari"));
    buildUi();
    setDefaults();
    // The card's controls are looked up by name once, now, before a search
    // whose criteria inputs bear some of the same names becomes a child.
    markCardUnchanged();
}

void TfrmAnagrafica::buildUi()
{
    QVBoxLayout* root = makeCardLayout();

    // Toolbar: six white boxes.
    QHBoxLayout* bar = addToolbar(root);
    // The 8 pixels are the gaps between the six toolbar boxes.
    bar->setSpacing(8);
    QWidget* toolbar = bar->parentWidget();
    // Each toolbar group is a white box with a tight row layout, added to the bar in call order.
    auto box = [&](const QString& name) {
        QFrame* frame = whiteBox(toolbar, name, status());
        auto* layout = new QHBoxLayout(frame);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->setSpacing(2);
        bar->addWidget(frame);
        return layout;
    };
    // Only the attach and print commands show a caption beside their icon.
    auto wide = [](QToolButton* button, const QString& caption) {
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    };

    QHBoxLayout* group = box(QStringLiteral("shpNuovo"));
    addCommand(group, QStringLiteral("cmdNuovo"), QStringLiteral(":/icons/nuovo.svg"),
               QStringLiteral("Prepara la schermata per la registrazione di una nuova scheda."),
               &TCardEditor::cmdNuovoClick);
    addCommand(group, QStringLiteral("cmdSalva"));
    addCommand(group, QStringLiteral("cmdTrova"), [this] { cmdTrovaClick(); });
    addCommand(group, QStringLiteral("cmdCartella"), QStringLiteral(":/registry/cartella.svg"),
               QStringLiteral("Gestisci la cartella abbinata alla scheda corrente."),
               [this] { cmdCartellaClick(); });
    group = box(QStringLiteral("shpFile"));
    wide(addCommand(group, QStringLiteral("cmdFile"), QStringLiteral(":/icons/allega.svg"),
                    QStringLiteral("Allega file alla scheda corrente."),
                    [this] { cmdFileClick(); }),
         QStringLiteral("Allega file"));
    group = box(QStringLiteral("shpStampa"));
    wide(addCommand(group, QStringLiteral("cmdStampa"), [this] { cmdStampaClick(); }),
         QStringLiteral("Stampa scheda"));
    group = box(QStringLiteral("shpRecord"));
    addNavigation(group);
    group = box(QStringLiteral("shpRiepiloghi"));
    addCommand(group, QStringLiteral("cmdEsporta"), [this] { cmdEsportaClick(); });
    addCommand(group, QStringLiteral("cmdScaduti"), QStringLiteral(":/icons/scadenze.svg"),
               QStringLiteral("Visualizza il riepilogo delle rate in scadenza o scadute."),
               [this] { cmdScadutiClick(); });
    group = box(QStringLiteral("shpEsci"));
    addCommand(group, QStringLiteral("cmdGuida"), QStringLiteral(":/icons/guida.svg"),
               QStringLiteral("Visualizza la guida in linea."), [this] { cmdGuidaClick(); });
    addCommand(group, QStringLiteral("cmdEsci"));
    // Keeps the boxes packed to the left edge.
    bar->addStretch();

    // The card: two white sections.
    QWidget* body = nullptr;
    QHBoxLayout* columns = addCardBody(root, body);

    QFrame* leftBox = whiteBox(body, QStringLiteral("shpSezione01"), status());
    QFrame* rightBox = whiteBox(body, QStringLiteral("shpSezione02"), status());
    // The left section takes three fifths of the spare width and the right section two fifths.
    columns->addWidget(leftBox, 3);
    columns->addWidget(rightBox, 2);

    auto line = [] { return new QLineEdit; };
    // An input just wide enough for a full sample of what it holds.
    auto sized = [](const QString& sample, Qt::Alignment align = Qt::AlignLeft) {
        auto* edit = new QLineEdit;
        // The extra 18 pixels leave room for the frame and padding beyond the sample's text width;
        // for example, a sample 100 px wide gives a 118 px input.
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(sample) + 18);
        edit->setAlignment(align | Qt::AlignVCenter);
        return edit;
    };
    // The sample is one digit longer than dd/mm/yyyy, which gives the date inputs a little slack.
    const QString sampleDate = QStringLiteral("00/00/00000");
    // Each province is an editable combo named "txt" plus its field, so the field-map loop finds
    // it like the line edits.
    auto province = [](const QString& name) {
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("txt") + name);
        combo->setEditable(true);
        combo->addItems(ProvinceCodes());
        combo->setMaxVisibleItems(16);
        // Any two characters may be typed: no completion, no new items.
        combo->setCompleter(nullptr);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // The two-character limit applies to typing; a paste passes through eventFilter first.
        combo->lineEdit()->setMaxLength(2);
        ApplyInputRules(combo->lineEdit(), TInputKind::FiscalCode);
        combo->setMaximumWidth(72);
        return combo;
    };


    // Left section: rows of captioned inputs, captions above.
    auto* left = new QVBoxLayout(leftBox);
    left->setContentsMargins(12, 8, 12, 8);
    left->setSpacing(4);
    QHBoxLayout* row = nullptr;
    // Rows that do not end with a command keep its room, so that every row's
    // last input ends at the same edge.
    QToolButton* probe = MakePictureCommand(this, QString(), QString(), 22);
    // A throwaway picture command measures how wide a row-ending command is; the extra 2 pixels
    // match the spacing of inputLine.
    const int commandRoom = probe->sizeHint().width() + 2;
    delete probe;
    // Starting at true means nothing is padded before the first row, which does not exist yet.
    bool rowEndsWithCommand = true;
    // For example, the Cognome row ends with btnCodFisc and gets no padding, while the address row
    // ends with a province combo and is padded by commandRoom.
    auto closeRow = [&] {
        if (row && !rowEndsWithCommand)
            row->addSpacing(commandRoom);
    };
    auto newRow = [&] {
        closeRow();
        // Spare height goes between the rows rather than under the last one.
        if (row)
            left->addStretch(1);
        row = new QHBoxLayout;
        row->setSpacing(10);
        left->addLayout(row);
    };
    // rowEndsWithCommand reflects only the last put of a row, which is the one closeRow looks at.
    // The caption is returned so that SetSpokenCaption can name it.
    auto put = [&](const QString& captionText, QWidget* input, int stretch,
                   QWidget* extra = nullptr) {
        rowEndsWithCommand = extra != nullptr;
        auto* cell = new QVBoxLayout;
        cell->setSpacing(0);
        auto* caption = new QLabel(captionText);
        cell->addWidget(caption);
        auto* inputLine = new QHBoxLayout;
        inputLine->setSpacing(2);
        // Stretch 1 lets the input take the cell's room while the command keeps its hinted size.
        inputLine->addWidget(input, 1);
        if (extra)
            inputLine->addWidget(extra);
        cell->addLayout(inputLine);
        // Cells with stretch 0 hold fixed-width inputs and keep their size; the others share the
        // row by their stretch.
        row->addLayout(cell, stretch);
        return caption;
    };

    newRow();
    txtCognome = line();
    put(QStringLiteral("Cognome:"), addInput(txtCognome, QStringLiteral("Cognome"), 50), 3);
    txtNome = line();
    put(QStringLiteral("Nome:"), addInput(txtNome, QStringLiteral("Nome"), 50), 3);
    txtCodFisc = sized(QStringLiteral("WWWWWW00W00W000WW"));
    put(QStringLiteral("Codice fiscale:"),
        addInput(txtCodFisc, QStringLiteral("CodFisc"), 16, TInputKind::FiscalCode), 0,
        makeFieldCommand(QStringLiteral("btnCodFisc"), QStringLiteral(":/icons/controlla.svg"),
                         QStringLiteral("Controlla il codice fiscale."),
                         [this] { btnCodFiscClick(); }));

    newRow();
    txtSesso = sized(QStringLiteral("WW"), Qt::AlignHCenter);
    put(QStringLiteral("Sesso:"),
        addInput(txtSesso, QStringLiteral("Sesso"), 1, TInputKind::FiscalCode), 0);
    txtDataNasc = sized(sampleDate, Qt::AlignHCenter);
    put(QStringLiteral("Data di nascita:"), addInput(txtDataNasc, QStringLiteral("DataNasc"), 10),
        0);
    txtComuneNasc = line();
    put(QStringLiteral("Comune di nascita:"),
        addInput(txtComuneNasc, QStringLiteral("ComuneNasc"), 50), 3);
    txtProvNasc = province(QStringLiteral("ProvNasc"));
    // Both provinces show the same visible caption, "Prov.", so each is given its own fuller
    // caption.
    SetSpokenCaption(
        put(QStringLiteral("Prov."), WrapHighlight(txtProvNasc, QStringLiteral("ProvNasc")), 0),
        QStringLiteral("Provincia di nascita"));
    txtIva = sized(QStringLiteral("000000000000"));
    put(QStringLiteral("Partita IVA:"),
        addInput(txtIva, QStringLiteral("Iva"), 11, TInputKind::Digits), 0,
        makeFieldCommand(QStringLiteral("btnIva"), QStringLiteral(":/icons/controlla.svg"),
                         QStringLiteral("Controlla il numero di partita IVA."),
                         [this] { btnIvaClick(); }));

    newRow();
    txtIndirizzo = line();
    put(QStringLiteral("Via e numero civico:"),
        addInput(txtIndirizzo, QStringLiteral("Indirizzo"), 50), 4);
    txtCap = sized(QStringLiteral("000000"), Qt::AlignHCenter);
    put(QStringLiteral("CAP:"), addInput(txtCap, QStringLiteral("Cap"), 5), 0);
    txtComuneRes = line();
    put(QStringLiteral("Comune di residenza:"),
        addInput(txtComuneRes, QStringLiteral("ComuneRes"), 50), 3);
    txtProvRes = province(QStringLiteral("ProvRes"));
    // The filter is installed on both combos so that eventFilter can catch a paste before the line
    // edit applies its length limit.
    txtProvNasc->installEventFilter(this);
    txtProvRes->installEventFilter(this);
    SetSpokenCaption(
        put(QStringLiteral("Prov."), WrapHighlight(txtProvRes, QStringLiteral("ProvRes")), 0),
        QStringLiteral("Provincia di residenza"));

    newRow();
    txtStato = line();
    put(QStringLiteral("Stato civile:"), addInput(txtStato, QStringLiteral("Stato"), 50), 2);
    txtFamiliari = line();
    put(QStringLiteral("Familiari a carico:"),
        addInput(txtFamiliari, QStringLiteral("Familiari"), 250), 5);
    // Stretch before the bar. The next newRow adds its own stretch below the bar, so the bar sits
    // in the middle of the spare height.
    left->addStretch(1);
    left->addSpacing(4);
    left->addWidget(blueBar(leftBox));
    left->addSpacing(2);

    // closeRow still pads the Stato and Familiari row, which already sits above the bar.
    newRow();
    txtRecapito = line();
    put(QStringLiteral("Recapito preferenziale:"),
        addInput(txtRecapito, QStringLiteral("Recapito"), 50), 1);
    txtTelCasa = line();
    put(QStringLiteral("Tel. casa:"), addInput(txtTelCasa, QStringLiteral("TelCasa"), 50), 1);
    txtTelCel = line();
    put(QStringLiteral("Tel. cellulare:"), addInput(txtTelCel, QStringLiteral("TelCel"), 50), 1);

    newRow();
    txtTelUff = line();
    put(QStringLiteral("Tel. ufficio:"), addInput(txtTelUff, QStringLiteral("TelUff"), 50), 1);
    txtFax = line();
    put(QStringLiteral("Fax:"), addInput(txtFax, QStringLiteral("Fax"), 50), 1);
    txtEmail = line();
    put(QStringLiteral("E-mail:"),
        addInput(txtEmail, QStringLiteral("Email"), 50, TInputKind::Email), 1,
        makeFieldCommand(QStringLiteral("btnEmail"), QStringLiteral(":/icons/email.svg"),
                         QStringLiteral("Invia una e-mail all'indirizzo indicato."),
                         [this] { btnEmailClick(); }));

    newRow();
    txtQualifiche = line();
    put(QStringLiteral("Titolo di studio:"),
        addInput(txtQualifiche, QStringLiteral("Qualifiche"), 250), 2);
    txtProfessione = line();
    put(QStringLiteral("Professione:"), addInput(txtProfessione, QStringLiteral("Professione"), 50),
        1);
    left->addStretch(1);
    left->addSpacing(4);
    left->addWidget(blueBar(leftBox));
    left->addSpacing(2);

    newRow();
    // The sample and the limit are both 27 characters, the length of an Italian IBAN.
    txtIban = sized(QStringLiteral("WW00W0000000000000000000000"));
    put(QStringLiteral("IBAN:"),
        addInput(txtIban, QStringLiteral("Iban"), 27, TInputKind::FiscalCode), 0,
        makeFieldCommand(QStringLiteral("btnIban"), QStringLiteral(":/icons/controlla.svg"),
                         QStringLiteral("Controlla l'IBAN."), [this] { btnIbanClick(); }));
    txtIntestatario = line();
    put(QStringLiteral("Intestatario C/C:"),
        addInput(txtIntestatario, QStringLiteral("Intestatario"), 50), 1);

    newRow();
    txtBanca = line();
    put(QStringLiteral("Banca:"), addInput(txtBanca, QStringLiteral("Banca"), 50), 2);
    txtCarta = line();
    put(QStringLiteral("Carta di credito n."),
        addInput(txtCarta, QStringLiteral("Carta"), 50, TInputKind::Digits), 2,
        makeFieldCommand(QStringLiteral("btnCarta"), QStringLiteral(":/icons/controlla.svg"),
                         QStringLiteral("Controlla il numero di carta di credito."),
                         [this] { btnCartaClick(); }));
    txtScadeCarta = sized(sampleDate, Qt::AlignHCenter);
    put(QStringLiteral("Scadenza:"), addInput(txtScadeCarta, QStringLiteral("ScadeCarta"), 10), 0);

    newRow();
    txtProdotti = line();
    put(QStringLiteral("Prodotti e servizi di interesse:"),
        addInput(txtProdotti, QStringLiteral("Prodotti"), 250), 1);

    newRow();
    txtPagamento = line();
    put(QStringLiteral("Modalità di pagamento:"),
        addInput(txtPagamento, QStringLiteral("Pagamento"), 120), 1);
    txtNote = line();
    put(QStringLiteral("Note:"), addInput(txtNote, QStringLiteral("Note"), 250), 1);
    // The last row gets no later newRow, so it has to be closed here. It has no command, so it is
    // padded.
    closeRow();

    // Right section: document, customer and instalment groups.
    auto* right = new QGridLayout(rightBox);
    right->setContentsMargins(12, 8, 12, 8);
    right->setHorizontalSpacing(8);
    right->setVerticalSpacing(2);
    int r = 0;
    // Each call fills one grid row: caption in column 0, input in column 1, then r moves on. red
    // colours only the caption.
    auto form = [&](const QString& captionText, QWidget* input, bool red = false) {
        auto* caption = new QLabel(captionText);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (red)
            caption->setStyleSheet(QStringLiteral("color: #c00000;"));
        right->addWidget(caption, r, 0);
        // Inputs of a fixed width stay at the left; the others fill the column.
        if (input->maximumWidth() < QWIDGETSIZE_MAX)
            right->addWidget(input, r++, 1, Qt::AlignLeft);
        else
            right->addWidget(input, r++, 1);
    };
    // Spare height goes around the bars, between the three groups.
    auto formBar = [&] {
        // The stretch rows on both sides of the bar take the spare height; the spacer items give
        // those rows at least 4 pixels.
        right->setRowStretch(r, 1);
        right->addItem(new QSpacerItem(0, 4), r++, 0);
        right->addWidget(blueBar(rightBox), r++, 0, 1, 2);
        right->setRowStretch(r, 1);
        right->addItem(new QSpacerItem(0, 4), r++, 0);
    };
    txtTipoDoc = line();
    form(QStringLiteral("Tipo di documento:"), addInput(txtTipoDoc, QStringLiteral("TipoDoc"), 50));
    txtNumDoc = line();
    form(QStringLiteral("Numero:"), addInput(txtNumDoc, QStringLiteral("NumDoc"), 50));
    txtEnteRil = line();
    form(QStringLiteral("Ente di rilascio:"), addInput(txtEnteRil, QStringLiteral("EnteRil"), 50));
    txtDataRil = sized(sampleDate, Qt::AlignHCenter);
    form(QStringLiteral("Data di rilascio:"), addInput(txtDataRil, QStringLiteral("DataRil"), 10));
    txtDataSca = sized(sampleDate, Qt::AlignHCenter);
    form(QStringLiteral("Data di scadenza:"), addInput(txtDataSca, QStringLiteral("DataSca"), 10));
    formBar();
    txtCodice = line();
    form(QStringLiteral("Codice cliente:"), addInput(txtCodice, QStringLiteral("Codice"), 30));
    txtCategoria = line();
    form(QStringLiteral("Categoria:"), addInput(txtCategoria, QStringLiteral("Categoria"), 50));
    txtZona = line();
    form(QStringLiteral("Zona di appartenenza:"), addInput(txtZona, QStringLiteral("Zona"), 50));
    formBar();
    txtAcquisto = line();
    form(QStringLiteral("Acquisto rateale effettuato:"),
         addInput(txtAcquisto, QStringLiteral("Acquisto"), 50));
    txtDecorrenza = sized(sampleDate, Qt::AlignHCenter);
    form(QStringLiteral("Data decorrenza:"),
         addInput(txtDecorrenza, QStringLiteral("Decorrenza"), 10));
    txtScadenza = sized(sampleDate, Qt::AlignHCenter);
    form(QStringLiteral("Prossima scadenza:"),
         addInput(txtScadenza, QStringLiteral("Scadenza"), 10), true);
    txtPreavviso = sized(QStringLiteral("00000"), Qt::AlignHCenter);
    form(QStringLiteral("Giorni di preavviso:"),
         addInput(txtPreavviso, QStringLiteral("Preavviso"), 3, TInputKind::Digits), true);
    txtTotale = sized(QStringLiteral("0000000000000000"), Qt::AlignRight);
    // The 4 here is the same value prepareSave passes to NormalizeAmount for these two inputs.
    form(QStringLiteral("Importo totale: €"),
         addInput(txtTotale, QStringLiteral("Totale"), 15, TInputKind::Amount, 4));
    txtFrazionamento = line();
    form(QStringLiteral("Frazionamento:"),
         addInput(txtFrazionamento, QStringLiteral("Frazionamento"), 50));
    txtRata = sized(QStringLiteral("0000000000000000"), Qt::AlignRight);
    form(QStringLiteral("Importo rata: €"),
         addInput(txtRata, QStringLiteral("Rata"), 15, TInputKind::Amount, 4));
    // Column 1 takes all the spare width; the caption column keeps its hinted width.
    right->setColumnStretch(1, 1);

    // Hidden carriers of the attachments.
    makeAttachmentLabels(lblFile01, lblFile02, lblFile03, lblDesc01, lblDesc02, lblDesc03);

    root->addWidget(status()->label());

    // Each field's control is the child named "txt" plus the field, or failing that a QLabel named
    // "lbl" plus the field. A field with neither still gets an entry, with a null widget, which
    // cardTexts leaves out.
    for (const QString& field : kRegistryLayout.names()) {
        QWidget* widget = findChild<QWidget*>(QStringLiteral("txt") + field);
        if (!widget)
            widget = findChild<QLabel*>(QStringLiteral("lbl") + field);
        m_fields.append({field, widget});
    }

    // The last entry repeats txtCognome, so Enter in txtRata wraps back to the first input. The
    // order runs down the left section, then down the right.
    SetEnterChain({txtCognome,    txtNome,        txtCodFisc,  txtSesso,         txtDataNasc,
                   txtComuneNasc, txtProvNasc,    txtIva,      txtIndirizzo,     txtCap,
                   txtComuneRes,  txtProvRes,     txtStato,    txtFamiliari,     txtRecapito,
                   txtTelCasa,    txtTelCel,      txtTelUff,   txtFax,           txtEmail,
                   txtQualifiche, txtProfessione, txtIban,     txtIntestatario,  txtBanca,
                   txtCarta,      txtScadeCarta,  txtProdotti, txtPagamento,     txtNote,
                   txtTipoDoc,    txtNumDoc,      txtEnteRil,  txtDataRil,       txtDataSca,
                   txtCodice,     txtCategoria,   txtZona,     txtAcquisto,      txtDecorrenza,
                   txtScadenza,   txtPreavviso,   txtTotale,   txtFrazionamento, txtRata,
                   txtCognome});
}

// The texts follow m_fields' order. A widget of any other kind, or a null one, adds no entry for
// its field.
TRegistryTexts TfrmAnagrafica::cardTexts() const
{
    TRegistryTexts texts;
    for (const TFieldControl& control : m_fields) {
        if (auto* edit = qobject_cast<QLineEdit*>(control.widget))
            texts.insert(control.field, edit->text());
        else if (auto* combo = qobject_cast<QComboBox*>(control.widget))
            texts.insert(control.field, combo->currentText());
        else if (auto* label = qobject_cast<QLabel*>(control.widget))
            texts.insert(control.field, label->text());
    }
    return texts;
}

bool TfrmAnagrafica::eventFilter(QObject* watched, QEvent* event)
{
    // A combo hands its keys to its line edit past the shared key rules:
    // trim a pasted code here, before the length limit cuts it.
    auto* combo = qobject_cast<QComboBox*>(watched);
    // Only a key press matching the platform's paste shortcut on one of the two province combos is
    // handled here; everything else goes to TCardEditor.
    if (combo && (combo == txtProvNasc || combo == txtProvRes) &&
        event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        // insert replaces any selection, and the two-character limit then applies to the cleaned
        // text; for example, a pasted "rm" becomes "RM". Returning true stops the combo's own
        // paste, so the text is not inserted twice.
        combo->lineEdit()->insert(TrimText(QGuiApplication::clipboard()->text()).toUpper());
        return true;
    }
    return TCardEditor::eventFilter(watched, event);
}

QString TfrmAnagrafica::archivePath() const
{
    return RegistryArchivePath();
}

void TfrmAnagrafica::setDefaults()
{
    // Clears only the line edits. The combos and labels in m_fields are reset below.
    for (const TFieldControl& control : m_fields) {
        if (auto* edit = qobject_cast<QLineEdit*>(control.widget))
            edit->clear();
    }
    txtDecorrenza->setText(TodayText());
    txtScadenza->setText(TodayText());
    txtPreavviso->setText(QStringLiteral("0"));
    // The amounts start as zero with a comma decimal separator.
    txtTotale->setText(QStringLiteral("0,00"));
    txtRata->setText(QStringLiteral("0,00"));
    for (QComboBox* combo : {txtProvNasc, txtProvRes}) {
        // An index of -1 deselects the item, and clearEditText then empties any typed text left in
        // the edit.
        combo->setCurrentIndex(-1);
        combo->clearEditText();
    }
    clearAttachmentLabels();
}

QWidget* TfrmAnagrafica::firstField() const
{
    return txtCognome;
}

void TfrmAnagrafica::prepareSave()
{
    // An amount typed and saved without leaving its input would otherwise
    // reach the archive as typed.
    for (QLineEdit* amount : {txtTotale, txtRata})
        amount->setText(NormalizeAmount(amount->text(), 4));
}

QString TfrmAnagrafica::fieldCaption(const QString& field) const
{
    // The on-screen captions end in ": €", so the two amount fields get plain names; every other
    // field uses the base's caption.
    if (field == QLatin1String("Totale"))
        return QStringLiteral("Importo totale");
    if (field == QLatin1String("Rata"))
        return QStringLiteral("Importo rata");
    return TCardEditor::fieldCaption(field);
}

bool TfrmAnagrafica::checkCard()
{
    // Checks run on the screen's texts against the current year. No refusal means the card may be
    // saved.
    const std::optional<TRegistryRefusal> refusal = CheckRegistryCard(cardTexts(), Today().year());
    if (!refusal)
        return true;
    // A plain refusal is shown as plain information, any other as a warning.
    refusal->plain ? ShowPlain(this, refusal->message) : ShowWarning(this, refusal->message);
    if (!refusal->focusField.isEmpty()) {
        // Focus goes to the control whose record field the refusal names; if focusField is empty,
        // focus stays where it was.
        for (const TFieldControl& control : m_fields) {
            if (control.field == refusal->focusField)
                control.widget->setFocus(Qt::OtherFocusReason);
        }
    }
    return false;
}


void TfrmAnagrafica::cmdTrovaClick()
{
    TfrmTrovaClienti::Open(this, QStringLiteral("clienti"));
}

void TfrmAnagrafica::cmdEsportaClick()
{
    TfrmExpClienti::Open(this);
}

void TfrmAnagrafica::cmdScadutiClick()
{
    TfrmDaRinnovare::Open(this);
}

void TfrmAnagrafica::cmdCartellaClick()
{
    // The position label is empty until the card is in the archive, so an empty number refuses the
    // folder.
    const QString number = TrimText(lblPosizione->text());
    if (number.isEmpty()) {
        ShowWarning(this, kFolderRefused);
        return;
    }
    OpenDialog(kCardFolderDialog, this, number);
}

void TfrmAnagrafica::cmdFileClick()
{
    OpenDialog(kAttachmentsDialog, this, QStringLiteral("anagrafica"));
}

void TfrmAnagrafica::cmdStampaClick()
{
    // The report is stamped with the services' current time. Its document is keyed by the
    // untrimmed position text.
    TCardReport card = RegistryCardReport(cardTexts(), TServices::instance().now());
    card.document = CardDocument(QStringLiteral("anagrafica"), lblPosizione->text());
    PrintCardReport(this, card);
}

void TfrmAnagrafica::cmdGuidaClick()
{
    TfrmGuida::ShowTopic(this, kHelpTopic);
}

void TfrmAnagrafica::btnCodFiscClick()
{
    CheckFiscalCodeField(this, txtCodFisc->text());
}

void TfrmAnagrafica::btnIvaClick()
{
    TfrmPartitaIva::Check(this, TrimText(txtIva->text()));
}

void TfrmAnagrafica::btnIbanClick()
{
    TfrmIban::Check(this, TrimText(txtIban->text()));
}

void TfrmAnagrafica::btnCartaClick()
{
    TfrmCarta::Check(this, TrimText(txtCarta->text()));
}

void TfrmAnagrafica::btnEmailClick()
{
    // The address is trimmed before it is put into the mailto: URL; an empty address gives a bare
    // "mailto:".
    TMisc::Open(QStringLiteral("mailto:") + TrimText(txtEmail->text()));
}
