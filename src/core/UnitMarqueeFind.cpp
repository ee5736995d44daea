#include "UnitMarqueeFind.h"

#include "UnitFormUtils.h"
#include "UnitLang.h"
#include "UnitMarquee.h"
#include "ui_UnitMarqueeFind.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QShowEvent>
#include <cmath>

bool SearchCancelled = false;
TFormMarqueeFind* FormMarqueeFind = nullptr;

TFormMarqueeFind::TFormMarqueeFind(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormMarqueeFind>())
{
    ui->setupUi(this);
    WaitWindow::ConfigureFlags(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TFormMarqueeFind::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TFormMarqueeFind::Timer2Timer);
    connect(ui->SpeedButtonCancel, &QPushButton::clicked, this, &TFormMarqueeFind::Button1Click);
    ui->SpeedButtonCancel->setFixedSize(100, 25);
    ImageList1 = MarqueeFrames();
    ui->Image1->setPixmap(ImageList1[0]);
}

TFormMarqueeFind::~TFormMarqueeFind() = default;

void TFormMarqueeFind::FormCreate()
{
    m_frame = 0;
    ui->SpeedButtonCancel->setText(LangBtnCancel);
}

void TFormMarqueeFind::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFormMarqueeFind::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        FormClose();
    QDialog::hideEvent(event);
}

void TFormMarqueeFind::FormShow()
{
    ApplyInterfaceFont(this);
    setWindowTitle(LangMessage);
    ui->Label1->setText(LangDocSearch);
    const int textWidth = int(std::ceil(QFontMetricsF(ui->Label1->font()).horizontalAdvance(LangDocSearch)));
    ui->Label1->resize(textWidth, ui->Label1->height());
    ui->Label2->resize(textWidth, ui->Label2->height());
    WaitWindow::Place(this, textWidth + 94);
    ui->SpeedButtonCancel->move((width() - ui->SpeedButtonCancel->width()) / 2, ui->SpeedButtonCancel->y());
    Timer1->start();
    Timer2->start();
    ui->Label2->clear();
}

void TFormMarqueeFind::FormClose()
{
    Timer1->stop();
    Timer2->stop();
}

void TFormMarqueeFind::Button1Click()
{
    SearchCancelled = true;
}

void TFormMarqueeFind::Timer1Timer()
{
    WaitWindow::KeepInFront(this);
}

void TFormMarqueeFind::Timer2Timer()
{
    m_frame = (m_frame + 1) % 180;
    ui->Image1->setPixmap(ImageList1[m_frame]);
}

int TFormMarqueeFind::CounterMessage(qintptr lParam)
{
    ui->Label2->setText(QString::number(lParam));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return 1;
}
