// The window that lets the user pick one of the day codes (the table and its lookups are
// UnitDayCodes', included here for the picker's users).
#pragma once

#include "UnitDayCodes.h"
#include "UnitDeferredUi.h"

#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

namespace Ui
{
class TFormCodeDay;
}

// The picker window "Тип дня": the table in grid sg1, "Вибрати" (Button2) and "Закрити"
// (Button1). Its place and column widths live in section "FormCodeDay" of SETTINGS.INI.
// Its controls are made when it is first shown or first reached.
class TFormCodeDay : public TDeferredUiDialog<Ui::TFormCodeDay>
{
    Q_OBJECT
    Q_PROPERTY(QString CodeNV MEMBER CodeNV)
    Q_PROPERTY(QString NazvaNV MEMBER NazvaNV)
    Q_PROPERTY(QString LeterNV MEMBER LeterNV)
  public:
    explicit TFormCodeDay(QWidget* parent = nullptr);
    ~TFormCodeDay() override;

    // The last choice: numeric code, display text and letter code of the chosen row.
    QString CodeNV;
    QString NazvaNV;
    QString LeterNV;

    // Shows the window modally; true when a row was chosen ("Вибрати" or a double click),
    // and CodeNV, NazvaNV, LeterNV then hold it. Closing in any other way gives false with
    // the three emptied.
    bool SelectCodeDay();

    // Test seam: while set, SelectCodeDay shows nothing and takes the row this returns
    // (-1 = the window was closed without a choice).
    static void SetAnswerer(std::function<int()> answerer);

  public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void sg1DblClick();
    void Button2Click();
    void Button1Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void TakeCurrentRow();
    void FitDescriptionColumn();
    void FitHeightToCodes();
    // The window's creation as far as its controls go (made with them).
    void SetUpControls();

    // Whether the window has a place of its own (stored, or where the user left it).
    bool m_placeKnown = false;
};

extern TFormCodeDay* FormCodeDay;
