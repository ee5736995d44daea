/*
 * Builds the dialog's designed widgets; the unique_ptr frees them with the dialog.
 */
#include "UnitInternet.h"

#include "ui_UnitInternet.h"

TFormInternet* FormInternet = nullptr;

TFormInternet::TFormInternet(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFormInternet>())
{
    ui->setupUi(this);
}

TFormInternet::~TFormInternet() = default;
