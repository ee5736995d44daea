/*
 * Helpers shared by the program's windows. They store a window's place and its grid column widths
 * in a settings file, keep line edits to one line and give controls the interface font size. They
 * also grow dialogs, group boxes and panels to fit their children, widen a file dialog's places
 * list and make standard icons only when first drawn. The writers bracket their writes in
 * BeginUpdate and EndUpdate and return the latter's result; the picker functions combine place and
 * widths under one section.
 */
#include "UnitFormUtils.h"

#include "IniFile.h"
#include "SettingKeys.h"
#include "UnitType.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QValidator>
#include <QWidget>

#include <algorithm>

namespace
{
// Whether a window at this place would stand, at least in part, on one of the screens.
// The numbers may be anything a file holds, so the sums are taken wide.
bool OnSomeScreen(qint64 left, qint64 top, qint64 width, qint64 height)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Each screen's available area is compared with the window's rectangle by strict inequalities,
    // so a window that only touches a screen along an edge counts as off it. For example, left =
    // 1920 with a single screen from x 0 of width 1920 fails.
    return std::any_of(screens.cbegin(), screens.cend(), [&](const QScreen* screen) {
        const QRect s = screen->availableGeometry();
        return left < s.x() + qint64(s.width()) && s.x() < left + width && top < s.y() + qint64(s.height()) &&
               s.y() < top + height;
    });
}
} // namespace

bool WindowPlaceStored(const TIniFile& ini, const QString& section)
{
    // A place counts as stored when the left coordinate is not -1, so a stored left of exactly -1
    // reads the same as no place.
    return ReadSettingInt(ini, Setting::WindowLeft, section) != -1;
}

bool ReadWindowPlace(const TIniFile& ini, const QString& section, QWidget* window)
{
    if (!WindowPlaceStored(ini, section)) {
        // With nothing stored, the window goes to the top-left corner at its current size and the
        // caller gets false.
        window->move(0, 0);
        return false;
    }
    // Stored, so the key's own default never applies here.
    const int left = ReadSettingInt(ini, Setting::WindowLeft, section);
    const int top = ReadSettingInt(ini, Setting::WindowTop, section);
    int height = ReadSettingInt(ini, Setting::WindowHeight, section);
    int width = ReadSettingInt(ini, Setting::WindowWidth, section);
    // A size no window can have leaves the window at its design size.
    if (width <= 0 || height <= 0) {
        width = window->width();
        height = window->height();
    }
    if (OnSomeScreen(left, top, width, height)) {
        window->move(left, top);
        window->resize(width, height);
        return true;
    }
    // A place from another monitor (or no place at all): a window shown there could
    // never be reached, so it stands in the middle of the main screen, as large as it
    // was but no larger than the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Example: a 1920 by 1040 available area at 0,0 and a 2500 by 600 window give width 1920
        // and a move to 0, 220. With no primary screen the window is only resized and keeps its
        // position.
        const QRect s = screen->availableGeometry();
        width = std::min(width, s.width());
        height = std::min(height, s.height());
        window->resize(width, height);
        window->move(s.x() + (s.width() - width) / 2, s.y() + (s.height() - height) / 2);
    } else {
        window->resize(width, height);
    }
    return true;
}

bool WriteWindowPlace(TIniFile& ini, const QString& section, const QWidget* window)
{
    // The four writes form one update of the file, and the result is whatever EndUpdate reports.
    ini.BeginUpdate();
    WriteSettingInt(ini, Setting::WindowLeft, window->x(), section);
    WriteSettingInt(ini, Setting::WindowTop, window->y(), section);
    WriteSettingInt(ini, Setting::WindowHeight, window->height(), section);
    WriteSettingInt(ini, Setting::WindowWidth, window->width(), section);
    return ini.EndUpdate();
}

