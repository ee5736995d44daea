#include "UnitSaveWord.h"

#include "ui_UnitSaveWord.h"

TFormSaveWord* FormSaveWord = nullptr;

TFormSaveWord::TFormSaveWord(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFormSaveWord>())
{
    ui->setupUi(this);
}

TFormSaveWord::~TFormSaveWord() = default;
