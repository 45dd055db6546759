/*
 * Builds the shared parts of the year menus and the TThreeYearMenu base that puts them together. A
 * subclass constructor creates its information label and then calls build, which lays out the
 * header, three sections from MakeYearSection and the footer from MakeMenuFooter, and stores each
 * created widget in the public members; those members stay null until build runs. Each button goes
 * to a pure virtual slot of the subclass, which calls takeYear: CheckedYear validates the input,
 * and lblFile receives the archive path that opened screens later read. showEvent fills every year
 * input with the current year each time the program shows the menu.
 */
#include "ui/yearmenu.h"

#include "ui/inputrules.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "ui/widgets.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <tuple>

QHBoxLayout* MakeMenuHeader(QWidget* screen)
{
    // The pictures come first and the stretch last, so they stay on the left at any window width.
    auto* top = new QHBoxLayout;
    top->addWidget(MakePicture(screen, QStringLiteral("imgLogo"),
                               QStringLiteral(":/icons/logo.svg"), QSize(72, 72)));
    top->addWidget(MakePicture(screen, QStringLiteral("imgTitolo"),
                               QStringLiteral(":/icons/titolo.svg"), QSize(540, 72)));
    top->addStretch();
    return top;
}

TYearSection MakeYearSection(QWidget* screen, const QString& key, const QString& heading,
                             const QString& buttonText, int width)
{
    TYearSection section;
    section.box = new QFrame(screen);
    section.box->setObjectName(QStringLiteral("shpAnno") + key);
    // The selector names this frame alone; a plain QFrame selector would also reach the labels
    // inside, since QLabel derives from QFrame.
    section.box->setStyleSheet(
        QStringLiteral("QFrame#shpAnno%1 { background: white; border: 1px solid #8a8a8a; }")
            .arg(key));
    section.box->setFixedWidth(width);
    auto* layout = new QVBoxLayout(section.box);
    // No side or top margin, so the heading band spans the whole frame; only the bottom keeps 12
    // pixels below the input row.
    layout->setContentsMargins(0, 0, 0, 12);
    section.heading = new QLabel(heading, section.box);
    section.heading->setObjectName(QStringLiteral("intAnno") + key);
    section.heading->setStyleSheet(
        QStringLiteral("background: #4a4a4a; color: white; padding: 6px; font-weight: bold;"));
    layout->addWidget(section.heading);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 12, 16, 0);
    section.caption = new QLabel(QStringLiteral("Anno:"), section.box);
    section.caption->setObjectName(QStringLiteral("titAnno") + key);
    QFont large = section.caption->font();
    // Eight points above the default: with a default of 9, the caption and the year are both drawn
    // at 17, bold.
    large.setPointSize(large.pointSize() + 8);
    large.setBold(true);
    section.caption->setFont(large);
    section.edit = new QLineEdit(section.box);
    section.edit->setObjectName(QStringLiteral("txtAnno") + key);
    // The length cap and the digit rule make four digits the longest input; shorter text still
    // gets in and is refused later by CheckedYear.
    section.edit->setMaxLength(4);
    section.edit->setFont(large);
    section.edit->setAlignment(Qt::AlignCenter);
    section.edit->setFixedWidth(110);
    ApplyInputRules(section.edit, TInputKind::Digits);
    section.button = new QPushButton(buttonText, section.box);
    section.button->setObjectName(QStringLiteral("btnApri") + key);
    section.button->setMinimumHeight(36);
    // Enter in the year moves to this section's button rather than to a default button of the
    // window.
    SetEnterTarget(section.edit, section.button);
    section.caption->setBuddy(section.edit);
    // The accessible name is replaced by TThreeYearMenu::build so the three year inputs differ;
    // the description keeps the heading.
    section.edit->setAccessibleName(CaptionName(section.caption->text()));
    section.edit->setAccessibleDescription(CaptionName(heading));
    row->addWidget(section.caption);
    row->addWidget(section.edit);
    row->addWidget(section.button);
    layout->addLayout(row);
    return section;
}

