/*
 * These tests cover the two waiting windows, FormMarquee and FormMarqueeFind. They check that a
 * window opens without blocking, sizes itself to its text plus 94 pixels and centres on MainForm.
 * Timer1 ticks every 10 ms and keeps the window in front of the main window. Timer2 steps through
 * a 180-picture animation. The windows are global, are created and set up with FormCreate only
 * once, and are reused by every test, so TearDown closes both windows after each test.
 * CounterMessage puts a number into Label2, and the search window's cancel button only raises
 * SearchCancelled.
 */
#include "UnitLang.h"
#include "UnitMarquee.h"
#include "UnitMarqueeFind.h"
#include "UnitType.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>

namespace
{
class WaitWindows : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetLanguage(QStringLiteral("uk"));
        main.move(40, 30);
        main.resize(1001, 650);
        main.show();
        MainForm = &main;
        // FormCreate runs only together with the creation, so later tests reuse the windows
        // exactly as they were first set up.
        if (!FormMarquee) {
            FormMarquee = new TFormMarquee();
            FormMarquee->FormCreate();
        }
        if (!FormMarqueeFind) {
            FormMarqueeFind = new TFormMarqueeFind();
            FormMarqueeFind->FormCreate();
        }
    }
    void TearDown() override
    {
        FormMarquee->close();
        FormMarqueeFind->close();
        MainForm = nullptr;
    }
    QWidget main;
};

QLabel* Child(QWidget* w, const char* name)
{
    return w->findChild<QLabel*>(QString::fromLatin1(name));
}

// Rounds the fractional advance up, so the result can be compared with whole-pixel widths. It
// measures with the Label1 font of the window passed in.
int TextWidth(QWidget* window, const QString& text)
{
    return int(std::ceil(QFontMetricsF(Child(window, "Label1")->font()).horizontalAdvance(text)));
}
} // namespace

