#include "UnitFormUtils.h"

#include "IniFile.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QWidget>

namespace
{
const QString KeyLeft = QStringLiteral("Left");
const QString KeyTop = QStringLiteral("Top");
const QString KeyHeight = QStringLiteral("Height");
const QString KeyWidth = QStringLiteral("Width");
} // namespace

bool ReadWindowPlace(const TIniFile& ini, const QString& section, QWidget* window)
{
    if (ini.ReadInteger(section, KeyLeft, -1) == -1) {
        window->move(0, 0);
        return false;
    }
    const int left = ini.ReadInteger(section, KeyLeft, 0);
    const int top = ini.ReadInteger(section, KeyTop, 0);
    const int height = ini.ReadInteger(section, KeyHeight, 10);
    const int width = ini.ReadInteger(section, KeyWidth, 10);
    window->move(left, top);
    window->resize(width, height);
    return true;
}

bool WriteWindowPlace(TIniFile& ini, const QString& section, const QWidget* window)
{
    ini.BeginUpdate();
    ini.WriteInteger(section, KeyLeft, window->x());
    ini.WriteInteger(section, KeyTop, window->y());
    ini.WriteInteger(section, KeyHeight, window->height());
    ini.WriteInteger(section, KeyWidth, window->width());
    return ini.EndUpdate();
}

QString ColWidthKey(TGridKind kind, const QString& gridName, int column)
{
    const QString prefix = kind == TGridKind::KGrid ? QStringLiteral("kg") : QStringLiteral("sg");
    return prefix + gridName + QStringLiteral("ColWidths") + QString::number(column);
}

void ReadColWidths(const TIniFile& ini, const QString& section, TGridKind kind, const QString& gridName,
                   int columnCount, const std::function<void(int, int)>& setWidth)
{
    for (int c = 0; c < columnCount; ++c)
        setWidth(c, ini.ReadInteger(section, ColWidthKey(kind, gridName, c), 100));
}

bool WriteColWidths(TIniFile& ini, const QString& section, TGridKind kind, const QString& gridName,
                    int columnCount, const std::function<int(int)>& width)
{
    ini.BeginUpdate();
    for (int c = 0; c < columnCount; ++c)
        ini.WriteInteger(section, ColWidthKey(kind, gridName, c), width(c));
    return ini.EndUpdate();
}

void ReadColWidths(const TIniFile& ini, const QString& section, TGridKind kind, QTableView* grid)
{
    const int count = grid->model() ? grid->model()->columnCount() : 0;
    ReadColWidths(ini, section, kind, grid->objectName(), count,
                  [grid](int c, int w) { grid->setColumnWidth(c, w); });
}

bool WriteColWidths(TIniFile& ini, const QString& section, TGridKind kind, const QTableView* grid)
{
    const int count = grid->model() ? grid->model()->columnCount() : 0;
    return WriteColWidths(ini, section, kind, grid->objectName(), count,
                          [grid](int c) { return grid->columnWidth(c); });
}
