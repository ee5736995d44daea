/*
 * These tests cover MyMessageDlg and its single reused TFormMyDialog. They check the size and
 * placement worked out from the text and the button set, how long lines are wrapped by
 * WrapMessageLines, the result number of each button and key, captions by language, icons by type,
 * a DialogScript that answers without showing anything, a nested second message, and the dialog
 * keeping itself in front. ShowDialog queues a zero-delay timer that fires inside the dialog's
 * modal loop. That timer copies what is on screen into a TSeen and then runs an action that must
 * end the dialog. The result comes back both as the return value and in MyDlgResult.
 */
#include "DialogScript.h"
#include "UnitLang.h"
#include "UnitMyDialog.h"
#include "UnitType.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace
{
// The buttons are listed in bit order: entry i is the button for bit 1 << i, and its result is i.
// A mask of 4095 sets all twelve bits.
const char* const Names[] = {"SpeedButtonYes",      "SpeedButtonNo",    "SpeedButtonOK",
                             "SpeedButtonCancel",   "SpeedButtonAbort", "SpeedButtonRetry",
                             "SpeedButtonIgnore",   "SpeedButtonAll",   "SpeedButtonNoToAll",
                             "SpeedButtonYesToAll", "SpeedButtonHelp",  "SpeedButtonClose"};

// What the shown dialog looked like, read while it is up.
struct TSeen {
    QString Title;
    QRect Geometry;
    QRect Label;
    QString LabelText;
    // The height the label's text needs at the label's current width; if it exceeds the label's
    // height, the text is cut.
    int LabelNeededHeight = 0;
    QFont LabelFont;
    QList<QPushButton*> Shown; // visible buttons, in table order
    QList<QRect> ShownRects;
    QStringList Captions; // all twelve, in table order
    QImage Icon;
    // Whether Timer1 was running while the dialog was up.
    bool TimerRunning = false;
};

QPushButton* Button(const char* name)
{
    return FormMyDialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Shows the real dialog; while it is up, records it and then does `act` (a click or a close).
int ShowDialog(const QString& text, int type, int buttons, QWidget* owner, const std::function<void()>& act,
               TSeen* seen = nullptr, const QString& caption = QStringLiteral("Попередження"))
{
    // The zero-delay timer fires only once MyMessageDlg's modal loop is processing events, so the
    // dialog is already shown. The references captured here stay valid because MyMessageDlg
    // returns only after act has ended the dialog.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(FormMyDialog->isVisible());
        if (seen) {
            auto* label = FormMyDialog->findChild<QLabel*>(QStringLiteral("Label1"));
            seen->Title = FormMyDialog->windowTitle();
            seen->Geometry = QRect(FormMyDialog->pos(), FormMyDialog->size());
            seen->Label = label->geometry();
            seen->LabelText = label->text();
            // heightForWidth at the label's own width gives the height its wrapped text requires.
            seen->LabelNeededHeight = label->heightForWidth(label->width());
            seen->LabelFont = label->font();
            for (const char* n : Names) {
                QPushButton* b = Button(n);
                seen->Captions << b->text();
                if (b->isVisible()) {
                    seen->Shown << b;
                    seen->ShownRects << b->geometry();
                }
            }
            seen->Icon = FormMyDialog->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().toImage();
            seen->TimerRunning = FormMyDialog->Timer1->isActive();
        }
        // If act did not close the dialog or click a button, MyMessageDlg would never return.
        act();
    });
    return MyMessageDlg(caption, text, type, buttons, owner);
}

// Closes the dialog without pressing any button.
void CloseBox()
{
    FormMyDialog->close();
}

// H is the height of one line and W the width of the widest line, both rounded up to whole pixels.
struct TMetrics {
    int H;
    int W;
};
TMetrics Measure(const QFont& font, const QStringList& lines)
{
    const QFontMetricsF fm(font);
    int w = 0;
    for (const QString& l : lines)
        w = std::max(w, int(std::ceil(fm.horizontalAdvance(l))));
    return {int(std::ceil(fm.height())), w};
}

