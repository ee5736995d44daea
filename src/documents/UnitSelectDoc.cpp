#include "UnitSelectDoc.h"

#include "qzmain.h"
#include "ui_UnitSelectDoc.h"

TFormSelectDoc* FormSelectDoc = nullptr;

TFormSelectDoc::TFormSelectDoc(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFormSelectDoc>())
{
    ui->setupUi(this);
    // The main window's top bar opens this window through its hook.
    DocumentsRoutine = [] {
        if (FormSelectDoc)
            FormSelectDoc->exec();
    };
}

TFormSelectDoc::~TFormSelectDoc() = default;
