#include "unitsetting.h"

#include "ui_unitsetting.h"

TFormoption* Formoption = nullptr;

TFormoption::TFormoption(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFormoption>())
{
    ui->setupUi(this);
}

TFormoption::~TFormoption() = default;
