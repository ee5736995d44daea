// The employee picker "Персонал": every employee of the firm, dismissed ones too, from
// which the user picks one; its place and column widths live in "SETTINGS.INI".
#pragma once

#include "UnitDeferredUi.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui
{
class TFormSelectEmployee;
}
class TSQLQuery;

// Its controls are made when it is first shown or first reached.
class TFormSelectEmployee : public TDeferredUiDialog<Ui::TFormSelectEmployee>
{
    Q_OBJECT
    Q_PROPERTY(QString EmpFIO MEMBER EmpFIO)
    Q_PROPERTY(QString EmpRNOKPP MEMBER EmpRNOKPP)
    Q_PROPERTY(QString EmpDepart MEMBER EmpDepart)
    Q_PROPERTY(QString EmpPosad MEMBER EmpPosad)
  public:
    explicit TFormSelectEmployee(QWidget* parent = nullptr);
    ~TFormSelectEmployee() override;

    // The last pick: full name (surname, name, patronymic with single blanks), personal
    // tax number, department and position names. Emptied at every showing.
    QString EmpFIO;
    QString EmpRNOKPP;
    QString EmpDepart;
    QString EmpPosad;

    // Loads the list and shows the window modally; true when an employee was picked (the
    // four properties then hold them). A query error is passed on (EDatabaseError) before
    // the window is shown.
    bool SelectEmployeeDialog();
    // Refills the list from the local database of the firm (FirmConnect), by surname in
    // Ukrainian alphabetical order.
    void LoadSG();

    // Test seam: while set, SelectEmployeeDialog loads the list but shows nothing; the
    // answerer gets the window and returns the list row to pick, or -1 for "Закрити".
    static void SetAnswerer(std::function<int(TFormSelectEmployee&)> answerer);

  public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void Button1Click();
    void Button2Click();
    void sg1DblClick();

  protected:
    void done(int result) override;

  private:
    bool TakeCurrentRow();
    // The window's creation as far as its controls go (made with them).
    void SetUpControls();
};

extern TFormSelectEmployee* FormSelectEmployee;
