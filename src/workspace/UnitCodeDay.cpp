// Day-code table and its picker window.
#include "UnitCodeDay.h"

#include "UnitColumnFit.h"
#include "UnitFormUtils.h"
#include "UnitFunction.h"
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

const QVector<TDayCode>& DayCodes()
{
    static const QVector<TDayCode> table = {
        {"-", "-", ""},
        {"01", "Р", "Години роботи, передбачені колдоговором"},
        {"02", "РС",
         "Години роботи працівників, яким встановлено неповний робочий день (тиждень) згідно з "
         "законодавством"},
        {"03", "ВЧ", "Вечірні години роботи"},
        {"04", "РН", "Нічні години роботи"},
        {"05", "НУ", "Надурочні години роботи"},
        {"06", "РВ", "Години роботи у вихідні та святкові дні"},
        {"07", "ВД", "Відрядження"},
        {"08", "В", "Основна щорічна відпустка (ст. 6 Закону про відпустки)"},
        {"09", "Д", "Щорічна додаткова відпустка (ст.ст. 7, 8 Закону про відпустки)"},
        {"10", "Ч", "Додаткова відпустка, передбачена ст.ст. 20, 21, 30 Закону № 796"},
        {"11", "ТВ", "Творча відпустка (ст.16 Закону про відпустки)"},
        {"12", "Н",
         "Додаткова відпустка у зв’язку з навчанням (ст.ст. 13, 14, 15, 151 Закону про відпустки)"},
        {"13", "НБ",
         "Відпустка без збереження заробітної плати у зв’язку з навчанням (п.п. 12, 13, 17 ст. 25 Закону "
         "про відпустки)"},
        {"14", "ДБ",
         "Додаткова відпустка без збереження заробітної плати в обов’язковому порядку (ст. 25 окрім п.п. 3, "
         "12, 13, 17 Закону про відпустки)"},
        {"15", "ДО",
         "Додаткова оплачувана відпустка працівникам, які мають дітей (ст. 19 Закону про відпустки)"},
        {"16", "ВП",
         "Відпустка у зв’язку з вагітністю і пологами (ст. 17 Закону про відпустки) та відпустка для "
         "догляду за дитиною до досягнення нею 3-річного віку (ст. 18 Закону про відпустки)"},
        {"17", "ДД",
         "Відпустка для догляду за дитиною до досягнення нею 6-річного віку (ст. 25 п. 3 Закону про "
         "відпустки)"},
        {"18", "НА",
         "Відпустка без збереження заробітної плати за згодою сторін (ст. 26 Закону про відпустки)"},
        {"19", "БЗ", "Інші відпустки без збереження заробітної плати (на період припинення виконання робіт)"},
        {"20", "НД",
         "Неявки у зв’язку з переведенням за ініціативою роботодавця на неповний робочий день (тиждень)"},
        {"21", "НП",
         "Неявки у зв’язку з тимчасовим переведенням на роботу на інше підприємство на підставі договорів "
         "між суб’єктами господарювання"},
        {"22", "ІН",
         "Інший невідпрацьований час, передбачений законодавством (виконання державних і громадських "
         "обов’язків, допризовна підготовка, військові збори, донорські, відгул і т.ін.)"},
        {"23", "П", "Простої"},
        {"24", "ПР", "Прогули"},
        {"25", "С", "Масові невиходи на роботу (страйки)"},
        {"26", "ТН", "Оплачувана тимчасова непрацездатність"},
        {"27", "НН",
         "Неоплачувана тимчасова непрацездатність у випадках, передбачених законодавством (у зв’язку з "
         "побутовою травмою та ін., підтверджена довідками лікувальних закладів)"},
        {"28", "НЗ", "Неявки з нез’ясованих причин"},
        {"29", "ІВ", "Інші види неявок, передбачених колективними договорами, угодами"},
        {"30", "І", "Інші причини неявок"},
        {"", "ВВ", "Вихідний"},
    };
    return table;
}

int DayCodeRow(const QString& code)
{
    const int value = StoredNumber(code);
    return value < DayCodes().size() ? value : -1;
}

bool IsKnownDayCode(const QString& code)
{
    return DayCodeRow(code) >= 0;
}

namespace
{
const TDayCode* Lookup(const QString& code, bool* known)
{
    const int row = DayCodeRow(code);
    if (known)
        *known = row >= 0;
    return row >= 0 ? &DayCodes()[row] : nullptr;
}
} // namespace

QString CodeDayText(const QString& code, bool* known)
{
    const TDayCode* d = Lookup(code, known);
    return d ? d->Code + " " + d->Letter + " - " + d->Description : QString();
}

QString CodeDayDescription(const QString& code, bool* known)
{
    const TDayCode* d = Lookup(code, known);
    return d ? d->Description : QString();
}

QString CodeDayLetter(const QString& code, bool* known)
{
    const TDayCode* d = Lookup(code, known);
    return d ? d->Letter : QString();
}

// ---------------------------------------------------------------------------------------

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
    if (!m_closing) {
        m_closing = true;
        FormClose();
        m_closing = false;
    }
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
