#pragma once

// The pieces the year menus share (the year selection of the movements, the
// unpaid payments and the statistics menus): the band with the logo and the
// title picture, a framed year section, the help and exit pictures, and the
// four-digit year check. The year is a file name in the installation folder,
// so its input takes digits only, typed or pasted.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QFrame;

// The logo and the title picture, for the top of a menu.
QHBoxLayout* MakeMenuHeader(QWidget* screen);

// A framed year section named after its key: the heading "intAnno" + key,
// the caption "titAnno" + key ("Anno:"), the input "txtAnno" + key (four
// digits, Enter moves to the button) and the button "btnApri" + key.
struct TYearSection {
    QFrame* box = nullptr;
    QLabel* heading = nullptr;
    QLabel* caption = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
};
TYearSection MakeYearSection(QWidget* screen, const QString& key, const QString& heading,
                             const QString& buttonText, int width);

// The help picture on the left and the exit picture on the right; the exit
// picture closes screen.
QHBoxLayout* MakeMenuFooter(QWidget* screen, QLabel*& imgGuida, QLabel*& imgEsci);

// The current year as four characters.
QString CurrentYearText();

// The year in edit when it is four digits; otherwise a warning, the focus on
// edit, and an empty result.
QString CheckedYear(QWidget* screen, QLineEdit* edit);

// A menu of three year sections, keyed "Preventivi", "NDC" and "DDT", each
// opening a screen of its own on the archive of the year typed. A screen
// gives its texts and what each button opens.
class TThreeYearMenu : public QWidget {
    Q_OBJECT
public:
    QLabel* intAnnoPreventivi = nullptr;
    QLabel* titAnnoPreventivi = nullptr;
    QLineEdit* txtAnnoPreventivi = nullptr;
    QPushButton* btnApriPreventivi = nullptr;
    QLabel* intAnnoNDC = nullptr;
    QLabel* titAnnoNDC = nullptr;
    QLineEdit* txtAnnoNDC = nullptr;
    QPushButton* btnApriNDC = nullptr;
    QLabel* intAnnoDDT = nullptr;
    QLabel* titAnnoDDT = nullptr;
    QLineEdit* txtAnnoDDT = nullptr;
    QPushButton* btnApriDDT = nullptr;
    QLabel* imgGuida = nullptr;
    QLabel* imgEsci = nullptr;
    // The year archive the opened screens read.
    QLabel* lblFile = nullptr;

public slots:
    virtual void btnApriPreventiviClick() = 0;
    virtual void btnApriNDCClick() = 0;
    virtual void btnApriDDTClick() = 0;
    virtual void imgGuidaClick() = 0;

signals:
    // Closed in any way; the launcher comes back.
    void closed();

protected:
    TThreeYearMenu(QWidget* parent, const QString& name, const QString& caption);

    // Lays the menu out: the header, the information line, the three
    // sections side by side or one above the other, the footer.
    void build(QLabel* information, Qt::Orientation orientation, int spacing, int width,
               const QStringList& headings);
    // The year in edit, with lblFile naming its archive; empty, after the
    // warning, when it is not four digits.
    QString takeYear(QLineEdit* edit);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
