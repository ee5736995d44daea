#include "UnitIndicator.h"

#include "UnitFormUtils.h"
#include "UnitLang.h"
#include "UnitType.h"
#include "ui_UnitIndicator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <cmath>

TFormIndicator* FormIndicator = nullptr;
bool ProgressCancelled = false;

namespace
{
// A grey disc that a blue sector fills clockwise from twelve o'clock, with a white middle
// that leaves room for the percentage.
QPixmap DrawProgressFrame(int percent)
{
    QPixmap pm(80, 80);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(3, 3, 74, 74);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xdd, 0xe3, 0xea));
    p.drawEllipse(outer);
    if (percent > 0) {
        p.setBrush(QColor(0x2f, 0x6f, 0xd6));
        if (percent >= 100)
            p.drawEllipse(outer);
        else
            p.drawPie(outer, 90 * 16, -int(std::lround(360.0 * 16 * percent / 100.0)));
    }
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(17, 17, 46, 46));
    return pm;
}

// Two sheets of paper and an arrow towards a third: documents on their way.
QPixmap DrawBackground()
{
    QPixmap pm(117, 65);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const auto sheet = [&p](qreal x, qreal y) {
        QPainterPath path;
        path.moveTo(x, y);
        path.lineTo(x + 22, y);
        path.lineTo(x + 30, y + 8);
        path.lineTo(x + 30, y + 40);
        path.lineTo(x, y + 40);
        path.closeSubpath();
        p.setPen(QPen(QColor(0x55, 0x66, 0x77), 1.5));
        p.setBrush(Qt::white);
        p.drawPath(path);
        p.setPen(QPen(QColor(0xa0, 0xaa, 0xb5), 1.2));
        for (int line = 0; line < 4; ++line)
            p.drawLine(QPointF(x + 5, y + 14 + line * 6), QPointF(x + 25, y + 14 + line * 6));
    };
    sheet(8, 8);
    sheet(14, 15);
    sheet(80, 12);
    p.setPen(QPen(QColor(0x2f, 0x6f, 0xd6), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(50, 34), QPointF(72, 34));
    p.drawLine(QPointF(65, 27), QPointF(72, 34));
    p.drawLine(QPointF(65, 41), QPointF(72, 34));
    return pm;
}

// Half to the even neighbour, as the counts are shown.
int RoundToEven(double value)
{
    return int(std::nearbyint(value));
}
} // namespace

const QVector<QPixmap>& ProgressFrames()
{
    static const QVector<QPixmap> frames = [] {
        QVector<QPixmap> f;
        f.reserve(101);
        for (int i = 0; i <= 100; ++i)
            f.append(DrawProgressFrame(i));
        return f;
    }();
    return frames;
}

TFormIndicator::TFormIndicator(QWidget* parent)
    : TShowHideDialog(parent), ui(std::make_unique<Ui::TFormIndicator>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    setFixedSize(size());
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &TFormIndicator::Timer1Timer);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TFormIndicator::SpeedButton2Click);
    ui->Label2->setAttribute(Qt::WA_TranslucentBackground);
    ui->Label2->raise();
    // The pictures are drawn when the window is first shown: most runs never show it.
}

TFormIndicator::~TFormIndicator()
{
    if (FormIndicator == this)
        FormIndicator = nullptr;
}

void TFormIndicator::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        // Centred over the main window (over the screen while there is none).
        QRect main;
        if (MainForm)
            main = QRect(MainForm->pos(), MainForm->size());
        else if (QScreen* s = QGuiApplication::primaryScreen())
            main = s->availableGeometry();
        move(main.left() + main.width() / 2 - width() / 2, main.top() + main.height() / 2 - height() / 2);
        if (ImageList2.isEmpty()) {
            ui->Image2->setPixmap(DrawBackground());
            ShowFrame(m_frame);
        }
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFormIndicator::FormShow()
{
    ApplyInterfaceFont(this);
    setWindowTitle(LangDocTransfer);
    ui->SpeedButton2->setText(LangCancel);
    Timer1->start();
}

void TFormIndicator::FormClose()
{
    Timer1->stop();
}

void TFormIndicator::Timer1Timer()
{
    QWidget* active = QApplication::activeWindow();
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // A dialog the batch opens (a date to choose, a question) stands in front of it.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this && modal != owner)
        return;
    if (active == this || (MainForm && active == MainForm) || (owner && active == owner)) {
        raise();
        activateWindow();
    }
}

void TFormIndicator::SpeedButton2Click()
{
    ProgressCancelled = true;
}

void TFormIndicator::reject()
{
    // Escape closes the window: the batch is cancelled as by the button.
    ProgressCancelled = true;
    QDialog::reject();
}

void TFormIndicator::closeEvent(QCloseEvent* event)
{
    // Closed by the user (the window manager), not by the batch's end.
    if (event->spontaneous())
        ProgressCancelled = true;
    QDialog::closeEvent(event);
}

void TFormIndicator::ShowFrame(int frame)
{
    if (ImageList2.isEmpty())
        ImageList2 = ProgressFrames();
    // Steps beyond the batch would point past the last picture.
    m_frame = qBound(0, frame, int(ImageList2.size()) - 1);
    ui->Image3->setPixmap(ImageList2[m_frame]);
}

void TFormIndicator::ShowCounts()
{
    ui->Label1->setText(QStringLiteral("Документів вибрано: ") + QString::number(m_total) +
                        QLatin1Char('\n') + QStringLiteral("Документів передано") + QStringLiteral(": ") +
                        QString::number(m_done));
}

void TFormIndicator::Start(int total, QWidget* owner)
{
    ProgressCancelled = false;
    if (owner && owner->window() != parentWidget()) {
        if (!m_lent)
            m_home = parentWidget();
        m_lent = true;
        setParent(owner->window(), windowFlags());
    }
    show();
    QCoreApplication::processEvents();
    activateWindow();
    m_total = total;
    m_done = 0;
    ShowCounts();
    ui->Label2->setText(QStringLiteral("0%"));
    m_step = total != 0 ? 100.0 / total : 0.0;
    m_sum = 0;
    ShowFrame(0);
    QCoreApplication::processEvents();
}

void TFormIndicator::End()
{
    close();
    if (m_lent) {
        m_lent = false;
        setParent(m_home, windowFlags());
    }
}

void TFormIndicator::Step()
{
    QCoreApplication::processEvents();
    m_sum += m_step;
    ShowFrame(RoundToEven(m_sum));
    ++m_done;
    ShowCounts();
    // An empty batch has no share to show.
    const int percent = m_total != 0 ? RoundToEven(double(m_done) / m_total * 100.0) : 0;
    ui->Label2->setText(QString::number(percent) + QLatin1Char('%'));
    QCoreApplication::processEvents();
}

void StartProgress(int total, QWidget* owner)
{
    if (!FormIndicator)
        FormIndicator = new TFormIndicator(MainForm);
    FormIndicator->Start(total, owner);
}

void EndProgress()
{
    if (FormIndicator)
        FormIndicator->End();
}

void StepProgress()
{
    if (FormIndicator)
        FormIndicator->Step();
}
