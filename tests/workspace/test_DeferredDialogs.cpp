// The dialogs made at start-up whose controls are made at their first use: none before it,
// and the same dialog whether its first use was a showing or a reach of its controls.
#include "TestSupport.h"
#include "UnitAboutUs.h"
#include "UnitCodeDay.h"
#include "UnitLang.h"
#include "UnitSelectEmployee.h"
#include "UnitType.h"
#include "unitsetting.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// What the user sees of a shown dialog: its title, place and size, and every control's
// kind, name, place, size, visibility and text (a grid's rows, columns and widths).
QStringList Seen(const QDialog& d)
{
    QStringList lines;
    lines << d.windowTitle()
          << QStringLiteral("%1,%2 %3x%4").arg(d.x()).arg(d.y()).arg(d.width()).arg(d.height());
    for (const QWidget* w : d.findChildren<QWidget*>()) {
        QString text;
        if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            text = edit->text();
        else if (const auto* combo = qobject_cast<const QComboBox*>(w))
            text = combo->currentText() + QStringLiteral("/%1").arg(combo->count());
        else if (const auto* box = qobject_cast<const QAbstractButton*>(w))
            text = box->text() + (box->isChecked() ? QStringLiteral("+") : QString());
        else if (const auto* label = qobject_cast<const QLabel*>(w))
            text = label->text();
        else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w))
            text = memo->toPlainText();
        else if (const auto* grid = qobject_cast<const QTableWidget*>(w)) {
            text = QStringLiteral("%1x%2").arg(grid->rowCount()).arg(grid->columnCount());
            for (int c = 0; c < grid->columnCount(); ++c)
                text += QStringLiteral(" %1").arg(grid->columnWidth(c));
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c)
                    text += QLatin1Char('|') + (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        }
        const QRect g = w->geometry();
        lines << QStringLiteral("%1 %2 %3,%4 %5x%6 %7 %8")
                     .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                     .arg(g.x())
                     .arg(g.y())
                     .arg(g.width())
                     .arg(g.height())
                     .arg(w->isVisible())
                     .arg(text);
    }
    return lines;
}

// One dialog: how it is made, whether its controls are made, and a reach of them.
struct TDeferredCase {
    const char* Name;
    std::function<QDialog*()> Make;
    std::function<bool(QDialog*)> Made;
    std::function<void(QDialog*)> Reach;
};

template <class T> TDeferredCase Case(const char* name)
{
    return {name, [] { return new T(); }, [](QDialog* d) { return static_cast<T*>(d)->ui.Made(); },
            [](QDialog* d) { static_cast<T*>(d)->ui.get(); }};
}
} // namespace

TEST(DeferredDialogs, NoControlsBeforeFirstUseAndTheSameDialogWhicheverUseCameFirst)
{
    TempProgramFolder folder;
    const TDeferredCase cases[] = {Case<TFormCodeDay>("day-code picker"),
                                   Case<TFormSelectEmployee>("employee picker"),
                                   Case<TFormAboutUs>("about box"), Case<TFormoption>("multi-firm settings")};
    for (const TDeferredCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<QDialog> shownFirst(c.Make());
        EXPECT_FALSE(c.Made(shownFirst.get()));
        EXPECT_TRUE(shownFirst->findChildren<QWidget*>().isEmpty());
        shownFirst->show();
        EXPECT_TRUE(c.Made(shownFirst.get()));
        EXPECT_FALSE(shownFirst->findChildren<QWidget*>().isEmpty());
        const QStringList seenShownFirst = Seen(*shownFirst);
        shownFirst->hide();

        std::unique_ptr<QDialog> reachedFirst(c.Make());
        c.Reach(reachedFirst.get());
        EXPECT_TRUE(c.Made(reachedFirst.get()));
        reachedFirst->show();
        EXPECT_EQ(Seen(*reachedFirst), seenShownFirst);
        reachedFirst->hide();
    }
    // The settings dialog's showing reads the program's options into these.
    LangCode = QStringLiteral("uk");
    AvtoNomno = false;
    WrapInTray = false;
}
