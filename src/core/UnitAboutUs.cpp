/*
 * Shows what the program is for, with its version, plus the publisher's text and two web-page
 * links in a dialog whose controls are built only when the deferred-UI base runs SetUpControls.
 * Each link label is visible only when its page is non-empty. A left click on a label reaches
 * eventFilter, which opens the label's own text as the address. showEvent centres the box on its
 * screen before the usual showing, and Button1 closes it.
 */
#include "UnitAboutUs.h"

#include "OpenUrl.h"
#include "UnitPublisher.h"
#include "ui_UnitAboutUs.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

TFormAboutUs* FormAboutUs = nullptr;

QString ProgramVersion()
{
    return QStringLiteral(TABEL_VERSION);
}

// The constructor touches no control: ui is filled only when the base later runs this lambda.
TFormAboutUs::TFormAboutUs(QWidget* parent) : TDeferredUiDialog(parent, [this] { SetUpControls(); })
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void TFormAboutUs::SetUpControls()
{
    ui->setupUi(this);
    // The memo sits on the menu colour, as plain text of the window rather than an editor.
    for (QPlainTextEdit* memo : {ui->Memo1, ui->Memo2}) {
        QPalette pal = memo->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Window));
        memo->setPalette(pal);
    }
    ui->Memo1->setPlainText(
        QStringLiteral("Програма призначена для створення табеля обліку робочого часу.\n") +
        PublisherSuiteText() + QStringLiteral("\n\nВерсія програми: ") + ProgramVersion());
    // A page the installation does not name is not offered: no link leads nowhere.
    const QString article = PublisherArticlePage();
    const QString contact = PublisherContactPage();
    ui->Label1->setText(article);
    ui->Label1->setVisible(!article.isEmpty());
    ui->Memo2->setPlainText(PublisherText());
    ui->Label2->setText(contact);
    ui->Label2->setVisible(!contact.isEmpty());
    // The labels have no click signal, so their mouse releases are caught here by the dialog's
    // eventFilter.
    ui->Label1->installEventFilter(this);
    ui->Label2->installEventFilter(this);
    connect(ui->Button1, &QPushButton::clicked, this, &TFormAboutUs::Button1Click);
}

TFormAboutUs::~TFormAboutUs() = default;

bool TFormAboutUs::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release counts, and returning true consumes it. Every other event goes on
    // to QDialog.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == ui->Label1) {
            Label1Click();
            return true;
        }
        if (watched == ui->Label2) {
            Label2Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAboutUs::showEvent(QShowEvent* event)
{
    if (QScreen* s = screen()) {
        const QRect g = s->availableGeometry();
        // On an available area 1920 wide starting at 0, a box 400 wide lands at x = (1920 - 400) /
        // 2 = 760.
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
    QDialog::showEvent(event);
}

void TFormAboutUs::Label1Click()
{
    // The visible label text is the address opened, so it must be the page set in SetUpControls.
    OpenUrl(ui->Label1->text());
}

void TFormAboutUs::Label2Click()
{
    OpenUrl(ui->Label2->text());
}

void TFormAboutUs::Button1Click()
{
    close();
}
