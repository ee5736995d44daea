// The documents window is reached from the main window's top bar through its hook.
#include "UnitSelectDoc.h"
#include "qzmain.h"

#include <QTimer>
#include <gtest/gtest.h>

TEST(DocumentsWindow, TheTopBarButtonOpensIt)
{
    EXPECT_FALSE(DocumentsRoutine) << "nothing is hooked before the window exists";
    TFormSelectDoc window;
    FormSelectDoc = &window;
    ASSERT_TRUE(DocumentsRoutine);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = window.isVisible();
        window.reject();
    });
    DocumentsRoutine(); // modal until closed
    EXPECT_TRUE(shown);
    EXPECT_FALSE(window.isVisible());
    FormSelectDoc = nullptr;
    DocumentsRoutine = nullptr;
}
