#pragma once

// The frame every import screen shares: a band with "Scegli file", "Importa"
// and "Esci" (Ctrl+O, Ctrl+I, Esc), the inputs of its kind, a preview grid of
// what would become of each row, and a summary line under it. Each kind adds
// its inputs, gives the grid its model and answers the two commands.

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>
#include <functional>

class QAbstractItemModel;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class QVBoxLayout;
class TStatusLine;

// The preview's rows of one kind of import, under the column titles the kind
// gives; the kind says how many rows there are and what each cell shows.
class TImportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TImportModel(QStringList titles, QObject* parent);

    // The statuses changed (rows added, found present, chosen otherwise).
    void refresh();

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    // What a row is to the import, for the colour of its cells: refused
    // (dark red), left out (grey), settling a due payment (green), or to be
    // added, where only a negative amount is coloured (red).
    enum class TTone { Refused, LeftOut, Settles, New };
    static QVariant toneColour(TTone tone, bool negativeAmount);

private:
    QStringList m_titles;
};

struct TImportScreenTexts {
    QString objectName;   // the screen's class name
    QString title;        // window title, with its leading blank
    QString status;       // the status line's text at rest
    QString gridName;     // objectName of the preview grid
    QString chooseHint;   // status hints of the three commands
    QString confirmHint;
};

class TfrmImporta : public QDialog {
    Q_OBJECT
public:
    QToolButton* cmdScegli;
    QToolButton* cmdConferma;
    QToolButton* cmdEsci;
    QLabel* lblFileName;  // the file or files chosen
    QLabel* lblRiepilogo;

    QTableView* grid() const { return m_grid; }

public slots:
    virtual void cmdScegliClick() = 0;
    virtual void cmdConfermaClick() = 0;

protected:
    TfrmImporta(QWidget* parent, const TImportScreenTexts& texts);

    // Rows of captions and inputs above the grid; row 0 names the file.
    QGridLayout* fieldsLayout() const { return m_fields; }
    // Whatever else goes between the inputs and the grid.
    QVBoxLayout* extrasLayout() const { return m_extras; }
    TStatusLine* statusLine() const { return m_status; }
    void setGridModel(QAbstractItemModel* model, const QList<int>& widths);
    // Names the inputs after their captions; call once the inputs are laid out.
    void finishLayout();
    // The input naming the holder, which an import needs filled.
    void setHolderInput(QLineEdit* input) { m_holder = input; }
    // Once a file is read, the keyboard goes on where the work goes on: to
    // the holder's input while it is empty, else to the preview.
    void focusAfterChoice();
    // False, once the warning is shown and the holder's input has the
    // focus, while that input is empty.
    bool requireHolder(const QString& warning);
    // Runs the import, then brings the grid and, through showSummary, the
    // summary line up to date. False, once said, when an archive could not
    // be read or written.
    bool runImport(const std::function<void()>& work, const std::function<void()>& showSummary);
    // The first line of the closing message.
    static QString closingHead(bool stopped);

private:
    QLineEdit* m_holder = nullptr;
    TStatusLine* m_status;
    QGridLayout* m_fields;
    QVBoxLayout* m_extras;
    QTableView* m_grid;
};