QString ColWidthKey(TGridKind kind, const QString& gridName, int column)
{
    // Example: a string grid named "Grid1", column 2, gives "sgGrid1ColWidths2"; a KGrid gets "kg"
    // in place of "sg".
    const QString prefix = kind == TGridKind::KGrid ? QStringLiteral("kg") : QStringLiteral("sg");
    return prefix + gridName + QStringLiteral("ColWidths") + QString::number(column);
}

void ReadColWidths(const TIniFile& ini, const QString& section, TGridKind kind, const QString& gridName,
                   int columnCount, const std::function<void(int, int)>& setWidth)
{
    // A missing key gives width 100. Every column from 0 to columnCount - 1 is handed to setWidth.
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
    // A grid without a model has no columns, so nothing is read. The grid's object name is part of
    // the key, so renaming the grid in its form leaves its stored widths unread.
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

// ---- A picker's layout --------------------------------------------------------------

bool ReadPickerLayout(const QString& section, QWidget* window, QTableView* grid)
{
    const TIniFile ini(SettingsFilePath(TSettingsFile::Settings));
    // Column widths are read only when a window place was stored; otherwise the window sits at 0,0
    // and the grid keeps its widths.
    if (!ReadWindowPlace(ini, section, window))
        return false;
    ReadColWidths(ini, section, TGridKind::StringGrid, grid);
    return true;
}

bool WritePickerLayout(const QString& section, const QWidget* window, const QTableView* grid)
{
    TIniFile ini(SettingsFilePath(TSettingsFile::Settings));
    // The outer update wraps those of WriteWindowPlace and WriteColWidths. Their own results are
    // dropped, and only the outer EndUpdate's result is returned. FullScreen is written as false
    // for the section every time.
    ini.BeginUpdate();
    WriteWindowPlace(ini, section, window);
    WriteSettingBool(ini, Setting::FullScreen, false, section);
    WriteColWidths(ini, section, TGridKind::StringGrid, grid);
    return ini.EndUpdate();
}

// ---- Single-line fields ------------------------------------------------------------

namespace
{
class TSingleLineValidator : public QValidator
{
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        // SingleLineText's result replaces the input whenever the two differ. The cursor is then
        // placed by the length of the cleaned text before it.
        const QString line = SingleLineText(input);
        if (line != input) {
            // The cursor stays behind what was typed or pasted.
            int at = SingleLineText(input.left(pos)).size();
            // When the cleaned text has a space exactly where the cursor lands and the character
            // just before the cursor was a line break, the cursor steps past that space.
            if (at < line.size() && line.at(at) == QLatin1Char(' ') && pos > 0 &&
                (input.at(pos - 1) == QLatin1Char('\n') || input.at(pos - 1) == QLatin1Char('\r')))
                ++at;
            input = line;
            pos = std::min<int>(at, line.size());
        }
        // Never Intermediate or Invalid: every input is taken, only reshaped.
        return Acceptable;
    }
};
} // namespace

