#include "UnitMarquee.h"

#include "UnitFormUtils.h"
#include "UnitLang.h"
#include "UnitType.h"
#include "ui_UnitMarquee.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <cmath>

TFormMarquee* FormMarquee = nullptr;

namespace
{
QString MarqueeText;

// One picture of the animation: twelve dots on a ring, the bright head turning once
// around the ring over the 180 pictures and the tail fading behind it.
QPixmap DrawFrame(int index)
{
    QPixmap pm(70, 70);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(35, 35);
    const qreal head = index * 2.0; // degrees
    const int dots = 12;
    for (int d = 0; d < dots; ++d) {
        const qreal angle = head - d * (360.0 / dots);
        const qreal rad = qDegreesToRadians(angle - 90.0);
        const QPointF centre(std::cos(rad) * 24.0, std::sin(rad) * 24.0);
        QColor c(0x2f, 0x6f, 0xd6);
        c.setAlphaF(1.0 - d * (0.85 / dots));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        const qreal r = 6.0 - d * 0.3;
        p.drawEllipse(centre, r, r);
    }
    return pm;
}
} // namespace

const QVector<QPixmap>& MarqueeFrames()
{
    static const QVector<QPixmap> frames = [] {
        QVector<QPixmap> f;
        f.reserve(180);
        for (int i = 0; i < 180; ++i)
            f.append(DrawFrame(i));
        return f;
    }();
    return frames;
}

namespace
{
void Place(QWidget* window, int width)
{
    QRect main;
    if (MainForm)
        main = QRect(MainForm->pos(), MainForm->size());
    else if (QScreen* s = QGuiApplication::primaryScreen())
        main = s->availableGeometry();
    window->resize(width, window->height());
    window->move(main.left() + main.width() / 2 - width / 2,
                 main.top() + main.height() / 2 - window->height() / 2);
}
} // namespace

TWaitWindow::TWaitWindow(QWidget* parent) : TShowHideDialog(parent) {}

TWaitWindow::~TWaitWindow() = default;

void TWaitWindow::SetUpWaitWindow(QLabel* image1, QLabel* label1, QLabel* label2)
{
    m_image1 = image1;
    m_label1 = label1;
    m_label2 = label2;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TWaitWindow::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TWaitWindow::Timer2Timer);
    // The pictures are drawn when the window is first shown: most runs never show it.
}

void TWaitWindow::ShowFrame()
{
    if (ImageList1.isEmpty())
        ImageList1 = MarqueeFrames();
    m_image1->setPixmap(ImageList1[m_frame]);
}

void TWaitWindow::ShowText(const QString& text)
{
    ApplyInterfaceFont(this);
    setWindowTitle(LangMessage);
    m_label1->setText(text);
    const int textWidth = int(std::ceil(QFontMetricsF(m_label1->font()).horizontalAdvance(text)));
    m_label1->resize(textWidth, m_label1->height());
    m_label2->resize(textWidth, m_label2->height());
    Place(this, textWidth + 94);
    ShowFrame();
    Timer1->start();
    Timer2->start();
    m_label2->clear();
}

void TWaitWindow::FormClose()
{
    Timer1->stop();
    Timer2->stop();
}

void TWaitWindow::Timer1Timer()
{
    QWidget* active = QApplication::activeWindow();
    if (active == this || (MainForm && active == MainForm)) {
        raise();
        activateWindow();
    }
}

void TWaitWindow::Timer2Timer()
{
    m_frame = (m_frame + 1) % 180;
    ShowFrame();
}

int TWaitWindow::CounterMessage(qintptr lParam)
{
    m_label2->setText(QString::number(lParam));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return 1;
}

void ShowMarquee(const QString& text)
{
    MarqueeText = text;
    if (!FormMarquee) {
        FormMarquee = new TFormMarquee();
        FormMarquee->FormCreate();
    }
    // Shown already, the window takes the new step's text (showing it again would not).
    if (FormMarquee->isVisible())
        FormMarquee->FormShow();
    else
        FormMarquee->show();
}

void ShowMarqueeNow(const QString& text)
{
    ShowMarquee(text);
    if (!FormMarquee->isVisible())
        return;
    // The window system maps a new window in its own time; until it has, nothing drawn
    // reaches the screen. No input is taken meanwhile.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 150 &&
           !(FormMarquee->windowHandle() && FormMarquee->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FormMarquee->repaint();
}

void CloseMarqueeNow()
{
    if (!FormMarquee || !FormMarquee->isVisible())
        return;
    FormMarquee->close();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool MarqueeShown()
{
    return FormMarquee && FormMarquee->isVisible();
}

QString MarqueeShownText()
{
    return FormMarquee ? FormMarquee->ShownText() : QString();
}

TFormMarquee::TFormMarquee(QWidget* parent) : TWaitWindow(parent), ui(std::make_unique<Ui::TFormMarquee>())
{
    ui->setupUi(this);
    SetUpWaitWindow(ui->Image1, ui->Label1, ui->Label2);
}

TFormMarquee::~TFormMarquee() = default;

QString TFormMarquee::ShownText() const
{
    return ui->Label1->text();
}

void TFormMarquee::FormCreate()
{
    m_frame = 0;
}

void TFormMarquee::FormShow()
{
    ShowText(MarqueeText);
}

void TFormMarquee::Timer2Timer()
{
    TWaitWindow::Timer2Timer();
    // The caller works on the GUI thread: let this window and the main window repaint,
    // but keep the user's clicks out of code that is not waiting for them.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