// Where a message line wraps: two thirds of the screen less the dialog's margins.
int WrapWidth(const QWidget& owner)
{
    // For example, a screen 1920 pixels wide gives 1280 - 42 = 1238.
    return owner.screen()->availableGeometry().width() * 2 / 3 - 42;
}

class MyDialog : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetLanguage(QStringLiteral("uk"));
        // The dialog is global, so it is created only once and reused by every test.
        if (!FormMyDialog) {
            FormMyDialog = new TFormMyDialog();
            FormMyDialog->FormCreate();
        }
        owner.move(100, 60);
        owner.resize(900, 700);
        owner.show();
    }
    QWidget owner;
};
} // namespace

TEST_F(MyDialog, LayoutFollowsTheTextAndTheButtonSet)
{
    const QString shortText = QStringLiteral("Так?");
    const QString fiveLines = QStringLiteral("один\nдва\nтри\nчотири\nп’ять");
    // Whether the 90-character line passes the wrap width depends on the font, so this case may
    // take the wrapping branch below.
    const QString wide = QString(60, QLatin1Char('W')) + QStringLiteral("\n") + QString(90, QLatin1Char('i'));
    const struct {
        QString Text;
        int Buttons;
        int Lines;
        int CloseResult;
    } cases[] = {
        {shortText, mbYes | mbNo, 1, mrNo},
        {shortText, mbOK, 1, mrOK},
        {shortText, mbOK | mbCancel, 1, mrCancel},
        {shortText, 4095, 1, mrIgnore},
        {fiveLines, mbYes | mbNo, 5, mrNo},
        {wide, mbOK | mbCancel | mbIgnore, 2, mrIgnore},
        {QStringLiteral("Рядок\r\nз CR LF\r\n"), mbOK, 2, mrOK},
    };
    // LabelFontSize is global, so it is saved here and restored after the loop. With a size of 0
    // the font size is not checked.
    const int savedFont = LabelFontSize;
    // The interface font size decides the label's metrics, so the layout follows it too.
    for (const int fontSize : {0, 16})
        for (const auto& c : cases) {
            LabelFontSize = fontSize;
            SCOPED_TRACE(c.Text.toStdString() + " / " + std::to_string(c.Buttons));
            TSeen seen;
            const int r = ShowDialog(c.Text, mtWarning, c.Buttons, &owner, CloseBox, &seen);
            EXPECT_EQ(r, c.CloseResult);
            EXPECT_EQ(MyDlgResult, c.CloseResult);
            EXPECT_FALSE(FormMyDialog->isVisible());
            if (fontSize > 0) {
                EXPECT_EQ(seen.LabelFont.pointSize(), fontSize);
            }

            // Splitting on CR LF or LF and dropping a trailing empty piece turns "Рядок\r\nз CR
            // LF\r\n" into two lines; the label is expected to show them joined with LF alone.
            QStringList lines = c.Text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
            if (lines.last().isEmpty())
                lines.removeLast();
            ASSERT_EQ(lines.size(), c.Lines);
            const TMetrics m = Measure(seen.LabelFont, lines);
            const int n = int(seen.Shown.size());
            // A line wider than the wrap width goes through the wrapping rules, so only its bounds
            // and the absence of cut text are checked here.
            if (m.W > WrapWidth(owner)) {
                // Wider than two thirds of the screen: wrapped, never cut (tested on its own).
                EXPECT_LE(seen.Geometry.width(), std::max(WrapWidth(owner) + 42, n * 110 + 10));
                EXPECT_LE(seen.LabelNeededHeight, seen.Label.height()) << "the text is cut";
                continue;
            }
            // One button is shown for each bit set in the mask.
            EXPECT_EQ(n, __builtin_popcount(unsigned(c.Buttons)));
            // The width is the widest line plus 42, but at least 213, and no less than 110 per
            // button plus 10. When the buttons decide it, the label becomes 110 per button less
            // 32. For example, twelve buttons give 1330 and a 1288-pixel label.
            int fw = std::max(m.W + 42, 213);
            int labelWidth = m.W;
            if (fw < n * 110 + 10) {
                fw = n * 110 + 10;
                labelWidth = n * 110 - 32;
            }
            // Line height times the number of lines, plus 55, but at least 77. A single short line
            // stays at 77.
            const int fh = std::max(m.H * c.Lines + 55, 77);
            EXPECT_EQ(seen.Geometry.size(), QSize(fw, fh));
            EXPECT_EQ(seen.Geometry.left(), owner.x() + (owner.width() - fw) / 2);
            EXPECT_EQ(seen.Geometry.top(), owner.y() + (owner.height() - fh) / 2);
            EXPECT_EQ(seen.Label.size(), QSize(labelWidth, m.H * c.Lines));
            EXPECT_LE(seen.LabelNeededHeight, seen.Label.height()) << "the text is cut";
            EXPECT_EQ(seen.LabelText, lines.join(QLatin1Char('\n')));
            EXPECT_EQ(seen.Title, QStringLiteral("Попередження"));
            EXPECT_TRUE(seen.TimerRunning);
            for (int k = 0; k < n; ++k) {
                // The buttons are 110 pixels apart and centred, on a row 36 pixels above the
                // bottom. For example, one button in a 213 by 77 dialog starts at (213 - 110 + 10)
                // / 2 = 56, 41.
                EXPECT_EQ(seen.ShownRects[k], QRect((fw - n * 110 + 10) / 2 + k * 110, fh - 36, 100, 25));
                EXPECT_LE(seen.ShownRects[k].right(), fw);
            }
            // The timer stops once the dialog has closed.
            EXPECT_FALSE(FormMyDialog->Timer1->isActive());
        }
    LabelFontSize = savedFont;
}