void KeepFieldsSingleLine(QWidget* form)
{
    const QList<QLineEdit*> edits = form->findChildren<QLineEdit*>();
    for (QLineEdit* edit : edits) {
        // Edits that already have a validator keep it. The line edit inside a spin box or date
        // editor, whose parent is that control, is left alone.
        if (edit->validator() || qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            continue;
        edit->setValidator(new TSingleLineValidator(edit));
    }
}

// ---- Interface font ---------------------------------------------------------------

namespace
{
bool FollowsInterfaceFont(const QWidget* w)
{
    // The metaObject test takes plain QFrame panels only, not its subclasses; the other controls
    // are caught by qobject_cast, which includes their subclasses.
    return w->metaObject() == &QFrame::staticMetaObject || qobject_cast<const QGroupBox*>(w) ||
           qobject_cast<const QTableView*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QDateTimeEdit*>(w) || qobject_cast<const QComboBox*>(w);
}

void SetInterfaceSize(QWidget* w)
{
    QFont f = w->font();
    // A positive LabelFontSize sets that point size; otherwise the application font's size is
    // copied in whichever unit it is given, points or pixels. Only the size changes, while family
    // and style stay the control's own.
    if (LabelFontSize > 0) {
        f.setPointSize(LabelFontSize);
    } else {
        const QFont def = QApplication::font();
        if (def.pointSizeF() > 0)
            f.setPointSizeF(def.pointSizeF());
        else
            f.setPixelSize(def.pixelSize());
    }
    w->setFont(f);
}
} // namespace

void ApplyInterfaceFont(QWidget* form)
{
    SetInterfaceSize(form);
    const QList<QWidget*> children = form->findChildren<QWidget*>();
    for (QWidget* w : children)
        if (FollowsInterfaceFont(w))
            SetInterfaceSize(w);
}

// ---- Growing a dialog to its content ---------------------------------------------------

namespace
{
bool IsPanel(const QWidget* w)
{
    return w->metaObject() == &QFrame::staticMetaObject;
}
bool IsGroupBox(const QWidget* w)
{
    return qobject_cast<const QGroupBox*>(w) != nullptr;
}

// Qt places children in the container's own coordinates (the client area starts below
// the title and frame), so what must be added below the lowest child is only the part
// of the container under its client area.
int Needed(QWidget* box, int extra, bool vertical, bool panel)
{
    // `frame` is the part of the box below, or right of, its client area. For example, a box 100
    // high whose contentsRect ends at 89 gives 100 - 89 - 1 = 10.
    const QRect client = box->contentsRect();
    const int frame = vertical ? box->height() - client.bottom() - 1 : box->width() - client.right() - 1;
    // Without children the box's current size is returned. Otherwise the result follows the child
    // reaching farthest, and it may be smaller than the current size.
    int needed = vertical ? box->height() : box->width();
    int lowest = 0;
    const QList<QWidget*> children = box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* c : children) {
        if (c->isWindow())
            continue;
        // A nested group box is grown first, by recursion, so that its new height or width counts
        // in the edge below.
        if (IsGroupBox(c)) {
            const int n = Needed(c, 0, vertical, false);
            if (vertical && c->contentsRect().height() < n)
                c->resize(c->width(), n);
            if (!vertical && c->contentsRect().width() < n)
                c->resize(n, c->height());
        }
        int start = vertical ? c->y() : c->x();
        // For a panel, a child starting above or left of it counts as starting at 0, so its full
        // height or width is needed even where part of it lies outside.
        if (panel && start < 0)
            start = 0;
        const int edge = start + (vertical ? c->height() : c->width());
        if (edge > lowest) {
            lowest = edge;
            // Continuing the example, a lowest child at y 20 and 50 high gives edge 70, so needed
            // is 70 + 10 + extra.
            needed = edge + frame + extra;
        }
    }
    return needed;
}
} // namespace

int GroupBoxNeededHeight(QWidget* groupBox, int extra)
{
    return Needed(groupBox, extra, true, false);
}
int GroupBoxNeededWidth(QWidget* groupBox, int extra)
{
    return Needed(groupBox, extra, false, false);
}
int PanelNeededHeight(QWidget* panel, int extra)
{
    return Needed(panel, extra, true, true);
}
int PanelNeededWidth(QWidget* panel, int extra)
{
    return Needed(panel, extra, false, true);
}

