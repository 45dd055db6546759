/*
 * Mimics Escape held down by sending synthetic key events, with growing timestamps, to whichever
 * widget has the keyboard at each moment. HoldEscape starts a press a second after the last event,
 * and RepeatEscape follows with repeats 40 ms apart in both repeat forms. g_time is shared, so
 * times only grow across calls. EscapeAtPrintQuestion builds on both to script a question raised
 * over a print dialog.
 */
#include "heldescape.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Key times as the window system stamps them, in milliseconds.
quint64 g_time = 1000;

// The target is looked up again for every event, so once a window closes the next key goes to the
// window left on top; with no active window the key is dropped. processEvents lets a close caused
// by this key happen before the next one.
void sendEscape(QEvent::Type type, bool autoRepeat, quint64 time)
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        return;
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier, QString(), autoRepeat);
    key.setTimestamp(time);
    QApplication::sendEvent(target, &key);
    QApplication::processEvents();
}

} // namespace

void HoldEscape(int repeats)
{
    // The second's gap sets the new press well apart in time from any earlier key.
    g_time += 1000;
    sendEscape(QEvent::KeyPress, false, g_time);
    RepeatEscape(repeats);
}

void RepeatEscape(int repeats)
{
    for (int i = 0; i < repeats; ++i) {
        g_time += 40;
        // Repeats come marked, or (under X11) as a release and a press of one time.
        if (i % 2 == 0) {
            sendEscape(QEvent::KeyPress, true, g_time);
        } else {
            sendEscape(QEvent::KeyRelease, false, g_time);
            sendEscape(QEvent::KeyPress, false, g_time);
        }
    }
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
        // The question is parented to the print dialog and both are application modal, so the
        // question sits on top and gets the first Escape.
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
        // These repeats arrive after the print dialog was rejected, at whatever window is then
        // active; returning false reports the print dialog as cancelled.
        RepeatEscape(3);
        return false;
    };
}