QHBoxLayout* MakeMenuFooter(QWidget* screen, QLabel*& imgGuida, QLabel*& imgEsci)
{
    auto* bottom = new QHBoxLayout;
    imgGuida = MakePicture(screen, QStringLiteral("imgGuida"), QStringLiteral(":/icons/guida.svg"),
                           QSize(40, 40));
    imgEsci = MakePicture(screen, QStringLiteral("imgEsci"), QStringLiteral(":/icons/esci.svg"),
                          QSize(40, 40));
    // The keys act as clicks on the pictures, whatever the screen tied to them.
    QLabel* guida = imgGuida;
    QLabel* esci = imgEsci;
    // The platform's help keys click the help picture; what that click does is connected by the
    // caller, as build does with imgGuidaClick.
    SetCommandKeys(screen, imgGuida, QStringLiteral("Guida"),
                   QKeySequence::keyBindings(QKeySequence::HelpContents),
                   [guida] { ClickPicture(guida); });
    // Escape clicks the exit picture, so it takes the same path as a mouse click and closes screen
    // through the connection below.
    SetCommandKeys(screen, imgEsci, QStringLiteral("Esci"), {QKeySequence(Qt::Key_Escape)},
                   [esci] { ClickPicture(esci); });
    bottom->addWidget(imgGuida);
    bottom->addStretch();
    bottom->addWidget(imgEsci);
    // Only the exit picture gets an action here; the help picture does nothing until the caller
    // connects it.
    QObject::connect(TClickFilter::attach(imgEsci), &TClickFilter::clicked, screen,
                     &QWidget::close);
    return bottom;
}

QString CurrentYearText()
{
    // Zero-padded to four characters, so a year 987 would read "0987"; rightJustified does not cut
    // longer text, so a five-digit year stays five characters.
    return QString::number(Today().year()).rightJustified(4, QLatin1Char('0'));
}

QString CheckedYear(QWidget* screen, QLineEdit* edit)
{
    // Either test failing refuses the text: "26" fails on length whatever IsStrANumber says.
    if (edit->text().size() != 4 || !IsStrANumber(edit->text())) {
        ShowWarning(screen,
                    QStringLiteral("Attenzione: indicare l'anno solare utilizzando quattro cifre."));
        // Focus and selection return to the refused input so the next typing replaces it.
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        // The empty string is the refusal signal; callers test isEmpty, which an accepted
        // four-character year never is.
        return QString();
    }
    return edit->text();
}

TThreeYearMenu::TThreeYearMenu(QWidget* parent, const QString& name, const QString& caption)
    : QWidget(parent)
{
    // The same name serves as object name and as the selector of the background rule below.
    setObjectName(name);
    setWindowTitle(caption);
    setStyleSheet(name + QStringLiteral(" { background: #f3f6fb; }"));
}