void FitFormToContent(QWidget* form, bool centreOnScreen)
{
    // Only direct children that are group boxes or plain panels are fitted. The form grows by the
    // sum of the children's growth and never shrinks, because children are only enlarged.
    int h = form->height();
    int w = form->width();
    const QList<QWidget*> children = form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* c : children) {
        int n = 0;
        int m = 0;
        if (IsGroupBox(c)) {
            n = GroupBoxNeededHeight(c, 0);
            m = GroupBoxNeededWidth(c, 0);
        } else if (IsPanel(c)) {
            n = PanelNeededHeight(c, 0);
            m = PanelNeededWidth(c, 0);
        } else {
            continue;
        }
        if (c->height() < n) {
            h += n - c->height();
            c->resize(c->width(), n);
        }
        if (c->width() < m) {
            w += m - c->width();
            c->resize(m, c->height());
        }
    }
    form->resize(w, h);
    // Centring uses the whole screen geometry, unlike ReadWindowPlace's available area, and
    // happens only when the form has a screen.
    if (centreOnScreen) {
        if (QScreen* screen = form->screen()) {
            const QRect s = screen->geometry();
            form->move(s.left() + (s.width() - w) / 2, s.top() + (s.height() - h) / 2);
        }
    }
}

// ---- File dialogs ---------------------------------------------------------------------

void FitFileDialogPlaces(QFileDialog* dialog)
{
    if (!dialog)
        return;
    // The places list and the splitter are found by the object names that Qt's widget-based file
    // dialog gives them. If either is missing, the list has no model or the splitter has fewer
    // than two panes, nothing changes.
    auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!places || !splitter || !places->model() || splitter->count() < 2)
        return;
    const QFontMetrics fm(places->font());
    int widest = 0;
    for (int r = 0; r < places->model()->rowCount(); ++r)
        widest = std::max(widest, fm.horizontalAdvance(places->model()->index(r, 0).data().toString()));
    // Icon, the item's own margins and spacing, the list's frame and room for a scroll bar.
    const int icon = places->iconSize().isValid()
                         ? places->iconSize().width()
                         : places->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, places);
    // Example: widest text 120, icon 16, frame width 1 and a 15-pixel scroll bar give 120 + 16 +
    // 16 + 2 + 15 = 169.
    const int need =
        widest + icon + 16 + 2 * places->frameWidth() + places->verticalScrollBar()->sizeHint().width();
    places->setMinimumWidth(need);
    QList<int> sizes = splitter->sizes();
    // Only a places pane narrower than needed is widened. It gets `need`, and the other pane gets
    // the rest of the larger of the two panes' sum and the dialog width, but never less than
    // `need`.
    if (sizes.size() >= 2 && sizes[0] < need) {
        const int total = std::max(sizes[0] + sizes[1], dialog->width());
        sizes[1] = std::max(total - need, need);
        sizes[0] = need;
        splitter->setSizes(sizes);
    }
}

namespace
{
// Hands every question to the style's icon, made at the first question that needs its
// images. Sizes are asked of it for a device pixel ratio of 1: the QIcon over this engine
// has applied the screen's ratio already.
class TStandardIconEngine : public QIconEngine
{
  public:
    // The style is held by QPointer, so a style deleted before first use falls back to the
    // application's style.
    TStandardIconEngine(QStyle* style, QStyle::StandardPixmap which) : m_style(style), m_which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // A pixmap icon's pixmap for a size is exactly of the size it answers for it.
        return Icon().pixmap(size, 1.0, mode, state).size();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }
    // Whether the style has such an icon is known once it is made; the styles give one for
    // every standard icon the windows ask for.
    bool isNull() override { return m_made && m_icon.isNull(); }
    QString key() const override { return QStringLiteral("TStandardIconEngine"); }
    // A clone copies the made flag and the icon, so a copy made after first use does not ask the
    // style again.
    QIconEngine* clone() const override { return new TStandardIconEngine(*this); }

  private:
    const QIcon& Icon()
    {
        if (!m_made) {
            QStyle* style = m_style ? m_style.data() : QApplication::style();
            m_icon = style->standardIcon(m_which);
            m_made = true;
        }
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    bool m_made = false;
    QIcon m_icon;
};
} // namespace

QIcon StandardIconAtFirstUse(const QWidget* widget, QStyle::StandardPixmap which)
{
    // Nothing is asked of the style here; a null widget means the application's style.
    return QIcon(new TStandardIconEngine(widget ? widget->style() : QApplication::style(), which));
}
