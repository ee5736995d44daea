// Interim implementation: the dialog form with its layout rules replaces this.
#include "UnitMyDialog.h"

#include <QMessageBox>

int MyDlgResult = 0;

namespace {
TMyDialogAnswerer& Answerer()
{
    static TMyDialogAnswerer a;
    return a;
}
}  // namespace

void SetMyDialogAnswerer(TMyDialogAnswerer answerer) { Answerer() = std::move(answerer); }

int MyDialogCloseResult(int Buttons, int previous)
{
    int r = previous;
    if (Buttons & mbNo) r = mrNo;
    if (Buttons & mbOK) r = mrOK;
    if (Buttons & mbCancel) r = mrCancel;
    if (Buttons & mbIgnore) r = mrIgnore;
    return r;
}

int MyMessageDlg(const QString& Caption, const QString& Text, int DlgType, int Buttons, QWidget* Owner)
{
    if (Answerer()) {
        MyDlgResult = Answerer()(TMyDialogCall{Caption, Text, DlgType, Buttons});
        return MyDlgResult;
    }
    QMessageBox box(Owner);
    box.setWindowTitle(Caption);
    box.setText(Text);
    QMessageBox::StandardButtons b;
    if (Buttons & mbYes) b |= QMessageBox::Yes;
    if (Buttons & mbNo) b |= QMessageBox::No;
    if (Buttons & mbOK) b |= QMessageBox::Ok;
    if (Buttons & mbCancel) b |= QMessageBox::Cancel;
    box.setStandardButtons(b);
    const int r = box.exec();
    MyDlgResult = MyDialogCloseResult(Buttons, MyDlgResult);
    if (r == QMessageBox::Yes) MyDlgResult = mrYes;
    if (r == QMessageBox::No) MyDlgResult = mrNo;
    if (r == QMessageBox::Ok) MyDlgResult = mrOK;
    if (r == QMessageBox::Cancel) MyDlgResult = mrCancel;
    return MyDlgResult;
}
