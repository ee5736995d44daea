/*
 * Fills a table with the firm's employees from the local database and lets the user pick one row,
 * whose cells are copied into EmpFIO, EmpRNOKPP, EmpDepart and EmpPosad. SelectEmployeeDialog
 * empties those fields and loads the list first. It then either hands the window to a test
 * answerer or runs it modally. The pick button and a double click both go through TakeCurrentRow
 * before accepting. The window's place and column widths are read at creation and written back
 * when it closes through done.
 */
#include "UnitSelectEmployee.h"

#include "IniFile.h"
#include "SettingKeys.h"
#include "UnitCalendarPersonnel.h"
#include "UnitColumnFit.h"
#include "UnitFormUtils.h"
#include "UnitFunction.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "ui_UnitSelectEmployee.h"

#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

TFormSelectEmployee* FormSelectEmployee = nullptr;

namespace
{
const QString Section = QStringLiteral("FormSelectEmployee");

std::function<int(TFormSelectEmployee&)>& Answerer()
{
    // A function-local static shared by every picker window; while it is empty, the real modal
    // dialog is shown.
    static std::function<int(TFormSelectEmployee&)> answerer;
    return answerer;
}

QString DisplayDate(const QString& stored)
{
    // A stored value that does not give a valid date shows as an empty cell, not as its raw text.
    const QDate d = IsoToDate(stored.trimmed());
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}
} // namespace

TFormSelectEmployee::TFormSelectEmployee(QWidget* parent)
    : TDeferredUiDialog(parent, [this] { SetUpControls(); })
{
}

void TFormSelectEmployee::SetUpControls()
{
    ui->setupUi(this);
    connect(ui->Button2, &QPushButton::clicked, this, &TFormSelectEmployee::Button2Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TFormSelectEmployee::Button1Click);
    connect(ui->sg1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { sg1DblClick(); });
    FormCreate();
}

TFormSelectEmployee::~TFormSelectEmployee()
{
    if (FormSelectEmployee == this)
        FormSelectEmployee = nullptr;
}

void TFormSelectEmployee::FormCreate()
{
    // Whether a place is stored is read before ReadPickerLayout, and decides below whether the
    // columns fit themselves to their contents.
    const bool placeStored = WindowPlaceStored(TIniFile(SettingsFilePath(TSettingsFile::Settings)), Section);
    ReadPickerLayout(Section, this, ui->sg1);
    if (!placeStored) {
        // Nothing stored: the dialog's own placing centres it over the main window when
        // it opens, and the columns take the widths of what they show.
        setAttribute(Qt::WA_Moved, false);
        SetAutoColumns(ui->sg1, {0, 1, 2, 3, 4, 5, 6});
    }
}

void TFormSelectEmployee::FormShow()
{
    EmpFIO.clear();
    EmpRNOKPP.clear();
    EmpDepart.clear();
    EmpPosad.clear();
    LoadSG();
}

void TFormSelectEmployee::LoadSG()
{
    // The surname is kept apart from the shown full name, so the sort below uses the surname
    // alone.
    struct TRow {
        QString Family;
        QString Cells[7];
    };
    // The table is emptied before the query, so a query that throws leaves no rows of an earlier
    // load.
    ui->sg1->setRowCount(0);
    TSQLQuery query;
    QVector<TRow> rows;
    try {
        OpenLocalSql(
            query,
            QStringLiteral("SELECT *, (SELECT d.nazva from depart d where d.id = e.depart) as dep_naz, "
                           "(SELECT p.nazva from posada p where p.id = e.posada) as pos_naz "
                           "FROM employee e WHERE e.okpo = ? ORDER BY e.family"),
            {FirmConnect.OKPO});
        query.Open();
        for (query.First(); !query.Eof(); query.Next()) {
            auto field = [&query](const char* name) {
                return query.FieldByName(QLatin1String(name)).AsString();
            };
            TRow r;
            r.Family = field("family");
            r.Cells[0] = field("drfo");
            // Shown, and handed to the documents, as a person reads them.
            r.Cells[1] = StoredToDisplay(field("family") + QLatin1Char(' ') + field("name") +
                                         QLatin1Char(' ') + field("sec_name"));
            r.Cells[2] = field("tab_nom");
            r.Cells[3] = StoredToDisplay(field("dep_naz"));
            r.Cells[4] = StoredToDisplay(field("pos_naz"));
            r.Cells[5] = DisplayDate(field("date_start"));
            r.Cells[6] = DisplayDate(field("date_end"));
            rows << r;
        }
        query.Close();
    } catch (...) {
        query.Close();
        throw;
    }
    // The database compares bytes, which puts "Іванов" before "Андрієнко".
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TRow& a, const TRow& b) { return ComparePersonNames(a.Family, b.Family) < 0; });
    ui->sg1->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 7; ++c)
            ui->sg1->setItem(r, c, new QTableWidgetItem(rows[r].Cells[c]));
    // The first row is made current so the pick works without a click; an empty table leaves no
    // current row.
    if (!rows.isEmpty())
        ui->sg1->setCurrentCell(0, 0);
    FitAutoColumns(ui->sg1);
}

void TFormSelectEmployee::FormClose()
{
    WritePickerLayout(Section, this, ui->sg1);
}

bool TFormSelectEmployee::TakeCurrentRow()
{
    const int row = ui->sg1->currentRow();
    // With no employee in the list there is nothing to pick.
    if (row < 0 || row >= ui->sg1->rowCount())
        return false;
    // The columns are read by position: 1 name, 0 tax number, 3 department, 4 position.
    EmpFIO = CellText(ui->sg1, 1, row);
    EmpRNOKPP = CellText(ui->sg1, 0, row);
    EmpDepart = CellText(ui->sg1, 3, row);
    EmpPosad = CellText(ui->sg1, 4, row);
    return true;
}

void TFormSelectEmployee::Button2Click()
{
    // Without a current row the window stays open.
    if (TakeCurrentRow())
        accept();
}

void TFormSelectEmployee::sg1DblClick()
{
    Button2Click();
}

void TFormSelectEmployee::Button1Click()
{
    reject();
}

bool TFormSelectEmployee::SelectEmployeeDialog()
{
    // Loaded before the window opens, so a query error reaches the caller, not the event
    // loop of the window.
    FormShow();
    if (Answerer()) {
        const int row = Answerer()(*this);
        // For -1 or any row outside the table, the fields stay empty from FormShow. The window is
        // never shown, so FormClose does not store the layout.
        if (row < 0 || row >= ui->sg1->rowCount())
            return false;
        ui->sg1->setCurrentCell(row, 0);
        return TakeCurrentRow();
    }
    // Only Button2Click accepts, and only after TakeCurrentRow has filled the fields.
    return exec() == QDialog::Accepted;
}

void TFormSelectEmployee::SetAnswerer(std::function<int(TFormSelectEmployee&)> answerer)
{
    Answerer() = std::move(answerer);
}

void TFormSelectEmployee::done(int result)
{
    // Every way of closing (the buttons, Escape, the close box) passes here once.
    RunCloseHandler([this] { FormClose(); });
    QDialog::done(result);
}