TEST_F(MyDialog, ALongLineWrapsWithinTheScreenAndAPathInItIsShownWhole)
{
    const QString path = QStringLiteral("/home/buhgalter/Документи/Табель обліку/2024/березень/"
                                        "Табель_обліку_робочого_часу_за_березень_2024_року.xls");
    const QString sentence =
        QStringLiteral("Не вдалося записати файл ") + path +
        QStringLiteral(": файл відкрито в іншій програмі, закрийте його і спробуйте ще раз.");
    // Forty-eight copies of one long word separated by blanks, with no separators that could offer
    // a break.
    const QString longWords =
        QString(8, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("непрацездатність "));
    const struct {
        QString Text;
        QString Whole; // must be read in full in the label
    } cases[] = {
        {sentence, path},
        {sentence + QStringLiteral("\nДругий рядок."), path},
        {longWords.repeated(6).trimmed(), QStringLiteral("непрацездатність")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        TSeen seen;
        ShowDialog(c.Text, mtError, mbOK, &owner, CloseBox, &seen);
        const QRect screen = owner.screen()->availableGeometry();
        EXPECT_LE(seen.Geometry.width(), screen.width() * 2 / 3 + 1);
        EXPECT_GE(seen.Geometry.left(), screen.left());
        EXPECT_LE(seen.Geometry.right(), screen.right());
        EXPECT_LE(seen.LabelNeededHeight, seen.Label.height()) << "the text is cut";
        EXPECT_LE(seen.Label.right(), seen.Geometry.width());
        // Every character is read, in its order: lines break only at blanks or after a separator.
        static const QRegularExpression blanks(QStringLiteral("\\s"));
        // Removing blanks from both strings lets the wrapping add line breaks, while the path must
        // still appear whole and in order.
        EXPECT_TRUE(QString(seen.LabelText).remove(blanks).contains(QString(c.Whole).remove(blanks)));
        // Every wrapped line fits the label's width in the label's own font.
        const QFontMetrics fm(seen.LabelFont);
        // Measures how Qt itself word-wraps the label text inside a very tall box at the label's
        // width, and requires that no wrapped line comes out wider than the label.
        const QRect need =
            fm.boundingRect(QRect(0, 0, seen.Label.width(), 100000), Qt::TextWordWrap, seen.LabelText);
        EXPECT_LE(need.width(), seen.Label.width());
    }
}

TEST_F(MyDialog, AWrappedPathReadsFromTheLeftAndBreaksAfterItsSeparators)
{
    const QString folder = QStringLiteral("/home/buhgalter/Документи/Табелі підприємства/2024/березень/");
    const QString name = QStringLiteral("Табель_повний_2024_03.xls");
    // A name longer than a whole line has no place to break: it breaks where the line ends.
    const QString endless =
        QString(30, QLatin1Char('x')).replace(QLatin1String("x"), QStringLiteral("Дем’яненко"));
    const struct {
        QString Text;
    } cases[] = {
        {QStringLiteral("Не вдалося записати налаштування у файл ") + folder + folder.mid(1) + name},
        {QStringLiteral("Файл налаштувань \"") + folder + folder.mid(1) + name +
         QStringLiteral("\" не вдалося прочитати як текст.\nФайл не змінено.")},
        {QStringLiteral("Не знайдено шаблон ") + folder + endless + QStringLiteral(".xls.")},
    };
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        TSeen seen;
        ShowDialog(c.Text, mtError, mbOK, &owner, CloseBox, &seen);
        auto* label = FormMyDialog->findChild<QLabel*>(QStringLiteral("Label1"));
        EXPECT_TRUE(label->alignment() & Qt::AlignLeft) << "a wrapped text starts at the left edge";
        const QStringList lines = seen.LabelText.split(QLatin1Char('\n'));
        ASSERT_GT(lines.size(), 1);
        const QFontMetrics fm(seen.LabelFont);
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_LE(fm.horizontalAdvance(lines[i]), seen.Label.width()) << lines[i].toStdString();
            // A line ends at a blank, at a line break of the text or after a separator;
            // inside a name only where the name alone is wider than a line.
            if (i + 1 < lines.size() && !c.Text.contains(endless)) {
                // A line may end with a slash, or where the original text has a blank or a line
                // break right after that line's content.
                EXPECT_TRUE(lines[i].endsWith(QLatin1Char('/')) ||
                            c.Text.contains(lines[i] + QLatin1Char(' ')) ||
                            c.Text.contains(lines[i] + QLatin1Char('\n')))
                    << lines[i].toStdString();
            }
        }
        // With blanks removed, the shown text equals the message exactly, so no character is lost
        // or reordered.
        EXPECT_EQ(QString(seen.LabelText).remove(blanks), QString(c.Text).remove(blanks))
            << "every character";
        EXPECT_GE(seen.Label.height(), fm.height() * int(lines.size()));
        EXPECT_LE(seen.Label.right(), seen.Geometry.width());
    }
    // A message that fits on its lines stays centred, as the dialog always showed it.
    TSeen seen;
    ShowDialog(QStringLiteral("Табель відсутній"), mtInformation, mbOK, &owner, CloseBox, &seen);
    EXPECT_TRUE(FormMyDialog->findChild<QLabel*>(QStringLiteral("Label1"))->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(seen.LabelText, QStringLiteral("Табель відсутній"));
}

