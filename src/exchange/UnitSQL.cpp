#include "UnitSQL.h"

#include "ui_UnitSQL.h"

TFormSQL* FormSQL = nullptr;

TFormSQL::TFormSQL(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFormSQL>())
{
    ui->setupUi(this);
}

TFormSQL::~TFormSQL() = default;
