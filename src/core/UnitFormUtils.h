// Form utilities shared by the windows: the window place and grid column widths kept in
// "SETTINGS.INI", the interface font size, and growing a dialog to show all its controls.
#pragma once

#include <QIcon>
#include <QString>
#include <QStyle>
#include <functional>

class QFileDialog;
class QTableView;
class QWidget;
class TIniFile;

// ---- Window place -----------------------------------------------------------------
// A window's place lives under "Left", "Top", "Height", "Width" in the window's own
// section of SETTINGS.INI.
//
// ReadWindowPlace: when "Left" is -1 or missing nothing is stored yet; the window then
// only goes to Left 0, Top 0 (its size stays the design size) and the result is false,
// telling the caller to read nothing more of its layout. Otherwise the window gets
// Left, Top (default 0), Height, Width (default 10) and the result is true.
bool ReadWindowPlace(const TIniFile& ini, const QString& section, QWidget* window);
// Whether the section holds a window place ("Left" stored and not -1).
bool WindowPlaceStored(const TIniFile& ini, const QString& section);
// Stores Left, Top, Height, Width of the window (its position and its size as shown;
// callers that must not store a minimised or maximised place check that first).
// False when the file could not be stored.
bool WriteWindowPlace(TIniFile& ini, const QString& section, const QWidget* window);

// ---- Grid column widths -----------------------------------------------------------
// Each column's width is stored under prefix + grid name + "ColWidths" + column number,
// default 100; the prefix is "sg" for string grids (QTableWidget) and "kg" for TKGrid.
// Example: column 0 of string grid "sgPer" -> "sgsgPerColWidths0".
enum class TGridKind { StringGrid, KGrid };
QString ColWidthKey(TGridKind kind, const QString& gridName, int column);

// Generic form, for any grid: columns 0 .. columnCount-1 through a setter or a getter.
void ReadColWidths(const TIniFile& ini, const QString& section, TGridKind kind, const QString& gridName,
                   int columnCount, const std::function<void(int column, int width)>& setWidth);
bool WriteColWidths(TIniFile& ini, const QString& section, TGridKind kind, const QString& gridName,
                    int columnCount, const std::function<int(int column)>& width);

// Convenience for a QTableView or QTableWidget (TKGrid's view included): the grid's
// objectName is its name, its model's column count the number of columns. A grid
// without a model reads and writes nothing.
void ReadColWidths(const TIniFile& ini, const QString& section, TGridKind kind, QTableView* grid);
bool WriteColWidths(TIniFile& ini, const QString& section, TGridKind kind, const QTableView* grid);

// ---- A picker's layout --------------------------------------------------------------
// A picker window with one string grid keeps its layout in its own section of
// "SETTINGS.INI" in the program folder. Reading gives the window its place and, only when
// a place was stored, the grid its column widths. Writing stores the place, "FullScreen"
// false (a picker is never kept maximised) and the column widths in one store; false
// when the file could not be stored. Reading answers whether a place was stored (a window
// without one is to be centred over the main window when it opens).
bool ReadPickerLayout(const QString& section, QWidget* window, QTableView* grid);
bool WritePickerLayout(const QString& section, const QWidget* window, const QTableView* grid);

// ---- Single-line fields ------------------------------------------------------------
// Every line edit of the form (an editable combo box's included; spin and date boxes
// and fields with a validator of their own keep theirs) turns a line break typed or
// pasted into a blank, as SingleLineText does: what such a field holds becomes one
// value of a settings file.
void KeepFieldsSingleLine(QWidget* form);

// ---- Interface font ---------------------------------------------------------------
// Sets the interface font size LabelFontSize (0 = the platform's default size) on the
// form and on every control of the kinds that follow it: panels (plain QFrame), group
// boxes, grids (QTableView, QTableWidget, TKGrid), labels, buttons of every kind (push,
// tool, radio, check), line edits, date edits and combo boxes. Other kinds (memos,
// spin boxes, ...) keep the size their design gave them.
void ApplyInterfaceFont(QWidget* form);

// ---- Growing a dialog to its content ---------------------------------------------------
// Needed height / width of a group box or a panel (plain QFrame) for its child controls:
// the lowest (rightmost) child edge plus the container's frame below (right of) its
// client area, plus extra; nested group boxes are grown first. A container without
// children keeps its size. Panels count a child's negative top (left) as 0.
int GroupBoxNeededHeight(QWidget* groupBox, int extra);
int GroupBoxNeededWidth(QWidget* groupBox, int extra);
int PanelNeededHeight(QWidget* panel, int extra);
int PanelNeededWidth(QWidget* panel, int extra);
// Grows each direct group box and panel of the form that is smaller than it needs and
// the form by the same amounts; when centreOnScreen, centres the grown form on its screen.
void FitFormToContent(QWidget* form, bool centreOnScreen = true);

// ---- File dialogs ---------------------------------------------------------------------
// The list of places at the left of the program's own file dialog (Qt's, where the desktop
// offers none) is made wide enough to show each place's name whole. Nothing for a dialog of
// the desktop. Call it before the dialog is shown.
void FitFileDialogPlaces(QFileDialog* dialog);

// ---- Icons ---------------------------------------------------------------------------
// The style's standard icon, made when it is first drawn or measured: the style reads
// every size of it from its images at once, which a button that stays hidden (or is not
// drawn yet) never needs. Drawn, it is the style's icon in every size and state.
QIcon StandardIconAtFirstUse(const QWidget* widget, QStyle::StandardPixmap which);
