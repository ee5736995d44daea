/*
 * Holds the form's global pointer and builds the form from its generated layout, which it owns.
 */
#include "UnitFuncOffice.h"

#include "ui_UnitFuncOffice.h"

TFormFuncOffice* FormFuncOffice = nullptr;

TFormFuncOffice::TFormFuncOffice(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormFuncOffice>())
{
    ui->setupUi(this);
}

TFormFuncOffice::~TFormFuncOffice() = default;
