#include "UnitIndicator.h"

#include "ui_UnitIndicator.h"

TFormIndicator* FormIndicator = nullptr;

TFormIndicator::TFormIndicator(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFormIndicator>())
{
    ui->setupUi(this);
}

TFormIndicator::~TFormIndicator() = default;
