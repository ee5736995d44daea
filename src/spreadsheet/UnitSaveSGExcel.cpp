// The Excel road of the time-sheet writers.
#include "UnitSaveSGExcel.h"

#include "TabelErrors.h"
#include "UnitFunction.h"
#include "UnitMyDialog.h"
#include "UnitSaveSGCalc.h"

namespace
{

TExcelStarter& Starter()
{
    static TExcelStarter starter;
    return starter;
}

// Excel takes texts through the Windows-1251 code page: what lies outside it is lost.
QString ToExcel(const QString& text)
{
    return FromCp1251(ToCp1251(text));
}

} // namespace

void SetExcelStarter(TExcelStarter starter)
{
    Starter() = std::move(starter);
}

std::unique_ptr<TExcelApplication> StartExcel()
{
    if (!Starter())
        return nullptr;
    try {
        return Starter()();
    } catch (...) {
        return nullptr;
    }
}

TExcelTimeSheetTarget::TExcelTimeSheetTarget() = default;

TExcelTimeSheetTarget::~TExcelTimeSheetTarget()
{
    Abandon();
}

bool TExcelTimeSheetTarget::Open(const QString& path)
{
    m_app = StartExcel();
    if (!m_app) {
        MyMessageDlg(QStringLiteral("Помилка"),
                     QStringLiteral("Не вдалось запустити MS Excel. Дія скасована."), mtError, mbOK);
        return false;
    }
    try {
        m_app->OpenWorkbook(path);
    } catch (const ETabelError& e) {
        Abandon();
        MyMessageDlg(QStringLiteral("Помилка"), e.Message, mtError, mbOK);
        return false;
    }
    m_app->SetScreenUpdating(false);
    return true;
}

void TExcelTimeSheetTarget::SetText(int row, int col, const QString& text)
{
    m_app->SetCell(row, col, ToExcel(text));
}

void TExcelTimeSheetTarget::SetDate(int row, int col, const QDate& date)
{
    m_app->SetCell(row, col, date);
}

void TExcelTimeSheetTarget::SetNumber(int row, int col, double value)
{
    m_app->SetCell(row, col, value);
}

void TExcelTimeSheetTarget::InsertRows(int aboveRow, int count)
{
    m_app->InsertRows(QStringLiteral("%1:%1").arg(aboveRow), count);
}

void TExcelTimeSheetTarget::Merge(int row1, int col1, int row2, int col2, int horizontal, int vertical)
{
    m_app->Merge(row1, col1, row2, col2, horizontal, vertical);
}

void TExcelTimeSheetTarget::Border(int row1, int col1, int row2, int col2)
{
    m_app->Borders(row1, col1, row2, col2);
}

void TExcelTimeSheetTarget::DisplayAlertsOff()
{
    m_app->SetDisplayAlerts(false);
}

void TExcelTimeSheetTarget::HorizontalRange(int row1, int col1, int row2, int col2)
{
    m_app->Wrap(row1, col1, row2, col2, 8);
}

void TExcelTimeSheetTarget::SetPaper(const QString& paper, int firstBreak, int period, int zoom)
{
    m_app->SetPage(firstBreak, period, paper == QStringLiteral("A3") ? 8 : 9, zoom);
}

void TExcelTimeSheetTarget::SaveAndClose()
{
    m_app->SetScreenUpdating(true);
    m_app->SetDisplayAlerts(true);
    const QString name = ChooseXlsSaveName();
    if (!name.isEmpty()) {
        try {
            m_app->SaveAs(ToExcel(name));
        } catch (...) {
            m_app->SetDisplayAlerts(true);
            Abandon();
            throw;
        }
        m_app->SetDisplayAlerts(true);
    }
    m_app->CloseAndQuit();
    m_app.reset();
}

void TExcelTimeSheetTarget::Abandon()
{
    if (!m_app)
        return;
    try {
        m_app->SetScreenUpdating(true);
        m_app->CloseAndQuit();
    } catch (...) {
    }
    m_app.reset();
}