TEST(MessageLines, BreakAfterBlanksAndSeparatorsAndInsideOnlyAWordTooLongForALine)
{
    QFont font;
    const QFontMetricsF fm(font);
    // The width is exactly that of the first expected line, so the Unix path must break right
    // after that separator.
    const qreal width = fm.horizontalAdvance(QStringLiteral("/home/buhgalter/Документи/"));
    const struct {
        QString Text;
        QStringList Lines;
    } cases[] = {
        {QStringLiteral("/home/buhgalter/Документи/Табель.xls"),
         {QStringLiteral("/home/buhgalter/Документи/"), QStringLiteral("Табель.xls")}},
        {QStringLiteral("C:\\Users\\buhgalter\\Документи"),
         {QStringLiteral("C:\\Users\\buhgalter\\Документи")}},
        {QStringLiteral("один\nдва"), {QStringLiteral("один"), QStringLiteral("два")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        const QStringList lines = WrapMessageLines(c.Text, fm, width);
        for (const QString& l : lines)
            EXPECT_LE(fm.horizontalAdvance(l), width);
        // Whether an expected line fits depends on the default font, so the exact lines are
        // compared only when their first line fits the width.
        if (fm.horizontalAdvance(c.Lines.first()) <= width) {
            EXPECT_EQ(lines, c.Lines);
        }
    }
    // No character is lost when a word must be broken.
    const QString word = QString(40, QChar(u'ж'));
    const QStringList lines = WrapMessageLines(word, fm, width);
    EXPECT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QString()), word);
}

