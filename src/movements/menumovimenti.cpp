#include "movements/menumovimenti.h"

#include "core/inputrules.h"
#include "core/services.h"
#include "core/textutils.h"
#include "core/widgets.h"
#include "movements/movimenti.h"
#include "help/guida.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmMenuMovimenti::TfrmMenuMovimenti(TfrmMovimenti* editor, QWidget* parent)
    : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("TfrmMenuMovimenti"));
    setWindowTitle(kProductTitle + QStringLiteral(" - Registrazione movimenti"));
    setStyleSheet(QStringLiteral("TfrmMenuMovimenti { background: #f3f6fb; }"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 16);
    auto* top = new QHBoxLayout;
    top->addWidget(MakePicture(this, QStringLiteral("imgLogo"), QStringLiteral(":/icons/logo.svg"),
                               QSize(72, 72)));
    top->addWidget(MakePicture(this, QStringLiteral("imgTitolo"),
                               QStringLiteral(":/icons/titolo.svg"), QSize(540, 72)));
    top->addStretch();
    root->addLayout(top);

    lblInfo = new QLabel(QStringLiteral("In questo ambiente è possibile registrare i movimenti di "
                                        "denaro in entrata e in uscita."),
                         this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    root->addWidget(lblInfo);
    root->addStretch();

    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("shpAnno"));
    box->setStyleSheet(QStringLiteral(
        "QFrame#shpAnno { background: white; border: 1px solid #8a8a8a; }"));
    box->setFixedWidth(360);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 12);
    intAnnoPreventivi = new QLabel(QStringLiteral("Registro movimenti:"), box);
    intAnnoPreventivi->setObjectName(QStringLiteral("intAnnoPreventivi"));
    intAnnoPreventivi->setStyleSheet(
        QStringLiteral("background: #4a4a4a; color: white; padding: 6px; font-weight: bold;"));
    boxLayout->addWidget(intAnnoPreventivi);
    auto* yearRow = new QHBoxLayout;
    yearRow->setContentsMargins(16, 12, 16, 0);
    titAnnoPreventivi = new QLabel(QStringLiteral("Anno:"), box);
    titAnnoPreventivi->setObjectName(QStringLiteral("titAnnoPreventivi"));
    QFont large = titAnnoPreventivi->font();
    large.setPointSize(large.pointSize() + 8);
    large.setBold(true);
    titAnnoPreventivi->setFont(large);
    txtAnnoPreventivi = new QLineEdit(box);
    txtAnnoPreventivi->setObjectName(QStringLiteral("txtAnnoPreventivi"));
    txtAnnoPreventivi->setMaxLength(4);
    txtAnnoPreventivi->setFont(large);
    txtAnnoPreventivi->setAlignment(Qt::AlignCenter);
    txtAnnoPreventivi->setFixedWidth(110);
    ApplyInputRules(txtAnnoPreventivi, TInputKind::Digits);
    btnApriPreventivi = new QPushButton(QStringLiteral("Apri"), box);
    btnApriPreventivi->setObjectName(QStringLiteral("btnApriPreventivi"));
    btnApriPreventivi->setMinimumHeight(36);
    SetEnterTarget(txtAnnoPreventivi, btnApriPreventivi);
    yearRow->addWidget(titAnnoPreventivi);
    yearRow->addWidget(txtAnnoPreventivi);
    yearRow->addWidget(btnApriPreventivi);
    boxLayout->addLayout(yearRow);
    auto* centre = new QHBoxLayout;
    centre->addStretch();
    centre->addWidget(box);
    centre->addStretch();
    root->addLayout(centre);
    root->addStretch();

    auto* bottom = new QHBoxLayout;
    imgGuida = MakePicture(this, QStringLiteral("imgGuida"), QStringLiteral(":/icons/guida.svg"),
                           QSize(40, 40));
    imgGuida->setToolTip(QStringLiteral("Guida"));
    imgEsci = MakePicture(this, QStringLiteral("imgEsci"), QStringLiteral(":/icons/esci.svg"),
                          QSize(40, 40));
    imgEsci->setToolTip(QStringLiteral("Esci"));
    bottom->addWidget(imgGuida);
    bottom->addStretch();
    bottom->addWidget(imgEsci);
    root->addLayout(bottom);

    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    connect(btnApriPreventivi, &QPushButton::clicked, this,
            &TfrmMenuMovimenti::btnApriPreventiviClick);
    connect(TClickFilter::attach(imgGuida), &TClickFilter::clicked, this,
            &TfrmMenuMovimenti::imgGuidaClick);
    connect(TClickFilter::attach(imgEsci), &TClickFilter::clicked, this, &QWidget::close);
}

void TfrmMenuMovimenti::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    txtAnnoPreventivi->setText(QString::number(Today().year()).rightJustified(4, QLatin1Char('0')));
    lblMemory->setText(QStringLiteral("avvio"));
    txtAnnoPreventivi->setFocus(Qt::OtherFocusReason);
}

void TfrmMenuMovimenti::btnApriPreventiviClick()
{
    if (txtAnnoPreventivi->text().size() != 4) {
        ShowWarning(this,
                    QStringLiteral("Attenzione: indicare l'anno solare utilizzando quattro cifre."));
        txtAnnoPreventivi->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString year = TrimText(txtAnnoPreventivi->text());
    m_editor->lblFile->setText(InstallPath(year + QStringLiteral(".eur")));
    m_editor->setWindowTitle(TfrmMovimenti::BaseTitle() + QStringLiteral(" anno ") + year);
    lblMemory->setText(QStringLiteral("movimenti"));
    close();
}

void TfrmMenuMovimenti::imgGuidaClick()
{
    TfrmGuida::ShowTopic(this, QStringLiteral("Registrazione movimenti."));
}

void TfrmMenuMovimenti::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}
