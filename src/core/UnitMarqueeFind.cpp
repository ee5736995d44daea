/*
 * Builds the search wait window on the shared wait-window setup, and its cancel button sets
 * SearchCancelled.
 */
#include "UnitMarqueeFind.h"

#include "UnitLang.h"
#include "ui_UnitMarqueeFind.h"

bool SearchCancelled = false;
TFormMarqueeFind* FormMarqueeFind = nullptr;

TFormMarqueeFind::TFormMarqueeFind(QWidget* parent)
    : TWaitWindow(parent), ui(std::make_unique<Ui::TFormMarqueeFind>())
{
    ui->setupUi(this);
    SetUpWaitWindow(ui->Image1, ui->Label1, ui->Label2);
    connect(ui->SpeedButtonCancel, &QPushButton::clicked, this, &TFormMarqueeFind::Button1Click);
    ui->SpeedButtonCancel->setFixedSize(100, 25);
}

TFormMarqueeFind::~TFormMarqueeFind() = default;

void TFormMarqueeFind::FormCreate()
{
    // The caption follows the language chosen before the form is created.
    m_frame = 0;
    ui->SpeedButtonCancel->setText(LangBtnCancel);
}

void TFormMarqueeFind::FormShow()
{
    ShowText(LangDocSearch);
    // The button is centred only after ShowText has resized the window to the text. Its designed y
    // is kept.
    ui->SpeedButtonCancel->move((width() - ui->SpeedButtonCancel->width()) / 2, ui->SpeedButtonCancel->y());
}

void TFormMarqueeFind::Button1Click()
{
    SearchCancelled = true;
}
