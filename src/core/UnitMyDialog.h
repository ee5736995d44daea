// The program's own modal message dialog: every question and message of the program
// goes through MyMessageDlg.
#pragma once

#include "UnitShowHideDialog.h"

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <functional>
#include <memory>

class QFontMetricsF;
class QPushButton;
namespace Ui
{
class TFormMyDialog;
}

// Dialog types.
enum : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };
// Button bits of the button set.
enum : int {
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64,
    mbAll = 128,
    mbNoToAll = 256,
    mbYesToAll = 512,
    mbHelp = 1024,
    mbClose = 2048
};
// Results: the number of the pressed button.
enum : int {
    mrYes = 0,
    mrNo = 1,
    mrOK = 2,
    mrCancel = 3,
    mrAbort = 4,
    mrRetry = 5,
    mrIgnore = 6,
    mrAll = 7,
    mrNoToAll = 8,
    mrYesToAll = 9,
    mrHelp = 10,
    mrClose = 11
};

// Shows the dialog modally over Owner and returns the number of the pressed button, or
// the close result when it was closed without a button. DefaultButton is the bit of the
// button that has the focus and that Enter presses (0, or a button not in the set: the
// first of Yes and OK shown, else the first button shown). Escape presses Cancel, else No,
// else Close, where the set holds one; otherwise it closes the dialog as its close box does.
int MyMessageDlg(const QString& Caption, const QString& Text, int DlgType, int Buttons,
                 QWidget* Owner = nullptr, int DefaultButton = 0);

extern int MyDlgResult;

// Test seam: while an answerer is set, MyMessageDlg shows nothing and returns what the
// answerer gives for the call.
struct TMyDialogCall {
    QString Caption;
    QString Text;
    int DlgType = 0;
    int Buttons = 0;
    int DefaultButton = 0; // as the caller gave it
};
using TMyDialogAnswerer = std::function<int(const TMyDialogCall&)>;
void SetMyDialogAnswerer(TMyDialogAnswerer answerer);

// The message's lines as the dialog shows a text too wide for it: each no wider than
// `width` in the font, broken after blanks (which are dropped at the break) or after a
// path separator, and inside a word only where the word alone is wider than a line.
QStringList WrapMessageLines(const QString& text, const QFontMetricsF& fm, qreal width);

// The result a dialog with this button set gives when it is closed without a button
// (the last present of No, OK, Cancel, Ignore wins), or `previous` when none is present.
int MyDialogCloseResult(int Buttons, int previous);

// The bit of the button that a dialog with this button set has as its default (see
// MyMessageDlg), 0 for an empty set.
int MyDialogDefaultButton(int Buttons, int DefaultButton);
// The bit of the button Escape presses (Cancel, else No, else Close), 0 when the set has none.
int MyDialogEscapeButton(int Buttons);

// The dialog form, created once at start-up and laid out afresh for every call: it sizes
// itself to the widest line of the text, shows the requested buttons in table order,
// centres itself over the asking window and keeps itself in front while shown.
class TFormMyDialog : public TShowHideDialog
{
    Q_OBJECT
  public:
    explicit TFormMyDialog(QWidget* parent = nullptr);
    ~TFormMyDialog() override;
    void FormCreate() {}

    QPixmap ImageList1Picture(int index) const { return Icons().value(index); }
    QTimer* Timer1;

  public slots:
    void FormShow() override;
    void FormClose() override;
    void SpeedButtonRetryClick();
    void Timer1Timer();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // One 32 x 32 icon per dialog type, drawn when first asked for.
    const QVector<QPixmap>& Icons() const;
    std::unique_ptr<Ui::TFormMyDialog> ui;
    mutable QVector<QPixmap> ImageList1; // empty until first asked for
    QVector<QPushButton*> m_buttons;     // in table order, Yes first
    // Of the call shown now (a nested call's arguments replace the shared ones).
    int m_defaultBit = 0;
    int m_escapeBit = 0;
};

extern TFormMyDialog* FormMyDialog;