void TThreeYearMenu::build(QLabel* information, Qt::Orientation orientation, int spacing,
                           int width, const QStringList& headings)
{
    // The layout is set on this widget, so every widget and sub-layout added here ends up owned by
    // the menu.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 16);
    root->addLayout(MakeMenuHeader(this));
    root->addWidget(information);
    // This stretch and the one after the sections share the spare height, keeping the sections in
    // the vertical middle.
    root->addStretch();

    QBoxLayout* sections = orientation == Qt::Horizontal
                               ? static_cast<QBoxLayout*>(new QHBoxLayout)
                               : static_cast<QBoxLayout*>(new QVBoxLayout);
    sections->setSpacing(spacing);
    // Horizontal sections get a stretch on each side to centre the row; vertical ones are centred
    // further down by wrapping them in a row with stretches.
    if (orientation == Qt::Horizontal)
        sections->addStretch();
    // Copies the section's pointers into the member fields passed by reference and adds the frame
    // to the sections layout; the keys, not the headings, fix the object names.
    auto addSection = [&](const QString& key, const QString& heading, QLabel*& intLabel,
                          QLabel*& titLabel, QLineEdit*& edit, QPushButton*& button) {
        const TYearSection section =
            MakeYearSection(this, key, heading, QStringLiteral("Visualizza"), width);
        intLabel = section.heading;
        titLabel = section.caption;
        edit = section.edit;
        button = section.button;
        sections->addWidget(section.box);
    };
    // headings.value gives an empty heading when the list has fewer than three entries, so a
    // missing text leaves a blank band instead of failing.
    addSection(QStringLiteral("Preventivi"), headings.value(0), intAnnoPreventivi,
               titAnnoPreventivi, txtAnnoPreventivi, btnApriPreventivi);
    addSection(QStringLiteral("NDC"), headings.value(1), intAnnoNDC, titAnnoNDC, txtAnnoNDC,
               btnApriNDC);
    addSection(QStringLiteral("DDT"), headings.value(2), intAnnoDDT, titAnnoDDT, txtAnnoDDT,
               btnApriDDT);
    // Three alike years: a screen reader says whose each one is.
    for (auto [edit, button, heading] :
         {std::tuple{txtAnnoPreventivi, btnApriPreventivi, intAnnoPreventivi},
          std::tuple{txtAnnoNDC, btnApriNDC, intAnnoNDC}, std::tuple{txtAnnoDDT, btnApriDDT, intAnnoDDT}}) {
        // Each input is named from its own heading plus ", anno", replacing the shared
        // caption-based name from MakeYearSection.
        edit->setAccessibleName(CaptionName(heading->text()) + QStringLiteral(", anno"));
        button->setAccessibleDescription(CaptionName(heading->text()));
    }
    if (orientation == Qt::Horizontal) {
        sections->addStretch();
        root->addLayout(sections);
    } else {
        auto* centre = new QHBoxLayout;
        centre->addStretch();
        centre->addLayout(sections);
        centre->addStretch();
        root->addLayout(centre);
    }
    root->addStretch();
    root->addLayout(MakeMenuFooter(this, imgGuida, imgEsci));

    // Hidden: it only carries the archive path from takeYear to the screens opened after it; its
    // parent makes the menu its owner.
    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->hide();

    connect(btnApriPreventivi, &QPushButton::clicked, this,
            &TThreeYearMenu::btnApriPreventiviClick);
    connect(btnApriNDC, &QPushButton::clicked, this, &TThreeYearMenu::btnApriNDCClick);
    connect(btnApriDDT, &QPushButton::clicked, this, &TThreeYearMenu::btnApriDDTClick);
    // The help click is connected here rather than in MakeMenuFooter, since the slot belongs to
    // this class.
    connect(TClickFilter::attach(imgGuida), &TClickFilter::clicked, this,
            &TThreeYearMenu::imgGuidaClick);
}

QString TThreeYearMenu::takeYear(QLineEdit* edit)
{
    // When the year is refused, CheckedYear has already warned and refocused.
    const QString year = CheckedYear(this, edit);
    if (!year.isEmpty())
        lblFile->setText(InstallPath(year + QStringLiteral(".eur")));
    return year;
}

void TThreeYearMenu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shows the window system makes on its own, such as a restore after minimizing, keep what the
    // user typed; only shows requested by the program reset the years.
    if (event->spontaneous())
        return;
    const QString year = CurrentYearText();
    // All three inputs get the same year, e.g. "2026", whatever was typed during an earlier
    // opening.
    for (QLineEdit* edit : {txtAnnoPreventivi, txtAnnoNDC, txtAnnoDDT})
        edit->setText(year);
    // The year proposed is selected: typing another replaces it.
    txtAnnoPreventivi->setFocus(Qt::OtherFocusReason);
    txtAnnoPreventivi->selectAll();
}

void TThreeYearMenu::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Emitted after the base handling every time closeEvent runs, whether the close came from
    // Escape, the exit picture or the window frame.
    emit closed();
}
