/*
 * Checks the about form against two PUBLISHER.INI contents written into a temporary program
 * folder: an empty one, and one giving article and contact pages and a publisher text. Each pass
 * installs a hook that records opened addresses, then creates and shows the form. It checks the
 * memo texts, the style and visibility of the link labels, the addresses that link clicks pass to
 * the hook, and that OK hides the form.
 */
#include "OpenUrl.h"
#include "TestSupport.h"
#include "UnitAboutUs.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(AboutUs, LinksOpenTheConfiguredPagesAndOkCloses)
{
    // Ini is written as PUBLISHER.INI; an empty Article or Contact means that label must stay
    // hidden.
    const struct {
        QByteArray Ini;
        QString Article;
        QString Contact;
    } cases[] = {
        // Nothing configured: no link is offered, no placeholder address is shown.
        {"", QString(), QString()},
        {"[Web]\nArticlePage=https://pages.test.invalid/tabel.html\nContactPage=https://pages.test.invalid/"
         "kontakty\n"
         "PublisherText=Видавець\\nвул. Тестова, 1\n",
         QStringLiteral("https://pages.test.invalid/tabel.html"),
         QStringLiteral("https://pages.test.invalid/kontakty")},
    };
    for (const auto& c : cases) {
        TempProgramFolder dir;
        ASSERT_TRUE(dir.Write(QStringLiteral("PUBLISHER.INI"), c.Ini));
        QStringList opened;
        SetOpenUrlHook([&](const QString& a) { opened << a; });
        TFormAboutUs form;
        form.FormCreate();
        form.show();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Про програму"));
        auto* memo1 = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        EXPECT_TRUE(memo1->isReadOnly());
        EXPECT_TRUE(memo1->toPlainText().startsWith(
            QStringLiteral("Програма призначена для створення табеля обліку робочого часу.\n")));
        EXPECT_TRUE(memo1->toPlainText().endsWith(QStringLiteral("Версія програми: ") + ProgramVersion()));
        EXPECT_FALSE(ProgramVersion().isEmpty());
        EXPECT_FALSE(memo1->toPlainText().contains(QStringLiteral("example")));
        // The ini's two-character "\n" escape must reach Memo2 as a real line break.
        if (!c.Ini.isEmpty()) {
            EXPECT_EQ(form.findChild<QPlainTextEdit*>(QStringLiteral("Memo2"))->toPlainText(),
                      QStringLiteral("Видавець\nвул. Тестова, 1"));
        }
        auto* label1 = form.findChild<QLabel*>(QStringLiteral("Label1"));
        auto* label2 = form.findChild<QLabel*>(QStringLiteral("Label2"));
        EXPECT_EQ(label1->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(label1->font().bold() && label1->font().underline());
        EXPECT_EQ(label1->isVisible(), !c.Article.isEmpty());
        EXPECT_EQ(label2->isVisible(), !c.Contact.isEmpty());
        // In both cases the contact is set exactly when the article is, so one check covers both
        // clicks; opened follows click order.
        if (!c.Article.isEmpty()) {
            QTest::mouseClick(label1, Qt::LeftButton);
            QTest::mouseClick(label2, Qt::LeftButton);
            EXPECT_EQ(opened, (QStringList{c.Article, c.Contact}));
        }
        EXPECT_TRUE(form.isVisible());
        // The button speaks Ukrainian too: the Cyrillic "ОК" of the message dialog.
        EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("Button1"))->text(), QStringLiteral("ОК"));
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        // The hook captures opened by reference, so it is cleared before opened dies at the end of
        // the pass.
        SetOpenUrlHook(nullptr);
    }
}
