#include "UnitMyDialog.h"

#include "TestHook.h"
#include "UnitFormUtils.h"
#include "UnitLang.h"
#include "ui_UnitMyDialog.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <cmath>

int MyDlgResult = 0;
TFormMyDialog* FormMyDialog = nullptr;

namespace
{
// The call's arguments, kept for the form's show handler.
QString MyDlgCaption;
QString MyDlgText;
int MyDlgType = 0;
int MyDlgButtons = 0;
int MyDlgDefault = 0;
QWidget* MyDlgOwner = nullptr;

constexpr auto Answerer = TestHook<TMyDialogAnswerer, struct MyDialogTag>;

const char* const ButtonNames[] = {"SpeedButtonYes",      "SpeedButtonNo",    "SpeedButtonOK",
                                   "SpeedButtonCancel",   "SpeedButtonAbort", "SpeedButtonRetry",
                                   "SpeedButtonIgnore",   "SpeedButtonAll",   "SpeedButtonNoToAll",
                                   "SpeedButtonYesToAll", "SpeedButtonHelp",  "SpeedButtonClose"};
constexpr int ButtonCount = 12;

QVector<QString*> ButtonCaptions()
{
    return {&LangBtnYes,    &LangBtnNo,  &LangBtnOK,      &LangBtnCancel,   &LangBtnAbort, &LangBtnRetry,
            &LangBtnIgnore, &LangBtnAll, &LangBtnNoToAll, &LangBtnYesToAll, &LangBtnHelp,  &LangBtnClose};
}

// Our own icons, one per dialog type: warning, error, information, confirmation, custom.
QPixmap DrawIcon(int type)
{
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(32, 32) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(20);
    p.setFont(f);
    const QRectF box(2, 2, 28, 28);
    auto glyph = [&](const QString& text, const QColor& colour, const QRectF& r) {
        p.setPen(colour);
        p.drawText(r, Qt::AlignCenter, text);
    };
    switch (type) {
    case 0: { // warning: a yellow triangle with "!"
        QPainterPath tri;
        tri.moveTo(16, 2);
        tri.lineTo(30, 29);
        tri.lineTo(2, 29);
        tri.closeSubpath();
        p.setPen(QPen(QColor(0x8a, 0x6d, 0x00), 1.5));
        p.setBrush(QColor(0xff, 0xd0, 0x2a));
        p.drawPath(tri);
        glyph(QStringLiteral("!"), Qt::black, QRectF(2, 9, 28, 20));
        break;
    }
    case 1: { // error: a red disc with a white cross
        p.setPen(QPen(QColor(0x8b, 0x10, 0x10), 1.5));
        p.setBrush(QColor(0xd9, 0x2b, 0x2b));
        p.drawEllipse(box);
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(21, 11), QPointF(11, 21));
        break;
    }
    case 2:   // information: a blue disc with "i"
    case 3: { // confirmation: a blue disc with "?"
        p.setPen(QPen(QColor(0x12, 0x3f, 0x8c), 1.5));
        p.setBrush(type == 2 ? QColor(0x2f, 0x6f, 0xd6) : QColor(0x3b, 0x8e, 0xd0));
        p.drawEllipse(box);
        glyph(type == 2 ? QStringLiteral("i") : QStringLiteral("?"), Qt::white, box);
        break;
    }
    default: { // custom: a grey speech bubble
        p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.5));
        p.setBrush(QColor(0xe4, 0xe4, 0xe4));
        p.drawRoundedRect(QRectF(2, 4, 28, 20), 5, 5);
        QPainterPath tail;
        tail.moveTo(9, 23);
        tail.lineTo(8, 30);
        tail.lineTo(16, 23);
        p.drawPath(tail);
        p.setBrush(QColor(0x50, 0x50, 0x50));
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(10 + i * 6, 14), 1.6, 1.6);
        break;
    }
    }
    return pm;
}

// The width at which a message line wraps: two thirds of the screen the dialog opens on,
// less the dialog's margins.
int MessageWrapWidth(const QWidget* owner)
{
    const QScreen* screen = owner ? owner->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    return std::max(200, screenWidth * 2 / 3 - 42);
}

// Lines split at any line break; a break at the very end starts no further line.
QStringList TextLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

