// The day-code picker window.
#include "UnitCodeDay.h"

#include "UnitColumnFit.h"
#include "UnitFormUtils.h"
#include "UnitWindowCentre.h"
#include "ui_UnitCodeDay.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidgetItem>

TFormCodeDay* FormCodeDay = nullptr;

namespace
{
const QString Section = QStringLiteral("FormCodeDay");
// The window's height in its design.
constexpr int DesignHeight = 240;

std::function<int()>& Answerer()
{
    static std::function<int()> answerer;
    return answerer;
}
} // namespace

TFormCodeDay::TFormCodeDay(QWidget* parent) : TDeferredUiDialog(parent, [this] { SetUpControls(); }) {}

void TFormCodeDay::SetUpControls()
{
    ui->setupUi(this);
    connect(ui->Button2, &QPushButton::clicked, this, &TFormCodeDay::Button2Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TFormCodeDay::Button1Click);
    connect(ui->sg1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { sg1DblClick(); });
    connect(ui->sg1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int) {
        if (col < 2)
            FitDescriptionColumn();
    });
    ui->sg1->viewport()->installEventFilter(this);
    // The grid has no header row; a thin strip above it is where the columns are sized.
    ui->sg1->setHorizontalHeaderLabels({QString(), QString(), QString()});
    ui->sg1->horizontalHeader()->setFixedHeight(5);
    FormCreate();
}

TFormCodeDay::~TFormCodeDay()
{
    if (FormCodeDay == this)
        FormCodeDay = nullptr;
}

void TFormCodeDay::FormCreate()
{
    m_placeKnown = ReadPickerLayout(Section, this, ui->sg1);
    const auto& table = DayCodes();
    ui->sg1->setRowCount(table.size());
    for (int r = 0; r < table.size(); ++r) {
        ui->sg1->setItem(r, 0, new QTableWidgetItem(table[r].Code));
        ui->sg1->setItem(r, 1, new QTableWidgetItem(table[r].Letter));
        ui->sg1->setItem(r, 2, new QTableWidgetItem(table[r].Description));
    }
    // Without stored widths the code and letter columns take the width of their texts,
    // leaving the rest to the descriptions.
    if (!m_placeKnown)
        SetAutoColumns(ui->sg1, {0, 1});
    FitDescriptionColumn();
}

void TFormCodeDay::FormShow()
{
    CodeNV.clear();
    NazvaNV.clear();
    LeterNV.clear();
}

void TFormCodeDay::FormClose()
{
    WritePickerLayout(Section, this, ui->sg1);
    m_placeKnown = true;
}

void TFormCodeDay::TakeCurrentRow()
{
    const int row = ui->sg1->currentRow();
    auto text = [this, row](int col) {
        const QTableWidgetItem* item = ui->sg1->item(row, col);
        return item ? item->text() : QString();
    };
    CodeNV = text(0);
    LeterNV = text(1);
    NazvaNV = text(0) + " " + text(1) + " - " + text(2);
}

void TFormCodeDay::sg1DblClick()
{
    if (ui->sg1->currentRow() < 0)
        return;
    TakeCurrentRow();
    accept();
}

void TFormCodeDay::Button2Click()
{
    if (ui->sg1->currentRow() < 0)
        ui->sg1->setCurrentCell(0, 0);
    TakeCurrentRow();
    accept();
}

void TFormCodeDay::Button1Click()
{
    reject();
}

bool TFormCodeDay::SelectCodeDay()
{
    if (Answerer()) {
        FormShow();
        const int row = Answerer()();
        if (row < 0 || row >= ui->sg1->rowCount())
            return false;
        ui->sg1->setCurrentCell(row, 0);
        TakeCurrentRow();
        return true;
    }
    return exec() == QDialog::Accepted;
}

void TFormCodeDay::SetAnswerer(std::function<int()> answerer)
{
    Answerer() = std::move(answerer);
}

void TFormCodeDay::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
    FitDescriptionColumn();
    FitHeightToCodes();
    // A window with no place of its own opens over the main window, not at the screen's corner.
    if (!m_placeKnown)
        CentreOverOwner(this);
    // Its bottom edge stays on the screen (the frame is known only now): a stored place is
    // kept where the window can be lower.
    if (const QScreen* screen = this->screen()) {
        const QRect avail = screen->availableGeometry();
        const int over = frameGeometry().bottom() - avail.bottom();
        if (over > 0 && m_placeKnown && height() - over >= DesignHeight)
            resize(width(), height() - over);
        else if (over > 0)
            move(pos().x(), std::max(avail.top(), pos().y() - over));
    }
}

void TFormCodeDay::FitHeightToCodes()
{
    // As many codes as the screen holds are in view; the grid scrolls to the rest.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    int rows = 0;
    for (int r = 0; r < ui->sg1->rowCount(); ++r)
        rows += ui->sg1->isRowHidden(r) ? 0 : ui->sg1->rowHeight(r);
    const int around = height() - ui->sg1->viewport()->height();
    // The window's frame is known once it is on screen; a title bar's height until then.
    const int frame = frameGeometry().height() > height() ? frameGeometry().height() - height() : 32;
    int want = std::min(around + rows, avail.height() - frame);
    // A window with a place of its own keeps it and grows down to the screen's edge; only
    // where that leaves it lower than its design does it move up.
    const int top = frameGeometry().top();
    const int below = avail.bottom() + 1 - top - frame;
    bool moveUp = false;
    if (m_placeKnown && want > below) {
        if (below >= DesignHeight)
            want = below;
        else
            moveUp = true;
    }
    want = std::max(want, minimumSizeHint().height());
    if (want != height())
        resize(width(), want);
    if (moveUp)
        move(pos().x(), std::max(avail.top(), avail.bottom() + 1 - want - frame));
}

void TFormCodeDay::done(int result)
{
    // Every way of closing (the buttons, Escape, the close box) passes here once.
    RunCloseHandler([this] { FormClose(); });
    QDialog::done(result);
}

bool TFormCodeDay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->sg1->viewport() && event->type() == QEvent::Resize)
        FitDescriptionColumn();
    return QDialog::eventFilter(watched, event);
}

void TFormCodeDay::FitDescriptionColumn()
{
    // The description column takes the rest of the grid's width.
    const int lineWidth = ui->sg1->showGrid() ? 1 : 0;
    const int rest =
        ui->sg1->width() - ui->sg1->columnWidth(0) - ui->sg1->columnWidth(1) - 2 * lineWidth - 25;
    ui->sg1->setColumnWidth(2, std::max(rest, 20));
    // A long description wraps within its column and its row grows, so it is read whole;
    // the rows are measured when the window is shown (showing fits the column again).
    if (isVisible())
        ui->sg1->resizeRowsToContents();
}