TEST_F(MyDialog, TheFixedCasesOfTheRules)
{
    TSeen one;
    ShowDialog(QStringLiteral("Так?"), mtInformation, mbOK, &owner, CloseBox, &one);
    ASSERT_EQ(one.Shown.size(), 1);
    EXPECT_EQ(one.Geometry.size(), QSize(213, 77));
    EXPECT_EQ(one.ShownRects[0].topLeft(), QPoint(56, 41));

    TSeen all;
    ShowDialog(QStringLiteral("Так?"), mtInformation, 4095, &owner, CloseBox, &all);
    EXPECT_EQ(all.Geometry.width(), 1330);
    EXPECT_EQ(all.Label.width(), 1288);
    ASSERT_EQ(all.Shown.size(), 12);
    EXPECT_EQ(all.ShownRects[0].left(), 10);
    // The last of twelve buttons starts at 10 + 11 * 110 = 1220.
    EXPECT_EQ(all.ShownRects[11].left(), 10 + 11 * 110);
}

TEST_F(MyDialog, EachButtonReturnsItsNumber)
{
    for (int i = 0; i < 12; ++i) {
        // Each button is tried alone and within the full set of twelve; both must return its
        // index.
        for (int set : {1 << i, 4095}) {
            const int r = ShowDialog(QStringLiteral("?"), mtConfirmation, set, &owner,
                                     [i] { Button(Names[i])->click(); });
            EXPECT_EQ(r, i) << Names[i] << " in set " << set;
            EXPECT_EQ(MyDlgResult, i);
        }
    }
}

