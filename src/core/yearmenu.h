#pragma once

// The pieces the year menus share (the year selection of the movements, the
// unpaid payments and the statistics menus): the band with the logo and the
// title picture, a framed year section, the help and exit pictures, and the
// four-digit year check. The year is a file name in the installation folder,
// so its input takes digits only, typed or pasted.

#include <QString>

class QHBoxLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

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
