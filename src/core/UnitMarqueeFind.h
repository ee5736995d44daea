// The wait window of the document search: the animation, the fixed search text and a
// cancel button.
#pragma once

#include "UnitMarquee.h"

#include <memory>

namespace Ui
{
class TFormMarqueeFind;
}

// Set by the cancel button; the main window clears it when it is created. The search
// that shows the window runs to its end whether or not it is set.
extern bool SearchCancelled;

class TFormMarqueeFind : public TWaitWindow
{
    Q_OBJECT
  public:
    explicit TFormMarqueeFind(QWidget* parent = nullptr);
    ~TFormMarqueeFind() override;

  public slots:
    void FormCreate();
    void FormShow() override;
    void Button1Click();

  private:
    std::unique_ptr<Ui::TFormMarqueeFind> ui;
};

extern TFormMarqueeFind* FormMarqueeFind;