// Enter and Escape as the user presses them: to the widget that has the focus in the shown
// dialog, from where an unhandled key goes on to the dialog.
TEST_F(MyDialog, EnterPressesTheDefaultButtonAndEscapeTheOneThatSaysNo)
{
    const struct {
        int Buttons;
        int Default; // as the caller names it
        int Key;
        int Expected;
        const char* Focused; // the button with the focus and the default mark
    } cases[] = {
        {mbYes | mbNo, 0, Qt::Key_Return, mrYes, "SpeedButtonYes"},
        {mbYes | mbNo, 0, Qt::Key_Enter, mrYes, "SpeedButtonYes"},
        {mbYes | mbNo, mbNo, Qt::Key_Return, mrNo, "SpeedButtonNo"},
        {mbYes | mbNo, mbNo, Qt::Key_Enter, mrNo, "SpeedButtonNo"},
        {mbYes | mbNo, 0, Qt::Key_Escape, mrNo, "SpeedButtonYes"},
        {mbOK, 0, Qt::Key_Return, mrOK, "SpeedButtonOK"},
        {mbOK, 0, Qt::Key_Escape, mrOK, "SpeedButtonOK"},
        {mbOK | mbCancel, 0, Qt::Key_Return, mrOK, "SpeedButtonOK"},
        {mbOK | mbCancel, 0, Qt::Key_Escape, mrCancel, "SpeedButtonOK"},
        {mbOK | mbCancel, mbCancel, Qt::Key_Enter, mrCancel, "SpeedButtonCancel"},
        {mbRetry | mbClose, 0, Qt::Key_Escape, mrClose, "SpeedButtonRetry"},
        {mbYes | mbNo | mbCancel, 0, Qt::Key_Escape, mrCancel, "SpeedButtonYes"},
        // A default the set does not hold falls back to the first of Yes and OK.
        {mbYes | mbNo, mbCancel, Qt::Key_Return, mrYes, "SpeedButtonYes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Buttons) + " / " + std::to_string(c.Default) + " / " +
                     std::to_string(c.Key));
        QString focused;
        QStringList defaults;
        // Runs inside the modal loop. It records which widget has the focus and which visible
        // buttons are marked default, then sends the key there. Key_Enter is the keypad key, so it
        // is sent with KeypadModifier.
        QTimer::singleShot(0, [&] {
            QWidget* target = FormMyDialog->focusWidget();
            if (!target)
                target = FormMyDialog;
            focused = target->objectName();
            for (const char* n : Names)
                if (Button(n)->isVisible() && Button(n)->isDefault())
                    defaults << QString::fromLatin1(n);
            QTest::keyClick(target, Qt::Key(c.Key),
                            c.Key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            // A key the dialog does not answer must not leave the test waiting.
            if (FormMyDialog->isVisible())
                FormMyDialog->done(0);
        });
        // MyDlgResult is preset to 99 so that a value left over from an earlier case cannot pass.
        MyDlgResult = 99;
        const int r = MyMessageDlg(QStringLiteral("Питання"), QStringLiteral("Так чи ні?"), mtConfirmation,
                                   c.Buttons, &owner, c.Default);
        EXPECT_EQ(r, c.Expected);
        EXPECT_EQ(focused, QString::fromLatin1(c.Focused));
        // Exactly one visible button is marked default, and it is the one that has the focus.
        EXPECT_EQ(defaults, QStringList{QString::fromLatin1(c.Focused)});
    }
}

TEST_F(MyDialog, AKeyMovedToAnotherButtonPressesThatOne)
{
    QTimer::singleShot(0, [] {
        // Tab moves the focus from Yes to No, so Return presses No rather than the default button.
        QTest::keyClick(FormMyDialog->focusWidget(), Qt::Key_Tab);
        QTest::keyClick(FormMyDialog->focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(MyMessageDlg(QStringLiteral("Питання"), QStringLiteral("Так чи ні?"), mtConfirmation,
                           mbYes | mbNo, &owner),
              mrNo);
}

TEST_F(MyDialog, CloseWithoutPresetKeepsThePreviousResult)
{
    ShowDialog(QStringLiteral("?"), mtConfirmation, mbYes | mbNo, &owner,
               [] { Button("SpeedButtonYes")->click(); });
    EXPECT_EQ(MyDlgResult, mrYes);
    // Closing a Yes and Help set without a button returns the Yes just clicked. Likewise, closing
    // an Abort and All set returns the earlier Retry.
    EXPECT_EQ(ShowDialog(QStringLiteral("?"), mtConfirmation, mbYes | mbHelp, &owner, CloseBox), mrYes);
    ShowDialog(QStringLiteral("?"), mtConfirmation, mbRetry, &owner,
               [] { Button("SpeedButtonRetry")->click(); });
    EXPECT_EQ(ShowDialog(QStringLiteral("?"), mtConfirmation, mbAbort | mbAll, &owner, CloseBox), mrRetry);
}

TEST_F(MyDialog, CaptionsFollowTheLanguage)
{
    const struct {
        const char* Code;
        QStringList Captions;
    } cases[] = {
        {"uk",
         {"Так", "Ні", "ОК", "Скасувати", "Перервати", "Повторити", "Ігнорувати", "Всі", "Ні для всіх",
          "Так для всіх", "Допомога", "Закрити"}},
        {"ru",
         {"Да", "Нет", "ОК", "Отменить", "Прервать", "Повторить", "Игнорировать", "Все", "Нет для всех",
          "Да для всех", "Помощь", "Закрыть"}},
    };
    for (const auto& c : cases) {
        // The dialog was created earlier in SetUp, yet it shows the captions of the language set
        // here.
        SetLanguage(QString::fromLatin1(c.Code));
        TSeen seen;
        ShowDialog(QStringLiteral("?"), mtWarning, mbOK, &owner, CloseBox, &seen);
        EXPECT_EQ(seen.Captions, c.Captions) << c.Code;
    }
    SetLanguage(QStringLiteral("uk"));
}

TEST_F(MyDialog, IconPerTypeAndUnknownTypeKeepsThePrevious)
{
    QList<QImage> icons;
    for (int t = 0; t <= 4; ++t) {
        TSeen seen;
        ShowDialog(QStringLiteral("?"), t, mbOK, &owner, CloseBox, &seen);
        // Types 0 to 4 each show their own picture from ImageList1Picture, and no two types share
        // a picture.
        EXPECT_EQ(seen.Icon, FormMyDialog->ImageList1Picture(t).toImage()) << "type " << t;
        EXPECT_FALSE(seen.Icon.isNull());
        for (const QImage& earlier : icons)
            EXPECT_NE(seen.Icon, earlier) << "type " << t << " looks like another type";
        icons << seen.Icon;
    }
    TSeen seen;
    // Type 9 is outside 0 to 4, so the dialog keeps the picture of the last type shown.
    ShowDialog(QStringLiteral("?"), 9, mbOK, &owner, CloseBox, &seen);
    EXPECT_EQ(seen.Icon, icons.last());
}

TEST_F(MyDialog, AnswererSeesTheCallAndNothingIsShown)
{
    // While script is alive and holds an answer, MyMessageDlg returns that answer and only records
    // the call.
    DialogScript script;
    script.Answer(mrNo);
    bool shown = false;
    QTimer::singleShot(0, [&] { shown = FormMyDialog->isVisible(); });
    EXPECT_EQ(MyMessageDlg(QStringLiteral("Попередження"),
                           QStringLiteral("Дані табеля буде втрачено. Продовжити?"), mtConfirmation,
                           mbYes | mbNo, &owner),
              mrNo);
    // Runs the queued timer after the call has returned, to show the dialog was never made
    // visible.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    ASSERT_EQ(script.Calls.size(), 1);
    EXPECT_EQ(script.Calls[0].Caption, QStringLiteral("Попередження"));
    EXPECT_EQ(script.Calls[0].DlgType, mtConfirmation);
    EXPECT_EQ(script.Calls[0].Buttons, mbYes | mbNo);
}

TEST_F(MyDialog, AMessageAskedWhileTheDialogIsUpIsShownToo)
{
    int inner = -1;
    QString innerText;
    // While the first dialog is up, the action asks a second message. A timer queued inside the
    // second modal loop answers it with OK, and only then is Yes pressed on the first dialog.
    const int outer = ShowDialog(QStringLiteral("Перше?"), mtConfirmation, mbYes | mbNo, &owner, [&] {
        QTimer::singleShot(0, [&] {
            auto* nested = qobject_cast<TFormMyDialog*>(QApplication::activeModalWidget());
            EXPECT_NE(nested, FormMyDialog);
            // If the second message did not get a window of its own, whatever modal window is up
            // is closed so that the test does not hang.
            if (!nested || nested == FormMyDialog) {
                QApplication::activeModalWidget()->close();
                return;
            }
            innerText = nested->findChild<QLabel*>(QStringLiteral("Label1"))->text();
            nested->findChild<QPushButton*>(QStringLiteral("SpeedButtonOK"))->click();
        });
        inner = MyMessageDlg(QStringLiteral("Повідомлення"), QStringLiteral("Друге"), mtInformation, mbOK,
                             &owner);
        Button("SpeedButtonYes")->click();
    });
    EXPECT_EQ(inner, mrOK);
    EXPECT_EQ(innerText, QStringLiteral("Друге"));
    EXPECT_EQ(outer, mrYes);
}

TEST_F(MyDialog, KeepsItselfInFrontOfItsOwner)
{
    bool activeAfterTick = false;
    ShowDialog(QStringLiteral("?"), mtWarning, mbOK, &owner, [&] {
        // After the owner has been activated, one tick must bring the dialog back to the front.
        FormMyDialog->Timer1->stop(); // ticked by hand below
        owner.activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &owner);
        FormMyDialog->Timer1Timer();
        QApplication::processEvents();
        activeAfterTick = QApplication::activeWindow() == FormMyDialog;
        CloseBox();
    });
    EXPECT_TRUE(activeAfterTick);
}
