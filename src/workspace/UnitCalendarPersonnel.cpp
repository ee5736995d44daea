// The personnel, department and position lists of the main window.
#include "UnitCalendarPersonnel.h"

#include "UnitFunction.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"

#include <QCollator>
#include <QComboBox>
#include <QLocale>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>

namespace
{
const QString PersonnelQuery =
    QStringLiteral("SELECT e.*, (SELECT d.nazva FROM depart d WHERE d.id = e.depart) AS dep_naz, "
                   "(SELECT p.nazva FROM posada p WHERE p.id = e.posada) AS pos_naz "
                   "FROM employee e WHERE e.okpo = ? ");

QString OrderClause(TPersonnelOrder order)
{
    switch (order) {
    case TPersonnelOrder::TabNomAsc:
        return QStringLiteral("ORDER BY e.tab_nom + 0 ASC");
    case TPersonnelOrder::TabNomDesc:
        return QStringLiteral("ORDER BY e.tab_nom + 0 DESC");
    case TPersonnelOrder::NameAsc:
        return QStringLiteral("ORDER BY e.family || e.name || e.sec_name ASC");
    case TPersonnelOrder::NameDesc:
        return QStringLiteral("ORDER BY e.family || e.name || e.sec_name DESC");
    }
    return QString();
}

const QCollator& UkrainianCollator()
{
    // The collation comes with Qt (ICU), so the order is the same on every machine.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}

// One employee row as the list shows it.
struct TPerRow {
    QString Cells[PerColumnCount];
    QString SortKey;
};

QString DisplayDate(const QString& stored)
{
    const QDate d = IsoToDate(stored.trimmed());
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QTableWidgetItem* PlainItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Only the tick can be changed in the list; every other cell is shown as stored.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

void AppendRow(QTableWidget* grid, int columns, const QString* cells)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int c = 0; c < columns; ++c)
        grid->setItem(row, c, PlainItem(cells[c]));
}
} // namespace

TPersonnelOrder PersonnelOrderFromFlags(bool tabNomAsc, bool tabNomDesc, bool nameAsc, bool nameDesc)
{
    if (tabNomAsc)
        return TPersonnelOrder::TabNomAsc;
    if (tabNomDesc)
        return TPersonnelOrder::TabNomDesc;
    if (nameAsc)
        return TPersonnelOrder::NameAsc;
    if (nameDesc)
        return TPersonnelOrder::NameDesc;
    return TPersonnelOrder::TabNomAsc;
}

int ComparePersonNames(const QString& a, const QString& b)
{
    return UkrainianCollator().compare(a, b);
}

QString CellText(const QTableWidget* grid, int col, int tableRow)
{
    const QTableWidgetItem* item = grid->item(tableRow, col);
    return item ? item->text() : QString();
}

void SetCellText(QTableWidget* grid, int col, int tableRow, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(tableRow, col))
        item->setText(text);
    else
        grid->setItem(tableRow, col, PlainItem(text));
}

namespace
{
// Draws the tick column as its box alone: the text "1"/"0" stays the truth for the other
// units, the box is what the user sees.
class TTickDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text.clear();
        option->features &= ~QStyleOptionViewItem::HasDisplay;
    }
};
} // namespace