QStringList WrapMessageLines(const QString& text, const QFontMetricsF& fm, qreal width)
{
    QStringList out;
    const auto fits = [&](const QString& s) { return fm.horizontalAdvance(s) <= width; };
    // Blanks at the end of a line take no room: the line breaks there.
    const auto withoutEndBlanks = [](QString s) {
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s;
    };
    for (const QString& line : TextLines(text)) {
        // Pieces that end where a line may break: after a run of blanks, or after a path
        // separator, so a path breaks after a folder's name rather than inside it.
        QStringList pieces;
        QString piece;
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            piece += c;
            const bool blankRunEnds = c == QLatin1Char(' ') && (i + 1 == line.size() || line.at(i + 1) != c);
            if (blankRunEnds || c == QLatin1Char('/') || c == QLatin1Char('\\')) {
                pieces << piece;
                piece.clear();
            }
        }
        if (!piece.isEmpty())
            pieces << piece;
        QString current;
        const auto flush = [&] {
            out << withoutEndBlanks(current);
            current.clear();
        };
        for (const QString& p : pieces) {
            if (fits(withoutEndBlanks(current + p))) {
                current += p;
                continue;
            }
            if (!current.isEmpty())
                flush();
            if (fits(withoutEndBlanks(p))) {
                current = p;
                continue;
            }
            // A name wider than the line itself is broken where the line ends, so no
            // character of it is lost at the dialog's edge.
            for (int i = 0; i < p.size(); ++i) {
                const bool pair = p.at(i).isHighSurrogate() && i + 1 < p.size();
                const QString ch = pair ? p.mid(i, 2) : p.mid(i, 1);
                if (pair)
                    ++i;
                if (!current.isEmpty() && !fits(current + ch) && ch != QLatin1String(" "))
                    flush();
                current += ch;
            }
        }
        flush();
    }
    return out;
}

void SetMyDialogAnswerer(TMyDialogAnswerer answerer)
{
    Answerer() = std::move(answerer);
}

int MyDialogCloseResult(int Buttons, int previous)
{
    int r = previous;
    if (Buttons & mbNo)
        r = mrNo;
    if (Buttons & mbOK)
        r = mrOK;
    if (Buttons & mbCancel)
        r = mrCancel;
    if (Buttons & mbIgnore)
        r = mrIgnore;
    return r;
}

int MyDialogDefaultButton(int Buttons, int DefaultButton)
{
    if (DefaultButton != 0 && (Buttons & DefaultButton) == DefaultButton &&
        (DefaultButton & (DefaultButton - 1)) == 0)
        return DefaultButton;
    for (const int bit : {int(mbYes), int(mbOK)})
        if (Buttons & bit)
            return bit;
    for (int i = 0; i < ButtonCount; ++i)
        if (Buttons & (1 << i))
            return 1 << i;
    return 0;
}

int MyDialogEscapeButton(int Buttons)
{
    for (const int bit : {int(mbCancel), int(mbNo), int(mbClose)})
        if (Buttons & bit)
            return bit;
    return 0;
}

int MyMessageDlg(const QString& Caption, const QString& Text, int DlgType, int Buttons, QWidget* Owner,
                 int DefaultButton)
{
    if (Answerer()) {
        MyDlgResult = Answerer()(TMyDialogCall{Caption, Text, DlgType, Buttons, DefaultButton});
        return MyDlgResult;
    }
    MyDlgCaption = Caption;
    MyDlgText = Text;
    MyDlgType = DlgType;
    MyDlgButtons = Buttons;
    MyDlgDefault = DefaultButton;
    MyDlgOwner = Owner ? Owner->window() : nullptr;
    // A message raised before the form list stands must still be shown, not crash.
    if (!FormMyDialog)
        FormMyDialog = new TFormMyDialog();
    if (FormMyDialog->isVisible()) {
        // Asked again while the form is up (a timer's message during a question): the
        // form cannot run twice, so this message gets a form of its own rather than
        // being lost with the previous answer returned.
        TFormMyDialog nested;
        nested.exec();
        return MyDlgResult;
    }
    FormMyDialog->exec();
    return MyDlgResult;
}

TFormMyDialog::TFormMyDialog(QWidget* parent)
    : TShowHideDialog(parent), ui(std::make_unique<Ui::TFormMyDialog>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &TFormMyDialog::Timer1Timer);
    for (const char* name : ButtonNames) {
        auto* b = findChild<QPushButton*>(QString::fromLatin1(name));
        b->setFixedSize(100, 25);
        m_buttons.append(b);
        connect(b, &QPushButton::clicked, this, &TFormMyDialog::SpeedButtonRetryClick);
    }
}

TFormMyDialog::~TFormMyDialog() = default;

const QVector<QPixmap>& TFormMyDialog::Icons() const
{
    if (ImageList1.isEmpty())
        for (int t = 0; t <= 4; ++t)
            ImageList1.append(DrawIcon(t));
    return ImageList1;
}