TEST_F(WaitWindows, ShowMarqueeSizesToTheTextAndReturnsAtOnce)
{
    const QString texts[] = {
        QStringLiteral("Пошук встановлених офісних програм."),
        QStringLiteral("Довгий текст очікування, що займає значно більше місця, ніж зазвичай, у вікні."),
    };
    for (const QString& text : texts) {
        ShowMarquee(text);
        EXPECT_TRUE(FormMarquee->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(FormMarquee->windowTitle(), QStringLiteral("Повідомлення"));
        EXPECT_EQ(Child(FormMarquee, "Label1")->text(), text);
        // The label is at least as wide as its text, so nothing is clipped.
        EXPECT_GE(Child(FormMarquee, "Label1")->width(), TextWidth(FormMarquee, text));
        // For example, a text 300 pixels wide gives a 394-pixel window at x = 40 + 500 - 197 =
        // 343.
        const int width = TextWidth(FormMarquee, text) + 94;
        EXPECT_EQ(FormMarquee->width(), width);
        EXPECT_EQ(FormMarquee->x(), main.x() + main.width() / 2 - width / 2);
        EXPECT_TRUE(FormMarquee->Timer1->isActive());
        EXPECT_TRUE(FormMarquee->Timer2->isActive());
        EXPECT_EQ(FormMarquee->Timer1->interval(), 10);
        // Closing the window stops both timers.
        FormMarquee->close();
        EXPECT_FALSE(FormMarquee->Timer1->isActive());
        EXPECT_FALSE(FormMarquee->Timer2->isActive());
    }
}

TEST_F(WaitWindows, EachStepOfALongWorkNamesItselfInTheWindowShown)
{
    // The steps follow one another without the window closing between them.
    const QString steps[] = {QStringLiteral("Пошук встановлених офісних програм."),
                             QStringLiteral("Заповнення табеля…"), QStringLiteral("Збереження файлу…")};
    for (const QString& step : steps) {
        // ShowMarqueeNow replaces the text of a window that is already shown and resizes it.
        // MarqueeShown and MarqueeShownText report what is currently on screen.
        ShowMarqueeNow(step);
        EXPECT_TRUE(MarqueeShown());
        EXPECT_EQ(MarqueeShownText(), step);
        EXPECT_EQ(Child(FormMarquee, "Label1")->text(), step);
        EXPECT_EQ(FormMarquee->width(), TextWidth(FormMarquee, step) + 94) << "sized to the step's text";
    }
    CloseMarqueeNow();
    EXPECT_FALSE(MarqueeShown());
    // Closing the window stops its animation timer too.
    EXPECT_FALSE(FormMarquee->Timer2->isActive());
}

TEST_F(WaitWindows, CounterMessageShowsTheNumberAndShowingAgainClearsIt)
{
    ShowMarquee(QStringLiteral("Зачекайте"));
    FormMarqueeFind->show();
    // Both windows are cast to QWidget so that one initializer list can hold them.
    for (auto* pair : {static_cast<QWidget*>(FormMarquee), static_cast<QWidget*>(FormMarqueeFind)}) {
        // The two windows have different types, so the call is chosen by the window the loop
        // currently holds. Both return 1.
        const int answer =
            pair == FormMarquee ? FormMarquee->CounterMessage(25) : FormMarqueeFind->CounterMessage(25);
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(Child(pair, "Label2")->text(), QStringLiteral("25"));
        pair->close();
        EXPECT_FALSE(pair->isVisible());
        pair->show();
        // Showing the window again empties the counter, and the timers run again, as checked
        // below.
        EXPECT_TRUE(Child(pair, "Label2")->text().isEmpty());
    }
    EXPECT_TRUE(FormMarquee->Timer2->isActive());
    EXPECT_TRUE(FormMarqueeFind->Timer2->isActive());
}

TEST_F(WaitWindows, AnimationWrapsAfterTheLastPicture)
{
    ASSERT_EQ(MarqueeFrames().size(), 180);
    EXPECT_EQ(MarqueeFrames()[0].size(), QSize(70, 70));
    EXPECT_NE(MarqueeFrames()[0].toImage(), MarqueeFrames()[45].toImage());
    for (int round = 0; round < 2; ++round) {
        // The count starts from whatever frame earlier tests left behind, so each expectation is
        // relative to that start. After 180 ticks the count is back at the start.
        const int start = round == 0 ? FormMarquee->Frame() : FormMarqueeFind->Frame();
        for (int i = 1; i <= 180; ++i) {
            if (round == 0)
                FormMarquee->Timer2Timer();
            else
                FormMarqueeFind->Timer2Timer();
            const int frame = round == 0 ? FormMarquee->Frame() : FormMarqueeFind->Frame();
            EXPECT_EQ(frame, (start + i) % 180);
            QWidget* w = round == 0 ? static_cast<QWidget*>(FormMarquee) : FormMarqueeFind;
            // Every 60th tick, the shown picture is checked against the frame the counter names.
            if (i % 60 == 0) {
                EXPECT_EQ(Child(w, "Image1")->pixmap().toImage(), MarqueeFrames()[frame].toImage());
            }
        }
    }
}

TEST_F(WaitWindows, SearchWindowShowsItsTextAndCentresItsButton)
{
    FormMarqueeFind->show();
    auto* button = FormMarqueeFind->findChild<QPushButton*>(QStringLiteral("SpeedButtonCancel"));
    EXPECT_EQ(button->text(), QStringLiteral("Скасувати"));
    EXPECT_EQ(Child(FormMarqueeFind, "Label1")->text(), QStringLiteral("Пошук документів"));
    EXPECT_EQ(FormMarqueeFind->windowTitle(), QStringLiteral("Повідомлення"));
    const int width = TextWidth(FormMarqueeFind, QStringLiteral("Пошук документів")) + 94;
    EXPECT_EQ(FormMarqueeFind->width(), width);
    EXPECT_EQ(FormMarqueeFind->x(), main.x() + main.width() / 2 - width / 2);
    EXPECT_EQ(button->size(), QSize(100, 25));
    // For example, a 394-pixel window puts the 100-pixel button at x = 147.
    EXPECT_EQ(button->x(), (width - 100) / 2);
    // SearchCancelled is global, so it is cleared both before and after the click.
    SearchCancelled = false;
    button->click();
    EXPECT_TRUE(SearchCancelled);
    EXPECT_TRUE(FormMarqueeFind->isVisible()); // the search runs on; the caller closes the window
    SearchCancelled = false;
}

TEST_F(WaitWindows, KeptInFrontOfTheMainWindowOnly)
{
    ShowMarquee(QStringLiteral("Зачекайте"));
    FormMarquee->Timer1->stop(); // ticked by hand below, so that only the tick under test acts
    QWidget other;
    other.show();
    const struct {
        QWidget* Active;
        QWidget* Expected;
    } cases[] = {{&main, FormMarquee}, {&other, &other}};
    for (const auto& c : cases) {
        c.Active->activateWindow();
        // Lets the activation take effect before it is checked.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), c.Active);
        FormMarquee->Timer1Timer();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), c.Expected);
    }
}
