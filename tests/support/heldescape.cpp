#include "heldescape.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void sendEscape(bool repeat)
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        return;
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), repeat);
    QApplication::sendEvent(target, &press);
    QApplication::processEvents();
}

} // namespace

void HoldEscape(int repeats)
{
    sendEscape(false);
    RepeatEscape(repeats);
}

void RepeatEscape(int repeats)
{
    for (int i = 0; i < repeats; ++i)
        sendEscape(true);
}

std::function<bool(QWidget*, QPrinter&)> EscapeAtPrintQuestion(bool* stillOpen)
{
    return [stillOpen](QWidget* parent, QPrinter& printer) {
        QDialog printDialog(parent);
        printDialog.setWindowModality(Qt::ApplicationModal);
        auto* annulla = new QPushButton(QStringLiteral("Annulla"), &printDialog);
        (new QVBoxLayout(&printDialog))->addWidget(annulla);
        QObject::connect(annulla, &QPushButton::clicked, &printDialog, &QDialog::reject);
        printDialog.show();
        QMessageBox question(QMessageBox::Question, QStringLiteral("Stampa"),
                             printer.outputFileName() +
                                 QStringLiteral(" esiste già.\nVuoi sostituirlo?"),
                             QMessageBox::Yes | QMessageBox::No, &printDialog);
        question.setDefaultButton(QMessageBox::No);
        question.setWindowModality(Qt::ApplicationModal);
        question.show();
        QApplication::processEvents();
        HoldEscape(3);
        *stillOpen = !question.isVisible() && printDialog.isVisible();
        annulla->click();
        RepeatEscape(3);
        return false;
    };
}