void TFormMyDialog::FormShow()
{
    ApplyInterfaceFont(this);
    setWindowTitle(MyDlgCaption);
    if (MyDlgType >= 0 && MyDlgType <= 4)
        ui->Image1->setPixmap(Icons()[MyDlgType]);

    // Measured in pixels on the label's font: the widest line decides, so no line is cut.
    const QFontMetricsF fm(ui->Label1->font());
    const QStringList lines = TextLines(MyDlgText);
    const int h = int(std::ceil(fm.height()));
    int w = 0;
    for (const QString& line : lines)
        w = std::max(w, int(std::ceil(fm.horizontalAdvance(line))));
    int th = h * int(lines.size());
    QString shownText = lines.join(QLatin1Char('\n'));
    // A line wider than about two thirds of the screen wraps there, so the dialog never
    // runs off the screen: a path breaks after its separators, every character is shown,
    // and the wrapped text reads from the left edge as a paragraph does.
    const int wrapWidth = MessageWrapWidth(MyDlgOwner);
    const bool wrap = w > wrapWidth;
    if (wrap) {
        const QStringList wrapped = WrapMessageLines(MyDlgText, fm, wrapWidth);
        w = 0;
        for (const QString& line : wrapped)
            w = std::max(w, int(std::ceil(fm.horizontalAdvance(line))));
        th = h * int(wrapped.size());
        shownText = wrapped.join(QLatin1Char('\n'));
    }
    ui->Label1->setWordWrap(false);
    ui->Label1->setAlignment(wrap ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignHCenter | Qt::AlignTop);
    int fw = std::max(w + 42, 213);
    const int fh = std::max(th + 55, 77);
    const int buttonTop = fh - 36;

    const QVector<QString*> captions = ButtonCaptions();
    for (int i = 0; i < ButtonCount; ++i) {
        m_buttons[i]->setText(*captions[i]);
        m_buttons[i]->hide();
    }
    QVector<QPushButton*> shown;
    for (int i = 0; i < ButtonCount; ++i) {
        if (MyDlgButtons & (1 << i)) {
            m_buttons[i]->show();
            m_buttons[i]->move(m_buttons[i]->x(), buttonTop);
            shown.append(m_buttons[i]);
        }
    }
    const int n = int(shown.size());
    int labelWidth = w;
    if (fw < n * 110 + 10) {
        fw = n * 110 + 10;
        labelWidth = n * 110 - 32;
    }

    resize(fw, fh);
    QRect ownerRect;
    if (MyDlgOwner)
        ownerRect = QRect(MyDlgOwner->pos(), MyDlgOwner->size());
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        ownerRect = screen->availableGeometry();
    int left = ownerRect.left() + (ownerRect.width() - fw) / 2;
    int top = ownerRect.top() + (ownerRect.height() - fh) / 2;
    // An owner partly off the screen must not take the message with it.
    const QScreen* screen = MyDlgOwner ? MyDlgOwner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        if (fw <= avail.width())
            left = std::clamp(left, avail.left(), avail.right() + 1 - fw);
        if (fh <= avail.height())
            top = std::clamp(top, avail.top(), avail.bottom() + 1 - fh);
    }
    move(left, top);

    ui->Label1->resize(labelWidth, th);
    // One kind of line break, and none at the end, so the label shows exactly the lines measured.
    ui->Label1->setText(shownText);

    for (int k = 0; k < n; ++k) {
        QPushButton* b = shown[k];
        b->move((fw - n * 110 + 10) / 2 + k * 110, buttonTop);
        if (b == ui->SpeedButtonNo)
            MyDlgResult = mrNo;
        else if (b == ui->SpeedButtonOK)
            MyDlgResult = mrOK;
        else if (b == ui->SpeedButtonCancel)
            MyDlgResult = mrCancel;
        else if (b == ui->SpeedButtonIgnore)
            MyDlgResult = mrIgnore;
    }
    // The default button carries the mark and the focus, so Enter answers as it says.
    const int def = MyDialogDefaultButton(MyDlgButtons, MyDlgDefault);
    m_defaultBit = def;
    m_escapeBit = MyDialogEscapeButton(MyDlgButtons);
    for (int i = 0; i < ButtonCount; ++i) {
        const bool isDefault = def == (1 << i);
        m_buttons[i]->setDefault(isDefault);
        if (isDefault)
            m_buttons[i]->setFocus(Qt::ActiveWindowFocusReason);
    }
    Timer1->start();
}

void TFormMyDialog::keyPressEvent(QKeyEvent* event)
{
    const auto shownButton = [this](int bit) -> QPushButton* {
        for (int i = 0; i < ButtonCount; ++i)
            if (bit == (1 << i) && m_buttons[i]->isVisible())
                return m_buttons[i];
        return nullptr;
    };
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The button the user moved to with Tab, else the default one.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* target = focused && m_buttons.contains(focused) && focused->isVisible()
                                  ? focused
                                  : shownButton(m_defaultBit);
        if (target) {
            target->click();
            return;
        }
        break;
    }
    case Qt::Key_Escape:
        if (QPushButton* target = shownButton(m_escapeBit)) {
            target->click();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void TFormMyDialog::FormClose()
{
    Timer1->stop();
}

void TFormMyDialog::SpeedButtonRetryClick()
{
    const QString name = sender() ? sender()->objectName() : QString();
    for (int i = 0; i < ButtonCount; ++i) {
        if (name == QLatin1String(ButtonNames[i])) {
            MyDlgResult = i;
            break;
        }
    }
    accept();
}

void TFormMyDialog::Timer1Timer()
{
    QWidget* active = QApplication::activeWindow();
    if (active == this || (MyDlgOwner && active == MyDlgOwner)) {
        raise();
        activateWindow();
    }
}
