#include "UnitIndexSG.h"

#include "UnitCalendarPersonnel.h"
#include "UnitWindowCentre.h"
#include "WindowTitle.h"
#include "qzmain.h"
#include "ui_UnitIndexSG.h"

#include <QButtonGroup>
#include <QStyle>

TFormIndexSG* FormIndexSG = nullptr;

TFormIndexSG::TFormIndexSG(QWidget* parent) : TDeferredUiDialog(parent, [this] { SetUpControls(); })
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void TFormIndexSG::SetUpControls()
{
    ui->setupUi(this);
    const QIcon up = style()->standardIcon(QStyle::SP_ArrowUp);
    const QIcon down = style()->standardIcon(QStyle::SP_ArrowDown);
    ui->RadioButton1->setIcon(up);
    ui->RadioButton2->setIcon(down);
    ui->RadioButton3->setIcon(up);
    ui->RadioButton4->setIcon(down);
    KeepTitleWhole(this);
}

TFormIndexSG::~TFormIndexSG()
{
    if (FormIndexSG == this)
        FormIndexSG = nullptr;
}

void TFormIndexSG::FormShow()
{
    // The dialog keeps no place of its own: it opens centred over the main window, as every
    // window without a stored place does.
    CentreOverOwner(this);
    // With no flag set none of the radios is chosen, which an exclusive group cannot show.
    QRadioButton* radios[4] = {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3, ui->RadioButton4};
    const bool flags[4] = {SortTabNomAsc, SortTabNomDesc, SortNameAsc, SortNameDesc};
    for (QRadioButton* r : radios)
        r->setAutoExclusive(false);
    bool chosen = false;
    for (int i = 0; i < 4; ++i) {
        radios[i]->setChecked(flags[i] && !chosen);
        chosen = chosen || flags[i];
    }
    for (QRadioButton* r : radios)
        r->setAutoExclusive(true);
}

void TFormIndexSG::FormClose()
{
    const bool checked[4] = {ui->RadioButton1->isChecked(), ui->RadioButton2->isChecked(),
                             ui->RadioButton3->isChecked(), ui->RadioButton4->isChecked()};
    if (checked[0] || checked[1] || checked[2] || checked[3]) {
        SortTabNomAsc = checked[0];
        SortTabNomDesc = checked[1];
        SortNameAsc = checked[2];
        SortNameDesc = checked[3];
    }
    LoadPersonnel();
}

void TFormIndexSG::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormIndexSG::done(int result)
{
    // Every way of closing (the close box, Escape) passes here once.
    RunCloseHandler([this] { FormClose(); });
    QDialog::done(result);
}
