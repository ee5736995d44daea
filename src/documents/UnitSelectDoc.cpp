#include "UnitSelectDoc.h"

#include "ui_UnitSelectDoc.h"

TFormSelectDoc* FormSelectDoc = nullptr;

TFormSelectDoc::TFormSelectDoc(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFormSelectDoc>())
{
    ui->setupUi(this);
}

TFormSelectDoc::~TFormSelectDoc() = default;