void SetTickCell(QTableWidget* sgPer, int tableRow, bool ticked)
{
    if (!dynamic_cast<TTickDelegate*>(sgPer->itemDelegateForColumn(PerTick)))
        sgPer->setItemDelegateForColumn(PerTick, new TTickDelegate(sgPer));
    QTableWidgetItem* item = sgPer->item(tableRow, PerTick);
    if (!item) {
        item = new QTableWidgetItem;
        sgPer->setItem(tableRow, PerTick, item);
    }
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setText(ticked ? QStringLiteral("1") : QStringLiteral("0"));
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool DisplayDateBeforeMonth(const QString& displayDate, const QDate& month)
{
    const QDate d = TryTextToDate(displayDate);
    return d.isValid() && d < QDate(month.year(), month.month(), 1);
}

void LoadPersonnel(QTableWidget* sgPer, TSQLQuery& query, const QDate& shownMonth, TPersonnelOrder order,
                   bool showFired)
{
    const QSignalBlocker block(sgPer);
    sgPer->setRowCount(0);
    query.Close();

    QVector<TPerRow> rows;
    try {
        OpenLocalSql(query, PersonnelQuery + OrderClause(order), {FirmConnect.OKPO});
        query.Open();
        for (query.First(); !query.Eof(); query.Next()) {
            TPerRow r;
            const QString family = query.FieldByName(QStringLiteral("family")).AsString();
            const QString name = query.FieldByName(QStringLiteral("name")).AsString();
            const QString secName = query.FieldByName(QStringLiteral("sec_name")).AsString();
            r.Cells[PerTick] = QStringLiteral("1");
            r.Cells[PerDrfo] = query.FieldByName(QStringLiteral("drfo")).AsString();
            // The list shows names as a person reads them; rows are found by their GUID.
            r.Cells[PerName] = StoredToDisplay(family + QLatin1Char(' ') + name.left(1) + QLatin1Char('.') +
                                               secName.left(1) + QLatin1Char('.'));
            r.Cells[PerTabNom] = query.FieldByName(QStringLiteral("tab_nom")).AsString();
            r.Cells[PerDepart] = StoredToDisplay(query.FieldByName(QStringLiteral("dep_naz")).AsString());
            r.Cells[PerPosada] = StoredToDisplay(query.FieldByName(QStringLiteral("pos_naz")).AsString());
            r.Cells[PerStart] = DisplayDate(query.FieldByName(QStringLiteral("date_start")).AsString());
            r.Cells[PerEnd] = DisplayDate(query.FieldByName(QStringLiteral("date_end")).AsString());
            r.Cells[PerGuid] = query.FieldByName(QStringLiteral("guid")).AsString();
            // The query position keeps equal names in query order (reversed when descending).
            r.SortKey = (family + name + secName).toUpper() +
                        QStringLiteral("%1").arg(rows.size(), 6, 10, QLatin1Char('0'));
            rows << r;
        }
        query.Close();
    } catch (...) {
        query.Close();
        throw;
    }

    if (order == TPersonnelOrder::NameAsc || order == TPersonnelOrder::NameDesc) {
        std::stable_sort(rows.begin(), rows.end(), [](const TPerRow& a, const TPerRow& b) {
            return ComparePersonNames(a.SortKey, b.SortKey) < 0;
        });
        if (order == TPersonnelOrder::NameDesc)
            std::reverse(rows.begin(), rows.end());
    }

    const QDate first(shownMonth.year(), shownMonth.month(), 1);
    const QDate last = LastDayOfMonth(first);
    for (const TPerRow& r : rows) {
        AppendRow(sgPer, PerColumnCount, r.Cells);
        const int row = sgPer->rowCount() - 1;
        const QDate hired = TryTextToDate(r.Cells[PerStart]);
        const QDate fired = TryTextToDate(r.Cells[PerEnd]);
        const bool hiredLater = hired.isValid() && hired > last;
        const bool firedBefore = fired.isValid() && fired < first;
        SetTickCell(sgPer, row, !hiredLater && !firedBefore);
    }
    if (!showFired)
        DropFiredRows(sgPer, shownMonth);
}

void DropFiredRows(QTableWidget* sgPer, const QDate& shownMonth)
{
    const QSignalBlocker block(sgPer);
    for (int row = sgPer->rowCount() - 1; row >= 0; --row)
        if (DisplayDateBeforeMonth(CellText(sgPer, PerEnd, row), shownMonth))
            sgPer->removeRow(row);
}

bool NoEmployeeTicked(const QTableWidget* sgPer)
{
    for (int row = 0; row < sgPer->rowCount(); ++row)
        if (CellText(sgPer, PerTick, row) == QLatin1String("1"))
            return false;
    return true;
}

namespace
{
// Reads id and nazva of every row of `table` (a fixed name, never user text).
QVector<QPair<QString, QString>> ReadNamedRows(TSQLQuery& query, const QString& table)
{
    QVector<QPair<QString, QString>> result;
    query.Close();
    try {
        OpenLocalSql(query, QStringLiteral("SELECT id, nazva FROM ") + table);
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            result.append({query.FieldByName(QStringLiteral("nazva")).AsString(),
                           query.FieldByName(QStringLiteral("id")).AsString()});
        query.Close();
    } catch (...) {
        query.Close();
        throw;
    }
    return result;
}

void FillNamedGrid(QTableWidget* grid, const QVector<QPair<QString, QString>>& rows)
{
    const QSignalBlocker block(grid);
    grid->setRowCount(0);
    for (const auto& r : rows) {
        const QString cells[2] = {StoredToDisplay(r.first), r.second};
        AppendRow(grid, 2, cells);
    }
}
} // namespace

void LoadDepartments(QTableWidget* sgDep, QComboBox* ComboBoxDep, TSQLQuery& query)
{
    {
        const QSignalBlocker block(sgDep);
        sgDep->setRowCount(0);
    }
    const QSignalBlocker blockCombo(ComboBoxDep);
    ComboBoxDep->clear();
    ComboBoxDep->addItem(QStringLiteral("Загальний"));
    const auto rows = ReadNamedRows(query, QStringLiteral("depart"));
    FillNamedGrid(sgDep, rows);
    for (const auto& r : rows)
        ComboBoxDep->addItem(StoredToDisplay(r.first));
    ComboBoxDep->setCurrentIndex(0);
}

void LoadPositions(QTableWidget* sgPosada, TSQLQuery& query)
{
    {
        const QSignalBlocker block(sgPosada);
        sgPosada->setRowCount(0);
    }
    FillNamedGrid(sgPosada, ReadNamedRows(query, QStringLiteral("posada")));
}
